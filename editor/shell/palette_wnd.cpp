/*
 * Shows one list of blocks, characters or items, of the common or the stage palette, as a
 * scrolling grid and edits its entries. Each window enters itself in a table by palette and kind,
 * where its dialog procedure and its twin of the other palette find it. A click becomes an index
 * in HitCell, is stored as the selection, and UpdatePen copies that entry into the brush.
 * Selection, clipboard and tool modes are shared through g_StageDoc, so inserting and deleting
 * also adjust indices stored there. These edits neither repaint nor call Relayout, which fits
 * height and scroll range to the entry count.
 */
#include "editor/shell/palette_wnd.h"

#include "common/prop_sheet.h"
#include "common/safe_delete.h"
#include "editor/shell/entry_draw.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "project/common_palette.h"
#include "project/default_inherit.h"
#include "project/edit_config.h"
#include "project/prj_option.h"
#include "project/stage.h"

#include <commctrl.h>

#include <cstdio>
#include <iterator>
#include <memory>

// Indexed by palette (0 common, 1 stage) and kind. The pointers do not own the windows: the
// constructor enters them and the destructor takes them out.
cPaletteWnd* cPaletteWnd::s_pRegistered[2][3] = {};

namespace
{

constexpr int kPaletteStatusBarId = 1;
constexpr int kPaletteToolBarId = 122;
constexpr int kPaletteAccelId = 105;
constexpr DWORD kPaletteStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr COLORREF kPaletteBlack = 0;
constexpr COLORREF kWhite = 0xFFFFFF;

constexpr const int* kPenCommands = cPaletteWnd::kPenCommands;
constexpr const int* kRClickCommands = cPaletteWnd::kRClickCommands;

// The first placement to try when the settings hold none: beside the stage editor window.
constexpr int kGap = 8;

// A dialog procedure receives no object pointer, so each pair of palette and kind gets its own
// instance, which looks its window up in the table. Without a registered window it reports the
// message as not handled.
template <int bStage, int nKind>
INT_PTR CALLBACK PaletteProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    cPaletteWnd* pWnd = cPaletteWnd::Registered(bStage, nKind);
    return pWnd ? pWnd->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

// Has to keep the index order of s_pRegistered, since the constructor picks its procedure with the
// same two numbers.
constexpr DLGPROC kProcs[2][3] = {{&PaletteProc<0, 0>, &PaletteProc<0, 1>, &PaletteProc<0, 2>},
                                  {&PaletteProc<1, 0>, &PaletteProc<1, 1>, &PaletteProc<1, 2>}};

bool ValidPair(int bStage, int nKind)
{
    return (bStage == 0 || bStage == 1) && nKind >= 0 && nKind <= 2;
}

cToolButton Button(int nImage, int nCommand, const char* pszTip)
{
    cToolButton button{};
    button.m_Button.iBitmap = nImage;
    button.m_Button.idCommand = nCommand;
    button.m_Button.fsState = TBSTATE_ENABLED;
    // Buttons of this style release each other within an unbroken run, so a separator is needed
    // between two independent groups.
    button.m_Button.fsStyle = TBSTYLE_CHECKGROUP;
    button.m_pszToolTip = pszTip;
    return button;
}

// The height of the canvas and the bars around it, as the window base lays them out.
int BarsHeight()
{
    return g_nToolBarRowHeight + g_nStatusBarHeight;
}

POINT InitialPosition(const cWndPos& pos, int bStage, int nKind, const cDlg* pParent)
{
    // A saved position is used as it stands, without regard to the parent or the twin window.
    if (pos.m_nSaved)
        return POINT{pos.m_nX, pos.m_nY};
    RECT rcParent{0, 0, 0, 0};
    // Without a parent window the rectangle stays zero and the position becomes (kGap, kGap). With
    // a parent whose right side is 1200 and top 40 it is (1208, 48).
    if (pParent && pParent->m_hWnd)
        GetWindowRect(pParent->m_hWnd, &rcParent);
    POINT p{rcParent.right + kGap, rcParent.top + kGap};
    if (bStage)
    {
        // Below the common palette window of the kind, as high as it starts.
        int nCommonHeight = cPaletteWnd::kMaxCanvasHeight + BarsHeight();
        // The height of the common window comes from the best source at hand: the live window,
        // then its saved height, then the largest canvas plus bars set above.
        if (cPaletteWnd* pCommon = cPaletteWnd::Registered(0, nKind); pCommon && pCommon->m_hWnd)
        {
            RECT rc{0, 0, 0, 0};
            GetWindowRect(pCommon->m_hWnd, &rc);
            nCommonHeight = rc.bottom - rc.top;
        }
        else
        {
            const cWndPos& common = g_EditConfig.m_WndPos[PalettePlacementIndex(0, nKind)];
            if (common.m_nSaved && common.m_nHeight > 0)
                nCommonHeight = common.m_nHeight;
        }
        // Example: a parent top of 40 and a common height of 300 put the stage window at 348, one
        // gap under its twin.
        p.y = rcParent.top + nCommonHeight + kGap;
    }
    return p;
}

} // namespace

