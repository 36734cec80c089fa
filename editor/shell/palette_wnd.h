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

    // bStage 0: the common palette, 1: the stage palette; nKind 0 blocks, 1 characters, 2 items. The
    // list is the palette list of that kind.
    cPaletteWnd(int nTemplateId, cDlg* pParent, cWindowList* pRegistry, void* pList, int bStage, int nKind);
    ~cPaletteWnd() override;

    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(WPARAM wParam, LPARAM lParam) override;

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
    cDlg* m_pBlockDataWnd = nullptr;
    cDlg* m_pCharaDataWnd = nullptr;
    cDlg* m_pItemDataWnd = nullptr;
    cDlg* m_pDataMoveDlg = nullptr;
    cWndPos* m_pPlacement;

private:
    static cPaletteWnd* s_pRegistered[2][3];
};

// The placement record of a kind and palette in the editor settings.
int PalettePlacementIndex(int bStage, int nKind);
// The window's title.
const char* PaletteTitle(int bStage, int nKind);
