/*
 * Shows the global world map in a scrolling window and turns mouse, menu and key input into edits
 * of it. DlgProc passes mouse messages to OnMouse, which finds the cell under the cursor and runs
 * the current tool, while OnFrame covers the popup menu and picks dragged outside the view. Tool,
 * brush, clipboard and history are kept in g_WorldMapDoc, the cells and events in g_WorldMap, so
 * the palettes work on the same state. An edit calls PushUndo before it touches the map and raises
 * the change flag that ConfirmSave reads. DrawView paints the picture anew from that state each
 * time.
 */
#include "editor/tools/world_map_wnd.h"

#include "common/message_box.h"
#include "common/safe_delete.h"
#include "common/window_list.h"
#include "editor/shell/app_wnd.h"
#include "editor/shell/entry_draw.h"
#include "editor/shell/project_load.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "editor/shell/wnd_placement.h"
#include "editor/tools/map_palettes.h"
#include "editor/tools/world_event_dlg.h"
#include "editor/tools/world_map_set_dlg.h"
#include "project/edit_config.h"
#include "project/project_paths.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>

namespace
{

constexpr int kMapStatusBarId = 1;
constexpr int kToolBarId = 132;
constexpr int kAccelId = 105;
// Part 255 addresses the text of a status bar in simple mode, the mode that OnInitDialog switches
// on.
constexpr int kMapStatusPart = 255;
constexpr int kMapCell = cWorldMapWnd::kCellDots;
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
constexpr int kMinViewWidth = 192;
constexpr int kMinViewHeight = 160;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr COLORREF kMapWhite = RGB(255, 255, 255);
constexpr COLORREF kEventPen = RGB(255, 255, 0);
constexpr COLORREF kPickPen = RGB(255, 0, 128);
constexpr COLORREF kCursorPen = RGB(128, 0, 255);
constexpr char kClearCaption[] = "データクリアの確認";

// The pointer is followed without a test, so g_MapCursor must have a current cell before this is
// called.
cMapCursor::cCell& Cursor()
{
    return *g_MapCursor.m_pCur;
}

// Picks the window's first position: the saved one if there is one, else the owner's top left
// corner, else (0, 0). It is called while the base class is being initialised and therefore uses
// nothing of the window object.
POINT FirstCorner(const cDlg* pParent)
{
    const cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_WORLD_MAP];
    if (pos.m_nSaved)
        return POINT{pos.m_nX, pos.m_nY};
    RECT rc{0, 0, 0, 0};
    if (pParent && pParent->m_hWnd)
        GetWindowRect(pParent->m_hWnd, &rc);
    return POINT{rc.left, rc.top};
}

void EnableItem(HMENU hMenu, int nId, bool bEnable)
{
    EnableMenuItem(hMenu, static_cast<UINT>(nId), MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
}

// GetCell and SetCell are called here after such a range test; scrolled views and picks can reach
// cells beyond the right and bottom edges.
bool InMap(int x, int y)
{
    return x >= 0 && y >= 0 && x < g_WorldMap.m_nWidth && y < g_WorldMap.m_nHeight;
}

const char* WorldMapPath()
{
    return g_lpszPath[PATH_WORLD_MAP];
}

} // namespace

// Returns a reference, so callers both read and assign the flag. It lives in the stage document
// and thus outlasts this window.
int& WorldMapChanged()
{
    return g_StageDoc.m_bWorldMapChanged;
}

cWorldMapWnd::cWorldMapWnd(cDlg* pParent, cWindowList* pRegistry)
    : cDlg(IDD_WORLD_MAP, pParent, 1, pRegistry, FirstCorner(pParent).x, FirstCorner(pParent).y)
{
    SetTemplate(IDD_WORLD_MAP, pParent ? pParent->m_hWnd : nullptr, pRegistry);
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    WorldMapChanged() = 0;
    SetSizeLimits(kViewWidth, kViewHeight, kMinViewWidth, kMinViewHeight, kViewWidth, kViewHeight, kStyle, 1,
                  1, 1, 0, kHorzScroll | kVertScroll);
}

cWorldMapWnd::~cWorldMapWnd()
{
    // The palette and the dialogs were created with this window as their parent, so they are
    // deleted while it still exists. After that the document's view is reset, so that it no longer
    // refers to a deleted object.
    SafeDelete(m_pPaletteWnd);
    SafeDelete(m_pSetDlg);
    SafeDelete(m_pEventDlg);
    DestroyIfOpen();
    g_WorldMapDoc.SetView(nullptr);
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cWorldMapWnd::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

void cWorldMapWnd::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    const cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_WORLD_MAP];
    // Just the size is restored here, as the position was already given to the base class through
    // FirstCorner. A saved size that is zero or negative is ignored.
    if (pos.m_nSaved && pos.m_nWidth > 0 && pos.m_nHeight > 0)
        SetWindowPos(m_hWnd, nullptr, 0, 0, pos.m_nWidth, pos.m_nHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_hStatusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", m_hWnd, kMapStatusBarId);
    if (m_hStatusBar)
        SendMessageA(m_hStatusBar, SB_SIMPLE, TRUE, 0);
    SetMenu(m_hWnd, LoadMenuA(m_hInstance, MAKEINTRESOURCEA(IDM_WORLD_MAP)));
    m_hToolBar = CreateToolbarEx(m_hWnd, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, kToolBarId, 0, nullptr, 0,
                                 nullptr, 0, 0, 0, 16, 15, sizeof(TBBUTTON));
    if (m_hToolBar)
    {
        const cToolButton files[] = {
            MakeToolButton(STD_FILESAVE, ID_WM_SAVE, TBSTYLE_BUTTON, "上書き保存"),
            MakeToolButton(0, 0, TBSTYLE_SEP, nullptr),
            MakeToolButton(STD_UNDO, ID_WM_UNDO, TBSTYLE_BUTTON, "元に戻す"),
            MakeToolButton(STD_REDOW, ID_WM_REDO, TBSTYLE_BUTTON, "やり直し"),
            MakeToolButton(0, 0, TBSTYLE_SEP, nullptr),
        };
        AddToolbarButtons(files, static_cast<int>(std::size(files)));
        const cToolButton palettes[] = {
            MakeToolButton(0, ID_WM_CHIP_BUTTON, TBSTYLE_CHECKGROUP, "マップチップパレット"),
            MakeToolButton(1, ID_WM_EVENT_BUTTON, TBSTYLE_CHECKGROUP, "イベントパレット"),
        };
        AddToolbarButtonsFromFile(palettes, static_cast<int>(std::size(palettes)),
                                  "e_bmp\\ToolBar_WorldPalette.bmp");
    }
    // These three write to the menu and the toolbar, so they come after both have been created.
    UpdateModeChecks();
    UpdateUndoButtons();
    UpdateUndoMenu();

    RefreshLayout();
    // The right and bottom of m_rcView are used as the view's width and height, not as edges. The
    // layout is refreshed first so that the picture is created with the current size.
    m_PictureBind.Set(IDC_WORLD_VIEW, m_rcView.right, m_rcView.bottom);
    AddCtrl(m_CtrlPicture, m_PictureBind);
    OnSize();
    g_WorldMapDoc.SetView(this);
    ShowChipPalette();
    AddAccelerator(m_hWnd, kAccelId);
    // The tracking call needs a popup menu, while the loaded resource is a menu bar, hence its
    // first submenu.
    if (HMENU hPopup = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(IDM_WORLD_POPUP)))
        m_hPopupMenu = GetSubMenu(hPopup, 0);
    DataToCtrls();
    // Raised at the end: OnPaint and OnFrame return at once until the picture, the palette and the
    // document's view are in place.
    m_bSetUp = 1;
    m_bReady = 1;
}

