// Between programs: a WM_COPYDATA notice from another process, starting a program with a show
// command, a second copy ending the first. The other process is this test program started again
// with kProbeVariable naming its part; it does that part before any test runs and exits.
#include "support/window_fixture.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>
#include <platform_startup.h>
#include <testhost.h>
#include <testprocess.h>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace
{

constexpr const char* kProbeVariable = "MG_WND_PROBE";
constexpr const char* kEditorClass = "Mossgrove_Editor";
constexpr const char* kEditorTitle = "モスグローブ";

bool PumpUntil(const std::function<bool()>& done, DWORD dwBoundMs)
{
    DWORD dwStart = GetTickCount();
    while (!done())
    {
        if (GetTickCount() - dwStart > dwBoundMs)
            return false;
        PumpMessages();
        Sleep(2);
    }
    return true;
}

// The child's parts. Exit status 0 is success.
int Notify()
{
    HWND hEditor = nullptr;
    PumpUntil([&] { return (hEditor = FindWindowA(kEditorClass, kEditorTitle)) != nullptr; }, 10000);
    if (!hEditor)
        return 2;
    HWND hGame = MakeTopWindow(0, 0, 10, 10);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hEditor, &dwPid);
    if (dwPid != static_cast<DWORD>(getppid()))
        return 3;
    // A notice of the wrong size is refused by the receiver.
    long long wide = 5;
    COPYDATASTRUCT wrong{1, sizeof(wide), &wide};
    if (SendMessageA(hEditor, WM_COPYDATA, reinterpret_cast<WPARAM>(hGame),
                     reinterpret_cast<LPARAM>(&wrong)) != 0)
        return 4;
    int value = 1;
    COPYDATASTRUCT cds{1, sizeof(value), &value};
    LRESULT r =
        SendMessageA(hEditor, WM_COPYDATA, reinterpret_cast<WPARAM>(hGame), reinterpret_cast<LPARAM>(&cds));
    return r == 77 ? 0 : 5;
}

int ReportShow(int argc, char** argv)
{
    std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/show.txt";
    FILE* f = std::fopen((path + ".tmp").c_str(), "w");
    if (!f)
        return 2;
    std::fprintf(f, "%d|%s|%d", PlatformShowCommand(), argc > 1 ? argv[1] : "", argc);
    std::fclose(f);
    std::rename((path + ".tmp").c_str(), path.c_str()); // whole or not at all
    return 0;
}

int Linger()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Mossgrove";
    RegisterClassA(&wc);
    CreateWindowExA(0, "Mossgrove", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    PumpUntil([] { return false; }, 20000); // the parent ends it long before
    return 9;
}

// Ends with status 7 once the parent leaves a flag in the runtime folder.
int EndWhenFlagged()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Mossgrove_Ending";
    RegisterClassA(&wc);
    CreateWindowExA(0, "Mossgrove_Ending", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::string flag = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/end.flag";
    return PumpUntil([&] { return access(flag.c_str(), F_OK) == 0; }, 20000) ? 7 : 9;
}

// Ends with status 11 when its window is asked to close; any other message posted from outside
// would be handled as well, so it must never arrive: it ends with another status, and being handled
// in order, before the close that was posted after it.
int CloseWhenAsked()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND h, UINT u, WPARAM w, LPARAM l) -> LRESULT
    {
        if (u == WM_CLOSE)
        {
            DestroyWindow(h);
            PostQuitMessage(w || l ? 13 : 11);
            return 0;
        }
        if (u == WM_USER)
            PostQuitMessage(12);
        return DefWindowProcA(h, u, w, l);
    };
    wc.lpszClassName = "Mossgrove_Closeable";
    RegisterClassA(&wc);
    CreateWindowExA(0, "Mossgrove_Closeable", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DWORD dwStart = GetTickCount();
    MSG msg;
    while (GetTickCount() - dwStart < 20000)
    {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                return static_cast<int>(msg.wParam);
            DispatchMessageA(&msg);
        }
        Sleep(2);
    }
    return 9;
}

