// The bitmap conversion tool (188): a list of input bitmaps (dropped files and folders, or chosen
// in the file dialog), the transparent and line colour options and the output folder, all stored in
// the editor settings as they change, and "変換！！", which converts every listed file in turn.
#pragma once

#include "common/ctrl.h"
#include "common/ctrl_text.h"
#include "common/dlg.h"
#include "editor/controls/edit_val.h"
#include "editor/controls/list_instances.h"

#include <windows.h>

#include <string>

class cPropSheet;
class cWindowList;

enum
{
    IDD_BMP_CONV = 188,
    IDC_CONV_FILES = 1328,
    IDC_CONV_ADD = 1008,
    IDC_CONV_CLEAR = 1009,
    IDC_CONV_TRANS = 1334,
    IDC_CONV_TRANS_COLOR = 1329,
    IDC_CONV_TRANS_SPIN = 1330,
    IDC_CONV_LINE = 1338,
    IDC_CONV_LINE_IN = 1339,
    IDC_CONV_LINE_IN_SPIN = 1340,
    IDC_CONV_LINE_OUT = 1341,
    IDC_CONV_LINE_OUT_SPIN = 1342,
    IDC_CONV_OVERWRITE = 1331,
    IDC_CONV_OUTPUT = 1332,
    IDC_CONV_BROWSE = 1333,
    IDC_CONV_RUN = 1007,
    // The stage editor's command (its ID_BMP_CONV; stage_commands.h cannot sit beside the
    // resource ids that the list headers include).
    IDM_TOOL_BMP_CONV = 40061,
};

class cBmpConvDlg : public cDlg
{
public:
    cBmpConvDlg(cDlg* pParent, cWindowList* pRegistry);
    ~cBmpConvDlg() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // 1329 with 1334, 1339 and 1341 with 1338, the output folder without 1331.
    void UpdateEnabling();
    // The dropped paths: folders give their "*.bmp" files, files count with the extension "bmp".
    void OnDropFiles(HDROP hDrop);
    // A path made relative when it can be (else kept only when bKeepAbsolute) and added unless listed.
    void AddPath(std::string strPath, bool bKeepAbsolute);
    // Converts every listed file; false when a conversion is running already.
    bool ConvertAll();

    static inline cBmpConvDlg* s_pInstance = nullptr;

    cVector<std::string> m_vFiles;
    cCtrlEntry<cListCtrl<std::string>> m_FileList;
    cCtrlEntry<cCtrlCheck<int>> m_Checks[3];   // 1334, 1338, 1331
    cCtrlEntry<cCtrlEditVal<int>> m_Values[3]; // 1329, 1339, 1341
    cCtrlEntry<cCtrlText> m_Output;
    int m_bBusy = 0;
    int m_bInitialised = 0;

private:
    void AddFromFileDialog();
    void BrowseOutput();
};

// The stage editor's command 40061: the tool run modally over the owner, every other registered
// window disabled meanwhile, held in the owner's slot and deleted afterwards.
void OpenBmpConvDlg(cDlg* pOwner, cPropSheet*& rpSlot);