int cWorldMapWnd::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_DESTROY)
    {
        // The palette goes first: the others are shown again as the window goes, and it is none of
        // theirs.
        StorePlacement();
        // The file is written after StorePlacement, so it contains the position the window had
        // when it was closed.
        g_EditConfig.Save(g_lpszPath[PATH_EDIT_CONFIG]);
        SafeDelete(m_pPaletteWnd);
        m_nPaletteKind = -1;
        g_WorldMapDoc.ClearHistory();
        g_WorldMapDoc.SetView(nullptr);
        // With the flag down, a paint request arriving during the base class's handling below does
        // nothing.
        m_bSetUp = 0;
        m_bReady = 0;
        WndProc(hWnd, uMsg, wParam, lParam);
        // A stage editor parent is told that the map window has gone; with another parent, the
        // application's mode is set back directly.
        if (auto* pStage = dynamic_cast<cStageEditWnd*>(m_pParentDlg))
            pStage->AfterWorldMap();
        else
            g_AppWnd.m_nMode = 0;
        return TRUE;
    }
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    // Assumed handled until the default case says otherwise. Handled messages lead to one repaint
    // below, so the handlers for size, scrolling and mouse need not paint themselves.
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
            ReadScrollPos();
            break;
        case WM_CLOSE:
            // A cancelled question or a failed save gives 0 and the window stays open with the
            // changes.
            if (ConfirmSave())
                Close(0);
            return TRUE;
        case WM_KEYDOWN:
            if (wParam != VK_SPACE)
                return nResult;
            g_WorldMapDoc.TogglePaletteMode();
            SetFocus(m_hWnd);
            break;
        case WM_SYSCOMMAND:
            // The low four bits of the command are used by the system and have to be masked off
            // before the comparison. Minimising is answered with TRUE, which keeps the default
            // handling from carrying it out; the other commands get FALSE and proceed.
            if ((wParam & 0xFFF0) != SC_MINIMIZE)
                return FALSE;
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            OnMouse(uMsg);
            break;
        default:
            bHandled = 0;
            break;
    }
    // The window may have been closed while the message was handled, so its handle is tested again
    // before painting.
    if (bHandled && m_hWnd && hWnd == m_hWnd)
        OnPaint();
    return bHandled ? TRUE : nResult;
}

void cWorldMapWnd::StorePlacement()
{
    StoreWindowPlacement(m_hWnd, g_EditConfig.m_WndPos[WNDPOS_WORLD_MAP]);
}

