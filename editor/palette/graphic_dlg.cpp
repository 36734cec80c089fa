/*
 * Runs a modal picture chooser that lets the user pick one cell of a graphic sheet with the mouse.
 * The openers leave the target pointer and sheet number in g_StageDoc, and the constructor copies
 * both, so they must be set before the dialog is built. Painting also does the hit test: it turns
 * the mouse position into m_nCell, which a left click then stores through the target.
 */
#include "editor/palette/graphic_dlg.h"

#include "common/bitmap.h"
#include "common/message_box.h"
#include "common/safe_delete.h"
#include "editor/controls/dlg_ids.h"
#include "editor/controls/edit_val.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/shell/project_load.h"
#include "editor/shell/stage_doc.h"

#include <new>

cGraphicDlg* g_pGraphicDlg = nullptr;

namespace
{

constexpr int kSheetWidth = 256;
constexpr int kSheetHeight = 480;
constexpr int kRows = 15;
constexpr int kSheetCount = 5;
constexpr COLORREF kWhite = RGB(255, 255, 255);

} // namespace

cGraphicDlg::cGraphicDlg(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cCtrl* pAnchor,
                         int bCentre)
    : cDlg(nTemplateId, pParent, nKind, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    SetSizeLimits(kSheetWidth, kSheetHeight, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    m_PictureBind.Set(IDC_PICTURE, kSheetWidth, kSheetHeight);
    m_pTarget = g_StageDoc.m_pGraphicTarget;
    m_nSheet = g_StageDoc.m_nGraphicKind;
}

cGraphicDlg::~cGraphicDlg()
{
    DropInstance(this);
}

void cGraphicDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    AddCtrl(m_CtrlPicture, m_PictureBind);
    m_CtrlPicture.MoveTo(0, 0);
    DataToCtrls();
    m_bReady = 1;
}

void cGraphicDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
}

int cGraphicDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nHandled = WndProc(hWnd, uMsg, wParam, lParam);
    // Painting comes before the switch on each message, so m_nCell has been worked out from the
    // current mouse position when WM_LBUTTONDOWN stores it.
    OnPaint();
    switch (uMsg)
    {
        case WM_CLOSE:
            Close(0);
            return 1;
        case WM_LBUTTONDOWN:
            if (m_pTarget)
                *m_pTarget = static_cast<short>(m_nCell);
            Close(1);
            return 1;
        case WM_INITDIALOG:
            return 1;
        default:
            return nHandled;
    }
}

void cGraphicDlg::OnPaint()
{
    cBitmap& canvas = m_CtrlPicture.m_Surface;
    if (!canvas.m_hDC)
        return;
    canvas.Fill(0);
    // An unknown sheet number leaves the canvas black and m_nCell as it was, since DrawCursor is
    // not reached.
    if (m_nSheet < 0 || m_nSheet >= kSheetCount)
        return;
    canvas.Blt(0, 0, kSheetWidth, kSheetHeight, g_Bitmap[PIC_SHEET_BLOCK + m_nSheet], 0, 0, true);
    DrawCursor();
    if (m_CtrlPicture.m_WindowDc.m_hDC)
        BitBlt(m_CtrlPicture.m_WindowDc.m_hDC, 0, 0, canvas.m_nWidth, canvas.m_nHeight, canvas.m_hDC, 0, 0,
               SRCCOPY);
}

void cGraphicDlg::DrawCursor()
{
    // Cells are numbered down the columns. A mouse in column 2, row 3 gives 2 * 15 + 3 = 33;
    // below, 33 / 15 and 33 % 15 give 2 and 3 back for the frame.
    m_nCell = m_Mouse.m_nX / kCellDots * kRows + m_Mouse.m_nY / kCellDots;
    cBitmap& canvas = m_CtrlPicture.m_Surface;
    canvas.SetPen(PS_SOLID, 2, kWhite);
    canvas.FrameRect(m_nCell / kRows * kCellDots, m_nCell % kRows * kCellDots, kCellDots, kCellDots);
    canvas.DeletePen();
}

int OpenGraphicDlg(short* pTarget, int nSheet, cDlg* pParent, cCtrl* pAnchor)
{
    g_StageDoc.m_pGraphicTarget = pTarget;
    g_StageDoc.m_nGraphicKind = nSheet;
    g_pGraphicDlg = new (std::nothrow)
        cGraphicDlg(IDD_GRAPHIC, pParent, 1, pParent ? pParent->m_pRegistry : nullptr, pAnchor, 1);
    if (!g_pGraphicDlg)
    {
        OutOfMemory();
        return 0;
    }
    const int nResult = g_pGraphicDlg->DoModal(0);
    SafeDelete(g_pGraphicDlg);
    return nResult;
}

int OpenGraphicDlgByKind(short* pTarget, int nKind, cDlg* pParent, cCtrl* pAnchor)
{
    if (nKind == 4)
        return 0;
    return OpenGraphicDlg(pTarget, nKind >= 0 && nKind <= 3 ? nKind : 0, pParent, pAnchor);
}

void PickGraphicInto(cCtrlEditVal<short>& edit, int (*pfnOpen)(short*, int, cDlg*, cCtrl*), int nSheet,
                     cDlg* pParent, cCtrl* pAnchor)
{
    // The chooser writes into this local, which outlives the modal run. The edit changes only on a
    // nonzero result, so closing the chooser keeps the typed number.
    short sValue = edit.ParseText();
    if (pfnOpen(&sValue, nSheet, pParent, pAnchor))
        edit.SetValue(sValue);
}
