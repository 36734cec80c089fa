// The dialog base's tool bar operations: buttons with the standard images or with images from a
// bitmap file, each button with a tool tip of its own.
#include "common/dlg.h"

cToolButton MakeToolButton(int nImage, int nCommand, BYTE cStyle, const char* pszTip)
{
    cToolButton button{};
    button.m_Button.iBitmap = nImage;
    button.m_Button.idCommand = nCommand;
    button.m_Button.fsState = cStyle == TBSTYLE_SEP ? 0 : TBSTATE_ENABLED;
    button.m_Button.fsStyle = cStyle;
    button.m_pszToolTip = pszTip;
    return button;
}

void cDlg::AddToolbarButtons(const cToolButton* pButtons, int nCount)
{
    TBADDBITMAP std{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    const int nFirst =
        static_cast<int>(SendMessageA(m_hToolBar, TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&std)));
    for (int i = 0; i < nCount; ++i)
    {
        cToolButton button = pButtons[i];
        // A separator's image field is its width.
        if (!(button.m_Button.fsStyle & TBSTYLE_SEP))
            button.m_Button.iBitmap += nFirst;
        SendMessageA(m_hToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button.m_Button));
        AddButtonToolTip(&button, -1);
    }
}

void cDlg::AddToolbarButtonsFromFile(const cToolButton* pButtons, int nCount, const char* lpPath)
{
    HBITMAP hBitmap = static_cast<HBITMAP>(
        LoadImageA(m_hInstance, lpPath, IMAGE_BITMAP, 16 * nCount, 15, LR_LOADFROMFILE | LR_SHARED));
    if (!hBitmap)
        return;
    TBADDBITMAP images{nullptr, reinterpret_cast<UINT_PTR>(hBitmap)};
    const int nFirst = static_cast<int>(SendMessageA(m_hToolBar, TB_ADDBITMAP, static_cast<WPARAM>(nCount),
                                                     reinterpret_cast<LPARAM>(&images)));
    // The bar keeps a copy of the images; a file bitmap is not shared, so it goes now.
    DeleteObject(hBitmap);
    for (int i = 0; i < nCount; ++i)
    {
        cToolButton button = pButtons[i];
        button.m_Button.iBitmap += nFirst;
        SendMessageA(m_hToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button.m_Button));
        AddButtonToolTip(&button, -1);
    }
}

void cDlg::AddButtonToolTip(const cToolButton* pButton, int nIndex)
{
    // A popup: it takes the size of its text each time it shows, and is nothing until then.
    HWND hTip =
        CreateWindowExA(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, m_hInstance, nullptr);
    if (nIndex == -1)
        nIndex = static_cast<int>(SendMessageA(m_hToolBar, TB_BUTTONCOUNT, 0, 0)) - 1;
    RECT rc{};
    SendMessageA(m_hToolBar, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&rc));
    const char* pText = pButton->m_pszToolTip;
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_SIZE32;
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = m_hToolBar;
    info.uId = reinterpret_cast<UINT_PTR>(pText);
    info.rect = rc;
    info.hinst = m_hInstance;
    info.lpszText = const_cast<char*>(pText);
    SendMessageA(hTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}