void cWorldMapWnd::OnSize()
{
    if (m_CtrlPicture.m_hWnd)
    {
        SetWindowPos(m_CtrlPicture.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right,
                     m_rcView.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        const cBitmap& surface = m_CtrlPicture.m_Surface;
        // The surface is recreated when its size differs from the view's, and not for an empty
        // view, so repeated size messages cost no new bitmap.
        if (m_rcView.right > 0 && m_rcView.bottom > 0 &&
            (surface.m_nWidth != m_rcView.right || surface.m_nHeight != m_rcView.bottom))
        {
            m_PictureBind.Set(IDC_WORLD_VIEW, m_rcView.right, m_rcView.bottom);
            m_CtrlPicture.Attach(this, m_PictureBind);
        }
    }
    // Scrolling counts in cells: a map 20 cells wide gets the range 0 to 19. The lower bound of 0
    // keeps the range valid for a map without cells.
    const int nLastColumn = std::max(g_WorldMap.m_nWidth - 1, 0);
    const int nLastRow = std::max(g_WorldMap.m_nHeight - 1, 0);
    if (m_ScrollH.m_hWnd)
    {
        m_ScrollH.SetRange(0, nLastColumn);
        // The page is the number of whole cells that fit; a partly visible column is not counted.
        m_ScrollH.SetPage(std::max(m_rcView.right, 0) / kMapCell);
    }
    if (m_ScrollV.m_hWnd)
    {
        m_ScrollV.SetRange(0, nLastRow);
        m_ScrollV.SetPage(std::max(m_rcView.bottom, 0) / kMapCell);
    }
    // New ranges can move the scroll bars' positions, so the stored ones are read back.
    ReadScrollPos();
}

void cWorldMapWnd::ReadScrollPos()
{
    if (m_ScrollH.m_hWnd)
        m_nScrollX = std::max(m_ScrollH.GetPos(), 0);
    if (m_ScrollV.m_hWnd)
        m_nScrollY = std::max(m_ScrollV.GetPos(), 0);
}

void cWorldMapWnd::UpdateCursorCell()
{
    // The position is read here rather than from m_Mouse, which keeps the last point inside the view.
    POINT pt{0, 0};
    ::GetCursorPos(&pt);
    ScreenToClient(m_hWnd, &pt);
    int x = pt.x - m_rcView.left;
    int y = pt.y - m_rcView.top;
    // The point is held inside the view, so a pointer left of it counts as its first column. With
    // that and scroll positions of at least 0, the resulting cell has no negative coordinates. It
    // can still lie past the right or bottom edge of a map smaller than the view.
    x = std::clamp(x, 0, std::max(m_rcView.right - 1, 0));
    y = std::clamp(y, 0, std::max(m_rcView.bottom - 1, 0));
    cMapCursor::cCell& cell = Cursor();
    // The cell is the scroll position plus the whole cells before the point. Scrolled to column 5,
    // a point two and a half cells into the view gives column 7, and m_nViewX becomes 2 *
    // kMapCell, the cell's left edge in dots.
    cell.m_nX = m_nScrollX + x / kMapCell;
    cell.m_nY = m_nScrollY + y / kMapCell;
    cell.m_nViewX = x / kMapCell * kMapCell;
    cell.m_nViewY = y / kMapCell * kMapCell;
}

void cWorldMapWnd::OnMouse(UINT uMsg)
{
    // The tools and PickBrush read the cell from the shared cursor, so it is brought up to date
    // before they run.
    UpdateCursorCell();
    const bool bPress = uMsg == WM_LBUTTONDOWN || uMsg == WM_RBUTTONDOWN;
    // A press raises the flag whether or not a cell changes in the end; the question on closing
    // accordingly speaks of a possible change.
    if (bPress)
        WorldMapChanged() = 1;
    const int nTool = g_WorldMapDoc.m_nTool;
    // The tool number is an index into a table of member functions, and a number outside it runs
    // no tool.
    if (nTool >= 0 && nTool < static_cast<int>(std::size(m_pfnTools)))
        (this->*m_pfnTools[nTool])(uMsg);
    // In chip mode the right button copies a brush from the map; in event mode it belongs to the
    // popup menu that OnFrame opens.
    if (g_WorldMapDoc.m_nPaletteMode == cWorldMapDoc::MODE_CHIP)
        PickBrush(uMsg);
    if (bPress)
        SetFocus(m_hWnd);
}

// Paints the brush or places the selected event, on the press and on the moves that follow it. The
// history step is taken at the press, so a whole dragged stroke is undone at once. Moves count
// while both the stroke flag and the button are down, so a drag that began elsewhere paints
// nothing.
void cWorldMapWnd::OnLeftTool(UINT uMsg)
{
    if (uMsg == WM_LBUTTONUP)
        m_bStroke = 0;
    if (uMsg != WM_MOUSEMOVE && uMsg != WM_LBUTTONDOWN)
        return;
    if (uMsg == WM_MOUSEMOVE && (!m_bStroke || !m_Mouse.m_bLeftDown))
    {
        m_bStroke = 0;
        return;
    }
    cWorldMapDoc& doc = g_WorldMapDoc;
    const EditConfig& config = g_EditConfig;
    const bool bChips = doc.m_nPaletteMode == cWorldMapDoc::MODE_CHIP;
    const int cx = Cursor().m_nX;
    const int cy = Cursor().m_nY;
    if (uMsg == WM_LBUTTONDOWN)
    {
        // In event mode a dialog that will open pushes its own step when its OK is pressed.
        const bool bDialog =
            (config.m_nEditIfPlaced && g_WorldMap.IsEventAt(cx, cy)) || config.m_nEditBeforePlace;
        if (bChips || !bDialog)
            PushUndo();
        m_bStroke = 1;
    }
    if (!m_Mouse.m_bLeftDown)
        return;
    // Entry 0 of the brush size is the width and entry 1 the height. Both are cut to the brush
    // table's dimensions, which keeps the index below inside the table.
    const int nRows = std::min(doc.m_nBrushSize[1], static_cast<int>(cWorldMapDoc::BRUSH_HEIGHT));
    const int nColumns = std::min(doc.m_nBrushSize[0], static_cast<int>(cWorldMapDoc::BRUSH_WIDTH));
    const unsigned uChips = static_cast<unsigned>(g_WorldMap.m_cgChipList.Count());
    for (int i = 0; i < nRows; ++i)
    {
        const int y = cy + i;
        // Testing the far edge is enough, because the cursor cell is not negative and the brush
        // extends right and down from it.
        if (y >= g_WorldMap.m_nHeight)
            break;
        for (int j = 0; j < nColumns; ++j)
        {
            const int x = cx + j;
            if (x >= g_WorldMap.m_nWidth)
                break;
            if (bChips)
            {
                // A row of the table takes BRUSH_WIDTH entries even when the brush is narrower:
                // row 1, column 2 is entry BRUSH_WIDTH + 2. The unsigned comparison rejects both
                // ends at once, as -1 becomes a number larger than the chip count.
                const int b = doc.m_vnBrush.At(i * cWorldMapDoc::BRUSH_WIDTH + j);
                if (static_cast<unsigned>(b) < uChips)
                    g_WorldMap.SetCell(x, y, b);
                continue;
            }
            // In event mode a negative selection means that there is nothing to place.
            if (doc.m_nSelect < 0)
                continue;
            cWorldMapEvent* pThere = g_WorldMap.FindEventAt(x, y);
            if (config.m_nEditIfPlaced && pThere)
            {
                // The event on the map is edited in place, and nothing new is put on its cell.
                RunEventDialog(*pThere);
                continue;
            }
            // Numbering and the dialog work on this copy, so the event chosen for placing keeps
            // its own values for the next cell.
            m_NewEvent = doc.m_PlaceEvent;
            if (config.m_nAutoWorldNo)
                g_WorldMap.AssignWorldNumbers(m_NewEvent, pThere);
            // Cancelling skips this cell alone; the loop goes on with the rest of the brush.
            if (config.m_nEditBeforePlace && RunEventDialog(m_NewEvent) != IDOK)
                continue;
            g_WorldMap.PlaceEvent(m_NewEvent, x, y);
        }
    }
    RefreshPalette();
}

// Copies a rectangle of map cells into the brush, from the right press to the release. The start
// cell is kept in the document, so the release may come from OnMouse or, outside the view, from
// OnFrame. A pick larger than the brush keeps its left columns and top rows, whichever way it was
// dragged.
void cWorldMapWnd::PickBrush(UINT uMsg)
{
    cWorldMapDoc& doc = g_WorldMapDoc;
    if (uMsg == WM_RBUTTONDOWN)
    {
        doc.m_nPickStart[0] = Cursor().m_nX;
        doc.m_nPickStart[1] = Cursor().m_nY;
        doc.m_nRange = 1;
        // The palette's selection is dropped, as the brush is about to come from the map.
        doc.m_nSelect = -1;
        doc.m_nPicking = 1;
        return;
    }
    // Moves end here too: during the drag nothing is stored, and DrawView derives the rectangle
    // from the start cell and the cursor.
    if (uMsg != WM_RBUTTONUP || !doc.m_nPicking)
        return;
    // Taking the smaller coordinate lets the drag go in either direction. From (5, 3) to (2, 4)
    // this gives left 2 and top 3, with width |2 - 5| + 1 = 4 and height 2.
    const int left = std::min(doc.m_nPickStart[0], Cursor().m_nX);
    const int top = std::min(doc.m_nPickStart[1], Cursor().m_nY);
    // A pick reaching past the map's edge is cut to the brush's size; the entries for cells outside
    // the map hold -1, which painting skips.
    const int nWidth = std::min(std::abs(Cursor().m_nX - doc.m_nPickStart[0]) + 1,
                                static_cast<int>(cWorldMapDoc::BRUSH_WIDTH));
    const int nHeight = std::min(std::abs(Cursor().m_nY - doc.m_nPickStart[1]) + 1,
                                 static_cast<int>(cWorldMapDoc::BRUSH_HEIGHT));
    doc.m_nBrushSize[0] = nWidth;
    doc.m_nBrushSize[1] = nHeight;
    for (int i = 0; i < nHeight; ++i)
        for (int j = 0; j < nWidth; ++j)
        {
            const int x = left + j;
            const int y = top + i;
            doc.m_vnBrush.At(i * cWorldMapDoc::BRUSH_WIDTH + j) = InMap(x, y) ? g_WorldMap.GetCell(x, y) : -1;
        }
    doc.SetTool(doc.m_nTool);
    doc.m_nPicking = 0;
}

// Does the work that window messages do not bring: opening the popup menu, and following a pick
// once the pointer has left the view. It reads m_Mouse as refreshed by the base class's
// GetCursorPos.
void cWorldMapWnd::OnFrame()
{
    if (!m_bSetUp || !m_hWnd)
        return;
    cWorldMapDoc& doc = g_WorldMapDoc;
    GetCursorPos(true, 7);
    // Restricted to event mode because the right button starts a pick in chip mode.
    if (WantsPopup() && doc.m_nPaletteMode == cWorldMapDoc::MODE_EVENT)
    {
        OpenPopup();
        return;
    }
    const bool bInside = m_Mouse.m_nX >= 0 && m_Mouse.m_nY >= 0 && m_Mouse.m_nX < m_rcView.right &&
                         m_Mouse.m_nY < m_rcView.bottom;
    // Inside the view the mouse messages drive the pick through OnMouse, and handling it here as
    // well would process the release twice.
    if (!doc.m_nPicking || bInside)
        return;
    UpdateCursorCell();
    if (doc.m_nRange)
    {
        // A fresh right press outside the view gives the pick up and leaves the brush as it was.
        if (m_Mouse.m_bRightPressed)
        {
            doc.m_nPicking = 0;
            return;
        }
        // The release outside the view is turned into the message that PickBrush expects, which
        // completes the pick with the cell held at the view's edge.
        if (m_Mouse.m_bRightDown)
            PickBrush(WM_MOUSEMOVE);
        else if (m_Mouse.m_bRightReleased)
            PickBrush(WM_RBUTTONUP);
    }
    if (m_Mouse.m_bRightDown)
    {
        // While the button is held outside, the map scrolls on and the scroll positions are read
        // again, so the picked rectangle can grow beyond what was visible at the press.
        AutoScroll(nullptr, nullptr);
        ReadScrollPos();
    }
    OnPaint();
}

void cWorldMapWnd::OpenPopup()
{
    HMENU hMenu = m_hPopupMenu;
    if (!hMenu)
        return;
    cWorldMapDoc& doc = g_WorldMapDoc;
    // The event is remembered before the menu opens, because the pointer will be over the menu
    // item when the choice is made.
    doc.m_lpCurEvent = g_WorldMap.FindEventAt(Cursor().m_nX, Cursor().m_nY);
    const bool bEvent = doc.m_lpCurEvent != nullptr;
    for (int nId : {ID_WM_EDIT_EVENT, ID_WM_CUT, ID_WM_COPY, ID_WM_DELETE})
        EnableItem(hMenu, nId, bEvent);
    EnableItem(hMenu, ID_WM_PASTE, doc.m_nClipFilled != 0);
    // This Push is paired with the Pop after the command. A return added between them has to pop
    // as well.
    g_MapCursor.Push(1);
    // The choice is taken here rather than posted, so that a dismissed menu restores the cursor too.
    const int nId = ::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, m_ptPopup.x, m_ptPopup.y, 0,
                                     m_hWnd, nullptr);
    // The tracking call gives 0 for a dismissed menu, and no command runs.
    if (nId)
        PopupCommand(nId);
    g_MapCursor.Pop(2);
    OnPaint();
}

