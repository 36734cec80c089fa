// FindWindowA and other programs' windows.
//
// Every program with a top-level window listens on a socket of the per-user runtime folder,
// "wnd-<pid>", and answers four questions of other programs: which of its top-level windows has a
// class and title, whether a window still exists, WM_COPYDATA for a window, and WM_CLOSE posted to
// a top-level window (a second copy asking the first to end in order). A connection is heard only
// when its peer runs as the same user (SO_PEERCRED), a notice only when it carries exactly the bytes
// the programs' notices have, and a post only when it is WM_CLOSE without parameters; anything else
// is dropped unanswered.
#include "kernel/message_queue.h"
#include "kernel/runtime_dir.h"
#include "kernel/thread.h"
#include "kernel/wait.h"
#include "user/remote_window.h"
#include "user/window_manager.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace plat
{
namespace
{

constexpr uint32_t kMagic = 0x4D475731;
// A lookup passes over a program that does not answer soon. A notice or a post waits as long as a
// busy program on a loaded machine needs: the other program acts on it once it reads it, so giving
// up early would report as failed a post that was delivered. A program that has ended answers at
// once, by closing the connection.
constexpr int kAnswerTimeoutMs = 2000;
constexpr DWORD kDeliveryTimeoutMs = 30000;

enum eKind : uint32_t
{
    kFindWindow = 1,
    kIsWindow = 2,
    kCopyData = 3,
    kPostClose = 4,
};

struct cRequest
{
    uint32_t m_nMagic;
    uint32_t m_nKind;
    uint64_t m_hWnd;
    uint64_t m_nSenderHwnd;
    uint64_t m_dwData;
    uint32_t m_cbData;
    uint8_t m_bClass;
    uint8_t m_bTitle;
    uint8_t m_aReserved[2];
    char m_szClass[256];
    char m_szTitle[256];
};

struct cReply
{
    uint32_t m_nMagic;
    uint32_t m_nOk;
    uint64_t m_hWnd;
    uint32_t m_nThreadId;
    uint32_t m_nProcessId;
    int64_t m_nResult;
};

std::string g_ListenPath;

std::string SocketName(DWORD pid)
{
    return "wnd-" + std::to_string(pid);
}

bool PeerIsUs(int fd, pid_t* pPid)
{
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred))
        return false;
    if (pPid)
        *pPid = cred.pid;
    return cred.uid == geteuid();
}

bool WaitReadable(int fd, int nMs)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, nMs) == 1 && (p.revents & POLLIN);
}

HWND ProxyFor(DWORD pid, uint64_t remote, DWORD threadId)
{
    cWmGuard guard(WmLock());
    for (auto& [h, r] : Wm().m_Remote)
        if (r.m_dwProcessId == pid && r.m_RemoteHandle == remote)
        {
            if (threadId)
                r.m_dwThreadId = threadId;
            return h;
        }
    HWND h = NewHandle();
    Wm().m_Remote[h] = cRemoteWindow{h, pid, threadId, remote};
    return h;
}

cReply Answer(const cRequest& rq, const std::vector<char>& data, pid_t peer)
{
    cReply reply{kMagic, 0, 0, 0, static_cast<uint32_t>(GetCurrentProcessId()), 0};
    HWND h = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(rq.m_hWnd));
    switch (rq.m_nKind)
    {
        case kFindWindow:
        {
            HWND found;
            if (LocalFindWindow(rq.m_bClass ? rq.m_szClass : nullptr, rq.m_bTitle ? rq.m_szTitle : nullptr,
                                &found))
            {
                reply.m_nOk = 1;
                reply.m_hWnd = reinterpret_cast<ULONG_PTR>(found);
                reply.m_nThreadId = GetWindowThreadProcessId(found, nullptr);
            }
            break;
        }
        case kIsWindow:
        {
            cWmGuard guard(WmLock());
            cWindow* w = FindWnd(h);
            reply.m_nOk = w && !w->m_hParent && !w->m_bDestroying;
            break;
        }
        case kCopyData:
        {
            {
                cWmGuard guard(WmLock());
                cWindow* w = FindWnd(h);
                if (!w || w->m_hParent)
                    return reply;
            }
            COPYDATASTRUCT cds{static_cast<ULONG_PTR>(rq.m_dwData), rq.m_cbData,
                               const_cast<char*>(data.data())};
            HWND hSender =
                rq.m_nSenderHwnd ? ProxyFor(static_cast<DWORD>(peer), rq.m_nSenderHwnd, 0) : nullptr;
            reply.m_nResult = SendMessageA(h, WM_COPYDATA, reinterpret_cast<WPARAM>(hSender),
                                           reinterpret_cast<LPARAM>(&cds));
            reply.m_nOk = 1;
            break;
        }
        case kPostClose:
        {
            {
                cWmGuard guard(WmLock());
                cWindow* w = FindWnd(h);
                if (!w || w->m_hParent || w->m_bDestroying)
                    return reply;
            }
            // Posted by Serve once this answer is sent: the close may end this program at once,
            // and an answer lost with it would report a delivered close as refused.
            reply.m_nOk = 1;
            break;
        }
    }
    return reply;
}

