// A palette window: the entries of one palette (blocks, characters or items of the common palette
// or of the stage) as a grid of 32-dot cells, eight to a row. Picking a cell makes its entry the
// pen entry of the stage editor; the window also edits, cuts, copies, pastes, inserts, deletes,
// counts and moves the palette's entries.
//
// The stage editor window makes six of them, one for each kind and palette; the selection, the pen
// and the palette clipboard live in the stage document, which all six share.
#pragma once

#include "common/checked_vector.h"
#include "common/dlg.h"

#include <windows.h>

class cEdBlock;
class cPropSheet;
class cEdChara;
class cEdItem;
class cWndPos;
class cWindowList;

enum
{
    IDD_PALETTE = 103,
    IDC_PALETTE_CANVAS = 1006,
    IDM_PALETTE = 168,
    IDM_PALETTE_POPUP = 179,
    ID_PALETTE_COUNT = 40088,
    ID_PALETTE_MOVE = 40089,
};

class cPaletteWnd : public cDlg
{
public:
    static constexpr int kCellDots = 32;
    static constexpr int kColumns = 8;
    static constexpr int kMaxRows = 30;
    static constexpr int kCanvasWidth = kColumns * kCellDots;
    static constexpr int kMaxCanvasHeight = kMaxRows * kCellDots;
    // The pen buttons in pen order, then the two right-click modes.
    static constexpr int kPenCommands[5] = {40044, 40045, 40046, 40047, 40087};
    static constexpr int kRClickCommands[2] = {40139, 40140};

    // bStage 0: the common palette, 1: the stage palette; nKind 0 blocks, 1 characters, 2 items. The
    // list is the palette list of that kind.
    cPaletteWnd(int nTemplateId, cDlg* pParent, cWindowList* pRegistry, void* pList, int bStage, int nKind);
    ~cPaletteWnd() override;

    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(WPARAM wParam, LPARAM lParam) override;
    void OnRButtonDown(WPARAM wParam, LPARAM lParam) override;

    // After every change of the number of entries: the height limit, the position and the scroll
    // bar's range and page.
    void Relayout();
    int GetCount() const;
    // The cell under the last mouse position; it may lie past the last entry.
    int HitCell() const;
    void SelectAtMouse();
    // The pen entry follows the selection.
    void UpdatePen();

    // The twin window's buttons of a group follow this window's choice; its own bar checks itself.
    void SyncPenButtons();
    void SyncRightClickButtons();
    void OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Entry operations on this window's palette. Entry 0 is the reserved empty entry; an index of
    // 999 stands for the end. An index that is not an entry of the list changes nothing.
    void CopyToClipboard(int nIndex);
    void PasteEntry(int nIndex);
    void InsertNew(int nIndex);
    void InsertCopied(int nIndex);
    void DeleteEntry(int nIndex);
    // The data window of the entry: the selection and the pen take it, the document's edit context
    // names it, and the kind's opener opens its window in this window's slot.
    void EditEntry(int nIndex);
    // The number of entries, asked for with the value dialog (40088), and the data move dialog
    // (40089).
    void ChangeCount();
    void RunDataMove();
    // What follows every edit of the palette's entries: the inheritance of both palettes and the
    // placed entries re-applied and validated, the layout, the stage view, and, when asked, the pen.
    void RefreshAfterEdit(bool bUpdatePen);
    // The right-button menu's items for the entry under the mouse.
    void EnablePopupItems(int nIndex);

    // The other palette window of the same kind, for the buttons that both show.
    cPaletteWnd* Twin() const;

    // The window registered for a kind and palette, to which that pair's dialog procedure forwards.
    static cPaletteWnd* Registered(int bStage, int nKind);

    int m_nTopRow = 0;
    int m_bStage;
    int m_nKind;
    cVector<cEdBlock>* m_pvBlocks = nullptr;
    cVector<cEdChara>* m_pvCharas = nullptr;
    cVector<cEdItem>* m_pvItems = nullptr;
    cPropSheet* m_pBlockDataWnd = nullptr;
    cPropSheet* m_pCharaDataWnd = nullptr;
    cPropSheet* m_pItemDataWnd = nullptr;
    cDlg* m_pDataMoveDlg = nullptr;
    cWndPos* m_pPlacement;

private:
    // The commands that work on the selected entry, and those that add at the end.
    bool OnEntryCommand(int nId);
    void StorePlacement();
    void OnSize();
    void OnMouseWheel(WPARAM wParam);
    bool OnKeyDown(WPARAM wKey);

    static cPaletteWnd* s_pRegistered[2][3];
};

// The placement record of a kind and palette in the editor settings.
int PalettePlacementIndex(int bStage, int nKind);
// The window's title.
const char* PaletteTitle(int bStage, int nKind);