int PalettePlacementIndex(int bStage, int nKind)
{
    static constexpr int kIndex[2][3] = {{WNDPOS_COMMON_BLOCK, WNDPOS_COMMON_CHARA, WNDPOS_COMMON_ITEM},
                                         {WNDPOS_STAGE_BLOCK, WNDPOS_STAGE_CHARA, WNDPOS_STAGE_ITEM}};
    // Any non-zero bStage means the stage palette, but nKind is not checked here and has to be 0
    // to 2.
    return kIndex[bStage ? 1 : 0][nKind];
}

const char* PaletteTitle(int bStage, int nKind)
{
    static constexpr const char* kTitles[2][3] = {
        {"[コモン]ブロックパレット", "[コモン]キャラパレット", "[コモン]アイテムパレット"},
        {"[ステージ]ブロックパレット", "[ステージ]キャラパレット", "[ステージ]アイテムパレット"}};
    return kTitles[bStage ? 1 : 0][nKind];
}

cPaletteWnd* cPaletteWnd::Registered(int bStage, int nKind)
{
    // Unlike the two lookups above, this one accepts any numbers and answers null for a pair
    // outside the table.
    return ValidPair(bStage, nKind) ? s_pRegistered[bStage][nKind] : nullptr;
}

cPaletteWnd::cPaletteWnd(int nTemplateId, cDlg* pParent, cWindowList* pRegistry, void* pList, int bStage,
                         int nKind)
    : cDlg(
          nTemplateId, pParent, 1, pRegistry,
          InitialPosition(g_EditConfig.m_WndPos[PalettePlacementIndex(bStage, nKind)], bStage, nKind, pParent)
              .x,
          InitialPosition(g_EditConfig.m_WndPos[PalettePlacementIndex(bStage, nKind)], bStage, nKind, pParent)
              .y),
      m_bStage(bStage ? 1 : 0), m_nKind(nKind),
      m_pPlacement(&g_EditConfig.m_WndPos[PalettePlacementIndex(bStage, nKind)])
{
    SetTemplate(nTemplateId, pParent ? pParent->m_hWnd : nullptr, pRegistry);
    // pList has no type of its own, so the caller must pass a list that matches nKind. The methods
    // below tell the window's kind by which of the three pointers is set. The list is not copied,
    // so it has to outlive the window.
    if (m_nKind == 0)
        m_pvBlocks = static_cast<cVector<cEdBlock>*>(pList);
    else if (m_nKind == 1)
        m_pvCharas = static_cast<cVector<cEdChara>*>(pList);
    else
        m_pvItems = static_cast<cVector<cEdItem>*>(pList);
    // Entered before the window is created, so that its procedure can already find the object for
    // the first messages.
    s_pRegistered[m_bStage][m_nKind] = this;
    m_pfnClassProc = kProcs[m_bStage][m_nKind];

    int nWidth = kCanvasWidth;
    int nHeight = kMaxCanvasHeight;
    if (m_pPlacement->m_nSaved && m_pPlacement->m_nWidth > 0 && m_pPlacement->m_nHeight > 0)
    {
        nWidth = m_pPlacement->m_nWidth;
        nHeight = m_pPlacement->m_nHeight;
    }
    else
    {
        // The window is placed before its height is fitted to its rows: placed at the largest canvas it
        // would be pushed up past a desktop lower than that and then over its common twin. The fit
        // shrinks it to its rows anyway, so it is made at that height.
        const int nCount = GetCount();
        // Rounds up to whole rows, with at least one: with eight columns, 16 entries need 2 rows,
        // 17 need 3, and an empty list still gets 1.
        const int nRowsHeight = (nCount > 0 ? (nCount - 1) / kColumns + 1 : 1) * kCellDots;
        if (nRowsHeight < nHeight)
            nHeight = nRowsHeight;
    }
    // The width is eight cells whatever the record says.
    (void)nWidth;
    // A saved height may lie outside the limits, so it is brought between one cell and the largest
    // canvas.
    if (nHeight < kCellDots)
        nHeight = kCellDots;
    if (nHeight > kMaxCanvasHeight)
        nHeight = kMaxCanvasHeight;
    // The window has a menu bar (168): its height counts in the window's size limits, or the canvas
    // would come out a menu bar's height short of what it is given.
    SetSizeLimits(kCanvasWidth, nHeight, kCanvasWidth, kCellDots, kCanvasWidth, kMaxCanvasHeight,
                  kPaletteStyle, 1, 1, 1, 0, kVertScroll);
}

