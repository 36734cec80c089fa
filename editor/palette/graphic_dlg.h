// The graphic chooser (276): a whole graphic sheet with a white frame on the cell under the mouse; a
// left click writes that cell's number (column x 15 + row) into the target and closes.
#pragma once

#include "common/dlg.h"

#include <windows.h>

class cCtrl;
template <class T> class cCtrlEditVal;
class cWindowList;

enum
{
    IDD_GRAPHIC = 276,
};

class cGraphicDlg : public cDlg
{
public:
    cGraphicDlg(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cCtrl* pAnchor,
                int bCentre);
    ~cGraphicDlg() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void DrawCursor();

    static inline cGraphicDlg* s_pInstance = nullptr;

    int m_nCell = 0;
    short* m_pTarget = nullptr;
    int m_nSheet = 0;
};

// The chooser over sheet nSheet (0 blocks, 1 characters, 2 items, 3 shots, 4 marks), centred on the
// anchor: 1 when a cell was clicked (the target holds its number), 0 when it was closed.
int OpenGraphicDlg(short* pTarget, int nSheet, cDlg* pParent, cCtrl* pAnchor);
// By a record's graphic kind: kinds 0 to 3 show their sheet; kind 4 (a bitmap of its own) opens
// nothing and gives 0; any other kind shows sheet 0.
int OpenGraphicDlgByKind(short* pTarget, int nKind, cDlg* pParent, cCtrl* pAnchor);
// The chooser of pfnOpen (either of the above, with its sheet or kind) for the number typed in the
// edit, opened from the anchor; the number clicked goes into the edit.
void PickGraphicInto(cCtrlEditVal<short>& edit, int (*pfnOpen)(short*, int, cDlg*, cCtrl*), int nSheet,
                     cDlg* pParent, cCtrl* pAnchor);