// Copies of this process (testprocess.h), made in a probe since a copy wants a maker with no other
// thread: each step's number is the status when it fails.
int CopySteps()
{
    // A copy starts with its maker's state and ends with its work's result; what it changes stays
    // its own.
    int nValue = 5;
    DWORD dwCopy = PlatformTest_StartCopy(
        [](void* pContext)
        {
            int* pnValue = static_cast<int*>(pContext);
            const int nOld = *pnValue;
            *pnValue = 99;
            return nOld + 2;
        },
        &nValue);
    BOOL bKilled = TRUE;
    DWORD dwCode = 0;
    if (dwCopy == 0 || !PlatformTest_WaitCopy(dwCopy, &bKilled, &dwCode) || bKilled || dwCode != 7 ||
        nValue != 5)
        return 2;
    if (PlatformTest_WaitCopy(dwCopy, &bKilled, &dwCode) || PlatformTest_WaitCopy(0, &bKilled, &dwCode))
        return 3; // collected already; no copy
    // A copy ends with its maker: the middle copy makes one that would never end by itself, tells its
    // id and ends. Before any handle is opened here, as a handle's watcher is a thread.
    const std::string strIdFile = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/copy.id";
    dwCopy = PlatformTest_StartCopy(
        [](void* pContext)
        {
            const DWORD dwLast = PlatformTest_StartCopy(
                [](void*)
                {
                    for (;;)
                        Sleep(1000);
                    return 0;
                },
                nullptr);
            const std::string& strFile = *static_cast<const std::string*>(pContext);
            FILE* f = std::fopen((strFile + ".tmp").c_str(), "w");
            if (dwLast == 0 || f == nullptr)
                return 1;
            std::fprintf(f, "%lu", static_cast<unsigned long>(dwLast));
            std::fclose(f);
            std::rename((strFile + ".tmp").c_str(), strFile.c_str()); // whole or not at all
            return 0;
        },
        const_cast<std::string*>(&strIdFile));
    if (dwCopy == 0 || !PlatformTest_WaitCopy(dwCopy, &bKilled, &dwCode) || bKilled || dwCode != 0)
        return 4;
    const DWORD dwLast = static_cast<DWORD>(std::stoul(Slurp(strIdFile)));
    if (HANDLE hLast = OpenProcess(SYNCHRONIZE, FALSE, dwLast))
    {
        const bool bEnded = WaitForSingleObject(hLast, 20000) == WAIT_OBJECT_0;
        CloseHandle(hLast);
        if (!bEnded)
            return 5;
    }
    else if (GetLastError() != ERROR_INVALID_PARAMETER)
        return 5;
    // A copy ended from outside is told apart from one that ended by itself.
    dwCopy = PlatformTest_StartCopy(
        [](void*)
        {
            for (;;)
                Sleep(1000);
            return 0;
        },
        nullptr);
    HANDLE hCopy = dwCopy != 0 ? OpenProcess(PROCESS_ALL_ACCESS, FALSE, dwCopy) : nullptr;
    if (hCopy == nullptr || WaitForSingleObject(hCopy, 0) != WAIT_TIMEOUT || !TerminateProcess(hCopy, 0) ||
        WaitForSingleObject(hCopy, 20000) != WAIT_OBJECT_0)
        return 6;
    CloseHandle(hCopy);
    if (!PlatformTest_WaitCopy(dwCopy, &bKilled, &dwCode) || !bKilled)
        return 7;
    return 0;
}

int ProbeIfAsked(int argc, char** argv)
{
    const char* part = std::getenv(kProbeVariable);
    if (!part)
        return 0;
    std::string p = part;
    unsetenv(kProbeVariable);
    int status = p == "notify"   ? Notify()
                 : p == "show"   ? ReportShow(argc, argv)
                 : p == "linger" ? Linger()
                 : p == "end"    ? EndWhenFlagged()
                 : p == "close"  ? CloseWhenAsked()
                 : p == "copies" ? CopySteps()
                                 : 100;
    std::fflush(nullptr);
    _exit(status);
}

