/*
 * Runs the stage editor's main window: the scrolled map view, its menu, tool bar and status bar,
 * and the palette windows and group bar around it. Messages enter through the static DialogProc,
 * which hands them to the instance in s_pInstance; DlgProc lets WndProc act first, then adds its
 * own step and repaints. What is shown follows g_StageDoc (open flag, palette kind, undo counts),
 * g_Stage (size, palettes) and the placements in g_EditConfig. The update methods only copy that
 * state into menu, buttons and windows, so call them after changing it, general enabling before
 * the undo pair.
 */
#include "editor/shell/stage_edit_wnd.h"

#include "common/prop_sheet.h"
#include "common/safe_delete.h"
#include "editor/shell/app_wnd.h"
#include "editor/shell/group_bar.h"
#include "editor/shell/palette_wnd.h"
#include "editor/shell/stage_commands.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/wnd_placement.h"
#include "project/common_palette.h"
#include "project/edit_config.h"
#include "project/prj_option.h"
#include "project/stage.h"

#include <commctrl.h>

#include <cstdio>
#include <string>

namespace
{

constexpr char kTitle[] = "モスグローブ";

constexpr int kIconId = 103;
constexpr int kMenuId = 128;
constexpr int kStageAccelId = 105;
constexpr int kStatusBarId = 1;
constexpr int kToolBarId = 124;
constexpr int kViewId = 1006;

// Placement when the settings hold none.
constexpr int kDefaultX = 50;
constexpr int kDefaultY = 50;
constexpr int kMinViewWidth = 384;
constexpr int kMinViewHeight = 160;
// The view can grow no larger than kViewColumns by kViewRows whole cells; the same two counts are
// the span that CenterOnPlayer centres in.
constexpr int kMaxViewWidth = cStageEditWnd::kViewColumns * cStageEditWnd::kCellDots;
constexpr int kMaxViewHeight = cStageEditWnd::kViewRows * cStageEditWnd::kCellDots;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME;

constexpr int kAlwaysEnabled[] = {ID_NEW,    ID_OPEN,       ID_SAVE_COMMON,    ID_DATABASE, ID_WORLD_MAP,
                                  ID_SYSTEM, ID_PRJ_OPTION, ID_TEST_GAME_ITEM, ID_BMP_CONV};
constexpr int kNeedStage[] = {ID_CLOSE,        ID_SAVE_AS,      ID_SAVE_ITEM,    ID_SETTINGS,
                              ID_LOAD_PALETTE, ID_SAVE_PALETTE, ID_STAGE_OPTION, ID_TEST_PLAY_ITEM};
constexpr int kToolsAlways[] = {ID_NEW, ID_OPEN, ID_TB_TEST_GAME};
// Undo and redo stand here too, so UpdateToolbarEnabling switches them by the open flag alone and
// UpdateUndoButtons has to run after it to apply the counts.
constexpr int kToolsNeedStage[] = {ID_SAVE_ITEM, ID_UNDO_ITEM, ID_REDO_ITEM,   ID_TB_BLOCK,
                                   ID_TB_CHARA,  ID_TB_ITEM,   ID_TB_TEST_PLAY};

// The placements of the palette windows in the settings, by slot; their shown flags are the view
// flags.
constexpr int kPlacementOfSlot[cStageEditWnd::PAL_COUNT] = {WNDPOS_COMMON_BLOCK, WNDPOS_COMMON_CHARA,
                                                            WNDPOS_COMMON_ITEM,  WNDPOS_STAGE_BLOCK,
                                                            WNDPOS_STAGE_CHARA,  WNDPOS_STAGE_ITEM};

cToolButton Separator()
{
    return MakeToolButton(0, 0, TBSTYLE_SEP, nullptr);
}

// The constructor needs the corner before any window exists, so it comes from the settings rather
// than from a window. The saved size is applied later, in OnInitDialog.
POINT FirstCorner()
{
    const cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_MAIN];
    if (pos.m_nSaved)
        return POINT{pos.m_nX, pos.m_nY};
    return POINT{kDefaultX, kDefaultY};
}

