// The part that the editor's modal dialogs share in their dialog procedures.
#pragma once

#include "common/dlg.h"

#include <windows.h>

// The dialog's own handling first; the close box ends the dialog with 0, as Cancel does.
inline int ModalDlgProc(cDlg* pDlg, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = pDlg->WndProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_CLOSE:
            pDlg->Close(0);
            return TRUE;
        default:
            return nResult;
    }
}