void cWorldMapWnd::PopupCommand(int nId)
{
    cWorldMapDoc& doc = g_WorldMapDoc;
    const int cx = Cursor().m_nX;
    const int cy = Cursor().m_nY;
    // The event the menu opened over; a command that does not come from the menu finds it itself.
    cWorldMapEvent* pEvent = doc.m_lpCurEvent;
    // The remembered pointer is checked by comparing addresses with the events in the list,
    // without reading through it, since the list may have changed in the meantime. If it is no
    // longer there, the event on the cursor's cell is used, which may be null.
    if (!pEvent || std::none_of(g_WorldMap.m_cgEventList.begin(), g_WorldMap.m_cgEventList.end(),
                                [pEvent](const cWorldMapEvent& e) { return &e == pEvent; }))
        pEvent = g_WorldMap.FindEventAt(cx, cy);
    // Updates the document's clipboard and, when the event palette is the one open, its copy too.
    // With the chip palette the cast gives null and that step is skipped.
    auto toClipboard = [this, &doc](const cWorldMapEvent& event)
    {
        doc.m_ClipEvent = event;
        if (auto* pPalette = dynamic_cast<cEventPaletteWnd*>(m_pPaletteWnd))
            pPalette->TakeClipboard(event);
    };
    switch (nId)
    {
        case ID_WM_EDIT_EVENT:
            if (pEvent)
                RunEventDialog(*pEvent);
            break;
        case ID_WM_CUT:
            doc.m_nClipFilled = 1;
            if (!pEvent)
                break;
            // The snapshot and the clipboard copy both precede the removal: after it, pEvent no
            // longer refers to a usable event.
            PushUndo();
            toClipboard(*pEvent);
            g_WorldMap.RemoveEvent(pEvent);
            WorldMapChanged() = 1;
            break;
        case ID_WM_COPY:
            doc.m_nClipFilled = 1;
            if (pEvent)
                toClipboard(*pEvent);
            break;
        case ID_WM_PASTE:
        {
            if (!doc.m_nClipFilled)
                break;
            PushUndo();
            // The numbers are assigned to a copy, so that repeated pastes start from the same
            // clipboard event.
            cWorldMapEvent copy = doc.m_ClipEvent;
            if (g_EditConfig.m_nAutoWorldNo)
                g_WorldMap.AssignWorldNumbers(copy, g_WorldMap.FindEventAt(cx, cy));
            g_WorldMap.PlaceEvent(copy, cx, cy);
            WorldMapChanged() = 1;
            break;
        }
        case ID_WM_NEW:
            m_NewEvent.SetDefault();
            m_NewEvent.m_nX = cx;
            m_NewEvent.m_nY = cy;
            if (g_EditConfig.m_nAutoWorldNo)
                g_WorldMap.AssignWorldNumbers(m_NewEvent, g_WorldMap.FindEventAt(cx, cy));
            // No PushUndo is needed here: the dialog takes the snapshot on its OK, and the event
            // is placed after that. Cancelling adds no history step.
            if (RunEventDialog(m_NewEvent) == IDOK)
                g_WorldMap.PlaceEvent(m_NewEvent, cx, cy);
            WorldMapChanged() = 1;
            break;
        case ID_WM_DELETE:
            if (!pEvent)
                break;
            PushUndo();
            // Deleting works by cell, whereas cutting removes the one event that went to the
            // clipboard.
            g_WorldMap.RemoveEventsAt(cx, cy);
            WorldMapChanged() = 1;
            break;
        default:
            break;
    }
    // Forgotten after the command because adding or removing events can move the list's elements
    // in memory.
    doc.m_lpCurEvent = nullptr;
    RefreshPalette();
}

