// The world-map editor's window (152): a scrolling view of the world map in which the left button
// paints map chips with the brush or places events from the event templates, and the right button
// picks a rectangle of chips as the brush or, over events, opens the event menu; with its menu, tool
// bar and status bar, three steps of undo and redo, saving and clearing, the settings dialog, and one
// palette window beside it (chips or events, by the palette mode).
#pragma once

#include "common/dlg.h"
#include "project/world_map.h"
#include "project/world_map_doc.h"

#include <windows.h>

class cPropSheet;
class cWindowList;

enum
{
    IDD_WORLD_MAP = 152,
    IDM_WORLD_MAP = 155,
    IDM_WORLD_POPUP = 163,
    IDC_WORLD_VIEW = 1006,
    ID_WM_SAVE = 40015,
    ID_WM_SAVE_KEY = 40005,
    ID_WM_EXIT = 40055,
    ID_WM_UNDO = 40052,
    ID_WM_UNDO_KEY = 40011,
    ID_WM_REDO = 40053,
    ID_WM_REDO_KEY = 40010,
    ID_WM_CHIP_MODE = 40073,
    ID_WM_CHIP_BUTTON = 40071,
    ID_WM_EVENT_MODE = 40050,
    ID_WM_EVENT_BUTTON = 40072,
    ID_WM_CLEAR_CHIPS = 40066,
    ID_WM_CLEAR_EVENTS = 40068,
    ID_WM_SETTINGS = 40056,
    ID_WM_SPACE = 40163,
    ID_WM_EDIT_EVENT = 50059,
    ID_WM_CUT = 40038,
    ID_WM_COPY = 40039,
    ID_WM_PASTE = 40040,
    ID_WM_NEW = 40028,
    ID_WM_DELETE = 40043,
    // The stage editor's command that opens the window (its ID_WORLD_MAP).
    IDM_TOOL_WORLD_MAP = 40064,
};

class cWorldMapWnd : public cDlg, public cWorldMapDocView
{
public:
    static constexpr int kCellDots = 32;

    cWorldMapWnd(cDlg* pParent, cWindowList* pRegistry);
    ~cWorldMapWnd() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnFrame() override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // A snapshot of the cells and placed events on the undo stacks; the redo stacks emptied.
    void PushUndo();
    // 1 when the window may close: nothing changed, or the user saved (and it was written) or
    // dropped the changes (the map is read again from its file).
    int ConfirmSave();
    // "data\WorldMap.dat"; 1 when written. A failure is shown and the changed flag stays set.
    int Save();
    void ShowAll();
    void HideAll();
    void EnableAll(int bEnable);
    void UpdateModeChecks();
    void ShowChipPalette();
    void ShowEventPalette();
    void UpdateUndoMenu();
    void UpdateUndoButtons();
    // The palette after a change of what it shows: the chip palette repainted, the event palette's
    // list refilled.
    void RefreshPalette();

    void RefreshPaletteMode(int nMode) override;
    void ShowPaletteWindow(int nMode) override;

    void OnMouse(UINT uMsg);
    void OnLeftTool(UINT uMsg);
    void PickBrush(UINT uMsg);
    // The event dialog on the event, the other windows disabled meanwhile; its result.
    int RunEventDialog(cWorldMapEvent& event);

    // The cursor cell from the mouse: inside the view as it is, outside clamped to the view.
    void UpdateCursorCell();
    void OnSize();
    // The palette window there is (chips or events), null when none.
    cDlg* Palette() const { return m_pPaletteWnd; }

    static inline cWorldMapWnd* s_pInstance = nullptr;

    cDlg* m_pPaletteWnd = nullptr;
    int m_nPaletteKind = -1; // the mode of the palette window there is
    cDlg* m_pSetDlg = nullptr;
    cDlg* m_pEventDlg = nullptr;
    int m_nScrollX = 0; // cells
    int m_nScrollY = 0;
    typedef void (cWorldMapWnd::*ToolFunc)(UINT uMsg);
    ToolFunc m_pfnTools[1] = {&cWorldMapWnd::OnLeftTool};
    cWorldMapEvent m_NewEvent; // the event that "新規作成" places
    int m_bSetUp = 0;
    // 1 from the left button's press in the view until its release: only a move inside such a
    // stroke paints, since the button's state is read as it is now, and a move queued before the
    // press would otherwise paint ahead of the press's undo step.
    int m_bStroke = 0;

private:
    void ReadScrollPos();
    void RunSettings();
    void ClearAll(bool bChips);
    void PopupCommand(int nId);
    void OpenPopup();
    void DrawView(cBitmap& view);
    void StorePlacement();
};

// The changed flag of the world map (cleared when the window is built and when the map is saved).
int& WorldMapChanged();

// The stage editor's command 40064: the editing state reset, the old window deleted and a new one
// made modeless over the owner with the other windows hidden and disabled, focused; the editor's
// mode becomes world-map editing.
void OpenWorldMapWnd(cDlg* pOwner, cPropSheet*& rpSlot);
