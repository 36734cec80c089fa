// The start dialog: before the display starts, the player chooses between Direct3D and DirectDraw
// and may ask not to be asked again. The choice persists in the boot record.
#pragma once

#include "common/ctrl.h"
#include "common/dlg.h"

#include <windows.h>

#include <vector>

class cWindowList;

// Dialog template 103 and its controls.
inline constexpr int IDD_START = 103;
inline constexpr int IDC_START_GO = 1000;
inline constexpr int IDC_START_CANCEL = 1001;
inline constexpr int IDC_START_D3D = 1002;
inline constexpr int IDC_START_DDRAW = 1003;
inline constexpr int IDC_START_SKIP = 1004;
inline constexpr int IDC_START_NOTE = 1005;
inline constexpr int IDC_START_GROUP = 1006;

class cStartDlg : public cDlg
{
public:
    // Placed 133 right of and 104 below the parent window's top-left corner (kept inside the work
    // area when it opens), with the mouse moved over the Start button at once.
    cStartDlg(int nTemplateId, HWND hParent, int nKind, cWindowList* pRegistry);
    ~cStartDlg() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    std::vector<cCtrlEntry<cCtrlRadio<int>>> m_vRadio;
    std::vector<cCtrlEntry<cCtrlCheck<int>>> m_vCheck;
    std::vector<cCtrlEntry<cCtrlStatic>> m_vStatic;

    static inline cStartDlg* s_pInstance = nullptr;
};

// Start-up's use of the dialog, with the Direct3D setting of "System.ini" (g_IniSettings): below 2
// nothing happens and 1 is returned, the boot record untouched. From 2 on the boot record is loaded
// from "user_data\Boot.dat" (defaults when it is missing or not whole) and, unless it says to skip
// the dialog, the dialog runs modally over hOwner; Cancel or closing the dialog returns 0, and
// start-up then ends without a message. Otherwise the Direct3D setting becomes 1 for a stored mode
// of 1 and 0 for any other, and 1 is returned.
int RunStartDialog(HWND hOwner);
