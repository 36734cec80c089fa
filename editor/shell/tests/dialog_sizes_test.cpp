// Every dialog of the editor's resource script is small enough for a modest screen: its window, as
// its template and the editor's dialog font on the null host make it, before any clamping to the
// screen. A property sheet is as large as its largest page, and a page that outgrows the screen
// pushes the sheet's OK and Cancel off it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Room for a dialog on the smallest screen the editor is used on, with space for the frame a
// property sheet adds around its pages.
constexpr int kMaxWidth = 1000;
constexpr int kMaxHeight = 700;

INT_PTR CALLBACK QuietProc(HWND, UINT uMsg, WPARAM, LPARAM)
{
    return uMsg == WM_INITDIALOG ? TRUE : FALSE;
}

struct cTemplateHead
{
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    int m_nCx = 0;
    int m_nCy = 0;
};

// The style and size of a template, in either layout (the extended one starts with 1, 0xFFFF).
cTemplateHead ReadHead(const unsigned char* p)
{
    auto word = [p](size_t at)
    {
        WORD w;
        std::memcpy(&w, p + at, sizeof w);
        return w;
    };
    auto dword = [p](size_t at)
    {
        DWORD d;
        std::memcpy(&d, p + at, sizeof d);
        return d;
    };
    cTemplateHead head;
    if (word(0) == 1 && word(2) == 0xFFFF)
    {
        head.m_dwExStyle = dword(8);
        head.m_dwStyle = dword(12);
        head.m_nCx = static_cast<short>(word(22));
        head.m_nCy = static_cast<short>(word(24));
    }
    else
    {
        head.m_dwStyle = dword(0);
        head.m_dwExStyle = dword(4);
        head.m_nCx = static_cast<short>(word(14));
        head.m_nCy = static_cast<short>(word(16));
    }
    return head;
}

TEST(DialogSizes, EveryTemplateFitsTheScreen)
{
    static const char kHostClass[] = "MgDialogSizesHost";
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kHostClass;
    RegisterClassA(&wc);
    HWND hHost = CreateWindowExA(0, kHostClass, "host", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hHost, nullptr);
    std::vector<int> vIds;
    for (int nId = 1; nId < 0x1000; ++nId)
        if (FindResourceA(nullptr, MAKEINTRESOURCEA(nId), RT_DIALOG))
            vIds.push_back(nId);
    // The script holds the stage window's dialog, the sheets' pages and the command editors: a
    // search that finds a handful means the program was linked without the editor's script.
    EXPECT_GT(vIds.size(), 90u);
    for (int nId : vIds)
    {
        HRSRC hRes = FindResourceA(nullptr, MAKEINTRESOURCEA(nId), RT_DIALOG);
        const auto* pBytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, hRes)));
        ASSERT_NE(pBytes, nullptr) << "template " << nId;
        const cTemplateHead head = ReadHead(pBytes);
        // The dialog itself gives the font's dialog units; its window may have been fitted to the
        // screen, so the size comes from the template.
        HWND hDlg =
            CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(nId), hHost, &QuietProc, 0);
        EXPECT_NE(hDlg, nullptr) << "template " << nId;
        if (!hDlg)
            continue;
        RECT rc{0, 0, head.m_nCx, head.m_nCy};
        MapDialogRect(hDlg, &rc);
        AdjustWindowRectEx(&rc, head.m_dwStyle, FALSE, head.m_dwExStyle);
        EXPECT_LE(rc.right - rc.left, kMaxWidth) << "template " << nId << " is too wide";
        EXPECT_LE(rc.bottom - rc.top, kMaxHeight) << "template " << nId << " is too tall";
        DestroyWindow(hDlg);
    }
    DestroyWindow(hHost);
    UnregisterClassA(kHostClass, GetModuleHandleA(nullptr));
}

} // namespace