cPaletteWnd::~cPaletteWnd()
{
    // The windows this one holds are deleted while it still exists and is still registered; its
    // own window follows.
    SafeDelete(m_pBlockDataWnd);
    SafeDelete(m_pCharaDataWnd);
    SafeDelete(m_pItemDataWnd);
    SafeDelete(m_pDataMoveDlg);
    DestroyIfOpen();
    // Cleared only if the slot still names this object, so a newer window of the same pair is not
    // thrown out of the table.
    if (s_pRegistered[m_bStage][m_nKind] == this)
        s_pRegistered[m_bStage][m_nKind] = nullptr;
}

int cPaletteWnd::GetCount() const
{
    if (m_pvBlocks)
        return static_cast<int>(m_pvBlocks->size());
    if (m_pvCharas)
        return static_cast<int>(m_pvCharas->size());
    if (m_pvItems)
        return static_cast<int>(m_pvItems->size());
    return 0;
}

int cPaletteWnd::HitCell() const
{
    // The third column of the second visible row, with m_nTopRow at 5 and eight columns, gives 2 +
    // (1 + 5) * 8 = 50. The result can lie past the list, so SelectAtMouse checks it.
    return m_Mouse.m_nX / kCellDots + (m_Mouse.m_nY / kCellDots + m_nTopRow) * kColumns;
}

cPaletteWnd* cPaletteWnd::Twin() const
{
    // The subtraction works because the constructor reduced m_bStage to 0 or 1.
    return Registered(1 - m_bStage, m_nKind);
}