// Every process of this test meets the others in a runtime folder of its own, set before the
// first window, so runs in parallel and the user's own programs never meet.
std::string MakeRuntimeFolder()
{
    if (std::getenv(kProbeVariable))
        return ""; // a child uses its parent's
    const std::string folder = MakeTempFolder();
    if (folder.empty())
        std::abort();
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    std::atexit(
        []
        {
            if (const char* pszFolder = std::getenv("XDG_RUNTIME_DIR"))
                RemoveFolder(pszFolder);
        });
    return folder;
}

std::string ReadSelfArgs(int* pArgc, std::vector<std::string>* pArgs)
{
    FILE* f = std::fopen("/proc/self/cmdline", "rb");
    std::string all;
    int c;
    while (f && (c = std::fgetc(f)) != EOF)
        all.push_back(static_cast<char>(c));
    if (f)
        std::fclose(f);
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == 0)
        {
            pArgs->push_back(all.substr(start, i - start));
            start = i + 1;
        }
    *pArgc = static_cast<int>(pArgs->size());
    return all;
}

int ProbeFromCommandLine()
{
    int argc = 0;
    std::vector<std::string> args;
    ReadSelfArgs(&argc, &args);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return ProbeIfAsked(argc, argv.data());
}

const std::string g_folder = MakeRuntimeFolder();
const int g_probe = ProbeFromCommandLine();

std::string SelfPath()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

