// The character group bar (271): sixty push-like boxes, one for each character group, ticked for
// the groups that characters placed on the stage use. It only shows; its boxes take no clicks. The
// stage editor makes it with the palette windows and shows it with the character palettes; the
// stage editor's shortcuts pressed while the bar is in front go on to the stage editor.
#pragma once

#include "common/ctrl.h"
#include "common/dlg.h"

#include <windows.h>

#include <vector>

class cWindowList;

enum
{
    IDD_GROUP_BAR = 271,
};

class cCharaGroupBar : public cDlg
{
public:
    static constexpr int kGroupCount = 60;
    // The commands of the bar's accelerator table that belong to the stage editor.
    static constexpr int kForwarded[7] = {40003, 40004, 40005, 40006, 40010, 40011, 40133};

    cCharaGroupBar(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry);
    ~cCharaGroupBar() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnFrame() override {}
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // Ticks the box of every group a placed character uses, and only those.
    void OnPaint() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // The control id of the box of a group (0..59).
    static int BoxId(int nGroup);

    static inline cCharaGroupBar* s_pInstance = nullptr;

    // The boxes' bound values: never changed, so the boxes start clear.
    int m_nGroup[kGroupCount] = {};
    std::vector<cCtrlEntry<cCtrlCheck<int>>> m_vBoxes;
};