// Takes a null pointer or an object whose window is not created yet and does nothing then, so
// callers can run over the palette slots without testing each.
void ShowIf(cDlg* pWnd, bool bShow)
{
    if (pWnd && pWnd->m_hWnd)
        ShowWindow(pWnd->m_hWnd, bShow ? SW_SHOW : SW_HIDE);
}

bool StageWndShown(int nPlacement)
{
    return g_EditConfig.m_WndPos[nPlacement].m_nShown != 0;
}

// The cell that puts the player nearest the middle of a view of nSpan cells, within the stage.
int CentredOrigin(int nPlayer, int nHalf, int nStageCells, int nSpan)
{
    // With the player at 30, half a view of 10, a stage of 35 cells and a span of 20, the origin
    // starts at 20 and is pulled back to 35 - 20 = 15, so the view ends on the last cell.
    int nOrigin = nPlayer - nHalf;
    // A stage smaller than the view has its upper bound below 0: the origin ends at 0 then.
    if (nOrigin > nStageCells - nSpan)
        nOrigin = nStageCells - nSpan;
    // This bound must come after the upper one: a stage of 10 cells under a span of 20 gives -10
    // above, which is raised to 0 here.
    if (nOrigin < 0)
        nOrigin = 0;
    return nOrigin;
}

constexpr char kViewProcProp[] = "STAGE_VIEW_PROC";

// The view holds the focus, so the wheel comes to it: it goes on to the window, as a child window's
// default handling passes the wheel up to its parent.
LRESULT CALLBACK ViewProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The procedure the view had before PassWheelOn is kept as a window property, so no member or
    // global is needed to find it from a bare handle.
    const auto pfnSaved = reinterpret_cast<WNDPROC>(GetPropA(hWnd, kViewProcProp));
    if (uMsg == WM_MOUSEWHEEL)
        return SendMessageA(GetParent(hWnd), uMsg, wParam, lParam);
    if (uMsg == WM_NCDESTROY && pfnSaved)
    {
        // WM_NCDESTROY is the last message a window gets, so the hook is taken off here. The
        // property has to be removed before the window is gone; pfnSaved still holds the old
        // procedure for the call below.
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnSaved));
        RemovePropA(hWnd, kViewProcProp);
    }
    return pfnSaved ? CallWindowProcA(pfnSaved, hWnd, uMsg, wParam, lParam)
                    : DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

void PassWheelOn(HWND hView)
{
    // The property doubles as the mark of a hooked view. Hooking twice would save ViewProc as its
    // own predecessor, and its forwarding would then call itself without end.
    if (!hView || GetPropA(hView, kViewProcProp))
        return;
    // Saved before the procedure is exchanged, so that ViewProc finds its predecessor from the
    // first message on.
    SetPropA(hView, kViewProcProp, reinterpret_cast<HANDLE>(GetWindowLongPtrA(hView, GWLP_WNDPROC)));
    SetWindowLongPtrA(hView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ViewProc));
}

} // namespace

cStageEditWnd::cStageEditWnd(int nTemplateId, cWndBase* pParent, int nKind, cWindowList* pRegistry)
    : cDlg(nTemplateId, nullptr, nKind, pRegistry, FirstCorner().x, FirstCorner().y)
{
    // The base constructor was given no parent; the parent's handle is supplied here, null when
    // there is no parent.
    SetTemplate(nTemplateId, pParent ? pParent->m_hWnd : nullptr, pRegistry);
    // DialogProc is static and reaches the object only through this pointer, so it must be set
    // before the window is created.
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    SetSizeLimits(kMaxViewWidth, kMaxViewHeight, kMinViewWidth, kMinViewHeight, kMaxViewWidth, kMaxViewHeight,
                  kStyle, 1, 1, 1, 0, kHorzScroll | kVertScroll);
    // The stage editor is in charge again (a world-map editor left with the window it replaced).
    g_AppWnd.m_nMode = 0;
}

