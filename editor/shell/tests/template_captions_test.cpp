// Every caption of a button and every static text of several lines in the editor's resource script
// reads whole in the dialog the template makes on the null host: its lines, as the control draws
// them with the dialog's font at its width, fit its height (a check box or button whose caption
// holds a line break draws it on two lines; "\n\r" ends one line). With MOSSGROVE_DIALOG_PICTURES
// set to a folder, each dialog that holds a caption with a line break is also written there as a
// picture (dialog-<id>.bmp), to be looked at.
//
// Not held to it: a one-line static text whose text is a little wider in the stand-in font than
// its control ("出力 (10～15を推奨)" of the bitmap tool, 112 dots in 105; "左から、「ステージ」…" of
// the inheritance defaults, 285 in 271) wraps, and its second line is cut.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace templatecaptions
{

#ifndef BS_MULTILINE
#define BS_MULTILINE 0x00002000L // as the resource scripts give it
#endif

INT_PTR CALLBACK QuietProc(HWND, UINT uMsg, WPARAM, LPARAM)
{
    return uMsg == WM_INITDIALOG ? TRUE : FALSE;
}

std::string TextOf(HWND h)
{
    char buf[2048] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

std::string ClassOf(HWND h)
{
    char buf[64] = "";
    GetClassNameA(h, buf, sizeof buf);
    return buf;
}

bool HasBreak(const std::string& s)
{
    return s.find_first_of("\r\n") != std::string::npos;
}

// The text's rectangle as the control lays it out, and the room the control has for it; none for
// a control that draws no text of this kind.
struct cFit
{
    bool m_bText = false;
    LONG m_nNeed = 0;
    LONG m_nRoom = 0;
};

cFit FitOf(HWND hCtl)
{
    cFit fit;
    const std::string cls = ClassOf(hCtl);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hCtl, GWL_STYLE));
    const std::string text = TextOf(hCtl);
    if (text.empty())
        return fit;
    RECT rc{};
    GetClientRect(hCtl, &rc);
    UINT format = DT_CALCRECT;
    LONG width = rc.right;
    if (lstrcmpiA(cls.c_str(), "Button") == 0)
    {
        const DWORD type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX)
            return fit;
        const bool bPush = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE);
        if (!bPush)
            width -= 17; // the box and the gap beside it
        else if (HasBreak(text) || (style & BS_MULTILINE))
            width -= 6;
        format |= (HasBreak(text) || (style & BS_MULTILINE)) ? DT_WORDBREAK : DT_SINGLELINE;
    }
    else if (lstrcmpiA(cls.c_str(), "Static") == 0)
    {
        // The texts of several lines; a one-line text that is wider than its control wraps and
        // loses its end, which the stand-in font's widths cause in a few templates (see below).
        const DWORD type = style & SS_TYPEMASK;
        if ((type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT) || !HasBreak(text))
            return fit;
        format |= DT_WORDBREAK | DT_EXPANDTABS;
        if (style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
    }
    else
        return fit;
    HDC dc = GetDC(hCtl);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hCtl, WM_GETFONT, 0, 0)));
    RECT calc{0, 0, width, 0};
    DrawTextA(dc, text.c_str(), -1, &calc, format);
    SelectObject(dc, old);
    ReleaseDC(hCtl, dc);
    fit.m_bText = true;
    fit.m_nNeed = calc.bottom;
    fit.m_nRoom = rc.bottom;
    return fit;
}

// A 24-bit picture of the window's client area (a top-level window's, with its children).
void WritePicture(HWND hWnd, const std::string& strPath)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    const int w = rc.right, h = rc.bottom;
    if (w <= 0 || h <= 0)
        return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* pBits = nullptr;
    HDC hWndDc = GetDC(hWnd);
    HDC hMem = CreateCompatibleDC(hWndDc);
    HBITMAP hBmp = CreateDIBSection(hMem, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    BitBlt(hMem, 0, 0, w, h, hWndDc, 0, 0, SRCCOPY);
    const int nStride = (w * 3 + 3) & ~3;
    if (FILE* fp = std::fopen(strPath.c_str(), "wb"))
    {
        BITMAPFILEHEADER fh{};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + static_cast<DWORD>(nStride * h);
        std::fwrite(&fh, sizeof fh, 1, fp);
        std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, fp);
        std::fwrite(pBits, static_cast<size_t>(nStride) * h, 1, fp);
        std::fclose(fp);
    }
    SelectObject(hMem, hOld);
    DeleteObject(hBmp);
    DeleteDC(hMem);
    ReleaseDC(hWnd, hWndDc);
}

// How many lines the text's breaks make: CR and LF, together in either order, end one line.
int LinesOf(const std::string& s)
{
    int n = 1;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\r' || s[i] == '\n')
        {
            ++n;
            if (i + 1 < s.size() && (s[i + 1] == '\r' || s[i + 1] == '\n') && s[i + 1] != s[i])
                ++i;
        }
    return n;
}

