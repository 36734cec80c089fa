// WH_KEYBOARD hooks of a thread: each key message passes the chain, newest hook first, before it
// is retrieved.
#include "kernel/thread.h"
#include "user/window_manager.h"

#include <algorithm>

namespace plat
{
namespace
{

ULONG_PTR g_NextHook = 0x4000;

// The hook after hhk in the chain of the calling thread (the newest hook when hhk is null).
std::shared_ptr<cHook> NextHook(HHOOK hhk, DWORD dwThreadId)
{
    cWmGuard guard(WmLock());
    auto& hooks = Wm().m_Hooks; // oldest first
    bool bPassed = hhk == nullptr;
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    {
        if ((*it)->m_dwThreadId != dwThreadId)
            continue;
        if (bPassed && !(*it)->m_bRemoved)
            return *it;
        if ((*it)->m_hHook == hhk)
            bPassed = true;
    }
    return nullptr;
}

} // namespace

bool RunKeyboardHooks(const MSG& msg, bool bRemove)
{
    std::shared_ptr<cHook> first = NextHook(nullptr, CurrentThreadId());
    if (!first)
        return false;
    return first->m_pfnProc(bRemove ? HC_ACTION : HC_NOREMOVE, msg.wParam, msg.lParam) != 0;
}

} // namespace plat

using namespace plat;

HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId)
{
    (void)hmod;
    EnsureWindowManager();
    if (idHook != WH_KEYBOARD)
    {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (!lpfn || dwThreadId == 0 || !FindThread(dwThreadId))
    {
        // A global hook would reach other programs' keys; only this program's threads are hooked.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    cWmGuard guard(WmLock());
    auto hook = std::make_shared<cHook>();
    hook->m_hHook = reinterpret_cast<HHOOK>(g_NextHook);
    g_NextHook += 4;
    hook->m_pfnProc = lpfn;
    hook->m_dwThreadId = dwThreadId;
    Wm().m_Hooks.push_back(hook);
    return hook->m_hHook;
}

BOOL UnhookWindowsHookEx(HHOOK hhk)
{
    cWmGuard guard(WmLock());
    auto& hooks = Wm().m_Hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(),
                           [&](const std::shared_ptr<cHook>& h) { return h->m_hHook == hhk; });
    if (it == hooks.end())
    {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    // A chain running now still finds its way past the removed hook.
    (*it)->m_bRemoved = true;
    hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<cHook> next;
    {
        cWmGuard guard(WmLock());
        auto& hooks = Wm().m_Hooks;
        DWORD dwSelf = CurrentThreadId();
        bool bPassed = false;
        for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        {
            if ((*it)->m_dwThreadId != dwSelf)
                continue;
            if (bPassed)
            {
                next = *it;
                break;
            }
            if ((*it)->m_hHook == hhk)
                bPassed = true;
        }
    }
    return next ? next->m_pfnProc(nCode, wParam, lParam) : 0;
}