void cPaletteWnd::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    SetWindowTextA(m_hWnd, PaletteTitle(m_bStage, m_nKind));
    m_hStatusBar =
        CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "DLG_PLT", m_hWnd, kPaletteStatusBarId);
    SetMenu(m_hWnd, LoadMenuA(m_hInstance, MAKEINTRESOURCEA(IDM_PALETTE)));

    m_hToolBar = CreateToolbarEx(m_hWnd, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, kPaletteToolBarId, 0, nullptr,
                                 0, nullptr, 0, 0, 0, 16, 15, sizeof(TBBUTTON));
    if (m_hToolBar)
    {
        const cToolButton pens[] = {
            Button(0, kPenCommands[0], "普通"),
            Button(1, kPenCommands[1], "直線"),
            Button(2, kPenCommands[2], "矩形"),
            Button(3, kPenCommands[3], "塗り潰し"),
            Button(4, kPenCommands[4], "パラメーターの編集"),
        };
        AddToolbarButtonsFromFile(pens, static_cast<int>(std::size(pens)), "e_bmp\\ToolBar_Pen.bmp");
        // The separator ends the pen group; without it, pressing a right-click mode would release
        // the chosen pen.
        cToolButton gap{};
        gap.m_Button.fsStyle = TBSTYLE_SEP;
        SendMessageA(m_hToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&gap.m_Button));
        const cToolButton clicks[] = {
            Button(0, kRClickCommands[0], "右クリックでパレットデータの編集"),
            Button(1, kRClickCommands[1], "右クリックでメニュー"),
        };
        AddToolbarButtonsFromFile(clicks, static_cast<int>(std::size(clicks)), "e_bmp\\ToolBar_PltEdit.bmp");
        // The stored mode is checked before it indexes the command table; a value out of range
        // leaves the group with no button pressed.
        if (g_StageDoc.m_nPen >= 0 && g_StageDoc.m_nPen < 5)
            SendMessageA(m_hToolBar, TB_CHECKBUTTON, kPenCommands[g_StageDoc.m_nPen], MAKELONG(TRUE, 0));
        if (g_StageDoc.m_nRClickMode >= 0 && g_StageDoc.m_nRClickMode < 2)
            SendMessageA(m_hToolBar, TB_CHECKBUTTON, kRClickCommands[g_StageDoc.m_nRClickMode],
                         MAKELONG(TRUE, 0));
    }

    // Done after the bars are created and before the canvas control is placed, since the placement
    // below uses the view rectangle.
    Relayout();
    // The work bitmap has the window's largest size; the control shows the part the client holds.
    m_PictureBind.Set(IDC_PALETTE_CANVAS, kCanvasWidth, kMaxCanvasHeight);
    AddCtrl(m_CtrlPicture, m_PictureBind);
    if (m_CtrlPicture.m_hWnd)
        SetWindowPos(m_CtrlPicture.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right,
                     m_rcView.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    AddAccelerator(m_hWnd, kPaletteAccelId);
    DataToCtrls();
    // A loaded menu is a bar and cannot be popped up itself, so its first submenu is what gets
    // kept.
    if (HMENU hPopup = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(IDM_PALETTE_POPUP)))
        m_hPopupMenu = GetSubMenu(hPopup, 0);
    // Set last, because OnPaint does nothing until then and so never meets a half-built window.
    m_bReady = 1;
}

