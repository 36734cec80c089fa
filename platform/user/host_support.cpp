// What the window manager tells the host, and what the host reads of a top-level window.
#include "host/host.h"
#include "kernel/cp932.h"
#include "user/window_manager.h"

namespace plat
{

void NotifyHostChanged(HWND hTop)
{
    if (hTop)
        Host().WindowChanged(hTop);
}

cTopWindowInfo GetTopWindowInfo(HWND hTop)
{
    cTopWindowInfo info;
    std::string text;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hTop);
        if (!w || w->m_hParent || w->m_bDestroying)
            return info;
        info.m_bExists = true;
        info.m_bVisible = (w->m_dwStyle & WS_VISIBLE) != 0;
        info.m_bMinimized = (w->m_dwStyle & WS_MINIMIZE) != 0;
        info.m_bMaximized = (w->m_dwStyle & WS_MAXIMIZE) != 0;
        info.m_bEnabled = !(w->m_dwStyle & WS_DISABLED);
        info.m_bTopmost = (w->m_dwExStyle & WS_EX_TOPMOST) != 0;
        info.m_bNoActivate = (w->m_dwExStyle & WS_EX_NOACTIVATE) != 0;
        info.m_bResizable = (w->m_dwStyle & WS_THICKFRAME) != 0;
        info.m_bDecorated = HostDrawsFrame(w->m_dwStyle);
        info.m_bCloseBox = (w->m_dwStyle & WS_SYSMENU) != 0;
        info.m_bMinimizeBox = info.m_bCloseBox && (w->m_dwStyle & WS_MINIMIZEBOX) != 0;
        info.m_bMaximizeBox = info.m_bCloseBox && (w->m_dwStyle & WS_MAXIMIZEBOX) != 0;
        // What the host shows: the window's store, the client area with the menu bar and the
        // window's scroll bars when it has them.
        POINT o = StoreOriginOnScreen(*w);
        const RECT store = StoreRectInWindow(*w);
        info.m_rcClient = RECT{o.x, o.y, o.x + store.right - store.left, o.y + store.bottom - store.top};
        info.m_hOwner = w->m_hOwner;
        info.m_hIcon = w->m_hIconBig ? w->m_hIconBig : w->m_hIconSmall;
        if (!info.m_hIcon && w->m_pClass)
            info.m_hIcon =
                w->m_pClass->m_Info.hIcon ? w->m_pClass->m_Info.hIcon : w->m_pClass->m_Info.hIconSm;
        text = w->m_strText;
    }
    info.m_strUtf8Title = Cp932ToUtf8(text);
    return info;
}

} // namespace plat
