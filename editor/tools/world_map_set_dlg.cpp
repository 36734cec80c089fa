/*
 * Edits the settings of the global world map in a modal dialog. The constructor binds the
 * controls, OnInitDialog fills them, and OK runs Apply, which takes the values, resizes the map
 * and loads the background picture. Width and height pass through members of the dialog because
 * the map has to be resized with them, while the remaining values are bound to the map directly.
 * The colour preview follows the edit without waiting for OK.
 */
#include "editor/tools/world_map_set_dlg.h"

#include "common/file_dialogs.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "editor/controls/dlg_ids.h"
#include "editor/shell/project_load.h"
#include "editor/tools/world_map_wnd.h"
#include "project/world_map.h"

#include <cstdio>
#include <cstring>

namespace
{

} // namespace

cWorldMapSetDlg::cWorldMapSetDlg(cDlg* pParent, cWindowList* pRegistry)
    : cDlg(IDD_WORLD_MAP_SET, pParent, 1, pRegistry), m_nWidth(g_WorldMap.m_nWidth),
      m_nHeight(g_WorldMap.m_nHeight)
{
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    SetSizeLimits(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    cWorldMap& map = g_WorldMap;
    m_Values.resize(5);
    m_Values[0].m_Bind.Set(IDC_WS_WIDTH, &m_nWidth, WORLDMAP_MIN_WIDTH, WORLDMAP_MAX_WIDTH, 11212, 1);
    m_Values[1].m_Bind.Set(IDC_WS_HEIGHT, &m_nHeight, WORLDMAP_MIN_HEIGHT, WORLDMAP_MAX_HEIGHT, 11166, 1);
    // The start cell's limits come from the largest possible map, not from the size being entered.
    // The map window calls the map's Validate after OK, once the new size is in force.
    m_Values[2].m_Bind.Set(IDC_WS_START_X, &map.m_nStartX, 0, WORLDMAP_MAX_WIDTH - 1, 1214, 1);
    m_Values[3].m_Bind.Set(IDC_WS_START_Y, &map.m_nStartY, 0, WORLDMAP_MAX_HEIGHT - 1, 1216, 1);
    m_Values[4].m_Bind.Set(IDC_WS_COLOR, &map.m_nBackColor, 16, 207, 1258, 1);
    m_Back.m_Bind.Set(IDC_WS_BACK, &map.m_strBackBmp, kPathBytes, 0);
    m_UseBack.m_Bind.Set(IDC_WS_USE_BACK, &map.m_bUseBackBmp);
    m_PreviewBind.Set(IDC_WS_COLOR_PREVIEW, 32, 32);
}

cWorldMapSetDlg::~cWorldMapSetDlg()
{
    // The window goes before s_pInstance is cleared, so that messages sent by its destruction
    // still find this object.
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cWorldMapSetDlg::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

void cWorldMapSetDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (HWND hPicture = GetDlgItem(m_hWnd, IDC_TOOL_PICTURE))
        ShowWindow(hPicture, SW_HIDE);
    AddCtrls(m_Values);
    AddCtrl(m_Back);
    AddCtrl(m_UseBack);
    AddCtrl(m_Preview, m_PreviewBind);
    DataToCtrls();
    DrawColorPreview();
}

int cWorldMapSetDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_CLOSE:
            Close(0);
            return TRUE;
        default:
            return nResult;
    }
}

void cWorldMapSetDlg::DrawColorPreview()
{
    cBitmap& surface = m_Preview.m_Surface;
    if (!m_hWnd || !surface.m_hDC)
        return;
    BOOL bOk = FALSE;
    const int nColor = static_cast<int>(GetDlgItemInt(m_hWnd, IDC_WS_COLOR, &bOk, TRUE));
    // Text that is no number or lies outside the 256 palette entries keeps the last colour on the
    // surface: typing 300 leaves the colour drawn for 30. The address passed is that of the
    // entry's first byte.
    if (bOk && nColor >= 0 && nColor < 256)
        surface.FillRGB(&m_Pal[nColor].rgbBlue);
    if (m_Preview.m_WindowDc.m_hDC)
        BitBlt(m_Preview.m_WindowDc.m_hDC, 0, 0, 32, 32, surface.m_hDC, 0, 0, SRCCOPY);
}

void cWorldMapSetDlg::Browse()
{
    char szPath[kPathBytes] = "";
    if (!ChooseOpenFiles(m_hWnd, szPath, sizeof szPath, "bmp\\", "背景画像の選択", kBitmapFilter, "bmp",
                         false, nullptr))
        return;
    // A path that cannot be made relative is dropped and the field keeps its text.
    if (!MakeRelativePath(szPath))
        return;
    m_Back.m_Ctrl.SetText(szPath);
}

// Takes the settings in a fixed order: values from the controls, length check, resize, picture,
// then the map window. The check comes before the resize, so a refused path leaves the map's size
// alone. It counts the terminating zero: a buffer of 260 bytes takes a path of 259 at most.
bool cWorldMapSetDlg::Apply()
{
    CtrlsToData();
    cWorldMap& map = g_WorldMap;
    // The picture table holds a path of MAX_PATH bytes: a longer one would be cut into another
    // file's name.
    if (map.m_strBackBmp.size() >= sizeof PictureTable()[PIC_WORLD_BACK].szPath)
    {
        ErrorBoxOwned(m_hWnd, "背景画像のパスが長すぎます。");
        return false;
    }
    map.SetSize(m_nWidth, m_nHeight);
    // An empty path leaves the picture table and the loaded bitmap as they are.
    if (!map.m_strBackBmp.empty())
    {
        cBitmapParam& param = PictureTable()[PIC_WORLD_BACK];
        std::snprintf(param.szPath, sizeof param.szPath, "%s", map.m_strBackBmp.c_str());
        g_Bitmap[PIC_WORLD_BACK].Load(param);
    }
    // The size message makes the map window set its scroll ranges for the new map size and
    // repaint.
    if (cWorldMapWnd* pWnd = cWorldMapWnd::s_pInstance; pWnd && pWnd->m_hWnd)
        SendMessageA(pWnd->m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
    return true;
}

void cWorldMapSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    const int nId = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    switch (nId)
    {
        case IDC_WS_BROWSE:
            if (nCode == BN_CLICKED)
                Browse();
            break;
        case IDC_WS_COLOR:
            // Both notifications of the edit redraw the preview, so it follows the typing.
            if (nCode == EN_CHANGE || nCode == EN_UPDATE)
                DrawColorPreview();
            break;
        case IDC_OK:
            // When Apply refuses, the dialog stays open so that the path can be corrected.
            if (Apply())
                Close(IDOK);
            break;
        case IDC_CANCEL:
            Close(0);
            break;
        default:
            break;
    }
}