void cPaletteWnd::Relayout()
{
    const int nCount = GetCount();
    const int nRows = nCount > 0 ? (nCount - 1) / kColumns + 1 : 1;
    int nMax = nRows * kCellDots;
    if (nMax > kMaxCanvasHeight)
        nMax = kMaxCanvasHeight;
    RECT work{0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    if (m_hWnd)
    {
        RECT rc{0, 0, 0, 0};
        GetWindowRect(m_hWnd, &rc);
        // A window whose top lies above the screen is brought back, and its rectangle is read
        // again because the room below is measured from the new top.
        if (rc.top < 0)
        {
            Move(rc.left, kGap);
            GetWindowRect(m_hWnd, &rc);
        }
        // Not below the bottom of the desktop's work area.
        const int nRoom = work.bottom - rc.top - BarsHeight();
        // Example: a work area ending at 1040, a window top of 600 and 50 for the bars leave room
        // for 390. At least one cell is kept, and an empty work rectangle sets no limit.
        if (work.bottom > work.top && nRoom < nMax)
            nMax = nRoom < kCellDots ? kCellDots : nRoom;
    }
    // The frame cannot be dragged past the rows either: the size limits follow the largest canvas.
    m_rcMaxClient.bottom += nMax - m_nMaxViewHeight;
    // Stored only after the client limit above has been moved by the difference between the new
    // and the old value.
    m_nMaxViewHeight = nMax;
    // The minimum must not exceed the maximum, so when the list gets shorter it comes down by the
    // same amount as its client rectangle.
    if (m_nMinViewHeight > m_nMaxViewHeight)
    {
        m_rcMinClient.bottom -= m_nMinViewHeight - m_nMaxViewHeight;
        m_nMinViewHeight = m_nMaxViewHeight;
    }
    if (m_hWnd)
    {
        // The view size has to be current before it is compared. A view that is too high shrinks
        // by exactly the excess, and the layout is then computed again; a lower one keeps its
        // height.
        RefreshLayout();
        if (m_rcView.bottom > nMax)
        {
            ResizeClient(m_rcClient.right, m_rcClient.bottom - (m_rcView.bottom - nMax));
            RefreshLayout();
        }
    }
    if (m_ScrollV.m_hWnd)
    {
        // The range ends at the index of the last row: 17 entries in eight columns give 0 to 2.
        m_ScrollV.SetRange(0, nCount > 0 ? (nCount - 1) / kColumns : 0);
        m_ScrollV.SetPage(m_rcView.bottom / kCellDots);
        // Read back from the scroll bar after the range has changed, so that drawing and hit test
        // use the row it now shows.
        m_nTopRow = m_ScrollV.GetPos();
    }
}

void cPaletteWnd::OnPaint()
{
    if (!m_bReady)
        return;
    cBitmap& canvas = m_CtrlPicture.m_Surface;
    if (!canvas.m_hDC)
        return;
    canvas.Fill(kPaletteBlack);
    const int nCount = GetCount();
    // Runs over the rows of the largest canvas, not only the visible ones, because the bitmap has
    // that size and the control shows a part of it.
    for (int i = 0; i < kMaxRows; ++i)
        for (int j = 0; j < kColumns; ++j)
        {
            const int nIndex = j + (m_nTopRow + i) * kColumns;
            // Leaves only the inner loop; later rows stop at their first column in the same way.
            if (nIndex >= nCount)
                break;
            const size_t n = static_cast<size_t>(nIndex);
            if (m_pvBlocks)
                DrawBlockCell(canvas, j * kCellDots, i * kCellDots, (*m_pvBlocks)[n], false);
            else if (m_pvCharas)
                DrawCharaCell(canvas, j * kCellDots, i * kCellDots, (*m_pvCharas)[n], false);
            else if (m_pvItems)
                DrawItemCell(canvas, j * kCellDots, i * kCellDots, (*m_pvItems)[n], false);
        }
    const int nSel = g_StageDoc.m_nSelEntry;
    const bool bSelHere = g_StageDoc.m_nSelPalette == m_bStage && nSel != -1;
    if (bSelHere && nSel >= 0)
    {
        canvas.SetPen(PS_SOLID, 2, kWhite);
        // Taking off m_nTopRow turns the list row into a canvas row: entry 50 with eight columns
        // and top row 5 is framed at column 2, row 1. A scrolled-out entry gets a position outside
        // the visible part.
        canvas.FrameRect(nSel % kColumns * kCellDots, (nSel / kColumns - m_nTopRow) * kCellDots, kCellDots,
                         kCellDots);
        canvas.DeletePen();
    }
    if (g_StageDoc.m_bClipValid && g_StageDoc.m_nClipPalette == m_bStage && g_StageDoc.m_nClipEntry >= 0)
    {
        const int nClip = g_StageDoc.m_nClipEntry;
        canvas.SetPen(PS_DOT, 1, kWhite);
        canvas.FrameRect(nClip % kColumns * kCellDots, (nClip / kColumns - m_nTopRow) * kCellDots, kCellDots,
                         kCellDots);
        canvas.DeletePen();
    }
    if (m_CtrlPicture.m_WindowDc.m_hDC)
        BitBlt(m_CtrlPicture.m_WindowDc.m_hDC, 0, 0, canvas.m_nWidth, canvas.m_nHeight, canvas.m_hDC, 0, 0,
               SRCCOPY);
    if (!m_hStatusBar)
        return;
    char szText[300] = "";
    // Here the list is read, so the upper bound is tested too; the frame above needs arithmetic
    // only.
    if (bSelHere && nSel >= 0 && nSel < nCount)
    {
        const size_t n = static_cast<size_t>(nSel);
        const std::string& strName = m_pvBlocks   ? (*m_pvBlocks)[n].m_strName
                                     : m_pvCharas ? (*m_pvCharas)[n].m_strName
                                                  : (*m_pvItems)[n].m_strName;
        std::snprintf(szText, sizeof szText, "%d : %s", nSel, strName.c_str());
    }
    // Simple mode shows a single text instead of parts, and 255 is the part number that addresses
    // it.
    SendMessageA(m_hStatusBar, SB_SIMPLE, TRUE, 0);
    SendMessageA(m_hStatusBar, SB_SETTEXTA, 255, reinterpret_cast<LPARAM>(szText));
}

void cPaletteWnd::SelectAtMouse()
{
    const int nIndex = HitCell();
    // A click on the blank cells after the last entry keeps the old selection and the old brush.
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    // One selection serves both palettes, so choosing an entry here takes the frame away from the
    // twin.
    g_StageDoc.m_nSelPalette = m_bStage;
    g_StageDoc.m_nSelEntry = nIndex;
    UpdatePen();
}

void cPaletteWnd::UpdatePen()
{
    // A reference, so the fallback to entry 0 below changes the shared selection and not just a
    // local copy.
    int& nSel = g_StageDoc.m_nSelEntry;
    // -1 means that nothing is selected; the brush then keeps what it holds.
    if (nSel == -1)
        return;
    const int nCount = GetCount();
    if (nCount <= 0)
        return;
    // A selection left past the end (the list shrank) falls back to the empty entry, as it is.
    const bool bPast = nSel >= nCount || nSel < 0;
    if (bPast)
        nSel = 0;
    const size_t n = static_cast<size_t>(nSel);
    // The inheritance rules follow the selected palette, while the entry is read from this
    // window's own list. The call therefore belongs on the window whose palette is selected, as
    // SelectAtMouse and DeleteEntry see to.
    const int nCase = g_StageDoc.m_nSelPalette ? cPrjOption::CASE_STAGE_PLACE : cPrjOption::CASE_COMMON_PLACE;
    const int nSource = g_PrjOption.m_nDefInheritSource[nCase][m_nKind];
    const cVector<unsigned char>& flags = g_PrjOption.m_bbDefInheritCheck[nCase][m_nKind];
    const short sIndex = static_cast<short>(nSel);
    if (m_pvBlocks)
    {
        // Only position 0 is needed. A larger brush left by an earlier pick keeps its other
        // entries, but the size of 1 by 1 set at the end puts them out of use.
        if (g_StageDoc.m_vPenBlocks.empty())
            g_StageDoc.m_vPenBlocks.resize(1);
        g_StageDoc.m_vPenBlocks[0] = (*m_pvBlocks)[n];
        if (!bPast)
            SetDefaultInheritBlock(g_StageDoc.m_vPenBlocks[0], PALETTE_BLOCK, nSource, sIndex, flags);
    }
    else if (m_pvCharas)
    {
        if (g_StageDoc.m_vPenCharas.empty())
            g_StageDoc.m_vPenCharas.resize(1);
        g_StageDoc.m_vPenCharas[0] = (*m_pvCharas)[n];
        if (!bPast)
            SetDefaultInheritChara(g_StageDoc.m_vPenCharas[0], PALETTE_CHARA, nSource, sIndex, flags);
    }
    else if (m_pvItems)
    {
        if (g_StageDoc.m_vPenItems.empty())
            g_StageDoc.m_vPenItems.resize(1);
        g_StageDoc.m_vPenItems[0] = (*m_pvItems)[n];
        if (!bPast)
            SetDefaultInheritItem(g_StageDoc.m_vPenItems[0], PALETTE_ITEM, nSource, sIndex, flags);
    }
    g_StageDoc.m_nPenW = 1;
    g_StageDoc.m_nPenH = 1;
}

void cPaletteWnd::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnLButtonDown(wParam, lParam);
    if (!GetCursorPos(false, 0))
        return;
    SelectAtMouse();
    // The twin has to be redrawn too, since the selection frame may have moved over from it.
    if (g_pMainWnd)
        g_pMainWnd->RedrawPalettes();
    else
        OnPaint();
}

