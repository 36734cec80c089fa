// The stage settings sheet "ステージの設定": the basic page (144: name, size with its memory estimate,
// scroll limits and modes, time limit, gravity, music, background layers, result pictures, ranking
// items and damage-immunity times), the advanced page (241: frame rate, hit-test level and
// precision, Z order, damage off screen, auto-vanish margins), the second advanced page (242: the hit
// boxes and how test play shows the hero's) and the background layer dialog (136).
//
// The pages bind the open stage itself, except the size (the basic page's own copies, which reach
// the stage only through SetSize on apply) and the background layers (a work copy that the list
// edits). OK and Apply run the three pages' Apply twice over.
#pragma once

#include "common/ctrl.h"
#include "common/ctrl_text.h"
#include "common/dlg.h"
#include "common/prop_sheet.h"
#include "editor/controls/combo.h"
#include "editor/controls/edit_val.h"
#include "editor/controls/list_instances.h"
#include "project/stage_parts.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class cWindowList;

enum
{
    IDD_STAGE_BASIC = 144,
    IDD_STAGE_ADV = 241,
    IDD_STAGE_ADV2 = 242,
    IDD_BACK_LAYER = 136,
    // The stage editor's command (its ID_SETTINGS).
    IDM_TOOL_STAGE_SETTINGS = 40013,

    IDC_STAGE_NAME = 1002,
    IDC_STAGE_WIDTH = 11210,
    IDC_STAGE_HEIGHT = 11211,
    IDC_STAGE_MEMORY = 1427,
    IDC_STAGE_UNDO_WARNING = 1428,
    IDC_STAGE_HIDDEN_FIRST = 1429,
    IDC_STAGE_LIMIT_CHECK_FIRST = 1265,
    IDC_STAGE_LIMIT_FIRST = 11214,
    IDC_STAGE_RESIZE_X = 1286,
    IDC_STAGE_RESIZE_Y = 1287,
    IDC_STAGE_TIME_LIMIT_ON = 1269,
    IDC_STAGE_TIME_LIMIT = 1258,
    IDC_STAGE_WARN_TIME = 1262,
    IDC_STAGE_NO_WAIT = 1285,
    IDC_STAGE_RANK_FIRST = 1316,
    IDC_STAGE_BGM = 11222,
    IDC_STAGE_BGM_PLAY = 1217,
    IDC_STAGE_BACK_LIST = 1222,
    IDC_STAGE_BACK_INSERT = 1219,
    IDC_STAGE_BACK_EDIT = 1220,
    IDC_STAGE_BACK_DELETE = 1221,

    IDC_ADV_HIT_LEVEL = 1271,
    IDC_ADV_VANISH_CHECK_FIRST = 1434,
    IDC_ADV_VANISH_EDIT_FIRST = 11223,

    IDC_BACK_SHOW = 1182,
    IDC_BACK_FILE = 1253,
    IDC_BACK_BROWSE = 1254,
    IDC_BACK_BY_COLOUR = 1250,
    IDC_BACK_COLOUR = 1251,
    IDC_BACK_PREVIEW = 1255,
    IDC_BACK_FRONT = 1181,
    IDC_BACK_SPEED_X = 1256,
    IDC_BACK_AUTO_X = 1258,
    IDC_BACK_SPEED_Y = 1259,
    IDC_BACK_AUTO_Y = 1261,
};

// What a new size costs: the bytes it needs (two history steps of the new size), the bytes that are
// there for it (a step of the current size, which the new layers replace, and the free memory), and
// how many history steps the rest holds. Kept in 64 bits: the sum passes 4 GiB on a large machine.
struct cMemoryEstimate
{
    uint64_t m_nNeeded = 0;
    uint64_t m_nAvailable = 0;
    uint64_t m_nAffordable = 0;
};

// What every page of the settings sheets does alike: the dialog base's picture hidden, the sheet told
// of a change, the code of a sheet notification (0 for none).
void HideStagePagePicture(HWND hPage);
void TellStageSheetChanged(cDlg* pPage);
int SheetNotifyCode(LPARAM lParam);

// Empties the undo history first, so that the free memory measured includes what it held.
cMemoryEstimate EstimateMemory(int nWidth, int nHeight);

