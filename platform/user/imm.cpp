// The input method context: one per thread, holding what the host composes.
#include "host/host.h"
#include "kernel/thread.h"
#include "user/window_manager.h"

#include <imm.h>

#include <algorithm>
#include <cstring>

using namespace plat;

namespace
{

// The handle is computed from the thread id rather than allocated: thread 0x1A4 gets 0x200001A4.
// The functions below check a context by computing it again for the calling thread, so a handle is
// accepted only on the thread it belongs to.
HIMC ContextOf(DWORD dwThreadId)
{
    return reinterpret_cast<HIMC>(static_cast<ULONG_PTR>(0x20000000u + dwThreadId));
}

} // namespace

HIMC ImmGetContext(HWND hWnd)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w || w->m_dwThreadId != CurrentThreadId())
        return nullptr;
    return ContextOf(w->m_dwThreadId);
}

BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC)
{
    (void)hWnd;
    return hIMC == ContextOf(CurrentThreadId());
}

LONG ImmGetCompositionStringA(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen)
{
    if (hIMC != ContextOf(CurrentThreadId()))
        return IMM_ERROR_GENERAL;
    cWmGuard guard(WmLock());
    cThreadInput& t = ThreadInput(CurrentThreadId());
    const std::string* text;
    if (dwIndex == GCS_COMPSTR)
        text = &t.m_strCompText;
    else if (dwIndex == GCS_RESULTSTR)
        text = &t.m_strResultText;
    else if (dwIndex == GCS_CURSORPOS)
        return t.m_nCompCursor;
    else
        return IMM_ERROR_GENERAL;
    // A zero length asks for the size in bytes, whatever lpBuf is.
    if (dwBufLen == 0)
        return static_cast<LONG>(text->size());
    if (!lpBuf)
        return IMM_ERROR_GENERAL;
    // The copy is cut at the buffer's length and gets no terminating zero: 6 bytes of text into a
    // 4-byte buffer copy and return 4.
    size_t n = std::min(text->size(), static_cast<size_t>(dwBufLen));
    std::memcpy(lpBuf, text->data(), n);
    return static_cast<LONG>(n);
}

BOOL ImmSetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm)
{
    if (hIMC != ContextOf(CurrentThreadId()) || !lpCompForm)
        return FALSE;
    RECT rcScreen{0, 0, 0, 0};
    {
        cWmGuard guard(WmLock());
        cThreadInput& t = ThreadInput(CurrentThreadId());
        // Kept before the focus is looked up, so the form is stored even when there is no window
        // to place it on.
        t.m_CompForm = *lpCompForm;
        cWindow* w = FindWnd(t.m_hFocus);
        if (!w)
            return TRUE;
        POINT o = ClientOriginOnScreen(*w);
        if (lpCompForm->dwStyle & CFS_RECT)
            rcScreen = RECT{o.x + lpCompForm->rcArea.left, o.y + lpCompForm->rcArea.top,
                            o.x + lpCompForm->rcArea.right, o.y + lpCompForm->rcArea.bottom};
        else
            rcScreen = RECT{o.x + lpCompForm->ptCurrentPos.x, o.y + lpCompForm->ptCurrentPos.y,
                            o.x + lpCompForm->ptCurrentPos.x + 1, o.y + lpCompForm->ptCurrentPos.y + 16};
    }
    // The host is called after the block above has released the window manager lock.
    Host().TextInputArea(rcScreen);
    return TRUE;
}