namespace
{

// ClipOf, DefaultOf and SetStageInherit map an entry type to its document member, project default
// and inheritance function, so that the list operations below are written once for all three
// kinds.
template <class T> std::shared_ptr<T>& ClipOf();
template <> std::shared_ptr<cEdBlock>& ClipOf<cEdBlock>()
{
    return g_StageDoc.m_spClipBlock;
}
template <> std::shared_ptr<cEdChara>& ClipOf<cEdChara>()
{
    return g_StageDoc.m_spClipChara;
}
template <> std::shared_ptr<cEdItem>& ClipOf<cEdItem>()
{
    return g_StageDoc.m_spClipItem;
}

template <class T> const T& DefaultOf();
template <> const cEdBlock& DefaultOf<cEdBlock>()
{
    return g_PrjOption.m_DefBlock;
}
template <> const cEdChara& DefaultOf<cEdChara>()
{
    return g_PrjOption.m_DefChara;
}
template <> const cEdItem& DefaultOf<cEdItem>()
{
    return g_PrjOption.m_DefItem;
}

void SetStageInherit(cEdBlock& e, int nSource, short sIndex, const cVector<unsigned char>& flags)
{
    SetDefaultInheritBlock(e, PALETTE_BLOCK, nSource, sIndex, flags);
}
void SetStageInherit(cEdChara& e, int nSource, short sIndex, const cVector<unsigned char>& flags)
{
    SetDefaultInheritChara(e, PALETTE_CHARA, nSource, sIndex, flags);
}
void SetStageInherit(cEdItem& e, int nSource, short sIndex, const cVector<unsigned char>& flags)
{
    SetDefaultInheritItem(e, PALETTE_ITEM, nSource, sIndex, flags);
}

bool ClipFrom(int bStage)
{
    // The stored clipboard index means something only in the palette it was taken from, so both
    // conditions are needed before it may be adjusted.
    return g_StageDoc.m_bClipValid && g_StageDoc.m_nClipPalette == bStage;
}

template <class T> void CopyEntry(const cVector<T>& list, int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(list.size()))
        return;
    // The clipboard owns a copy, so later edits or the removal of the source do not change it.
    // Palette, index and the valid and cut flags are not set here; that is left to the caller.
    ClipOf<T>() = std::make_shared<T>(list[static_cast<size_t>(nIndex)]);
}

