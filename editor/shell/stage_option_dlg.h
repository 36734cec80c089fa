// The stage options dialog (195): how many edits of the stage can be undone and which way the mouse
// wheel scrolls the map view, both kept with the stage. A changed undo count sizes the history
// again, a larger one only when the free memory holds it.
#pragma once

#include "common/ctrl.h"
#include "common/dlg.h"
#include "editor/controls/combo.h"
#include "editor/controls/edit_val.h"

#include <windows.h>

#include <cstdint>

class cWindowList;

enum
{
    IDD_STAGE_OPTION = 195,
    IDC_STAGE_UNDO_COUNT = 1036,
    IDC_STAGE_UNDO_SPIN = 1037,
    IDC_STAGE_WHEEL_DIR = 1288,
};

class cStageOptionDlg : public cDlg
{
public:
    static constexpr int kMaxUndoCount = 9;

    cStageOptionDlg(cDlg* pParent, cWindowList* pRegistry);
    ~cStageOptionDlg() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    static inline cStageOptionDlg* s_pInstance = nullptr;

    cCtrlEntry<cCtrlEditVal<int>> m_UndoCount;
    cCtrlEntry<cCtrlCombo<int>> m_WheelDir;
};

// The combo's texts, ending with an empty one.
extern const char* const g_WheelDirTexts[];

// The undo count's change after OK: the history sized again for the new count when it is lower, or
// higher and the free memory holds StepBytes x (new - old) x 2; otherwise the old count is put back
// and false returned (the caller tells the user).
bool ApplyUndoCount(int nOldCount, uint64_t nFreeBytes);

// Deletes the held dialog, makes a new one in the holder and runs it with the other windows
// disabled: 1 after OK.
int RunStageOptionDlg(cDlg*& pHolder, cDlg* pParent, cWindowList* pRegistry);