// Runs this program again as the probe's part, handling this thread's messages meanwhile, and waits for
// its end: its exit status, or -1 when it did not end by itself in time (it is ended then).
int RunProbe(const char* pszPart, pid_t* pPid)
{
    std::string self = SelfPath();
    std::string variable = std::string(kProbeVariable) + "=" + pszPart;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(variable.data());
    env.push_back(nullptr);
    char* argv[] = {self.data(), nullptr};
    if (posix_spawn(pPid, self.c_str(), nullptr, nullptr, argv, env.data()) != 0)
        return -1;
    int status = -1;
    const bool bEnded = PumpUntil([&] { return waitpid(*pPid, &status, WNOHANG) == *pPid; }, 30000);
    if (!bEnded)
    {
        kill(*pPid, SIGKILL);
        waitpid(*pPid, &status, 0);
    }
    return bEnded && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BetweenPrograms : public ::testing::Test
{
protected:
    void TearDown() override { CleanUpWindows(); }
};

TEST_F(BetweenPrograms, ANoticeFromAnotherProcessArrivesOnlyWithItsSize)
{
    HWND hEditor = CreateWindowExA(0, RecordingClass(), kEditorTitle, WS_POPUP, 9999, 9999, 1, 1, nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(hEditor, nullptr);
    int nNotices = 0;
    ULONG_PTR kind = 99;
    int value = -1;
    DWORD dwSenderPid = 0;
    // The class name of the recording class differs; the editor's class is registered for real.
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND h, UINT u, WPARAM w, LPARAM l) -> LRESULT
    {
        Recorder().m_Messages.push_back(cRecorded{h, u, w, l});
        if (u == WM_COPYDATA && Recorder().m_Handler)
        {
            LRESULT r = 0;
            Recorder().m_Handler(h, u, w, l, &r);
            return r;
        }
        return DefWindowProcA(h, u, w, l);
    };
    wc.lpszClassName = kEditorClass;
    RegisterClassA(&wc);
    DestroyWindow(hEditor);
    hEditor = CreateWindowExA(0, kEditorClass, kEditorTitle, WS_POPUP, 9999, 9999, 1, 1, nullptr, nullptr,
                              nullptr, nullptr);
    Recorder().m_Handler = [&](HWND, UINT u, WPARAM w, LPARAM l, LRESULT* r)
    {
        if (u != WM_COPYDATA)
            return false;
        auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
        ++nNotices;
        kind = cds->dwData;
        EXPECT_EQ(cds->cbData, 4u);
        std::memcpy(&value, cds->lpData, sizeof(value));
        GetWindowThreadProcessId(reinterpret_cast<HWND>(w), &dwSenderPid);
        *r = 77;
        return true;
    };

    pid_t pid = 0;
    EXPECT_EQ(RunProbe("notify", &pid), 0) << "the child's step that failed";
    EXPECT_EQ(nNotices, 1) << "the 8-byte notice never reached the window";
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(dwSenderPid, static_cast<DWORD>(pid)) << "wParam names the sender's window";
    UnregisterClassA(kEditorClass, nullptr);
}

TEST_F(BetweenPrograms, ACopyOfAProcessStartsFromItsStateEndsWithItsMakerAndIsToldKilledOrEnded)
{
    pid_t pid = 0;
    EXPECT_EQ(RunProbe("copies", &pid), 0) << "the probe's step that failed";
}

TEST_F(BetweenPrograms, AProgramStartedThroughTheShellSeesItsShowCommandAndParameter)
{
    std::string result = g_folder + "/show.txt";
    std::remove(result.c_str());
    setenv(kProbeVariable, "show", 1);
    HINSTANCE h = ShellExecuteA(nullptr, "open", SelfPath().c_str(), "stage\\a b.dat", nullptr, SW_SHOW);
    unsetenv(kProbeVariable);
    ASSERT_GT(reinterpret_cast<ULONG_PTR>(h), 32u);
    std::string text;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            FILE* f = std::fopen(result.c_str(), "r");
            if (!f)
                return false;
            char buf[256] = {};
            size_t n = std::fread(buf, 1, sizeof(buf) - 1, f);
            std::fclose(f);
            text.assign(buf, n);
            return true;
        },
        20000));
    EXPECT_EQ(text, "5|stage\\a b.dat|2") << "SW_SHOW, one argument as given";
    EXPECT_EQ(PlatformShowCommand(), SW_SHOWNORMAL) << "this program was not started through the shell";

    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(
                  ShellExecuteA(nullptr, "open", "no_such_program.exe", nullptr, nullptr, SW_SHOW)),
              static_cast<ULONG_PTR>(SE_ERR_FNF));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(
                  ShellExecuteA(nullptr, "print", SelfPath().c_str(), nullptr, nullptr, SW_SHOW)),
              static_cast<ULONG_PTR>(SE_ERR_NOASSOC));
}