// The runs of rows of the control's picture that hold text-coloured dots right of its check box:
// the lines of text it drew.
int DrawnLines(HWND hCtl)
{
    RECT rc{};
    GetClientRect(hCtl, &rc);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = rc.right;
    bi.bmiHeader.biHeight = -rc.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HDC hWndDc = GetDC(hCtl);
    HDC hMem = CreateCompatibleDC(hWndDc);
    HBITMAP hBmp = CreateDIBSection(hMem, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    BitBlt(hMem, 0, 0, rc.right, rc.bottom, hWndDc, 0, 0, SRCCOPY);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    const DWORD dwText = (GetRValue(text) << 16) | (GetGValue(text) << 8) | GetBValue(text);
    const auto* pPixels = static_cast<const DWORD*>(pBits);
    int nRuns = 0;
    bool bPrev = false;
    for (int y = 0; pPixels && y < rc.bottom; ++y)
    {
        bool bInk = false;
        for (int x = 16; x < rc.right && !bInk; ++x)
            bInk = (pPixels[y * rc.right + x] & 0xFFFFFF) == dwText;
        nRuns += bInk && !bPrev;
        bPrev = bInk;
    }
    SelectObject(hMem, hOld);
    DeleteObject(hBmp);
    DeleteDC(hMem);
    ReleaseDC(hCtl, hWndDc);
    return nRuns;
}

BOOL CALLBACK CollectChild(HWND h, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(h);
    return TRUE;
}

TEST(CaptionFit, EveryButtonCaptionAndEveryTextOfSeveralLinesFitsItsControl)
{
    const char* pszPictures = std::getenv("MOSSGROVE_DIALOG_PICTURES");
    static const char kHostClass[] = "MgCaptionFitHost";
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kHostClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
    HWND hHost = CreateWindowExA(0, kHostClass, "host", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hHost, nullptr);
    int nTemplates = 0;
    for (int nId = 1; nId < 0x1000; ++nId)
    {
        if (!FindResourceA(nullptr, MAKEINTRESOURCEA(nId), RT_DIALOG))
            continue;
        ++nTemplates;
        HWND hDlg =
            CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(nId), hHost, &QuietProc, 0);
        if (!hDlg)
            continue;
        std::vector<HWND> vChildren;
        EnumChildWindows(hDlg, &CollectChild, reinterpret_cast<LPARAM>(&vChildren));
        bool bBreak = false;
        for (HWND hCtl : vChildren)
        {
            if (GetParent(hCtl) != hDlg)
                continue;
            const cFit fit = FitOf(hCtl);
            if (!fit.m_bText)
                continue;
            bBreak = bBreak || HasBreak(TextOf(hCtl));
            // A line's top and bottom dot hold no ink of the font: a control that cuts them off
            // still shows its text whole.
            EXPECT_LE(fit.m_nNeed, fit.m_nRoom + 2)
                << "template " << nId << ", control " << GetDlgCtrlID(hCtl) << " \"" << TextOf(hCtl)
                << "\": its lines need " << fit.m_nNeed << " dots, it has " << fit.m_nRoom;
        }
        if (bBreak)
        {
            const bool bChild = (GetWindowLongA(hDlg, GWL_STYLE) & WS_CHILD) != 0;
            ShowWindow(hDlg, SW_SHOWNA);
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            // The check boxes with a line break, as drawn: a line of the picture for each line.
            for (HWND hCtl : vChildren)
            {
                const DWORD style = static_cast<DWORD>(GetWindowLongA(hCtl, GWL_STYLE));
                const DWORD type = style & BS_TYPEMASK;
                if (GetParent(hCtl) != hDlg || lstrcmpiA(ClassOf(hCtl).c_str(), "Button") != 0 ||
                    (type != BS_AUTOCHECKBOX && type != BS_CHECKBOX) || !HasBreak(TextOf(hCtl)))
                    continue;
                EXPECT_EQ(DrawnLines(hCtl), LinesOf(TextOf(hCtl)))
                    << "template " << nId << ", control " << GetDlgCtrlID(hCtl) << " \"" << TextOf(hCtl)
                    << "\"";
            }
        }
        if (pszPictures && bBreak)
        {
            const bool bChild = (GetWindowLongA(hDlg, GWL_STYLE) & WS_CHILD) != 0;
            WritePicture(bChild ? hHost : hDlg,
                         std::string(pszPictures) + "/dialog-" + std::to_string(nId) + ".bmp");
        }
        DestroyWindow(hDlg);
    }
    EXPECT_GT(nTemplates, 90) << "the program holds the editor's script";
    DestroyWindow(hHost);
    UnregisterClassA(kHostClass, GetModuleHandleA(nullptr));
}

} // namespace templatecaptions