template <class T> void PasteInto(cVector<T>& list, int nIndex, int bStage)
{
    const std::shared_ptr<T>& spClip = ClipOf<T>();
    const int nCount = static_cast<int>(list.size());
    if (!spClip || nCount == 0)
        return;
    // An index past the end overwrites the last entry: with 5 entries, index 9 writes entry 4.
    // Pasting never lengthens the list.
    if (nIndex >= nCount)
        nIndex = nCount - 1;
    if (nIndex < 0)
        return;
    T& entry = list[static_cast<size_t>(nIndex)];
    entry = *spClip;
    // The common palette inherits from nothing; a stage entry may go on inheriting from the
    // common palette, never from its own palette at a position that no longer holds its source.
    if (!bStage || entry.m_cInheritSrc == 2)
        entry.m_cInheritSrc = 0;
}

template <class T> void InsertInto(cVector<T>& list, int nIndex, int bStage, int nKind)
{
    const int nCount = static_cast<int>(list.size());
    if (nIndex < 0)
        return;
    // Any index from the count on appends the default entry, so 9 in a list of 5 puts it at 5.
    if (nIndex >= nCount)
        list.push_back(DefaultOf<T>());
    else
        list.insert(list.begin() + nIndex, DefaultOf<T>());
    if (bStage)
    {
        // nCount is the size before the insertion and so the index of an appended entry. Without
        // this step the access below would run past the list.
        if (nIndex >= nCount)
            nIndex = nCount;
        SetStageInherit(
            list[static_cast<size_t>(nIndex)], g_PrjOption.m_nDefInheritSource[cPrjOption::CASE_STAGE][nKind],
            static_cast<short>(nIndex), g_PrjOption.m_bbDefInheritCheck[cPrjOption::CASE_STAGE][nKind]);
    }
    // Entries from the insertion point on have moved up by one, and the remembered source with
    // them: inserting at 3 turns a clipboard index of 5 into 6.
    if (ClipFrom(bStage) && g_StageDoc.m_nClipEntry >= nIndex)
        ++g_StageDoc.m_nClipEntry;
}

template <class T> bool EraseFrom(cVector<T>& list, int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(list.size()))
        return false;
    list.erase(list.begin() + nIndex);
    return true;
}

} // namespace

void cPaletteWnd::CopyToClipboard(int nIndex)
{
    if (m_pvBlocks)
        CopyEntry(*m_pvBlocks, nIndex);
    else if (m_pvCharas)
        CopyEntry(*m_pvCharas, nIndex);
    else if (m_pvItems)
        CopyEntry(*m_pvItems, nIndex);
}

void cPaletteWnd::PasteEntry(int nIndex)
{
    if (m_pvBlocks)
        PasteInto(*m_pvBlocks, nIndex, m_bStage);
    else if (m_pvCharas)
        PasteInto(*m_pvCharas, nIndex, m_bStage);
    else if (m_pvItems)
        PasteInto(*m_pvItems, nIndex, m_bStage);
}

