// The world event dialog (161): one world-map event, its name and its pages, each page with its
// appearance conditions, picture, type, world data, variation and game-clear action. It edits a
// copy and writes it back only on OK.
#pragma once

#include "common/ctrl.h"
#include "common/ctrl_text.h"
#include "common/dlg.h"
#include "editor/controls/combo.h"
#include "editor/controls/edit_val.h"
#include "editor/controls/list_instances.h"
#include "project/world_map_event.h"

#include <windows.h>

#include <string>

class cWindowList;

enum
{
    IDD_WORLD_EVENT = 161,
    IDC_WE_NAME = 1002,
    IDC_WE_PAGES = 1254,
    IDC_WE_INSERT = 1066,
    IDC_WE_DELETE = 1067,
    IDC_WE_COND_WORLD = 1242,
    IDC_WE_COND_VAR = 1249,
    IDC_WE_COND_VAR_NAME = 1250,
    IDC_WE_COND_VALUE = 1251,
    IDC_WE_COND_CMP = 1253,
    IDC_WE_COND_SCORE = 1256,
    IDC_WE_PREVIEW = 1070,
    IDC_WE_GRAPHIC = 1032,
    IDC_WE_TYPE = 1033,
    IDC_WE_WORLD_NAME = 1255,
    IDC_WE_STAGE = 1247,
    IDC_WE_BROWSE = 1248,
    IDC_WE_VARIATION = 1038,
    IDC_WE_VAR_VAR = 1258,
    IDC_WE_VAR_VAR_NAME = 1259,
    IDC_WE_VAR_VALUE = 1260,
    IDC_WE_WORLD_NO = 1245,
    IDC_WE_PASS = 1036,
    IDC_WE_REPLAY = 1037,
    IDC_WE_GAME_CLEAR = 1244,
};

class cWorldEventDlg : public cDlg
{
public:
    // The value edits, check boxes and combo boxes by their place in the dialog's vectors.
    enum
    {
        VAL_COND_WORLD,
        VAL_COND_VALUE,
        VAL_COND_SCORE,
        VAL_WORLD_NO,
        VAL_VAR_VALUE,
        VAL_COUNT
    };
    enum
    {
        COMBO_GRAPHIC,
        COMBO_TYPE,
        COMBO_GAME_CLEAR,
        COMBO_CMP,
        COMBO_COND_VAR,
        COMBO_VAR_VAR,
        COMBO_COUNT
    };

    cWorldEventDlg(cDlg* pParent, cWindowList* pRegistry, cWorldMapEvent* pEvent);
    ~cWorldEventDlg() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override { DrawPreview(); }
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    void UpdateEnables();
    void FillGraphicList();
    void FillVarLists();
    void DrawPreview();

    static inline cWorldEventDlg* s_pInstance = nullptr;

    cWorldMapEvent* m_pEvent;
    cWorldMapEvent m_Work;
    cVector<cWorldMapEventData> m_vPages;
    cWorldMapEventData m_Detail;
    cCtrlEntry<cListCtrl<cWorldMapEventData>> m_PageList;
    std::vector<cCtrlEntry<cCtrlEditVal<int>>> m_Values;
    std::vector<cCtrlEntry<cCtrlText>> m_Texts;        // 1002, 1255, 1247
    std::vector<cCtrlEntry<cCtrlCheck<int>>> m_Checks; // 1038, 1036, 1037
    std::vector<cCtrlEntry<cCtrlCombo<int>>> m_Combos;
    cVector<std::string> m_vGraphics;
    cVector<std::string> m_vCondVars;
    cVector<std::string> m_vVarVars;
    cCtrlBitmap m_Preview;
    cBitmapBind m_PreviewBind;

private:
    // Every page control into the detail record, the detail into its page, the lines again.
    void StorePage();
    void BrowseStage();
    void RenameVar(int nComboIndex);
    int ShownWorldNo() const;

    // Set once every control is attached: an up-down control fills its buddy edit while it is
    // attached, and the edit's change notification must not reach the tables before the rest of
    // the controls are in them.
    bool m_bBound = false;
};

// Runs the dialog on the event modally (nFlags as cDlg::DoModal's), held in rpHolder while it runs;
// IDOK when the event took the dialog's result, else 0.
int RunWorldEventDlg(cDlg* pParent, cWindowList* pRegistry, cWorldMapEvent& event, cDlg*& rpHolder,
                     int nFlags);
