// The drawing interfaces' way to the host: frames, client areas, display loss, the emulated
// vertical blank and the "video" memory budget.
#include "dx/dx_common.h"
#include "dx/dx_pixels.h"
#include "dx/dx_present.h"
#include "host/headless.h"
#include "host/sdl/sdl_present.h"

#include "kernel/clock.h"
#include "kernel/thread_state.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace plat
{

// The static is built on first use. The mutex is recursive, so a thread already inside one drawing
// call can enter another without blocking on itself.
std::recursive_mutex& DxLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// CheckSuspend comes before the lock, so time spent there does not keep this call's hold on the
// drawing lock from other threads.
cDxCall::cDxCall()
{
    CheckSuspend();
    m_Lock = std::unique_lock<std::recursive_mutex>(DxLock());
}

cDxCall::~cDxCall() = default;

namespace
{

struct cKept
{
    std::mutex m_Lock;
    cPresentTarget* m_pTarget = nullptr;
    std::map<HWND, cPresentedFrame> m_Frames;
    // What the windows show: the frames over the GDI pixels, as the SDL host composes them.
    cFrameBook m_Shown;
    std::map<HWND, RECT> m_ClientRects;
    std::vector<cDisplayListener*> m_vListeners;
    // Zero means no limit. m_cbUsed is counted even then, so a budget set later already sees what
    // was reserved before it.
    ULONGLONG m_cbBudget = 0;
    ULONGLONG m_cbUsed = 0;
};

cKept& Kept()
{
    static cKept k;
    return k;
}

} // namespace

void SetPresentTarget(cPresentTarget* pTarget)
{
    std::lock_guard<std::mutex> g(Kept().m_Lock);
    Kept().m_pTarget = pTarget;
}

// The first of three ways that applies takes the frame: a registered target, a headless run, or
// the kept frames. The size comes from rc, not from px. The caller's frame buffer is scratch space
// for the first two; the third converts straight into the kept frame.
void PresentToHost(HWND hWnd, const cPixels& px, const RECT& rc, const RGBQUAD* pColors, bool bFullScreen,
                   std::vector<DWORD>& frame)
{
    const LONG nWidth = rc.right - rc.left, nHeight = rc.bottom - rc.top;
    cKept& k = Kept();
    std::unique_lock<std::mutex> g(k.m_Lock);
    if (cPresentTarget* p = k.m_pTarget)
    {
        // The mutex is not recursive, so it is let go before the target is called; the target may
        // then use functions here that take it. The pointer is used after the unlock, so the
        // target has to outlive the call.
        g.unlock();
        ToFrame(px, rc, pColors, frame);
        p->PresentFrame(hWnd, frame.data(), nWidth, nHeight, bFullScreen);
        return;
    }
    if (HeadlessRunActive())
    {
        // A headless run keeps no frames for tests; it counts them and may end the program.
        g.unlock();
        const bool bKeeps = HeadlessKeepsFrames();
        if (bKeeps)
            ToFrame(px, rc, pColors, frame);
        HeadlessFrame(hWnd, bKeeps ? frame.data() : nullptr, nWidth, nHeight);
        return;
    }
    // FrameDestination also runs without the mutex, which is taken again before the kept frames
    // are touched.
    g.unlock();
    HWND hTop = nullptr;
    RECT rcDest{0, 0, 0, 0};
    const bool bShown = FrameDestination(hWnd, nWidth, nHeight, bFullScreen, hTop, rcDest);
    g.lock();
    cPresentedFrame& f = k.m_Frames[hWnd];
    f.nWidth = nWidth;
    f.nHeight = nHeight;
    f.bFullScreen = bFullScreen;
    f.nCount++;
    // The pixels must be converted before m_Shown.Frame below reads them. A frame with no
    // destination is still kept for GetPresentedFrame.
    ToFrame(px, rc, pColors, f.pixels);
    if (bShown)
        k.m_Shown.Frame(hTop, f.pixels.data(), nWidth, nHeight, bFullScreen, rcDest);
}

void KeptWindowPainted(HWND hTop, const RECT& rc)
{
    Kept().m_Shown.Painted(hTop, rc);
}

void KeptWindowGone(HWND hTop)
{
    Kept().m_Shown.Forget(hTop);
}

bool GetShownPixels(HWND hTop, std::vector<DWORD>& pixels, LONG& nWidth, LONG& nHeight)
{
    // The window's own pixels come first, because Compose lays the frames over what is already in
    // the buffer.
    if (!CopyWindowPixels(hTop, pixels, &nWidth, &nHeight, false) || nWidth <= 0 || nHeight <= 0)
        return false;
    Kept().m_Shown.Compose(hTop, pixels, nWidth, nHeight, nWidth, nHeight);
    return true;
}

bool GetPresentedFrame(HWND hWnd, cPresentedFrame& out)
{
    std::lock_guard<std::mutex> g(Kept().m_Lock);
    auto it = Kept().m_Frames.find(hWnd);
    if (it == Kept().m_Frames.end())
        return false;
    out = it->second;
    return true;
}

void ForgetPresentedFrames()
{
    // This leaves m_Shown, the listeners, the target and the memory count as they are.
    std::lock_guard<std::mutex> g(Kept().m_Lock);
    Kept().m_Frames.clear();
    Kept().m_ClientRects.clear();
}

void SetKeptClientRect(HWND hWnd, const RECT& rcScreen)
{
    std::lock_guard<std::mutex> g(Kept().m_Lock);
    Kept().m_ClientRects[hWnd] = rcScreen;
}

bool ClientRectOnScreen(HWND hWnd, RECT& rcScreen)
{
    // A target answers first, then a kept rectangle, even in a headless run. Without either, a
    // headless run asks the window itself, and otherwise the answer is 640 x 480 at the origin.
    cKept& k = Kept();
    std::unique_lock<std::mutex> g(k.m_Lock);
    if (cPresentTarget* p = k.m_pTarget)
    {
        g.unlock();
        return p->GetClientRectOnScreen(hWnd, rcScreen);
    }
    auto it = k.m_ClientRects.find(hWnd);
    if (it == k.m_ClientRects.end() && HeadlessRunActive())
    {
        // A whole program runs: its window lies where the window manager put it.
        g.unlock();
        RECT rc;
        if (!GetClientRect(hWnd, &rc))
            return false;
        POINT a{rc.left, rc.top}, b{rc.right, rc.bottom};
        ClientToScreen(hWnd, &a);
        ClientToScreen(hWnd, &b);
        rcScreen = RECT{a.x, a.y, b.x, b.y};
        return true;
    }
    rcScreen = it != k.m_ClientRects.end() ? it->second : RECT{0, 0, 640, 480};
    return true;
}

void NotifyDialogMode(HWND hWnd, bool bDialogs)
{
    cPresentTarget* p = nullptr;
    {
        std::lock_guard<std::mutex> g(Kept().m_Lock);
        p = Kept().m_pTarget;
    }
    if (p)
        p->DialogModeChanged(hWnd, bDialogs);
}

void SetVideoMemoryBudget(ULONGLONG cbBudget)
{
    std::lock_guard<std::mutex> g(Kept().m_Lock);
    Kept().m_cbBudget = cbBudget;
}

ULONGLONG VideoMemoryBudget()
{
    std::lock_guard<std::mutex> g(Kept().m_Lock);
    return Kept().m_cbBudget;
}

ULONGLONG VideoMemoryUsed()
{
    std::lock_guard<std::mutex> g(Kept().m_Lock);
    return Kept().m_cbUsed;
}

bool ReserveVideoMemory(ULONGLONG cb)
{
    std::lock_guard<std::mutex> g(Kept().m_Lock);
    cKept& k = Kept();
    // The comparison subtracts instead of adding, so a huge cb cannot overflow. With a budget of
    // 100 and 60 used, 40 passes and 41 fails. The first test catches a budget lowered below the
    // use, where the subtraction would wrap.
    if (k.m_cbBudget != 0 && (k.m_cbUsed > k.m_cbBudget || cb > k.m_cbBudget - k.m_cbUsed))
        return false;
    k.m_cbUsed += cb;
    return true;
}

void ReleaseVideoMemory(ULONGLONG cb)
{
    std::lock_guard<std::mutex> g(Kept().m_Lock);
    // Releasing more than is counted stops at zero: 10 used less 30 gives 0, not a wrapped huge
    // number.
    Kept().m_cbUsed -= std::min(cb, Kept().m_cbUsed);
}

void AddDisplayListener(cDisplayListener* p)
{
    std::lock_guard<std::mutex> g(Kept().m_Lock);
    Kept().m_vListeners.push_back(p);
}

void RemoveDisplayListener(cDisplayListener* p)
{
    std::lock_guard<std::mutex> g(Kept().m_Lock);
    auto& l = Kept().m_vListeners;
    l.erase(std::remove(l.begin(), l.end(), p), l.end());
}

namespace
{

// The listeners are called under the drawing lock, which also guards their registration (objects
// register and unregister inside drawing calls), so the list cannot change while it is walked.
template <class F> void ForEachListener(F f)
{
    cDxCall call;
    std::vector<cDisplayListener*> copy;
    {
        std::lock_guard<std::mutex> g(Kept().m_Lock);
        // The copy lets m_Lock go before the listeners run, so they may call functions here that
        // take it, such as ReleaseVideoMemory.
        copy = Kept().m_vListeners;
    }
    for (cDisplayListener* p : copy)
        f(p);
}

} // namespace

void DisplayLost(HWND hWnd)
{
    ForEachListener([hWnd](cDisplayListener* p) { p->OnDisplayLost(hWnd); });
}

void DisplayRegained(HWND hWnd)
{
    ForEachListener([hWnd](cDisplayListener* p) { p->OnDisplayRegained(hWnd); });
}

void WaitForVerticalBlankEmulated()
{
    const ULONGLONG period = 1000000000ull / 60;
    ULONGLONG now = ClockNs();
    // The next blank is strictly later than now, even when now lies exactly on one.
    ULONGLONG next = (now / period + 1) * period;
    // A sleep ends on a millisecond of the clock: the one at or after the blank.
    DWORD ms = static_cast<DWORD>((next + 999999) / 1000000 - now / 1000000);
    // At 16,700,000 ns the next blank is at 33,333,332 ns, which rounds up to millisecond 34; less
    // the current 16 that is a sleep of 18.
    Sleep(ms);
}

} // namespace plat