void Serve(int conn)
{
    pid_t peer = 0;
    if (!PeerIsUs(conn, &peer) || !WaitReadable(conn, kAnswerTimeoutMs))
        return;
    std::vector<char> packet(sizeof(cRequest) + kMaxCopyDataBytes + 1);
    ssize_t n = recv(conn, packet.data(), packet.size(), 0);
    if (n < static_cast<ssize_t>(sizeof(cRequest)))
        return;
    cRequest rq;
    std::memcpy(&rq, packet.data(), sizeof(rq));
    rq.m_szClass[255] = rq.m_szTitle[255] = 0;
    if (rq.m_nMagic != kMagic)
        return;
    size_t cbExtra = static_cast<size_t>(n) - sizeof(cRequest);
    if (rq.m_nKind == kCopyData ? (rq.m_cbData != kCopyDataBytes || cbExtra != rq.m_cbData) : cbExtra != 0)
        return; // not a notice of the size the programs send: dropped
    std::vector<char> data(packet.begin() + sizeof(cRequest), packet.begin() + n);
    cReply reply = Answer(rq, data, peer);
    send(conn, &reply, sizeof(reply), MSG_NOSIGNAL);
    if (rq.m_nKind == kPostClose && reply.m_nOk)
        PostMessageA(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(rq.m_hWnd)), WM_CLOSE, 0, 0);
}

void RemoveSocket()
{
    if (!g_ListenPath.empty())
        unlink(g_ListenPath.c_str());
}

void Listen()
{
    std::string dir;
    DWORD dwError;
    if (!RuntimeDir(&dir, &dwError))
        return;
    std::string path = dir + "/" + SocketName(GetCurrentProcessId());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path))
        return;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    unlink(path.c_str()); // left by an earlier process of the same id
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 8) != 0)
    {
        close(fd);
        return;
    }
    g_ListenPath = path;
    std::atexit(RemoveSocket);
    std::thread(
        [fd]
        {
            for (;;)
            {
                int conn;
                {
                    // Nobody in this program waits for the next caller with a deadline.
                    const cUncountedWait outside;
                    conn = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                }
                if (conn < 0)
                {
                    if (errno == EINTR || errno == ECONNABORTED)
                        continue;
                    return;
                }
                Serve(conn);
                close(conn);
            }
        })
        .detach();
}

// One question to another program; false when it cannot be asked or gives no answer in time.
bool Ask(DWORD pid, const cRequest& rq, const void* pData, size_t cbData, cReply* pReply, DWORD dwTimeoutMs)
{
    std::string dir;
    DWORD dwError;
    if (!RuntimeDir(&dir, &dwError))
        return false;
    std::string path = dir + "/" + SocketName(pid);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool bOk = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
    {
        // Refused: its program has ended, or has bound its socket and not yet begun to listen. Only
        // the socket of a program that is gone is removed; removing a starting program's would
        // leave it listening where nobody finds it.
        if (errno == ECONNREFUSED && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            unlink(path.c_str());
    }
    else if (PeerIsUs(fd, nullptr))
    {
        std::vector<char> packet(sizeof(rq) + cbData);
        std::memcpy(packet.data(), &rq, sizeof(rq));
        if (cbData)
            std::memcpy(packet.data() + sizeof(rq), pData, cbData);
        if (send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(packet.size()))
        {
            // While it answers, what other threads send to this one is still handled.
            DWORD dwStart = GetTickCount();
            while (GetTickCount() - dwStart < dwTimeoutMs)
            {
                // One look decides: an answer is read even when the other program has closed the
                // connection behind it, as it does at once after answering. Looking a second time for
                // the close alone would take an answer that came between the two looks for a
                // program that ended without one.
                pollfd p{fd, POLLIN, 0};
                const int nReady = poll(&p, 1, 10);
                if (nReady == 1 && (p.revents & POLLIN))
                {
                    cReply reply;
                    bOk = recv(fd, &reply, sizeof(reply), 0) == static_cast<ssize_t>(sizeof(reply)) &&
                          reply.m_nMagic == kMagic;
                    if (bOk)
                        *pReply = reply;
                    break;
                }
                if (nReady == 1 && (p.revents & (POLLHUP | POLLERR)))
                    break;
                ServiceSentMessages();
            }
        }
    }
    close(fd);
    return bOk;
}

cRequest NewRequest(eKind kind)
{
    cRequest rq;
    std::memset(&rq, 0, sizeof(rq));
    rq.m_nMagic = kMagic;
    rq.m_nKind = kind;
    return rq;
}

} // namespace

