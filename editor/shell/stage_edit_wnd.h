// The stage editor window: the editor's main visible window, a modeless dialog that shows the open
// stage as a grid of 32-dot cells under the menu and the tool bar, above the status bar. It owns the
// six palette windows, the character group bar and the tool windows it opens, and keeps its own
// placement and the palettes' view flags in the editor settings.
//
// One instance lives at a time; the application window creates it and, on a reload request,
// deletes it and creates a new one over the current stage.
#pragma once

#include "common/dlg.h"
#include "project/block_entry.h"
#include "project/chara_entry.h"
#include "project/item_entry.h"

#include <windows.h>

#include <vector>

class cPropSheet;
class cWindowList;

class cStageEditWnd : public cDlg
{
public:
    // The palette windows, in the order of their slots.
    enum
    {
        PAL_COMMON_BLOCK,
        PAL_COMMON_CHARA,
        PAL_COMMON_ITEM,
        PAL_STAGE_BLOCK,
        PAL_STAGE_CHARA,
        PAL_STAGE_ITEM,
        PAL_COUNT
    };
    // The view: 20 columns and 15 rows of 32-dot cells at most.
    static constexpr int kCellDots = 32;
    static constexpr int kViewColumns = 20;
    static constexpr int kViewRows = 15;

    // A pen's handler of one mouse message.
    typedef void (cStageEditWnd::*PenHandler)(UINT uMsg);

    // nKind 1: modeless. The parent is the application window.
    cStageEditWnd(int nTemplateId, cWndBase* pParent, int nKind, cWindowList* pRegistry);
    ~cStageEditWnd() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // "モスグローブ", followed by the stage path when there is one.
    void UpdateTitle();
    // This window, and the palette windows of the current kind as the view flags say.
    void ShowPalettes();
    // This window, every palette window and the group bar.
    void HidePalettes();
    void ShowBlockPalettes();
    void ShowCharaPalettes();
    void ShowItemPalettes();
    void RedrawPalettes();
    void UpdateUndoButtons();
    void UpdateUndoMenu();
    // The palette windows and the group bar, created again in their order.
    void Layout();

    // What the document's palette kind switch asks of the window: the kind's check marks in the
    // menu and on the tool bar, and the kind's palette windows in place of the others.
    void UpdatePaletteMode();
    // Only the check marks and buttons of the palette kind.
    void UpdatePaletteChecks();
    // The menu items and tool bar buttons that need an open stage; the three view check marks.
    void UpdateMenuEnabling();
    void UpdateToolbarEnabling();
    void UpdateViewChecks();

    // Re-reads the scroll origin from the two bars.
    void ReadScrollOrigin();

    // The view: the mouse messages over it, the per-frame step of drags outside it, its picture.
    void OnMouse(UINT uMsg);
    void OnFrame() override;
    void OnPaint() override;
    // The pens, in the order of the pen table, and the right-button pick.
    void PenStamp(UINT uMsg);
    void PenLine(UINT uMsg);
    void PenRect(UINT uMsg);
    void PenFill(UINT uMsg);
    void PenEdit(UINT uMsg);
    void OnPick(UINT uMsg);
    // Q, R and D while a pick is held; false for any other key.
    bool OnPickKey(WPARAM wKey);
    // The data window of the entry under the cursor, in the first occupied layer from the palette
    // kind's on.
    void EditEntryAtCursor();
    void PaintCell(int nX, int nY, int nBrushIndex);
    // The cell under the mouse; with bClamp (a drag outside the view) the nearest cell of the
    // stage.
    void UpdateCursorCell(bool bClamp);

    // The commands of the menu, the accelerator keys and the tool bar.
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Records the layers nLayers names (LAYER_*) as an undo step before an edit of the map.
    void PushUndo(int nLayers);
    void ClearUndo();
    // After the open stage was replaced: the history sized for it, the window rebuilt on it (the
    // request is posted), the modified mark as given.
    void ResetForNewStage(int bModified);

    // The files of the open stage. 1 on success, 0 when cancelled or failed (the stage as it was).
    int OpenStage();
    int SaveStage(int bOverwrite);
    // The save question of the window's close; 0 keeps the window open.
    int ConfirmSave();
    void CheckStageFileName();
    int LoadStagePalette();
    int SaveStagePalette();
    // Writes the common palette; its modified mark is cleared only after a whole write. A failure
    // is told to the user.
    int SaveCommonPalette();

    // What other windows call once they changed project data.
    void RefreshAfterEdit();       // the database window applied
    void RefreshAfterSystemEdit(); // the system settings sheet applied
    void AfterProjectOptions();
    void AfterStageSettings();
    void AfterWorldMap();
    void AfterBlockEdit();
    void AfterCharaEdit();
    void AfterItemEdit();

    // Starts the game on the open stage (0) or on the whole game (1).
    void TestPlay(int bWholeGame);

    static inline cStageEditWnd* s_pInstance = nullptr;

    // Owned windows. They are held through their bases: this window only shows, hides, repaints
    // and deletes them. An empty slot is a window that is not open.
    cDlg* m_pNewStageDlg = nullptr;
    cDlg* m_pPaletteWnd[PAL_COUNT] = {};
    cDlg* m_pGroupBar = nullptr;
    cDlg* m_pWorldMapWnd = nullptr;
    cPropSheet* m_pStageSheet = nullptr;
    cDlg* m_pStageOptionDlg = nullptr;
    cPropSheet* m_pDatabaseWnd = nullptr;
    cPropSheet* m_pSystemSheet = nullptr;
    cPropSheet* m_pPrjOptionWnd = nullptr;
    cDlg* m_pBmpConvDlg = nullptr;

    PenHandler m_pfnPens[5] = {&cStageEditWnd::PenStamp, &cStageEditWnd::PenLine, &cStageEditWnd::PenRect,
                               &cStageEditWnd::PenFill, &cStageEditWnd::PenEdit};

    int m_nScrollX = 0; // the stage cell at the view's top-left corner
    int m_nScrollY = 0;

    // The fill pen's state: its target, the cells it visited and its depth.
    cEdBlock m_FillBlock;
    cEdChara m_FillChara;
    cEdItem m_FillItem;
    std::vector<int> m_vFillVisited;
    int m_nFillDepth = 0;

    int m_bMinimized = 0;
    int m_bSetUp = 0;
    // 1 from the left button's press in the view until its release: only a move inside such a
    // stroke stamps, since the button's state is read as it is now, and a move queued before the
    // press would otherwise stamp ahead of the press's undo step.
    int m_bStroke = 0;

private:
    void CreateToolBar();
    void PlaceView();
    void CenterOnPlayer();
    void OnSize();
    void OnMouseWheel(WPARAM wParam);
    void StorePlacement(HWND hWnd);
    // Shows the palette windows of one kind (and the group bar for characters) by their view flags
    // and hides the others.
    void ShowKind(int nKind);
    // The rows of the command table that need an open stage, and the others.
    void OnStageCommand(int nId);
    void OnFileCommand(int nId);
    void OnToolCommand(int nId);
    void ClearLayers(int nLayers, const char* pszQuestion);
    void ToggleView(int nFirstPlacement, int nCommand);
    void AfterEntryEdit(int nKind);
    void EnableRegistered();
};

// The stage editor window that is open now; null before the first one and while it is rebuilt.
extern cStageEditWnd* g_pMainWnd;