void cPaletteWnd::InsertNew(int nIndex)
{
    if (m_pvBlocks)
        InsertInto(*m_pvBlocks, nIndex, m_bStage, m_nKind);
    else if (m_pvCharas)
        InsertInto(*m_pvCharas, nIndex, m_bStage, m_nKind);
    else if (m_pvItems)
        InsertInto(*m_pvItems, nIndex, m_bStage, m_nKind);
}

void cPaletteWnd::InsertCopied(int nIndex)
{
    if (nIndex < 0)
        return;
    // The pasted copy lands where the new entry went: at the end for an index past it.
    const int nAt = nIndex >= GetCount() ? GetCount() : nIndex;
    // The insertion comes first, as the paste only overwrites an existing entry. It also moves the
    // clipboard index, so the removal below still hits the source: cut at 5 and inserted at 2, the
    // source is deleted at 6.
    InsertNew(nIndex);
    PasteEntry(nAt);
    if (!g_StageDoc.m_bClipCut)
        return;
    // A cut entry may come from the other palette; its own window must delete it, so that the
    // selection and brush of that palette are corrected as well.
    cPaletteWnd* pSource = g_StageDoc.m_nClipPalette == m_bStage ? this : Twin();
    if (pSource)
        pSource->DeleteEntry(g_StageDoc.m_nClipEntry);
    // DeleteEntry resets these when it erases the source; doing it here too ends the cut when
    // nothing was erased.
    g_StageDoc.m_bClipValid = 0;
    g_StageDoc.m_bClipCut = 0;
}

void cPaletteWnd::DeleteEntry(int nIndex)
{
    bool bErased = false;
    if (m_pvBlocks)
        bErased = EraseFrom(*m_pvBlocks, nIndex);
    else if (m_pvCharas)
        bErased = EraseFrom(*m_pvCharas, nIndex);
    else if (m_pvItems)
        bErased = EraseFrom(*m_pvItems, nIndex);
    // A refused index changed nothing, so the stored indices must not move either.
    if (!bErased)
        return;
    if (ClipFrom(m_bStage))
    {
        // Deleting the source ends the clipboard's validity and any pending cut. A source further
        // down moves up: deleting entry 2 turns 5 into 4.
        if (g_StageDoc.m_nClipEntry == nIndex)
        {
            g_StageDoc.m_bClipValid = 0;
            g_StageDoc.m_bClipCut = 0;
        }
        else if (g_StageDoc.m_nClipEntry > nIndex)
            --g_StageDoc.m_nClipEntry;
    }
    // Leaves out -1, which is no selection, and 0, which has no lower index to move to.
    if (g_StageDoc.m_nSelEntry >= 1 && g_StageDoc.m_nSelPalette == m_bStage)
    {
        if (g_StageDoc.m_nSelEntry == nIndex)
        {
            g_StageDoc.m_nSelEntry = 0;
            UpdatePen();
        }
        else if (g_StageDoc.m_nSelEntry > nIndex)
        {
            --g_StageDoc.m_nSelEntry;
            // The same entry stays selected under a lower index. The brush is built again because
            // its default inheritance is given that index.
            UpdatePen();
        }
    }
}

void cPaletteWnd::SyncPenButtons()
{
    cPaletteWnd* pTwin = Twin();
    if (!pTwin || !pTwin->m_hToolBar)
        return;
    // All five buttons are set one by one, so the twin shows exactly the stored pen. This window's
    // own bar is left alone.
    for (int i = 0; i < 5; ++i)
        SendMessageA(pTwin->m_hToolBar, TB_CHECKBUTTON, kPenCommands[i],
                     MAKELONG(i == g_StageDoc.m_nPen ? TRUE : FALSE, 0));
}

void cPaletteWnd::SyncRightClickButtons()
{
    cPaletteWnd* pTwin = Twin();
    if (!pTwin || !pTwin->m_hToolBar)
        return;
    // Same procedure for the two right-click modes, which form a group of their own.
    for (int i = 0; i < 2; ++i)
        SendMessageA(pTwin->m_hToolBar, TB_CHECKBUTTON, kRClickCommands[i],
                     MAKELONG(i == g_StageDoc.m_nRClickMode ? TRUE : FALSE, 0));
}
