// The game's one top-level window (class "Mossgrove") and the UI thread's services to the worker
// threads: modal dialogs, file dialogs, sound effects and music are asked for by synchronous
// messages, because they must run on the thread that owns the window.
#pragma once

#include "common/record.h"
#include "common/wnd_base.h"
#include "game/shell/dialog_requests.h"

#include <windows.h>

#include <atomic>

// Written by one thread and polled by another.
extern std::atomic<int> g_bStartedByEditor;
extern std::atomic<unsigned char> g_bInitDone;
extern std::atomic<int> g_bAppActive;
extern std::atomic<int> g_bNameEntryDone;

// The window placement read at start and written at close: "user_data\Window.dat".
class cWindowRecord : public cRecord
{
public:
    cWindowRecord();
    void RegisterMembers(int nVersion) override;
    // The common reader, then x and y held inside the full-screen area; a file that cannot be read
    // whole keeps the values as they were.
    int Read(const char* pszPath);

    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_bMaximized = 0;
};
extern cWindowRecord g_WindowRecord;
inline constexpr const char* kWindowRecordPath = "user_data\\Window.dat";

// The main window's procedure (class "Mossgrove").
LRESULT CALLBACK GameWndThunk(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT GameWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The notices to the editor's window ("Mossgrove_Editor", "モスグローブ") while it runs a test play.
void NotifyEditorStart();
void NotifyEditorEnd(int nValue);

// The window's answer to WM_CLOSE: saves the placement, then ends the worker threads in order and
// destroys the window, or, while the pause thread runs, asks the play scene to end first. While it
// waits for the threads it handles what they send to the window, answering their requests at once
// without showing or playing anything.
void CloseGameWindow(HWND hWnd);
