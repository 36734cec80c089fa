// The world-map settings (153): the map's size, start cell, background colour and background picture.
// The size goes through the map's resize on OK; the other fields are the map's own members.
#pragma once

#include "common/ctrl.h"
#include "common/ctrl_text.h"
#include "common/dlg.h"
#include "editor/controls/edit_val.h"

#include <windows.h>

#include <vector>

class cWindowList;

enum
{
    IDD_WORLD_MAP_SET = 153,
    IDC_WS_WIDTH = 11210,
    IDC_WS_HEIGHT = 11211,
    IDC_WS_START_X = 1213,
    IDC_WS_START_Y = 1215,
    IDC_WS_COLOR = 1257,
    IDC_WS_COLOR_PREVIEW = 1259,
    IDC_WS_USE_BACK = 1035,
    IDC_WS_BACK = 1255,
    IDC_WS_BROWSE = 1256,
};

class cWorldMapSetDlg : public cDlg
{
public:
    cWorldMapSetDlg(cDlg* pParent, cWindowList* pRegistry);
    ~cWorldMapSetDlg() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override { DrawColorPreview(); }
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    void DrawColorPreview();

    static inline cWorldMapSetDlg* s_pInstance = nullptr;

    int m_nWidth;
    int m_nHeight;
    std::vector<cCtrlEntry<cCtrlEditVal<int>>> m_Values; // width, height, start x, start y, colour
    cCtrlEntry<cCtrlText> m_Back;
    cCtrlEntry<cCtrlCheck<int>> m_UseBack;
    cCtrlBitmap m_Preview;
    cBitmapBind m_PreviewBind;
    int m_nColorIndex = 4;

private:
    void Browse();
    // OK: false, with the reason shown, when the settings cannot be taken.
    bool Apply();
};
