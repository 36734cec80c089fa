/*
 * Checks that a mutex name stands for one object, both inside a process and between processes. For
 * the second process the test program starts itself again with an environment variable set; a
 * global initializer sees the variable, tries the name and exits with the answer. The fixture
 * points XDG_RUNTIME_DIR at a fresh folder, and the child gets a copy of that environment, so both
 * processes look for names in the same place.
 */
#include <windows.h>

#include "../runtime_dir.h"
#include "testsupport/bounded_wait.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace
{

// The second process: the test program itself started again with kProbeVariable naming a mutex. It
// creates the mutex, reports through its exit status whether it already existed, and ends before
// any test runs.
constexpr const char* kProbeVariable = "MG_NAMED_MUTEX_PROBE";

int ProbeIfAsked()
{
    const char* name = std::getenv(kProbeVariable);
    if (!name)
        return 0;
    HANDLE h = CreateMutexA(nullptr, FALSE, name);
    // The last error tells a new mutex from an existing one, so it is read before any other call
    // can change it. Status 3 means no handle at all.
    int status = !h ? 3 : GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
    // The handle stays open on purpose of the check: the name must become free through the end of
    // the process alone. _exit also skips exit handlers and static destructors.
    _exit(status);
}

// Initializing a global runs the probe before main. In an ordinary run the variable is unset and
// this is simply 0.
const int g_probe = ProbeIfAsked();

// 0: the other process made the mutex new; 1: it found it; anything else: it failed.
int ProbeInOtherProcess(const std::string& name)
{
    std::string variable = std::string(kProbeVariable) + "=" + name;
    // The list holds pointers, not copies, so the variable string must live until posix_spawn
    // returns. The null pointer at the end marks the end of the list.
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(variable.data());
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, env.data()) != 0)
        return -1;
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child runs, so it can be polled within a bound. The
    // call that returns the pid also reaps the child.
    bool bEnded = EventuallyTrue([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000);
    if (!bEnded)
    {
        // A child that hangs is killed and then reaped, so that it does not stay behind as a
        // zombie.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -2;
    }
    // An exit status lies in 0 to 255, so the negative results for a failed start, a hang or a
    // death by signal cannot be taken for one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

// Each test runs with a runtime folder of its own, so that runs in parallel and the user's own
// programs never meet.
class NamedMutexes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = MakeTempFolder();
        ASSERT_FALSE(m_dir.empty());
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Remembered apart from the value, because a variable that was set but empty must be
        // restored and one that was unset must be removed.
        m_bHadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_bHadOld)
            setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        RemoveFolder(m_dir);
        EXPECT_FALSE(std::filesystem::exists(m_dir));
    }

    std::string m_dir, m_old;
    bool m_bHadOld = false;
};

TEST_F(NamedMutexes, ASecondCreateInTheProcessOpensTheSameMutex)
{
    HANDLE h1 = CreateMutexA(nullptr, TRUE, "ゲーム");
    ASSERT_NE(h1, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE h2 = CreateMutexA(nullptr, FALSE, "ゲーム");
    ASSERT_NE(h2, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    HANDLE h3 = CreateMutexA(nullptr, FALSE, "エディター");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "another name, another mutex";

    // One object: owned through the first handle, so busy for another thread through the second.
    DWORD dwSeen = 0;
    // The check needs a second thread: the owning thread could take the mutex again without
    // waiting. The thread's exit code carries the result of the wait back.
    HANDLE hProbe = CreateThread(
        nullptr, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(*static_cast<HANDLE*>(p), 0); }, &h2,
        0, nullptr);
    WaitForSingleObject(hProbe, kSignalBoundMs);
    GetExitCodeThread(hProbe, &dwSeen);
    CloseHandle(hProbe);
    EXPECT_EQ(dwSeen, static_cast<DWORD>(WAIT_TIMEOUT));
    // Releasing through h2 gives up the ownership taken through h1, as both handles mean the same
    // mutex.
    EXPECT_TRUE(ReleaseMutex(h2));

    CloseHandle(h1);
    CloseHandle(h2);
    CloseHandle(h3);
    HANDLE h4 = CreateMutexA(nullptr, FALSE, "ゲーム");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "all handles were closed";
    CloseHandle(h4);
}

TEST_F(NamedMutexes, AnotherProcessSeesTheNameWhileItIsOpen)
{
    // The process id keeps the name apart from those of other running test programs.
    std::string name = "ゲーム" + std::to_string(getpid());
    EXPECT_EQ(ProbeInOtherProcess(name), 0) << "nobody has it";
    HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the probe's mutex ended with it";
    EXPECT_EQ(ProbeInOtherProcess(name), 1);
    EXPECT_EQ(ProbeInOtherProcess(name + "x"), 0);
    CloseHandle(h);
    EXPECT_EQ(ProbeInOtherProcess(name), 0);
}

TEST_F(NamedMutexes, NamesNeverBecomePaths)
{
    const char* name = "../a/b\\c";
    HANDLE h = CreateMutexA(nullptr, FALSE, name);
    ASSERT_NE(h, nullptr);
    struct stat st;
    // The file name spells the mutex name in hex, byte by byte: ".." is 2e2e, "/" is 2f, "a" is 61
    // and "\" is 5c. No separator survives to lead out of the folder.
    EXPECT_EQ(stat((m_dir + "/mossgrove/mutex-2e2e2f612f625c63.lock").c_str(), &st), 0);
    EXPECT_NE(stat((m_dir + "/a").c_str(), &st), 0);
    CloseHandle(h);

    SetLastError(0);
    // 120 bytes is the longest name accepted. In hex it takes 240 digits, or 251 characters with
    // "mutex-" and ".lock".
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, std::string(121, 'm').c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
    h = CreateMutexA(nullptr, FALSE, std::string(120, 'm').c_str());
    EXPECT_NE(h, nullptr);
    CloseHandle(h);
}

TEST_F(NamedMutexes, AFolderOthersCanEnterIsNotUsed)
{
    // Mode 0755 lets other users enter, so the folder is passed over for the one in /tmp, which
    // must itself be 0700.
    ASSERT_EQ(chmod(m_dir.c_str(), 0755), 0);
    std::string dir;
    DWORD dwError = 0;
    ASSERT_TRUE(plat::RuntimeDir(&dir, &dwError));
    EXPECT_EQ(dir, "/tmp/mossgrove-" + std::to_string(getuid()));
    struct stat st;
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ASSERT_EQ(chmod(m_dir.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((m_dir + "/mossgrove").c_str(), 0777), 0);
    // mkdir applies the umask to its mode, so only chmod makes sure the folder is really open to
    // all. The parent is back at 0700, which leaves this folder as the one reason for the refusal.
    ASSERT_EQ(chmod((m_dir + "/mossgrove").c_str(), 0777), 0);
    ASSERT_TRUE(plat::RuntimeDir(&dir, &dwError));
    EXPECT_EQ(dir, "/tmp/mossgrove-" + std::to_string(getuid())) << "an open folder of ours is refused too";
}

} // namespace
