/*
 * Gives tests real windows whose messages can be inspected afterwards. Windows made here share one
 * class, whose procedure appends what it receives to a single recorder and then lets an optional
 * handler answer before DefWindowProcA does. The cleanup drops that handler, destroys the thread's
 * windows and empties the recorder, so that one test leaves nothing behind for the next.
 */
#include "window_fixture.h"

cRecorder& Recorder()
{
    static cRecorder recorder;
    return recorder;
}

namespace
{

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Stored before the handler runs, so a message the handler answers is counted too.
    Recorder().m_Messages.push_back(cRecorded{hWnd, uMsg, wParam, lParam});
    LRESULT result = 0;
    if (Recorder().m_Handler && Recorder().m_Handler(hWnd, uMsg, wParam, lParam, &result))
        return result;
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

} // namespace

const char* RecordingClass()
{
    static bool bDone = false;
    if (!bDone)
    {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "MgRecord";
        RegisterClassA(&wc);
        bDone = true;
    }
    return "MgRecord";
}

HWND MakeTopWindow(int x, int y, int w, int h, DWORD dwExtraStyle)
{
    return CreateWindowExA(0, RecordingClass(), "top", WS_POPUP | WS_VISIBLE | dwExtraStyle, x, y, w, h,
                           nullptr, nullptr, nullptr, nullptr);
}

HWND MakeChild(HWND hParent, int id, int x, int y, int w, int h, DWORD dwExtraStyle)
{
    return CreateWindowExA(0, RecordingClass(), "child", WS_CHILD | WS_VISIBLE | dwExtraStyle, x, y, w, h,
                           hParent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

namespace
{

BOOL CALLBACK CollectOwn(HWND hWnd, LPARAM lParam)
{
    if (GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId())
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

} // namespace

void CleanUpWindows()
{
    // Goes first, so that a test's handler cannot answer the messages of the destruction below.
    Recorder().m_Handler = nullptr;
    std::vector<HWND> own;
    EnumWindows(CollectOwn, reinterpret_cast<LPARAM>(&own));
    // Destroying a window takes its owned windows along, so a later handle in the list may already
    // be dead.
    for (HWND h : own)
        if (IsWindow(h))
            DestroyWindow(h);
    // Pumped before the recorder is emptied, or messages still queued would be recorded into the
    // next test.
    PumpMessages();
    Recorder().m_Messages.clear();
}