// The dialog is held in m_pEventDlg while it runs, so the destructor can delete it. The result is
// IDOK when the event was changed, else 0.
int cWorldMapWnd::RunEventDialog(cWorldMapEvent& event)
{
    return RunWorldEventDlg(this, m_pRegistry, event, m_pEventDlg, kDisableOthers);
}

void cWorldMapWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    cWorldMapDoc& doc = g_WorldMapDoc;
    const int nId = LOWORD(wParam);
    switch (nId)
    {
        case ID_WM_SAVE:
        case ID_WM_SAVE_KEY:
            Save();
            break;
        case ID_WM_EXIT:
            // Sent as a close message so that leaving by the menu passes through the same save
            // question as the caption's button.
            SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
            break;
        case ID_WM_UNDO:
        case ID_WM_UNDO_KEY:
        case ID_WM_REDO:
        case ID_WM_REDO_KEY:
            // Menu and shortcut have separate identifiers and meet here. Cells and events are
            // handed over together, as a history step consists of both.
            if (nId == ID_WM_UNDO || nId == ID_WM_UNDO_KEY)
                doc.Undo(g_WorldMap.m_cgCellList, g_WorldMap.m_cgEventList);
            else
                doc.Redo(g_WorldMap.m_cgCellList, g_WorldMap.m_cgEventList);
            UpdateUndoButtons();
            UpdateUndoMenu();
            WorldMapChanged() = 1;
            break;
        case ID_WM_CHIP_MODE:
        case ID_WM_CHIP_BUTTON:
            doc.SetPaletteMode(cWorldMapDoc::MODE_CHIP);
            SetFocus(m_hWnd);
            break;
        case ID_WM_EVENT_MODE:
        case ID_WM_EVENT_BUTTON:
            doc.SetPaletteMode(cWorldMapDoc::MODE_EVENT);
            SetFocus(m_hWnd);
            break;
        case ID_WM_SPACE:
            // The accelerator table makes the space key this command before it arrives as a key.
            doc.TogglePaletteMode();
            SetFocus(m_hWnd);
            break;
        case ID_WM_CLEAR_CHIPS:
            ClearAll(true);
            break;
        case ID_WM_CLEAR_EVENTS:
            ClearAll(false);
            break;
        case ID_WM_SETTINGS:
            RunSettings();
            break;
        case ID_WM_EDIT_EVENT:
        case ID_WM_CUT:
        case ID_WM_COPY:
        case ID_WM_PASTE:
        case ID_WM_NEW:
        case ID_WM_DELETE:
            PopupCommand(nId);
            break;
        default:
            // Commands not handled here, among them notifications from controls, return without
            // the repaint.
            return;
    }
    OnPaint();
}