// The palettes, the group bar and the dialogs go before this window does: the palettes and the bar
// were created with it as parent, and their objects must not outlast it.
cStageEditWnd::~cStageEditWnd()
{
    SafeDelete(m_pNewStageDlg);
    SafeDelete(m_pGroupBar);
    for (cDlg*& pPalette : m_pPaletteWnd)
        SafeDelete(pPalette);
    SafeDelete(m_pWorldMapWnd);
    SafeDelete(m_pBmpConvDlg);
    DestroyIfOpen();
    // Cleared only while it still names this object; a window constructed later has put itself
    // there and must go on receiving its messages.
    if (s_pInstance == this)
        s_pInstance = nullptr;
    if (g_pMainWnd == this)
        g_pMainWnd = nullptr;
}

INT_PTR CALLBACK cStageEditWnd::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

int cStageEditWnd::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The base handling runs first for each message, and its result is the answer wherever the
    // switch below has no case.
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    int bHandled = 1;
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_SIZE:
            OnSize();
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            ReadScrollOrigin();
            break;
        case WM_MOUSEWHEEL:
            OnMouseWheel(wParam);
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            OnMouse(uMsg);
            break;
        case WM_KEYDOWN:
            // Each key goes to OnPickKey first; F7 then also starts the whole-game test through
            // the same command path as a menu choice.
            OnPickKey(wParam);
            if (wParam == VK_F7)
                SendMessageA(hWnd, WM_COMMAND, ID_TEST_GAME, 0);
            break;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of a system command itself, so they are masked off:
            // 0xF022 still counts as SC_MINIMIZE (0xF020). Other commands return FALSE and get the
            // dialog's default handling.
            if ((wParam & 0xFFF0) != SC_MINIMIZE)
                return FALSE;
            // Only the application window stands in the task bar: it is minimised, and this
            // window with its palettes is hidden until the application window is restored.
            m_bMinimized = 1;
            HidePalettes();
            if (m_hParent)
                ShowWindow(m_hParent, SW_MINIMIZE);
            // Leaving by break answers TRUE, which keeps the default handling from minimising this
            // window as well.
            break;
        case WM_CLOSE:
            // Unsaved work is asked about first; a cancel, or a save that did not happen, keeps
            // the editor open.
            if (!ConfirmSave())
                return TRUE;
            // The application window owns this one: destroying it ends the editor.
            Close(0);
            if (m_hParent && IsWindow(m_hParent))
                DestroyWindow(m_hParent);
            return TRUE;
        case WM_DESTROY:
            // The handle is still valid during WM_DESTROY, so this is the last chance to read the
            // window's position and size. They go into the settings before the project options are
            // saved.
            StorePlacement(hWnd);
            g_PrjOption.SaveFile();
            if (g_pMainWnd == this)
                g_pMainWnd = nullptr;
            return TRUE;
        default:
            bHandled = 0;
            break;
    }
    // Handled messages end in a repaint, so a scroll, a pick or a mouse move shows at once. The
    // cases that return directly skip it, among them WM_CLOSE and WM_DESTROY, after which there is
    // nothing left to paint.
    if (bHandled && hWnd == m_hWnd)
        OnPaint();
    return bHandled ? TRUE : nResult;
}

