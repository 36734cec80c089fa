// Other processes: starting a program through the shell, opening a process of the same user,
// ending it, waiting for its end; and the copies of a test's own process (testprocess.h).
//
// A process handle watches its process through a pidfd, so a process that is not our child (the
// first copy of the game, found by a second copy) can be waited for too, and a process id reused
// after the end cannot be hit by TerminateProcess.
#include "host/host.h"
#include "kernel/kobject.h"
#include "kernel/path_map.h"
#include "kernel/wait.h"

#include <testprocess.h>
#include <windows.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <map>
#include <set>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace plat
{
namespace
{

// Exit codes of our children, collected by their reapers. A reaper is detached and can still be
// writing while the program ends (a child that ends as its parent returns from main), so the table
// is never destroyed: no static destructor may run under a reaper's feet.
struct cChildExits
{
    std::mutex m_Lock;
    std::condition_variable m_Reaped;
    std::map<pid_t, DWORD> m_Codes;
    std::set<pid_t> m_Running; // started here and not yet reaped
};

cChildExits& ChildExits()
{
    static cChildExits& exits = *new cChildExits;
    return exits;
}

// bWaitForReaper: a child of ours that has ended but whose reaper has not stored its code yet is
// waited for (a moment: the reaper stores it right after collecting it).
bool FindChildExit(pid_t pid, DWORD* pdwCode, bool bWaitForReaper = false)
{
    cChildExits& exits = ChildExits();
    std::unique_lock<std::mutex> guard(exits.m_Lock);
    if (bWaitForReaper)
        exits.m_Reaped.wait_for(guard, std::chrono::seconds(5),
                                [&] { return exits.m_Running.count(pid) == 0; });
    auto it = exits.m_Codes.find(pid);
    if (it == exits.m_Codes.end())
        return false;
    *pdwCode = it->second;
    return true;
}

class cProcessObject : public cKObject
{
public:
    cProcessObject(pid_t pid, int pidfd, DWORD dwAccess) : m_nPid(pid), m_fdPid(pidfd), m_dwAccess(dwAccess)
    {
    }
    ~cProcessObject() override { close(m_fdPid); }

    bool IsWaitable() const override { return true; }
    bool TryAcquire() override { return m_bEnded; }
    bool EndsFromOutside() const override { return true; }

    pid_t m_nPid;
    int m_fdPid;
    // The rights the handle was opened with; only the image-name query checks them.
    DWORD m_dwAccess;
    bool m_bEnded = false; // guarded by the wait lock
    bool m_bKilled = false;
    DWORD m_dwKillCode = 0;
};

// Follows the process until it ends or nobody holds its handle any more.
void Watch(std::shared_ptr<cProcessObject> process)
{
    std::thread(
        [process]
        {
            for (;;)
            {
                pollfd p{process->m_fdPid, POLLIN, 0};
                if (poll(&p, 1, 200) == 1)
                    break;
                if (process.use_count() == 1)
                    return;
            }
            {
                std::lock_guard<std::mutex> guard(WaitLock());
                process->m_bEnded = true;
            }
            NotifyWaiters();
        })
        .detach();
}

int PidFdOpen(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

} // namespace
} // namespace plat

using namespace plat;

HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId)
{
    (void)bInheritHandle;
    pid_t pid = static_cast<pid_t>(dwProcessId);
    struct stat st;
    std::string proc = "/proc/" + std::to_string(dwProcessId);
    if (pid <= 0 || stat(proc.c_str(), &st) != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (st.st_uid != geteuid())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    int fd = PidFdOpen(pid);
    if (fd < 0)
    {
        SetLastError(errno == ESRCH ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto process = std::make_shared<cProcessObject>(pid, fd, dwDesiredAccess);
    Watch(process);
    return AddHandle(process);
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode)
{
    auto process = LookupHandleAs<cProcessObject>(hProcess);
    if (!process)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (syscall(SYS_pidfd_send_signal, process->m_fdPid, SIGKILL, nullptr, 0) != 0)
    {
        SetLastError(ERROR_ACCESS_DENIED); // ended already, or not ours to end
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(WaitLock());
    process->m_bKilled = true;
    process->m_dwKillCode = uExitCode;
    return TRUE;
}

BOOL QueryFullProcessImageNameA(HANDLE hProcess, DWORD dwFlags, LPSTR lpExeName, PDWORD lpdwSize)
{
    auto process = LookupHandleAs<cProcessObject>(hProcess);
    if (!process)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (dwFlags != 0 || !lpExeName || !lpdwSize)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(process->m_dwAccess & (PROCESS_QUERY_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION)))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The link names the program's file for as long as the process runs; a process that has ended
    // has no image left to name.
    std::string exe = "/proc/" + std::to_string(process->m_nPid) + "/exe";
    std::string target(512, '\0');
    for (;;)
    {
        const ssize_t n = readlink(exe.c_str(), target.data(), target.size());
        if (n < 0)
        {
            SetLastError(errno == ENOENT || errno == ESRCH ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (static_cast<size_t>(n) < target.size())
        {
            target.resize(static_cast<size_t>(n));
            break;
        }
        target.resize(target.size() * 2);
    }
    const std::string path = ModulePathWin(target, true);
    if (path.size() + 1 > *lpdwSize)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(lpExeName, path.c_str(), path.size() + 1);
    *lpdwSize = static_cast<DWORD>(path.size());
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode)
{
    auto process = LookupHandleAs<cProcessObject>(hProcess);
    if (!process || !lpExitCode)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    bool bEnded, bKilled;
    DWORD dwKill;
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        bEnded = process->m_bEnded;
        bKilled = process->m_bKilled;
        dwKill = process->m_dwKillCode;
    }
    if (!bEnded)
    {
        *lpExitCode = STILL_ACTIVE;
        return TRUE;
    }
    if (bKilled)
    {
        *lpExitCode = dwKill;
        return TRUE;
    }
    // The pidfd reports the end as soon as the child is a zombie, a moment before its reaper has
    // collected the code: read the zombie's status without reaping it, then look again in case
    // the reaper took it meanwhile.
    DWORD dwCode = 1;
    if (!FindChildExit(process->m_nPid, &dwCode))
    {
        siginfo_t info{};
        if (waitid(P_PIDFD, static_cast<id_t>(process->m_fdPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == process->m_nPid)
            dwCode = info.si_code == CLD_EXITED ? static_cast<DWORD>(info.si_status) : 1;
        else
            FindChildExit(process->m_nPid, &dwCode, true);
    }
    *lpExitCode = dwCode;
    return TRUE;
}

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd)
{
    (void)hwnd;
    auto fail = [](int code) { return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(code)); };
    if (lpOperation && lstrcmpiA(lpOperation, "open") != 0)
        return fail(SE_ERR_NOASSOC);
    if (!lpFile || !*lpFile)
        return fail(SE_ERR_FNF);
    DWORD dwError = 0;
    std::string path = MapPath(lpFile, &dwError);
    if (path.empty())
        return fail(dwError == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : SE_ERR_FNF);
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
    {
        std::string folder = path.substr(0, path.find_last_of('/') + 1);
        struct stat dir;
        return fail(!folder.empty() && stat(folder.c_str(), &dir) != 0 ? SE_ERR_PNF : SE_ERR_FNF);
    }
    if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0)
        return fail(S_ISREG(st.st_mode) ? SE_ERR_NOASSOC : SE_ERR_ACCESSDENIED);
    std::string directory;
    if (lpDirectory && *lpDirectory)
    {
        directory = MapPath(lpDirectory, &dwError);
        if (directory.empty())
            return fail(SE_ERR_PNF);
    }

    std::string show = std::string(kShowCommandVariable) + "=" + std::to_string(nShowCmd);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, kShowCommandVariable, std::strlen(kShowCommandVariable)) != 0)
            env.push_back(*e);
    env.push_back(show.data());
    env.push_back(nullptr);
    std::string parameters = lpParameters ? lpParameters : "";
    std::vector<char*> argv{path.data()};
    if (!parameters.empty())
        argv.push_back(parameters.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return fail(rc == ENOENT ? SE_ERR_FNF : rc == ENOMEM ? SE_ERR_OOM : SE_ERR_ACCESSDENIED);
    // The child is reaped when it ends, keeping its exit code for GetExitCodeProcess.
    {
        cChildExits& exits = ChildExits();
        std::lock_guard<std::mutex> guard(exits.m_Lock);
        exits.m_Running.insert(pid);
    }
    std::thread(
        [pid]
        {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
            cChildExits& exits = ChildExits();
            std::lock_guard<std::mutex> guard(exits.m_Lock);
            exits.m_Codes[pid] = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : 1;
            exits.m_Running.erase(pid);
            exits.m_Reaped.notify_all();
        })
        .detach();
    return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(42));
}

DWORD PlatformTest_StartCopy(int (*pfnWork)(void* pContext), void* pContext)
{
    const pid_t maker = getpid();
    const pid_t pid = fork();
    if (pid < 0)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (pid == 0)
    {
        // Ended with its maker. A maker that ended before this line leaves the copy to another
        // parent, which the second check sees.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != maker)
            _exit(1);
        // No exit handler and no buffered output of the maker's runs in the copy.
        _exit(pfnWork(pContext) & 0xFF);
    }
    return static_cast<DWORD>(pid);
}

BOOL PlatformTest_WaitCopy(DWORD dwProcessId, BOOL* pbKilled, DWORD* pdwExitCode)
{
    const pid_t pid = static_cast<pid_t>(dwProcessId);
    int status = 0;
    pid_t rc = -1;
    // An id of 0 or below would wait for any child of a group.
    while (pid > 0 && (rc = waitpid(pid, &status, 0)) < 0 && errno == EINTR)
    {
    }
    if (pid <= 0 || rc != pid)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pbKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    *pdwExitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : 1;
    return TRUE;
}
