// The data move dialog (138): moves, duplicates or deletes a run of consecutive entries of one
// palette list, the one the palette window that opens it shows. Modal; OK runs the operation and
// what follows it (the selection kept in the list, the inheritance, the clipboard, the changed
// mark), Cancel and the close box change nothing.
#pragma once

#include "common/checked_vector.h"
#include "common/ctrl.h"
#include "common/dlg.h"
#include "editor/controls/combo.h"
#include "editor/controls/edit_val.h"

#include <windows.h>

class cEdBlock;
class cEdChara;
class cEdItem;
class cWindowList;

enum
{
    IDD_DATA_MOVE = 138,
    IDC_MOVE_FIRST = 1038,
    IDC_MOVE_FIRST_SPIN = 1039,
    IDC_MOVE_LAST = 1004,
    IDC_MOVE_LAST_SPIN = 1012,
    IDC_MOVE_TARGET = 1005,
    IDC_MOVE_TARGET_SPIN = 1013,
    IDC_MOVE_OPERATION = 1040,
    IDC_MOVE_PICTURE = 1006,
};

class cDataMoveDlg : public cDlg
{
public:
    // nKind 0 blocks, 1 characters, 2 items: the list of that kind of the stage palette (bStage) or
    // of the common palette. (x, y): where the palette window stands.
    cDataMoveDlg(cDlg* pParent, cWindowList* pRegistry, int bStage, int nKind, int x, int y);
    ~cDataMoveDlg() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}

    void MoveBlocks(cVector<cEdBlock>& list);
    void MoveCharas(cVector<cEdChara>& list);
    void MoveItems(cVector<cEdItem>& list);
    // The target is for 移動 and コピー＆挿入 only.
    void UpdateTargetEnabling();

    static inline cDataMoveDlg* s_pInstance = nullptr;

    cCtrlEntry<cCtrlEditVal<int>> m_First;
    cCtrlEntry<cCtrlEditVal<int>> m_Last;
    cCtrlEntry<cCtrlEditVal<int>> m_Target;
    cCtrlEntry<cCtrlCombo<int>> m_Operation;
    int m_bStage;
    int m_nKind;
    int m_nCount;
    int m_nFirst = 1;
    int m_nLast = 1;
    int m_nTarget = 1;
    int m_nOperation = 0;
};

// The combo's texts, ending with an empty one.
extern const char* const g_DataMoveOperationTexts[];

// Runs the dialog for the list; 1 after OK.
int RunDataMoveDlg(cDlg* pParent, cWindowList* pRegistry, int bStage, int nKind, int x, int y);
