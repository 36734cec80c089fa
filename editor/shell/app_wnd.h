// The editor's hidden application window: 1 x 1 at 9999, 9999, class "Mossgrove_Editor", title
// "モスグローブ". It is the application as the system sees it (task-bar button, activation), owns the
// stage editor window and rebuilds it on request, closes the program, and hears the game's notices.
#pragma once

#include "common/wnd_base.h"

#include <windows.h>

class cStageEditWnd;
class cWindowList;

// The game's notices (WM_COPYDATA dwData).
enum
{
    NOTICE_GAME_ENDED = 0,
    NOTICE_GAME_STARTED = 1,
};

class cAppWnd : public cTopWnd
{
public:
    cAppWnd();
    ~cAppWnd() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnCreate(WPARAM wParam, LPARAM lParam) override;

    // After the window exists: the window list and the class's procedure.
    void Init(cWindowList* pList);
    // Deletes the stage editor window there is and makes a new one (dialog 104, modeless, shown).
    void CreateStageEditWnd();
    // The message handler the class's procedure forwards to: the window base's procedure first, then
    // the application's own messages; the message's result.
    LRESULT HandleMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    void Restore();
    void OnCopyData(const COPYDATASTRUCT* pData);
    void ReloadStage(WPARAM wParam);

    cStageEditWnd* m_pStageEditWnd = nullptr;
    int m_nMode = 0; // 0 the stage editor, 1 the world-map editor
    cWindowList* m_pWindowList = nullptr;

private:
    void Deactivate();
    bool StageWindowReady() const;
};

extern cAppWnd g_AppWnd;
// The procedure of the class "Mossgrove_Editor": every message to the global instance.
LRESULT CALLBACK AppWndThunk(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Test play is running (set by test play, cleared by the game's end notice).
extern int g_bTestPlayRunning;