TEST_F(BetweenPrograms, ASecondCopyFindsTheFirstByItsWindowAndEndsIt)
{
    setenv(kProbeVariable, "linger", 1);
    ASSERT_GT(reinterpret_cast<ULONG_PTR>(
                  ShellExecuteA(nullptr, "open", SelfPath().c_str(), nullptr, nullptr, SW_SHOW)),
              32u);
    unsetenv(kProbeVariable);
    HWND hFirst = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (hFirst = FindWindowA("mossgrove", nullptr)) != nullptr; }, 20000));
    DWORD dwPid = 0;
    EXPECT_NE(GetWindowThreadProcessId(hFirst, &dwPid), 0u);
    ASSERT_NE(dwPid, GetCurrentProcessId());
    EXPECT_TRUE(IsWindow(hFirst));

    HANDLE hProcess = OpenProcess(PROCESS_ALL_ACCESS, FALSE, dwPid);
    ASSERT_NE(hProcess, nullptr);
    EXPECT_EQ(WaitForSingleObject(hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD dwCode = 0;
    EXPECT_TRUE(GetExitCodeProcess(hProcess, &dwCode));
    EXPECT_EQ(dwCode, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(TerminateProcess(hProcess, 0));
    EXPECT_EQ(WaitForSingleObject(hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(GetExitCodeProcess(hProcess, &dwCode));
    EXPECT_EQ(dwCode, 0u);
    EXPECT_TRUE(CloseHandle(hProcess));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hFirst); }, 10000)) << "its window went with it";
    EXPECT_EQ(FindWindowA("Mossgrove", nullptr), nullptr);

    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0x7FFFFFF0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(BetweenPrograms, AChildsExitCodeIsThereAsSoonAsItsEndIsSignalled)
{
    setenv(kProbeVariable, "end", 1);
    ASSERT_GT(reinterpret_cast<ULONG_PTR>(
                  ShellExecuteA(nullptr, "open", SelfPath().c_str(), nullptr, nullptr, SW_SHOW)),
              32u);
    unsetenv(kProbeVariable);
    HWND hChild = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (hChild = FindWindowA("Mossgrove_Ending", nullptr)) != nullptr; }, 20000));
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hChild, &dwPid);
    HANDLE hProcess = OpenProcess(PROCESS_ALL_ACCESS, FALSE, dwPid);
    ASSERT_NE(hProcess, nullptr);
    FILE* f = std::fopen((g_folder + "/end.flag").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(WaitForSingleObject(hProcess, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD dwCode = 0;
    EXPECT_TRUE(GetExitCodeProcess(hProcess, &dwCode));
    EXPECT_EQ(dwCode, 7u) << "read at once, before its reaper may have collected it";
    EXPECT_TRUE(CloseHandle(hProcess));
}

// A program binds its socket before it listens: one that refuses a connection then has only just
// started and keeps its socket, while the socket of a program that has ended is cleared away.
TEST_F(BetweenPrograms, ALookupRemovesOnlyTheSocketsOfProgramsThatHaveEnded)
{
    // The programs' sockets lie in the runtime folder's own folder, which the earlier windows made.
    const std::string dir = g_folder + "/mossgrove";
    mkdir(dir.c_str(), 0700);
    auto bindUnlistened = [&dir](pid_t pid)
    {
        const std::string path = dir + "/wnd-" + std::to_string(pid);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        return std::make_pair(fd, path);
    };
    // A program that is still running: this test's own parent.
    const auto [fdLive, pathLive] = bindUnlistened(getppid());
    // A program that has ended: a child started and waited for.
    pid_t pidGone = 0;
    char arg0[] = "true";
    char* argv[] = {arg0, nullptr};
    ASSERT_EQ(posix_spawnp(&pidGone, "true", nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pidGone, &status, 0), pidGone);
    const auto [fdGone, pathGone] = bindUnlistened(pidGone);

    EXPECT_EQ(FindWindowA("Mossgrove_Nobody", nullptr), nullptr);
    EXPECT_EQ(access(pathLive.c_str(), F_OK), 0) << "a starting program's socket stays";
    EXPECT_NE(access(pathGone.c_str(), F_OK), 0) << "an ended program's socket goes";
    close(fdLive);
    close(fdGone);
    unlink(pathLive.c_str());
    unlink(pathGone.c_str());
}

TEST_F(BetweenPrograms, AnotherProgramsWindowTakesAPostedCloseAndNoOtherPost)
{
    setenv(kProbeVariable, "close", 1);
    ASSERT_GT(reinterpret_cast<ULONG_PTR>(
                  ShellExecuteA(nullptr, "open", SelfPath().c_str(), nullptr, nullptr, SW_SHOW)),
              32u);
    unsetenv(kProbeVariable);
    HWND hOther = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (hOther = FindWindowA("Mossgrove_Closeable", nullptr)) != nullptr; }, 20000));
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hOther, &dwPid);
    HANDLE hProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    ASSERT_NE(hProcess, nullptr);

    // Its program is this test program, named as this program names itself.
    char szOwn[MAX_PATH] = "";
    ASSERT_GT(GetModuleFileNameA(nullptr, szOwn, sizeof szOwn), 0u);
    char szImage[MAX_PATH] = "";
    DWORD dwSize = sizeof szImage;
    ASSERT_TRUE(QueryFullProcessImageNameA(hProcess, 0, szImage, &dwSize));
    EXPECT_STREQ(szImage, szOwn);
    EXPECT_EQ(dwSize, std::strlen(szImage));
    dwSize = 4;
    EXPECT_FALSE(QueryFullProcessImageNameA(hProcess, 0, szImage, &dwSize));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    // Only a bare WM_CLOSE crosses to another program.
    EXPECT_FALSE(PostMessageA(hOther, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(PostMessageA(hOther, WM_CLOSE, 1, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    EXPECT_TRUE(PostMessageA(hOther, WM_CLOSE, 0, 0));
    ASSERT_EQ(WaitForSingleObject(hProcess, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD dwCode = 0;
    EXPECT_TRUE(GetExitCodeProcess(hProcess, &dwCode));
    EXPECT_EQ(dwCode, 11u) << "it ended through its own close handling, the refused posts never came";
    EXPECT_FALSE(PostMessageA(hOther, WM_CLOSE, 0, 0)) << "its window is gone";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_TRUE(CloseHandle(hProcess));
}

TEST_F(BetweenPrograms, TheImageNameNeedsAQueryRight)
{
    char szOwn[MAX_PATH] = "";
    ASSERT_GT(GetModuleFileNameA(nullptr, szOwn, sizeof szOwn), 0u);
    struct
    {
        DWORD dwAccess;
        DWORD dwFlags;
        BOOL bOk;
        DWORD dwError;
    } cases[] = {
        {PROCESS_QUERY_INFORMATION, 0, TRUE, 0},
        {PROCESS_QUERY_LIMITED_INFORMATION, 0, TRUE, 0},
        {PROCESS_ALL_ACCESS, 0, TRUE, 0},
        {PROCESS_TERMINATE | SYNCHRONIZE, 0, FALSE, ERROR_ACCESS_DENIED},
        {PROCESS_QUERY_INFORMATION, 1, FALSE, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases)
    {
        HANDLE h = OpenProcess(c.dwAccess, FALSE, GetCurrentProcessId());
        ASSERT_NE(h, nullptr);
        char szImage[MAX_PATH] = "";
        DWORD dwSize = sizeof szImage;
        EXPECT_EQ(QueryFullProcessImageNameA(h, c.dwFlags, szImage, &dwSize), c.bOk) << c.dwAccess;
        if (c.bOk)
        {
            EXPECT_STREQ(szImage, szOwn);
        }
        else
        {
            EXPECT_EQ(GetLastError(), c.dwError) << c.dwAccess;
        }
        CloseHandle(h);
    }
}

// The probe ends while the reapers of the children it started are still at work.
TEST_F(BetweenPrograms, AProgramEndsCleanlyWhileAChildItStartedRuns)
{
    std::string self = SelfPath();
    std::string probe = self.substr(0, self.find_last_of('/') + 1) + "user_shell_exit_probe";
    ASSERT_EQ(access(probe.c_str(), X_OK), 0) << probe << " is built beside the tests";
    char* argv[] = {probe.data(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, probe.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = -1;
    bool bEnded = PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30000);
    if (!bEnded)
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(bEnded);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Another program's end comes from outside: on the fast clock (wait.h) a wait for it is not idle,
// so its time-out lasts real time and the end is seen.
TEST(FastClock, AWaitForAnotherProgramsEndLastsUntilItEnds)
{
    char sleep[] = "/bin/sleep", span[] = "0.3";
    char* argv[] = {sleep, span, nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, sleep, nullptr, nullptr, argv, environ), 0);
    HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    ASSERT_NE(hProcess, nullptr);
    PlatformTest_UseFastClock(TRUE);
    const DWORD dwResult = WaitForSingleObject(hProcess, 20000);
    PlatformTest_UseFastClock(FALSE);
    EXPECT_EQ(dwResult, static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(CloseHandle(hProcess));
    int status = -1;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
}

} // namespace