void cWorldMapWnd::ClearAll(bool bChips)
{
    const char* pszText =
        bChips ? "全てのマップチップをクリアしますか？" : "全てのイベントをクリアしますか？";
    if (ShowMessageOwned(m_hWnd, pszText, kClearCaption, MB_YESNO) != IDYES)
        return;
    // The snapshot follows the confirmation, so a refused question leaves the history alone.
    PushUndo();
    if (bChips)
        g_WorldMap.ClearChips();
    else
        g_WorldMap.m_cgEventList.clear();
    WorldMapChanged() = 1;
    RefreshPalette();
}

void cWorldMapWnd::RunSettings()
{
    // The map window and its palette are hidden and disabled while the settings are open. Both
    // ways out of the method, the failed allocation included, have to undo this.
    HideAll();
    EnableAll(0);
    SafeDelete(m_pSetDlg);
    auto* pDlg = new (std::nothrow) cWorldMapSetDlg(this, m_pRegistry);
    m_pSetDlg = pDlg;
    if (!pDlg)
    {
        OutOfMemory();
        ShowAll();
        EnableAll(1);
        return;
    }
    if (pDlg->DoModal(0))
    {
        // The size may have changed, so the map is validated before the window reads its
        // dimensions and repaints.
        g_WorldMap.Validate();
        if (m_hWnd)
            SendMessageA(m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
        RefreshPalette();
        // A snapshot holds cells and events but not the map's width and height. Restoring one from
        // before a resize would give a cell list that does not match the map, so the history is
        // dropped.
        g_WorldMapDoc.ClearHistory();
        UpdateUndoButtons();
        UpdateUndoMenu();
        WorldMapChanged() = 1;
    }
    SafeDelete(m_pSetDlg);
    ShowAll();
    EnableAll(1);
}

// Has to run before the map is changed, since it saves the present cells and events as the state
// to return to. The redo steps are discarded because they continue from a state that the coming
// edit replaces.
void cWorldMapWnd::PushUndo()
{
    g_WorldMapDoc.PushSnapshot(g_WorldMapDoc.m_UndoCells, g_WorldMapDoc.m_UndoEvents, g_WorldMap.m_cgCellList,
                               g_WorldMap.m_cgEventList);
    g_WorldMapDoc.m_RedoCells.clear();
    g_WorldMapDoc.m_RedoEvents.clear();
    UpdateUndoButtons();
    UpdateUndoMenu();
}

int cWorldMapWnd::Save()
{
    if (!g_WorldMap.Save(WorldMapPath()))
    {
        // The changes are not on disk: the flag stays, so that closing asks again.
        ErrorBoxOwned(m_hWnd, "「%s」を保存できませんでした。", WorldMapPath());
        return 0;
    }
    WorldMapChanged() = 0;
    return 1;
}

int cWorldMapWnd::ConfirmSave()
{
    // Returns 1 when closing may go on: nothing changed, the save worked, or the changes were
    // refused. Cancel and a failed save give 0.
    if (!WorldMapChanged())
        return 1;
    switch (ShowMessageOwned(m_hWnd, "ワールドマップが変更された可能性があります。\n保存しますか？",
                             "保存確認", MB_YESNOCANCEL))
    {
        case IDYES:
            return Save();
        case IDNO:
            // The map is a global object that stays after the window, so refusing to save reads
            // the file again to put back the stored state.
            g_WorldMap.LoadFile(WorldMapPath());
            WorldMapChanged() = 0;
            return 1;
        default:
            return 0;
    }
}

void cWorldMapWnd::ShowAll()
{
    if (m_hWnd)
        ShowWindow(m_hWnd, SW_SHOW);
    if (m_pPaletteWnd && m_pPaletteWnd->m_hWnd)
        ShowWindow(m_pPaletteWnd->m_hWnd, SW_SHOW);
}

void cWorldMapWnd::HideAll()
{
    // The palette may be missing after a failed allocation, so it is tested before its window
    // handle is used.
    if (m_pPaletteWnd && m_pPaletteWnd->m_hWnd)
        ShowWindow(m_pPaletteWnd->m_hWnd, SW_HIDE);
    if (m_hWnd)
        ShowWindow(m_hWnd, SW_HIDE);
}

void cWorldMapWnd::EnableAll(int bEnable)
{
    if (m_hWnd)
        EnableWindow(m_hWnd, bEnable ? TRUE : FALSE);
    if (m_pPaletteWnd && m_pPaletteWnd->m_hWnd)
        EnableWindow(m_pPaletteWnd->m_hWnd, bEnable ? TRUE : FALSE);
}

void cWorldMapWnd::UpdateModeChecks()
{
    const bool bChips = g_WorldMapDoc.m_nPaletteMode == cWorldMapDoc::MODE_CHIP;
    if (HMENU hMenu = m_hWnd ? GetMenu(m_hWnd) : nullptr)
    {
        // The two modes exclude each other, and one flag sets both marks in opposite ways, in the
        // menu and then on the toolbar.
        CheckMenuItem(hMenu, ID_WM_CHIP_MODE, MF_BYCOMMAND | (bChips ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(hMenu, ID_WM_EVENT_MODE, MF_BYCOMMAND | (bChips ? MF_UNCHECKED : MF_CHECKED));
    }
    if (m_hToolBar)
    {
        SendMessageA(m_hToolBar, TB_CHECKBUTTON, ID_WM_CHIP_BUTTON, MAKELONG(bChips ? TRUE : FALSE, 0));
        SendMessageA(m_hToolBar, TB_CHECKBUTTON, ID_WM_EVENT_BUTTON, MAKELONG(bChips ? FALSE : TRUE, 0));
    }
}

void cWorldMapWnd::RefreshPaletteMode(int)
{
    // The mode passed in is not used; the checks are derived from the document's mode.
    UpdateModeChecks();
}

void cWorldMapWnd::ShowPaletteWindow(int nMode)
{
    if (nMode == cWorldMapDoc::MODE_EVENT)
        ShowEventPalette();
    else
        ShowChipPalette();
}

void cWorldMapWnd::ShowChipPalette()
{
    // A palette of the right kind is kept as it is, along with its window position and state.
    // Otherwise the old one is deleted first, as there is one palette pointer for both kinds.
    if (m_pPaletteWnd && m_nPaletteKind == cWorldMapDoc::MODE_CHIP)
        return;
    SafeDelete(m_pPaletteWnd);
    // The kind is -1 while no palette exists, so that after a failed allocation the next call
    // tries again.
    m_nPaletteKind = -1;
    m_pPaletteWnd = new (std::nothrow) cChipPaletteWnd(this, m_pRegistry);
    if (!m_pPaletteWnd)
    {
        OutOfMemory();
        return;
    }
    m_nPaletteKind = cWorldMapDoc::MODE_CHIP;
    m_pPaletteWnd->CreateModeless(0, true);
    m_pPaletteWnd->OnPaint();
}

void cWorldMapWnd::ShowEventPalette()
{
    if (m_pPaletteWnd && m_nPaletteKind == cWorldMapDoc::MODE_EVENT)
        return;
    SafeDelete(m_pPaletteWnd);
    m_nPaletteKind = -1;
    m_pPaletteWnd = new (std::nothrow) cEventPaletteWnd(this, m_pRegistry);
    if (!m_pPaletteWnd)
    {
        OutOfMemory();
        return;
    }
    m_nPaletteKind = cWorldMapDoc::MODE_EVENT;
    m_pPaletteWnd->CreateModeless(0, true);
}

void cWorldMapWnd::RefreshPalette()
{
    if (!m_pPaletteWnd)
        return;
    // The event palette rebuilds its list, since edits on the map can affect what it shows; the
    // chip palette just repaints.
    if (auto* pEvents = dynamic_cast<cEventPaletteWnd*>(m_pPaletteWnd))
        pEvents->RefreshList();
    else
        m_pPaletteWnd->OnPaint();
}

void cWorldMapWnd::UpdateUndoButtons()
{
    if (!m_hToolBar)
        return;
    // The cell stack stands for the event stack as well, because PushUndo saves both together. An
    // empty one greys the button.
    SendMessageA(m_hToolBar, TB_ENABLEBUTTON, ID_WM_UNDO,
                 MAKELONG(g_WorldMapDoc.m_UndoCells.empty() ? FALSE : TRUE, 0));
    SendMessageA(m_hToolBar, TB_ENABLEBUTTON, ID_WM_REDO,
                 MAKELONG(g_WorldMapDoc.m_RedoCells.empty() ? FALSE : TRUE, 0));
}

void cWorldMapWnd::UpdateUndoMenu()
{
    HMENU hMenu = m_hWnd ? GetMenu(m_hWnd) : nullptr;
    if (!hMenu)
        return;
    EnableItem(hMenu, ID_WM_UNDO, !g_WorldMapDoc.m_UndoCells.empty());
    EnableItem(hMenu, ID_WM_REDO, !g_WorldMapDoc.m_RedoCells.empty());
}

// Draws back to front, so the order of the steps decides what covers what: colour, picture, chips,
// events, grid, cursor. Map cells are converted by subtracting the scroll position and multiplying
// by kMapCell. It changes neither the map nor the document.
void cWorldMapWnd::DrawView(cBitmap& view)
{
    const cWorldMap& map = g_WorldMap;
    const int nViewWidth = view.m_nWidth;
    const int nViewHeight = view.m_nHeight;
    // 1: the colour, then the background picture scrolling with the map.
    if (map.m_nBackColor >= 0 && map.m_nBackColor < 256)
        view.FillRGB(&m_Pal[map.m_nBackColor].rgbBlue);
    else
        view.Fill(RGB(0, 0, 0));
    const cBitmap& back = g_Bitmap[PIC_WORLD_BACK];
    // The picture's source corner moves by whole cells with the scroll position, which keeps it
    // fixed to the map rather than to the window.
    if (map.m_bUseBackBmp && back.m_hDC)
        DrawClipped(view, 0, 0, nViewWidth, nViewHeight, back, m_nScrollX * kMapCell, m_nScrollY * kMapCell,
                    nViewWidth, nViewHeight);
    // 2: the chips. A chip or a picture the file names beyond what there is draws nothing.
    const cBitmap& chips = g_Bitmap[PIC_WORLD_CHIP];
    const int nChips = map.m_cgChipList.Count();
    // Both loops include the end value to reach a column or row that is partly visible. Cells
    // beyond the map are sorted out by InMap.
    for (int i = 0; i <= nViewHeight / kMapCell; ++i)
        for (int j = 0; j <= nViewWidth / kMapCell; ++j)
        {
            const int x = m_nScrollX + j;
            const int y = m_nScrollY + i;
            if (!InMap(x, y))
                continue;
            const int nChip = map.GetCell(x, y);
            if (nChip < 0 || nChip >= nChips)
                continue;
            // The chip sheet has five pictures to a row: picture 7 lies in column 7 % 5 = 2 and
            // row 7 / 5 = 1. A negative number would give a source outside the sheet and is
            // skipped.
            const int g = map.m_cgChipList.At(nChip).m_nGraphic;
            if (g < 0)
                continue;
            DrawClipped(view, j * kMapCell, i * kMapCell, kMapCell, kMapCell, chips, g % 5 * kMapCell,
                        g / 5 * kMapCell, kMapCell, kMapCell);
        }
    // 3: the events, shrunk, framed, and a world's number over it.
    const cBitmap& sheet = g_Bitmap[PIC_WORLD_EVENT];
    view.SetPen(PS_SOLID, 1, kEventPen);
    for (const cWorldMapEvent& event : map.m_cgEventList)
    {
        // An event without pages has no picture, and front() on an empty list would be undefined.
        if (event.m_cgPageList.empty())
            continue;
        // Places the 16-dot picture 15 dots right and 1 dot below the cell's corner. An event two
        // columns right of the scroll position gets dx = 2 * kMapCell + 15.
        const int dx = (event.m_nX - m_nScrollX) * kMapCell + 15;
        const int dy = (event.m_nY - m_nScrollY) * kMapCell + 1;
        // Skips events wholly outside the view, while one that is partly visible is still drawn.
        if (dx + 16 <= 0 || dy + 16 <= 0 || dx >= nViewWidth || dy >= nViewHeight)
            continue;
        // The first page stands for the event; later pages do not show on the map.
        const cWorldMapEventData& page = event.m_cgPageList.front();
        // The same rule as in the event dialog's preview: left column with a world number, right
        // column without.
        const int nColumn = page.m_nWorldNo != 0 ? 0 : 1;
        if (page.m_nGraphic >= 0)
            DrawClipped(view, dx, dy, 16, 16, sheet, nColumn * kMapCell, page.m_nGraphic * kMapCell, kMapCell,
                        kMapCell);
        view.FrameRect(dx, dy, 16, 16);
        if (page.m_nType == 0 && page.m_nWorldNo != 0)
        {
            const int n = page.m_nWorldNo;
            // Shifts the text by its number of digits to keep it over the picture: 7 starts 4 dots
            // further right, 42 at the picture's edge, and 123 starts 8 dots to its left, as does
            // a negative number.
            const int nShift = (n >= 0 && n < 10) ? 4 : (n >= 10 && n < 100) ? 0 : -8;
            DrawTextF(view, dx + nShift, dy, "%d", n);
        }
    }
    view.DeletePen();
    // 4: the grid.
    view.Grid(0, 0, nViewWidth, nViewHeight, kMapCell, kMapCell, kMapWhite);
    // 5: the cursor, or the rectangle being picked.
    const cWorldMapDoc& doc = g_WorldMapDoc;
    const cMapCursor::cCell& cursor = Cursor();
    view.SetPen(PS_SOLID, 2, doc.m_nRange ? kPickPen : kCursorPen);
    if (doc.m_nRange && doc.m_nPicking)
    {
        // The frame covers the start cell and the cursor's cell in either direction: from column 5
        // to column 2 it begins at 2 and is 4 cells wide. It is not cut to the brush's size, so it
        // can show more than PickBrush will take.
        const int left = std::min(doc.m_nPickStart[0], cursor.m_nX);
        const int top = std::min(doc.m_nPickStart[1], cursor.m_nY);
        view.FrameRect((left - m_nScrollX) * kMapCell, (top - m_nScrollY) * kMapCell,
                       (std::abs(cursor.m_nX - doc.m_nPickStart[0]) + 1) * kMapCell,
                       (std::abs(cursor.m_nY - doc.m_nPickStart[1]) + 1) * kMapCell);
    }
    else
        view.FrameRect(cursor.m_nViewX, cursor.m_nViewY, doc.m_nBrushSize[0] * kMapCell,
                       doc.m_nBrushSize[1] * kMapCell);
    view.DeletePen();
}

void cWorldMapWnd::OnPaint()
{
    if (!m_bSetUp)
        return;
    cBitmap& view = m_CtrlPicture.m_Surface;
    if (!view.m_hDC)
        return;
    // The whole view is composed in the picture's memory surface and then copied in one step,
    // which keeps half-drawn stages off the screen.
    DrawView(view);
    if (m_CtrlPicture.m_WindowDc.m_hDC)
        BitBlt(m_CtrlPicture.m_WindowDc.m_hDC, 0, 0, view.m_nWidth, view.m_nHeight, view.m_hDC, 0, 0,
               SRCCOPY);
    if (m_hStatusBar)
    {
        char szText[64];
        std::snprintf(szText, sizeof szText, "座標 (%d,%d)", Cursor().m_nX, Cursor().m_nY);
        // The message is handled before the call returns, so the text may live in a local buffer.
        SendMessageA(m_hStatusBar, SB_SETTEXTA, kMapStatusPart, reinterpret_cast<LPARAM>(szText));
    }
}

void OpenWorldMapWnd(cDlg* pOwner, cPropSheet*&)
{
    auto* pStage = dynamic_cast<cStageEditWnd*>(pOwner);
    // The window lives on after the command: only the stage editor window can hold it.
    if (!pStage)
        return;
    // The document starts fresh for the new window: tool, brush and history of an earlier session
    // are reset before the constructor runs.
    g_WorldMapDoc.Reset();
    SafeDelete(pStage->m_pWorldMapWnd);
    auto* pWnd = new (std::nothrow) cWorldMapWnd(pStage, pStage->m_pRegistry);
    if (!pWnd)
    {
        OutOfMemory();
        return;
    }
    // The stage editor holds the window before it is created, so handlers that run during the
    // creation can already find it there.
    pStage->m_pWorldMapWnd = pWnd;
    g_AppWnd.m_nMode = 1;
    pWnd->CreateModeless(cDlg::kHideOthers | cDlg::kDisableOthers, true);
    // The creation may have failed; in that case there is no handle to give the focus to.
    if (pWnd->m_hWnd)
        SetFocus(pWnd->m_hWnd);
}