// Builds the window's contents in dependency order: bars, their enabling, the view between them,
// then the scroll position. A step moved up would work on handles or on a layout that do not exist
// yet.
void cStageEditWnd::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    // Only the size is applied here, hence SWP_NOMOVE: the position already went to the
    // constructor through FirstCorner. A saved width or height of 0 or less leaves the template's
    // size.
    const cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_MAIN];
    if (pos.m_nSaved && pos.m_nWidth > 0 && pos.m_nHeight > 0)
        SetWindowPos(m_hWnd, nullptr, 0, 0, pos.m_nWidth, pos.m_nHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconA(m_hInstance, MAKEINTRESOURCEA(kIconId))));
    UpdateTitle();
    m_hStatusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", m_hWnd, kStatusBarId);
    // One text, the cursor's cell, which the view's painting sets as the simple part.
    if (m_hStatusBar)
        SendMessageA(m_hStatusBar, SB_SIMPLE, TRUE, 0);
    SetMenu(m_hWnd, LoadMenuA(m_hInstance, MAKEINTRESOURCEA(kMenuId)));
    CreateToolBar();

    // The undo pair comes after the general enabling, which turns undo and redo on for any open
    // stage; in the other order, empty stacks would show as usable.
    UpdateMenuEnabling();
    UpdateToolbarEnabling();
    UpdateViewChecks();
    UpdatePaletteChecks();
    UpdateUndoMenu();
    UpdateUndoButtons();

    // m_rcView must be filled before the view is bound, since its right and bottom give the view's
    // width and height.
    RefreshLayout();
    m_PictureBind.Set(kViewId, m_rcView.right, m_rcView.bottom);
    AddCtrl(m_CtrlPicture, m_PictureBind);
    // Needs the control's handle, so it follows AddCtrl.
    PassWheelOn(m_CtrlPicture.m_hWnd);
    // Sets the scroll bars' ranges before CenterOnPlayer moves them, because a scroll bar holds
    // its position within its range.
    OnSize();
    CenterOnPlayer();
    AddAccelerator(m_hWnd, kStageAccelId);

    // The view lies between the bars as they stand now.
    RefreshLayout();
    OnSize();

    DataToCtrls();
    m_bSetUp = 1;
    m_bReady = 1;
}

void cStageEditWnd::CreateToolBar()
{
    // The bar starts with no buttons and no images, for images of 16 by 15 dots; the groups below
    // bring their own. The structure size tells the control which version of TBBUTTON it is given.
    m_hToolBar = CreateToolbarEx(m_hWnd, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, kToolBarId, 0, nullptr, 0,
                                 nullptr, 0, 0, 0, 16, 15, sizeof(TBBUTTON));
    if (!m_hToolBar)
        return;
    // The STD_ values index the common controls' standard images, so this group needs no bitmap
    // file.
    const cToolButton files[] = {
        MakeToolButton(STD_FILENEW, ID_NEW, TBSTYLE_BUTTON, "新規作成"),
        MakeToolButton(STD_FILEOPEN, ID_OPEN, TBSTYLE_BUTTON, "開く"),
        MakeToolButton(STD_FILESAVE, ID_SAVE_ITEM, TBSTYLE_BUTTON, "上書き保存"),
        Separator(),
        MakeToolButton(STD_UNDO, ID_UNDO_ITEM, TBSTYLE_BUTTON, "元に戻す"),
        MakeToolButton(STD_REDOW, ID_REDO_ITEM, TBSTYLE_BUTTON, "やり直し"),
        Separator(),
    };
    AddToolbarButtons(files, static_cast<int>(std::size(files)));
    // TBSTYLE_CHECKGROUP makes neighbouring buttons exclude each other, up to a separator. The
    // separators on both sides therefore keep the group to these three.
    const cToolButton palettes[] = {
        MakeToolButton(0, ID_TB_BLOCK, TBSTYLE_CHECKGROUP, "ブロックパレット"),
        MakeToolButton(1, ID_TB_CHARA, TBSTYLE_CHECKGROUP, "キャラパレット"),
        MakeToolButton(2, ID_TB_ITEM, TBSTYLE_CHECKGROUP, "アイテムパレット"),
    };
    AddToolbarButtonsFromFile(palettes, static_cast<int>(std::size(palettes)), "e_bmp\\ToolBar_Palette.bmp");
    // A separator takes no image; the file buttons' images are numbered from the file's first.
    const cToolButton gap = Separator();
    SendMessageA(m_hToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&gap.m_Button));
    const cToolButton tests[] = {
        MakeToolButton(0, ID_TB_TEST_PLAY, TBSTYLE_BUTTON, "テストプレイ"),
        MakeToolButton(1, ID_TB_TEST_GAME, TBSTYLE_BUTTON, "ゲーム全体のテストプレイ"),
    };
    AddToolbarButtonsFromFile(tests, static_cast<int>(std::size(tests)), "e_bmp\\ToolBar_TestPlay.bmp");
}

void cStageEditWnd::UpdateTitle()
{
    if (!m_hWnd)
        return;
    if (g_StageDoc.m_strPath.empty())
    {
        SetWindowTextA(m_hWnd, kTitle);
        return;
    }
    const std::string strTitle = std::string(kTitle) + "  " + g_StageDoc.m_strPath;
    SetWindowTextA(m_hWnd, strTitle.c_str());
}