bool LocalFindWindow(LPCSTR lpClassName, LPCSTR lpWindowName, HWND* phWnd)
{
    cWmGuard guard(WmLock());
    for (HWND h : Wm().m_TopLevel)
    {
        cWindow* w = FindWnd(h);
        if (!w || w->m_bDestroying)
            continue;
        if (lpClassName && lstrcmpiA(w->m_pClass->m_strName.c_str(), lpClassName) != 0)
            continue;
        if (lpWindowName && w->m_strText != lpWindowName)
            continue;
        *phWnd = h;
        return true;
    }
    return false;
}

void StartWindowListener()
{
    static std::once_flag once;
    std::call_once(once, Listen);
}

BOOL RemoteIsWindow(HWND hWnd)
{
    DWORD pid;
    uint64_t remote;
    {
        cWmGuard guard(WmLock());
        auto it = Wm().m_Remote.find(hWnd);
        if (it == Wm().m_Remote.end())
            return FALSE;
        pid = it->second.m_dwProcessId;
        remote = it->second.m_RemoteHandle;
    }
    cRequest rq = NewRequest(kIsWindow);
    rq.m_hWnd = remote;
    cReply reply;
    return Ask(pid, rq, nullptr, 0, &reply, kAnswerTimeoutMs) && reply.m_nOk;
}

DWORD RemotePost(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The only message one program posts another: the request to end.
    if (uMsg != WM_CLOSE || wParam || lParam)
        return ERROR_ACCESS_DENIED;
    DWORD pid;
    cRequest rq = NewRequest(kPostClose);
    {
        cWmGuard guard(WmLock());
        auto it = Wm().m_Remote.find(hWnd);
        if (it == Wm().m_Remote.end())
            return ERROR_INVALID_WINDOW_HANDLE;
        pid = it->second.m_dwProcessId;
        rq.m_hWnd = it->second.m_RemoteHandle;
    }
    cReply reply;
    if (!Ask(pid, rq, nullptr, 0, &reply, kDeliveryTimeoutMs) || !reply.m_nOk)
        return ERROR_INVALID_WINDOW_HANDLE;
    return 0;
}

LRESULT RemoteSend(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (uMsg != WM_COPYDATA || !cds || (cds->cbData && !cds->lpData) || cds->cbData > kMaxCopyDataBytes)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    DWORD pid;
    cRequest rq = NewRequest(kCopyData);
    {
        cWmGuard guard(WmLock());
        auto it = Wm().m_Remote.find(hWnd);
        if (it == Wm().m_Remote.end())
            return 0;
        pid = it->second.m_dwProcessId;
        rq.m_hWnd = it->second.m_RemoteHandle;
        if (FindWnd(reinterpret_cast<HWND>(wParam)))
            rq.m_nSenderHwnd = static_cast<uint64_t>(wParam);
    }
    rq.m_dwData = cds->dwData;
    rq.m_cbData = cds->cbData;
    cReply reply;
    if (!Ask(pid, rq, cds->lpData, cds->cbData, &reply, kDeliveryTimeoutMs) || !reply.m_nOk)
        return 0;
    return static_cast<LRESULT>(reply.m_nResult);
}

} // namespace plat

using namespace plat;

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName)
{
    // A window found in another program is posted to through the window manager's hooks, which a
    // program that has made no window of its own has not installed yet.
    EnsureWindowManager();
    HWND found;
    if (LocalFindWindow(lpClassName, lpWindowName, &found))
        return found;
    std::string dir;
    DWORD dwError;
    if (!RuntimeDir(&dir, &dwError))
        return nullptr;
    std::vector<DWORD> pids;
    if (DIR* d = opendir(dir.c_str()))
    {
        while (dirent* e = readdir(d))
        {
            unsigned long pid;
            char tail;
            if (std::sscanf(e->d_name, "wnd-%lu%c", &pid, &tail) == 1 && pid != GetCurrentProcessId())
                pids.push_back(static_cast<DWORD>(pid));
        }
        closedir(d);
    }
    cRequest rq = NewRequest(kFindWindow);
    if (lpClassName)
    {
        rq.m_bClass = 1;
        std::strncpy(rq.m_szClass, lpClassName, sizeof(rq.m_szClass) - 1);
    }
    if (lpWindowName)
    {
        rq.m_bTitle = 1;
        std::strncpy(rq.m_szTitle, lpWindowName, sizeof(rq.m_szTitle) - 1);
    }
    for (DWORD pid : pids)
    {
        cReply reply;
        if (Ask(pid, rq, nullptr, 0, &reply, kAnswerTimeoutMs) && reply.m_nOk && reply.m_nProcessId == pid)
            return ProxyFor(pid, reply.m_hWnd, reply.m_nThreadId);
    }
    return nullptr;
}