// What the sheet's three pages share: a page brought to the front is first brought up to date when
// its data changed while it was hidden, then its enabling is applied again. The advanced pages keep
// the message handling here; every command they receive marks the sheet changed.
class cStagePage : public cDlg
{
public:
    using cDlg::cDlg;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}

    void OnActivate();
    virtual void UpdateEnables() = 0;
    void Apply() { CtrlsToData(); }

    std::vector<cCtrlEntry<cCtrlEditVal<int>>> m_vValues;
    std::vector<cCtrlEntry<cCtrlCombo<int>>> m_vCombos;
    int m_bInitialised = 0;
};

class cStageBasicPage : public cStagePage
{
public:
    cStageBasicPage(cDlg* pParent, cWindowList* pRegistry);
    ~cStageBasicPage() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    void UpdateEnables() override;
    // The figures of label 1427 and the warning of 1428 for the size now in the edits.
    void ShowMemoryEstimate();
    // Labels 1429..1432: the blocks the four scroll limits hide, for the values now in the edits.
    void ShowHiddenWidths();
    // The controls into the stage and the settings, then the size change when the size differs.
    void Apply();

    static inline cStageBasicPage* s_pInstance = nullptr;

    int m_nWidth = 0;
    int m_nHeight = 0;
    cVector<cScrollLayer> m_vBackWork;
    cCtrlEntry<cListCtrl<cScrollLayer>> m_BackList;
    cVector<std::string> m_vBgmTexts;
    cCtrlEntry<cCtrlText> m_Name;
    cCtrlEntry<cCtrlEditVal<double>> m_Gravity;
    std::vector<cCtrlEntry<cCtrlCheck<int>>> m_vChecks;
    std::vector<cCtrlEntry<cCtrlStatic>> m_vPlain;

private:
    void PlayBgm();
    void InsertLayer();
    void EditLayer();
    int EditValue(int nId);
    bool IsChecked(int nId) const;
};

class cStageAdvPage : public cStagePage
{
public:
    cStageAdvPage(cDlg* pParent, cWindowList* pRegistry);
    ~cStageAdvPage() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // Each auto-vanish margin only while its side's check box is on.
    void UpdateEnables() override;

    static inline cStageAdvPage* s_pInstance = nullptr;

    std::vector<cCtrlEntry<cCtrlCheck<int>>> m_vChecks;
};

class cStageAdv2Page : public cStagePage
{
public:
    cStageAdv2Page(cDlg* pParent, cWindowList* pRegistry);
    ~cStageAdv2Page() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // Each colour combo only while its display combo shows the boxes.
    void UpdateEnables() override;

    static inline cStageAdv2Page* s_pInstance = nullptr;
};

// One background layer, edited in place: OK writes every control into it, Cancel leaves it.
class cBackDlg : public cDlg
{
public:
    cBackDlg(cDlg* pParent, cWindowList* pRegistry, cScrollLayer* pLayer);
    ~cBackDlg() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // A colour layer has a colour number only; a picture layer its file, speeds and auto-scroll.
    void UpdateEnables();
    // The 32 x 32 square of the colour number now in the edit, from the editor palette.
    void DrawPreview();

    static inline cBackDlg* s_pInstance = nullptr;

    cScrollLayer* m_pLayer = nullptr;
    cCtrlEntry<cCtrlText> m_File;
    cCtrlEntry<cCtrlEditVal<int>> m_Colour;
    cCtrlEntry<cCtrlEditVal<double>> m_Speed[2];
    std::vector<cCtrlEntry<cCtrlCheck<int>>> m_vChecks;
    cCtrlEntry<cCtrlButton> m_Browse;
    cCtrlEntry<cCtrlBitmap> m_Preview;
    int m_bInitialised = 0;

private:
    void Browse();
};

class cStageSheet : public cPropSheet
{
public:
    // Registers with the window list together with the holder that keeps it.
    cStageSheet(int nMode, cDlg* pParent, cWindowList* pRegistry, cPropSheet** ppHolder);
    ~cStageSheet() override;

    void Create();
    // The three pages' Apply in tab order, then once more.
    void ApplyAll();

    cDlg* m_pParentDlg = nullptr;
    cStageBasicPage* m_pBasicPage = nullptr;
    cStageAdvPage* m_pAdvPage = nullptr;
    cStageAdv2Page* m_pAdv2Page = nullptr;
};

// The stage editor's command 40013: every registered window hidden and disabled (the closing basic
// page brings them back), the previous sheet deleted, a new one made in the slot.
void OpenStageSheet(cDlg* pOwner, cPropSheet*& rpSlot);