// Slots 0 to 2 are the common palettes and 3 to 5 the stage's, each in the order block, character,
// item, so slot % 3 is the kind: slot 4, the stage characters, gives 1. Slots of the other kinds
// are hidden in the same pass, and a slot of this kind appears only if its placement's shown flag
// is set.
void cStageEditWnd::ShowKind(int nKind)
{
    for (int i = 0; i < PAL_COUNT; ++i)
        ShowIf(m_pPaletteWnd[i], i % 3 == nKind && StageWndShown(kPlacementOfSlot[i]));
    ShowIf(m_pGroupBar, nKind == 1 && StageWndShown(WNDPOS_GROUP_INFO));
}

// The counterpart of HidePalettes: brings this window back, then the palettes of the current kind.
// Without an open stage the palettes and the group bar are hidden instead.
void cStageEditWnd::ShowPalettes()
{
    Show(true);
    if (!g_StageDoc.m_bOpen)
    {
        for (cDlg* pPalette : m_pPaletteWnd)
            ShowIf(pPalette, false);
        ShowIf(m_pGroupBar, false);
        return;
    }
    ShowKind(g_StageDoc.m_nPaletteMode);
}

void cStageEditWnd::HidePalettes()
{
    Show(false);
    for (cDlg* pPalette : m_pPaletteWnd)
        ShowIf(pPalette, false);
    ShowIf(m_pGroupBar, false);
}

// With no stage open the windows are left as they are, neither shown nor hidden; the same holds
// for the character and item versions.
void cStageEditWnd::ShowBlockPalettes()
{
    if (g_StageDoc.m_bOpen)
        ShowKind(0);
}

void cStageEditWnd::ShowCharaPalettes()
{
    if (g_StageDoc.m_bOpen)
        ShowKind(1);
}

void cStageEditWnd::ShowItemPalettes()
{
    if (g_StageDoc.m_bOpen)
        ShowKind(2);
}

// Paints the current kind's windows whether they are shown or not. A mode outside 0 to 2 matches
// no slot and paints nothing.
void cStageEditWnd::RedrawPalettes()
{
    const int nKind = g_StageDoc.m_nPaletteMode;
    if (nKind < 0 || nKind > 2)
        return;
    for (int i = 0; i < PAL_COUNT; ++i)
        if (i % 3 == nKind && m_pPaletteWnd[i])
            m_pPaletteWnd[i]->OnPaint();
    if (nKind == 1 && m_pGroupBar)
        m_pGroupBar->OnPaint();
}

// Reads the counts of g_StageDoc, so it has to be called after each push, step or clearing of the
// history, together with UpdateUndoMenu.
void cStageEditWnd::UpdateUndoButtons()
{
    if (!m_hToolBar)
        return;
    SendMessageA(m_hToolBar, TB_ENABLEBUTTON, ID_UNDO_ITEM,
                 MAKELONG(g_StageDoc.m_nUndoCount > 0 ? TRUE : FALSE, 0));
    SendMessageA(m_hToolBar, TB_ENABLEBUTTON, ID_REDO_ITEM,
                 MAKELONG(g_StageDoc.m_nRedoCount > 0 ? TRUE : FALSE, 0));
}

