// Windows for tests: a class whose procedure records what it gets (pumping and scripts for modal
// loops: testsupport/dialog_script.h).
#pragma once

#include "testsupport/dialog_script.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct cRecorded
{
    HWND hWnd;
    UINT uMsg;
    WPARAM wParam;
    LPARAM lParam;
};

// Every window of the recording class writes here; a test may also give a handler that answers
// messages before DefWindowProcA (returning true with *pResult set).
struct cRecorder
{
    std::vector<cRecorded> m_Messages;
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> m_Handler;

    int Count(UINT uMsg, HWND hWnd = nullptr) const
    {
        int n = 0;
        for (const cRecorded& r : m_Messages)
            if (r.uMsg == uMsg && (!hWnd || r.hWnd == hWnd))
                ++n;
        return n;
    }
    // The messages of the window (all when null), in order, filtered to the given numbers.
    std::vector<UINT> Sequence(HWND hWnd, const std::vector<UINT>& only) const
    {
        std::vector<UINT> out;
        for (const cRecorded& r : m_Messages)
            if ((!hWnd || r.hWnd == hWnd))
                for (UINT u : only)
                    if (u == r.uMsg)
                        out.push_back(r.uMsg);
        return out;
    }
};

cRecorder& Recorder();
// Registers the recording class once: "MgRecord", CS_DBLCLKS, white background, arrow cursor.
const char* RecordingClass();
// A visible top-level popup at (x, y) with a client area of w x h (no frame).
HWND MakeTopWindow(int x, int y, int w, int h, DWORD dwExtraStyle = 0);
HWND MakeChild(HWND hParent, int id, int x, int y, int w, int h, DWORD dwExtraStyle = 0);
// Destroys every top-level window of the thread and empties the recorder (fixtures' TearDown).
void CleanUpWindows();
