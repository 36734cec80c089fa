// The SDL host's present target: the drawing interfaces' frames kept per window, composed over the
// GDI pixels or fitted to the screen, and the SDL window made to follow full screen and display loss.
#include "host/sdl/sdl_present.h"

#include <SDL.h>

#include <algorithm>

namespace plat
{
namespace
{

bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// More painted rectangles than this are merged into the one that holds them all.
constexpr size_t kMaxPainted = 16;

} // namespace

bool ShiftedByBorders(POINT ptAsked, POINT ptNow, int nLeft, int nTop)
{
    return (nLeft > 0 || nTop > 0) && nLeft >= 0 && nTop >= 0 && ptNow.x - ptAsked.x == nLeft &&
           ptNow.y - ptAsked.y == nTop;
}

RECT FitKeepingAspect(LONG nSrcW, LONG nSrcH, LONG nDstW, LONG nDstH)
{
    if (nSrcW <= 0 || nSrcH <= 0 || nDstW <= 0 || nDstH <= 0)
        return RECT{0, 0, 0, 0};
    // The width the full height allows, else the height the full width allows (64-bit products).
    LONG w = nDstW, h = nDstH;
    if (static_cast<long long>(nDstW) * nSrcH > static_cast<long long>(nDstH) * nSrcW)
        w = static_cast<LONG>(static_cast<long long>(nDstH) * nSrcW / nSrcH);
    else
        h = static_cast<LONG>(static_cast<long long>(nDstW) * nSrcH / nSrcW);
    w = std::max<LONG>(w, 1);
    h = std::max<LONG>(h, 1);
    LONG x = (nDstW - w) / 2, y = (nDstH - h) / 2;
    return RECT{x, y, x + w, y + h};
}

void ScaleFrame(const DWORD* src, LONG nSrcW, LONG nSrcH, DWORD* dst, LONG nDstW, LONG nDstH,
                const RECT& rcDest, const std::vector<RECT>& skip)
{
    const LONG dw = rcDest.right - rcDest.left, dh = rcDest.bottom - rcDest.top;
    if (nSrcW <= 0 || nSrcH <= 0 || dw <= 0 || dh <= 0)
        return;
    const LONG x0 = std::max<LONG>(rcDest.left, 0), x1 = std::min<LONG>(rcDest.right, nDstW);
    const LONG y0 = std::max<LONG>(rcDest.top, 0), y1 = std::min<LONG>(rcDest.bottom, nDstH);
    if (x0 >= x1 || y0 >= y1)
        return;
    // The source column of each destination column, once.
    std::vector<LONG> cols(static_cast<size_t>(x1 - x0));
    for (LONG x = x0; x < x1; ++x)
        cols[static_cast<size_t>(x - x0)] =
            static_cast<LONG>(static_cast<long long>(x - rcDest.left) * nSrcW / dw);
    std::vector<const RECT*> rowSkip;
    for (LONG y = y0; y < y1; ++y)
    {
        const LONG sy = static_cast<LONG>(static_cast<long long>(y - rcDest.top) * nSrcH / dh);
        const DWORD* s = src + static_cast<size_t>(sy) * static_cast<size_t>(nSrcW);
        DWORD* d = dst + static_cast<size_t>(y) * static_cast<size_t>(nDstW);
        rowSkip.clear();
        for (const RECT& r : skip)
            if (y >= r.top && y < r.bottom && r.left < x1 && r.right > x0)
                rowSkip.push_back(&r);
        for (LONG x = x0; x < x1; ++x)
        {
            bool bSkip = false;
            for (const RECT* r : rowSkip)
                if (x >= r->left && x < r->right)
                {
                    bSkip = true;
                    break;
                }
            if (!bSkip)
                d[x] = s[cols[static_cast<size_t>(x - x0)]];
        }
    }
}

// ---- Frame book ------------------------------------------------------------------------------------

void cFrameBook::Frame(HWND hTop, const DWORD* pPixels, LONG nWidth, LONG nHeight, bool bFullScreen,
                       const RECT& rcDest)
{
    if (!hTop || !pPixels || nWidth <= 0 || nHeight <= 0)
        return;
    std::lock_guard<std::mutex> g(m_Lock);
    cEntry& e = m_Entries[hTop];
    e.m_vPixels.assign(pPixels, pPixels + static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
    e.m_nWidth = nWidth;
    e.m_nHeight = nHeight;
    if (!bFullScreen)
        e.m_bDialogs = false; // dialog mode belongs to full screen
    e.m_bFullScreen = bFullScreen;
    e.m_rcDest = bFullScreen ? RECT{0, 0, nWidth, nHeight} : rcDest;
    e.m_vPainted.clear();
    m_Changed.insert(hTop);
}

void cFrameBook::Painted(HWND hTop, const RECT& rc)
{
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    std::lock_guard<std::mutex> g(m_Lock);
    auto it = m_Entries.find(hTop);
    if (it == m_Entries.end() || it->second.m_bFullScreen || !Overlaps(rc, it->second.m_rcDest))
        return;
    std::vector<RECT>& p = it->second.m_vPainted;
    p.push_back(rc);
    if (p.size() > kMaxPainted)
    {
        RECT all = p.front();
        for (const RECT& r : p)
            all = RECT{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                       std::max(all.bottom, r.bottom)};
        p.assign(1, all);
    }
}

void cFrameBook::SetDialogs(HWND hTop, bool bDialogs)
{
    std::lock_guard<std::mutex> g(m_Lock);
    auto it = m_Entries.find(hTop);
    if (it == m_Entries.end() || it->second.m_bDialogs == bDialogs)
        return;
    it->second.m_bDialogs = bDialogs;
    m_Changed.insert(hTop);
}

void cFrameBook::Forget(HWND hTop)
{
    std::lock_guard<std::mutex> g(m_Lock);
    m_Entries.erase(hTop);
    m_Changed.erase(hTop);
}

bool cFrameBook::HasFrame(HWND hTop) const
{
    std::lock_guard<std::mutex> g(m_Lock);
    return m_Entries.count(hTop) != 0;
}

bool cFrameBook::FrameSize(HWND hTop, LONG& nWidth, LONG& nHeight) const
{
    std::lock_guard<std::mutex> g(m_Lock);
    auto it = m_Entries.find(hTop);
    if (it == m_Entries.end())
        return false;
    nWidth = it->second.m_nWidth;
    nHeight = it->second.m_nHeight;
    return true;
}

bool cFrameBook::FullScreen(HWND hTop) const
{
    std::lock_guard<std::mutex> g(m_Lock);
    auto it = m_Entries.find(hTop);
    return it != m_Entries.end() && it->second.m_bFullScreen;
}

std::vector<HWND> cFrameBook::FullScreenWindows() const
{
    std::lock_guard<std::mutex> g(m_Lock);
    std::vector<HWND> out;
    for (const auto& [h, e] : m_Entries)
        if (e.m_bFullScreen)
            out.push_back(h);
    return out;
}

bool cFrameBook::Dialogs(HWND hTop) const
{
    std::lock_guard<std::mutex> g(m_Lock);
    auto it = m_Entries.find(hTop);
    return it != m_Entries.end() && it->second.m_bFullScreen && it->second.m_bDialogs;
}

std::set<HWND> cFrameBook::TakeChanged()
{
    std::lock_guard<std::mutex> g(m_Lock);
    std::set<HWND> out;
    out.swap(m_Changed);
    return out;
}

bool cFrameBook::Compose(HWND hTop, std::vector<DWORD>& px, LONG& w, LONG& h, LONG nOutW, LONG nOutH) const
{
    std::lock_guard<std::mutex> g(m_Lock);
    auto it = m_Entries.find(hTop);
    if (it == m_Entries.end())
        return false;
    const cEntry& e = it->second;
    if (e.m_bFullScreen)
    {
        if (nOutW <= 0 || nOutH <= 0)
            return false;
        w = nOutW;
        h = nOutH;
        px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        ScaleFrame(e.m_vPixels.data(), e.m_nWidth, e.m_nHeight, px.data(), w, h,
                   FitKeepingAspect(e.m_nWidth, e.m_nHeight, w, h));
        return true;
    }
    if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
        return false;
    ScaleFrame(e.m_vPixels.data(), e.m_nWidth, e.m_nHeight, px.data(), w, h, e.m_rcDest, e.m_vPainted);
    return true;
}

// ---- Present target --------------------------------------------------------------------------------

bool FrameDestination(HWND hWnd, LONG nWidth, LONG nHeight, bool bFullScreen, HWND& hTop, RECT& rcDest)
{
    hTop = GetAncestor(hWnd, GA_ROOT);
    if (!hTop)
        return false;
    rcDest = RECT{0, 0, nWidth, nHeight};
    if (bFullScreen)
        return true;
    // The client area of hWnd inside the top-level window's client area (the same for the
    // top-level window itself, or a child window showing Direct3D).
    RECT rc;
    POINT a{0, 0}, b{0, 0};
    if (!GetClientRect(hWnd, &rc) || !ClientToScreen(hWnd, &a) || !ClientToScreen(hTop, &b))
        return false;
    rcDest = RECT{a.x - b.x, a.y - b.y, a.x - b.x + rc.right, a.y - b.y + rc.bottom};
    return true;
}

void cSdlPresent::PresentFrame(HWND hWnd, const DWORD* pPixels, LONG nWidth, LONG nHeight, bool bFullScreen)
{
    HWND hTop = nullptr;
    RECT rcDest;
    if (FrameDestination(hWnd, nWidth, nHeight, bFullScreen, hTop, rcDest))
        m_Frames.Frame(hTop, pPixels, nWidth, nHeight, bFullScreen, rcDest);
}

bool cSdlPresent::GetClientRectOnScreen(HWND hWnd, RECT& rcScreen)
{
    // The SDL windows sit where the window manager puts the client areas.
    RECT rc;
    POINT o{0, 0};
    if (!IsWindow(hWnd) || !GetClientRect(hWnd, &rc) || !ClientToScreen(hWnd, &o))
        return false;
    rcScreen = RECT{o.x, o.y, o.x + rc.right, o.y + rc.bottom};
    return true;
}

void cSdlPresent::DialogModeChanged(HWND hWnd, bool bDialogs)
{
    if (HWND hTop = GetAncestor(hWnd, GA_ROOT))
        m_Frames.SetDialogs(hTop, bDialogs);
}

bool cSdlPresent::Follow(HWND hTop, SDL_Window* pWindow, const cTopWindowInfo& info)
{
    if (!pWindow)
        return false;
    m_Windows[hTop] = pWindow;
    const bool bFrames = m_Frames.FullScreen(hTop);
    const bool bWant = bFrames && info.m_bVisible && !info.m_bMinimized;
    const bool bIs = m_FullShown.count(hTop) != 0;
    if (bWant && !bIs)
    {
        // Full screen is a borderless window over the whole display: it needs no window manager
        // that knows the full-screen state (there is none under a bare X server), and desktops treat
        // an undecorated display-sized window as full screen.
        SDL_Rect b;
        int display = SDL_GetWindowDisplayIndex(pWindow);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &b) == 0)
        {
            m_FullShown.insert(hTop);
            SDL_SetWindowBordered(pWindow, SDL_FALSE);
            SDL_SetWindowPosition(pWindow, b.x, b.y);
            SDL_SetWindowSize(pWindow, b.w, b.h);
            SDL_RaiseWindow(pWindow);
        }
    }
    else if (!bFrames && bIs)
    {
        // Back to a window: where the window manager has it.
        m_FullShown.erase(hTop);
        const RECT& rc = info.m_rcClient;
        SDL_SetWindowBordered(pWindow, info.m_bDecorated ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowSize(pWindow, std::max<LONG>(1, rc.right - rc.left),
                          std::max<LONG>(1, rc.bottom - rc.top));
        SDL_SetWindowPosition(pWindow, rc.left, rc.top);
    }
    // A top-most full-screen window gives up the top while dialogs show over it.
    const bool bDialogs = m_Frames.Dialogs(hTop);
    SDL_SetWindowAlwaysOnTop(pWindow, info.m_bTopmost && !bDialogs ? SDL_TRUE : SDL_FALSE);
    if (!bDialogs)
    {
        m_DialogsShown.erase(hTop);
        return false;
    }
    return m_DialogsShown.insert(hTop).second;
}

void cSdlPresent::Forget(HWND hTop)
{
    m_Frames.Forget(hTop);
    m_Windows.erase(hTop);
    m_FullShown.erase(hTop);
    m_DialogsShown.erase(hTop);
    m_Lost.erase(hTop);
}

void cSdlPresent::MapPoint(HWND hTop, SDL_Window* pWindow, int& x, int& y) const
{
    if (!ShownFullScreen(hTop) || !pWindow)
        return;
    // Full screen: the point in the fitted frame, in frame pixels (the frame is the window's client
    // area at the emulated display's size).
    int w = 0, h = 0;
    SDL_GetWindowSize(pWindow, &w, &h);
    LONG fw = 0, fh = 0;
    if (!m_Frames.FrameSize(hTop, fw, fh))
        return;
    RECT fit = FitKeepingAspect(fw, fh, w, h);
    const LONG dw = fit.right - fit.left, dh = fit.bottom - fit.top;
    if (dw <= 0 || dh <= 0)
        return;
    const LONG cx = std::clamp<LONG>(x - fit.left, 0, dw - 1), cy = std::clamp<LONG>(y - fit.top, 0, dh - 1);
    x = static_cast<int>(static_cast<long long>(cx) * fw / dw);
    y = static_cast<int>(static_cast<long long>(cy) * fh / dh);
}

void cSdlPresent::Minimized(HWND hTop)
{
    if (m_Frames.FullScreen(hTop) && m_Lost.insert(hTop).second)
        DisplayLost(hTop);
}

void cSdlPresent::Deactivated()
{
    for (HWND h : m_Frames.FullScreenWindows())
        if (m_Lost.insert(h).second)
            DisplayLost(h);
}

void cSdlPresent::Reactivated()
{
    for (auto it = m_Lost.begin(); it != m_Lost.end();)
    {
        HWND h = *it;
        auto w = m_Windows.find(h);
        if (w != m_Windows.end() && (SDL_GetWindowFlags(w->second) & SDL_WINDOW_MINIMIZED))
        {
            ++it;
            continue;
        }
        it = m_Lost.erase(it);
        DisplayRegained(h);
    }
}

} // namespace plat