// Overrides what UpdateMenuEnabling set for these two items, so it must come after that call.
void cStageEditWnd::UpdateUndoMenu()
{
    HMENU hMenu = m_hWnd ? GetMenu(m_hWnd) : nullptr;
    if (!hMenu)
        return;
    EnableMenuItem(hMenu, ID_UNDO_ITEM,
                   MF_BYCOMMAND | (g_StageDoc.m_nUndoCount > 0 ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(hMenu, ID_REDO_ITEM,
                   MF_BYCOMMAND | (g_StageDoc.m_nRedoCount > 0 ? MF_ENABLED : MF_GRAYED));
}

// Throws away the palette windows and the group bar and makes them anew from the current lists.
// Pointers to the old windows taken before the call dangle afterwards.
void cStageEditWnd::Layout()
{
    // The palette windows go in the order they are made: the block pair, the character pair, the
    // group bar, the item pair.
    SafeDelete(m_pPaletteWnd[PAL_COMMON_BLOCK]);
    SafeDelete(m_pPaletteWnd[PAL_STAGE_BLOCK]);
    SafeDelete(m_pPaletteWnd[PAL_COMMON_CHARA]);
    SafeDelete(m_pPaletteWnd[PAL_STAGE_CHARA]);
    SafeDelete(m_pGroupBar);
    SafeDelete(m_pPaletteWnd[PAL_COMMON_ITEM]);
    SafeDelete(m_pPaletteWnd[PAL_STAGE_ITEM]);

    struct cMade
    {
        int m_nSlot;
        // Untyped because the six lists have three entry types; the kind passed along with it
        // tells the palette window which one it was given.
        void* m_pList;
    };
    const cMade made[] = {
        {PAL_COMMON_BLOCK, &g_CommonPalette.m_vBlock}, {PAL_STAGE_BLOCK, &g_Stage.m_vBlockPalette},
        {PAL_COMMON_CHARA, &g_CommonPalette.m_vChara}, {PAL_STAGE_CHARA, &g_Stage.m_vCharaPalette},
        {PAL_COMMON_ITEM, &g_CommonPalette.m_vItem},   {PAL_STAGE_ITEM, &g_Stage.m_vItemPalette},
    };
    for (const cMade& m : made)
    {
        const int nKind = m.m_nSlot % 3;
        // Slot and kind are split here: slot 5 gives kind 2 with bStage 1, the stage's items,
        // while slot 2 gives the same kind with bStage 0, the common ones.
        const int bStage = m.m_nSlot >= PAL_STAGE_BLOCK ? 1 : 0;
        auto* pWnd = new cPaletteWnd(IDD_PALETTE, this, m_pRegistry, m.m_pList, bStage, nKind);
        m_pPaletteWnd[m.m_nSlot] = pWnd;
        // The same conditions as in ShowPalettes, tested before creation so that a window of
        // another kind does not flash up first.
        const bool bShow = g_StageDoc.m_bOpen && nKind == g_StageDoc.m_nPaletteMode &&
                           StageWndShown(kPlacementOfSlot[m.m_nSlot]);
        pWnd->CreateModeless(0, bShow);
        pWnd->OnPaint();
        // The group bar is made inside the loop to keep its place in the creation order, between
        // the character pair and the item pair.
        if (m.m_nSlot == PAL_STAGE_CHARA)
        {
            m_pGroupBar = new cCharaGroupBar(IDD_GROUP_BAR, this, 1, m_pRegistry);
            m_pGroupBar->CreateModeless(0, g_StageDoc.m_bOpen && g_StageDoc.m_nPaletteMode == 1 &&
                                               StageWndShown(WNDPOS_GROUP_INFO));
            m_pGroupBar->OnPaint();
        }
    }
}

// Relies on the three ID_MODE_ and the three ID_TB_ ids being consecutive in the order of the
// kinds, since both are reached by adding the kind to the block's id.
void cStageEditWnd::UpdatePaletteChecks()
{
    const int nKind = g_StageDoc.m_nPaletteMode;
    if (HMENU hMenu = m_hWnd ? GetMenu(m_hWnd) : nullptr)
        for (int i = 0; i < 3; ++i)
            CheckMenuItem(hMenu, static_cast<UINT>(ID_MODE_BLOCK + i),
                          MF_BYCOMMAND | (i == nKind ? MF_CHECKED : MF_UNCHECKED));
    if (!m_hToolBar)
        return;
    const BOOL bOpen = g_StageDoc.m_bOpen ? TRUE : FALSE;
    for (int i = 0; i < 3; ++i)
    {
        const WPARAM wId = static_cast<WPARAM>(ID_TB_BLOCK + i);
        SendMessageA(m_hToolBar, TB_ENABLEBUTTON, wId, MAKELONG(bOpen, 0));
        // Without an open stage no button is pressed, though the menu above still marks the
        // current kind.
        SendMessageA(m_hToolBar, TB_CHECKBUTTON, wId, MAKELONG(bOpen && i == nKind ? TRUE : FALSE, 0));
    }
}

// Call it once m_nPaletteMode has changed: it brings the checks and then the visible windows in
// line with the new kind.
void cStageEditWnd::UpdatePaletteMode()
{
    UpdatePaletteChecks();
    switch (g_StageDoc.m_nPaletteMode)
    {
        case 0:
            ShowBlockPalettes();
            break;
        case 1:
            ShowCharaPalettes();
            break;
        case 2:
            ShowItemPalettes();
            break;
        default:
            break;
    }
}

void cStageEditWnd::UpdateMenuEnabling()
{
    HMENU hMenu = m_hWnd ? GetMenu(m_hWnd) : nullptr;
    if (!hMenu)
        return;
    for (int nId : kAlwaysEnabled)
        EnableMenuItem(hMenu, static_cast<UINT>(nId), MF_BYCOMMAND | MF_ENABLED);
    const UINT uStage = MF_BYCOMMAND | (g_StageDoc.m_bOpen ? MF_ENABLED : MF_GRAYED);
    for (int nId : kNeedStage)
        EnableMenuItem(hMenu, static_cast<UINT>(nId), uStage);
    // Covers a whole run of ids, so a command given an id between these two is switched with the
    // stage as well. An id that the menu lacks has no effect.
    for (int nId = ID_UNDO_ITEM; nId <= ID_CLEAR_ITEMS; ++nId)
        EnableMenuItem(hMenu, static_cast<UINT>(nId), uStage);
}

void cStageEditWnd::UpdateToolbarEnabling()
{
    if (!m_hToolBar)
        return;
    for (int nId : kToolsAlways)
        SendMessageA(m_hToolBar, TB_ENABLEBUTTON, static_cast<WPARAM>(nId), MAKELONG(TRUE, 0));
    const BOOL bOpen = g_StageDoc.m_bOpen ? TRUE : FALSE;
    for (int nId : kToolsNeedStage)
        SendMessageA(m_hToolBar, TB_ENABLEBUTTON, static_cast<WPARAM>(nId), MAKELONG(bOpen, 0));
}

void cStageEditWnd::UpdateViewChecks()
{
    HMENU hMenu = m_hWnd ? GetMenu(m_hWnd) : nullptr;
    if (!hMenu)
        return;
    auto check = [hMenu](int nId, int nPlacement)
    {
        CheckMenuItem(hMenu, static_cast<UINT>(nId),
                      MF_BYCOMMAND | (StageWndShown(nPlacement) ? MF_CHECKED : MF_UNCHECKED));
    };
    // The two palette entries mirror the shown flag of the block placement, whatever the current
    // kind is.
    check(ID_VIEW_COMMON, WNDPOS_COMMON_BLOCK);
    check(ID_VIEW_STAGE, WNDPOS_STAGE_BLOCK);
    check(ID_VIEW_GROUP, WNDPOS_GROUP_INFO);
}

// m_rcView is not an ordinary rectangle here: left and top are the view's corner, but right and
// bottom are its width and height.
void cStageEditWnd::PlaceView()
{
    if (!m_CtrlPicture.m_hWnd)
        return;
    SetWindowPos(m_CtrlPicture.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right, m_rcView.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The surface the view is drawn into follows the view's size.
    const cBitmap& surface = m_CtrlPicture.m_Surface;
    // The surface is made again only when the size really differs, so repeated calls from OnSize
    // cost little. An empty view, as in a very small window, keeps its old surface.
    if (m_rcView.right > 0 && m_rcView.bottom > 0 &&
        (surface.m_nWidth != m_rcView.right || surface.m_nHeight != m_rcView.bottom))
    {
        m_PictureBind.Set(kViewId, m_rcView.right, m_rcView.bottom);
        m_CtrlPicture.Attach(this, m_PictureBind);
    }
}

void cStageEditWnd::OnSize()
{
    PlaceView();
    // A bar's range is the stage's cells; its page is what the view shows of them.
    const int nLastColumn = g_Stage.m_nWidth > 0 ? g_Stage.m_nWidth - 1 : 0;
    const int nLastRow = g_Stage.m_nHeight > 0 ? g_Stage.m_nHeight - 1 : 0;
    // Rounded down, so a cell cut by the edge does not count as shown.
    const int nPageX = m_rcView.right > 0 ? m_rcView.right / kCellDots : 0;
    const int nPageY = m_rcView.bottom > 0 ? m_rcView.bottom / kCellDots : 0;
    if (m_ScrollH.m_hWnd)
    {
        // The range includes both ends. With 100 columns and a page of 20 it is 0 to 99, and the
        // furthest position is 99 - 20 + 1 = 80, where columns 80 to 99 fill the view.
        m_ScrollH.SetRange(0, nLastColumn);
        m_ScrollH.SetPage(nPageX);
    }
    if (m_ScrollV.m_hWnd)
    {
        m_ScrollV.SetRange(0, nLastRow);
        m_ScrollV.SetPage(nPageY);
    }
    // A new range or page can make a bar move its position, so the origin is read back instead of
    // being kept.
    ReadScrollOrigin();
}

void cStageEditWnd::CenterOnPlayer()
{
    int x = 0, y = 0;
    // Without a stage, characters or a player the scroll position stays where it is.
    if (g_Stage.m_vChara.empty() || g_Stage.m_nWidth <= 0 || g_Stage.m_nHeight <= 0 ||
        !g_Stage.GetPlayerPos(x, y))
        return;
    // The span is that of the largest view, not of the view's present size.
    m_nScrollX = CentredOrigin(x, kViewColumns / 2, g_Stage.m_nWidth, kViewColumns);
    m_nScrollY = CentredOrigin(y, kViewRows / 2, g_Stage.m_nHeight, kViewRows);
    if (m_ScrollH.m_hWnd)
        m_ScrollH.SetPos(m_nScrollX, TRUE);
    if (m_ScrollV.m_hWnd)
        m_ScrollV.SetPos(m_nScrollY, TRUE);
}

// The bars hold the true position and m_nScrollX and m_nScrollY are copies of it, so this follows
// whatever may have moved a bar. An axis without a bar keeps its last value.
void cStageEditWnd::ReadScrollOrigin()
{
    if (m_ScrollH.m_hWnd)
        m_nScrollX = m_ScrollH.GetPos();
    if (m_ScrollV.m_hWnd)
        m_nScrollY = m_ScrollV.GetPos();
}

void cStageEditWnd::OnMouseWheel(WPARAM wParam)
{
    // The delta is read unsigned, so every turn toward the user gives a quotient far above 9.
    int nNotches = static_cast<int>(HIWORD(wParam) / WHEEL_DELTA);
    // One notch toward the user, -120, arrives as 65416, and 65416 / 120 = 545 becomes -1, so such
    // a turn moves one cell whatever its size. Two notches away, 240, stay 2.
    if (nNotches < 0 || nNotches > 9)
        nNotches = -1;
    const bool bCtrl = (LOWORD(wParam) & MK_CONTROL) || (GetKeyState(VK_CONTROL) & 0x8000);
    // Ctrl swaps the axis that the stage's wheel setting chooses: with m_nWheelDir 1 the wheel
    // scrolls vertically, and horizontally while Ctrl is held; with another value it is the other
    // way round.
    const bool bVertical = (g_Stage.m_nWheelDir == 1) != bCtrl;
    cCtrlScroll& bar = bVertical ? m_ScrollV : m_ScrollH;
    // Negated because a turn away from the user is positive but must lead toward row or column 0.
    if (bar.m_hWnd)
        bar.ScrollBy(-nNotches);
    ReadScrollOrigin();
}

// Fills the same record that FirstCorner and OnInitDialog read at the next start. It takes the
// handle from the message instead of relying on m_hWnd while the window is being destroyed.
void cStageEditWnd::StorePlacement(HWND hWnd)
{
    StoreWindowPlacement(hWnd, g_EditConfig.m_WndPos[WNDPOS_MAIN]);
}
