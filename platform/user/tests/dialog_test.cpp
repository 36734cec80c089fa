// Dialogs from the compiled test template (data/test.rc) on the null host, driven by keys and clicks
// as a user gives them, with their controls read back; modal dialogs inside modal dialogs; message
// boxes answered from the keyboard.
#include "data/test_res.h"

#include <gtest/gtest.h>
#include <testhost_window.h>
#include <windows.h>

#include "support/window_fixture.h"
#include "testsupport/window_picture.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

HINSTANCE DialogSelf()
{
    return GetModuleHandleA(nullptr);
}

void Type(const char* ascii)
{
    for (const char* p = ascii; *p; ++p)
    {
        const char ch[2] = {*p, 0};
        const UINT vk =
            (*p >= 'a' && *p <= 'z') ? UINT(*p - 'a' + 'A') : UINT(static_cast<unsigned char>(*p));
        PlatformTest_Key(vk, TRUE, ch);
        PlatformTest_Key(vk, FALSE, "");
    }
}

void Shifted(UINT vk)
{
    PlatformTest_Key(VK_SHIFT, TRUE, "");
    PlatformTest_TypeKey(vk);
    PlatformTest_Key(VK_SHIFT, FALSE, "");
}

struct cSettingsResult
{
    bool bInit = false;
    std::string name;
    UINT check = 9;
    int radio = 0;
    std::vector<int> commands;
    std::vector<WPARAM> keys; // the WM_KEYDOWN the procedure was given
    HWND hDlg = nullptr;
    HWND focusAtInit = nullptr;
};

cSettingsResult* g_pSettings = nullptr;

INT_PTR CALLBACK SettingsProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cSettingsResult& r = *g_pSettings;
    switch (msg)
    {
        case WM_INITDIALOG:
            r.bInit = lParam == 77;
            r.hDlg = hDlg;
            r.focusAtInit = reinterpret_cast<HWND>(wParam);
            SetDlgItemTextA(hDlg, IDC_NAME, "名");
            CheckDlgButton(hDlg, IDC_RADIO1, BST_CHECKED);
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED)
                r.commands.push_back(LOWORD(wParam));
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            {
                char buf[64];
                GetDlgItemTextA(hDlg, IDC_NAME, buf, sizeof buf);
                r.name = buf;
                r.check = IsDlgButtonChecked(hDlg, IDC_CHECK);
                for (int id = IDC_RADIO1; id <= IDC_RADIO3; ++id)
                    if (IsDlgButtonChecked(hDlg, id))
                        r.radio = id;
                EndDialog(hDlg, LOWORD(wParam));
            }
            return TRUE;
        case WM_KEYDOWN:
            r.keys.push_back(wParam);
            return FALSE;
        default:
            return FALSE;
    }
}

TEST(Dialog, TemplateDialogDrivenByKeysAndClicks)
{
    cSettingsResult r;
    g_pSettings = &r;
    INT_PTR result;
    {
        cScript script({
            [] {}, // the dialog shows
            [&] { EXPECT_EQ(GetFocus(), GetDlgItem(r.hDlg, IDC_NAME)); },
            [] { PlatformTest_TypeKey(VK_END); },
            [] { Type("ab"); },
            [] { PlatformTest_TypeKey(VK_TAB); }, // to the check box
            [] { PlatformTest_TypeKey(VK_SPACE); },
            [] { PlatformTest_TypeKey(VK_TAB); },  // to the checked radio button of the group
            [] { PlatformTest_TypeKey(VK_DOWN); }, // an automatic radio button follows the focus
            [] { PlatformTest_TypeKey(VK_DOWN); },
            [&]
            {
                RECT rc;
                GetClientRect(GetDlgItem(r.hDlg, IDC_OPEN), &rc);
                PlatformTest_Click(GetDlgItem(r.hDlg, IDC_OPEN), rc.right / 2, rc.bottom / 2, VK_LBUTTON);
            },
            [] { Shifted(VK_TAB); }, // back from the push button to the edit of the count
            [] { PlatformTest_TypeKey(VK_RETURN); },
        });
        result = DialogBoxParamA(DialogSelf(), MAKEINTRESOURCEA(IDD_SETTINGS), nullptr, &SettingsProc, 77);
    }
    g_pSettings = nullptr;
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(r.bInit);
    EXPECT_EQ(r.name, "名ab");
    EXPECT_EQ(r.check, UINT(BST_CHECKED));
    EXPECT_EQ(r.radio, IDC_RADIO3);
    // The push button's click arrived as a command; Enter on the count's edit pressed OK, the
    // template's default button, although the clicked button was the default while it had the focus.
    ASSERT_GE(r.commands.size(), 2u);
    EXPECT_NE(std::find(r.commands.begin(), r.commands.end(), IDC_OPEN), r.commands.end());
    EXPECT_EQ(r.commands.back(), IDOK);
    EXPECT_FALSE(IsWindow(r.hDlg));
}

// Enter and Escape posted to the dialog itself while its edit has the focus (as the editor copies
// the keys it saw to the active dialog) reach the dialog's procedure and press no button; typed,
// Enter presses OK.
TEST(Dialog, AKeyPostedToTheDialogWhileAControlHasTheFocusIsTheDialogsOwn)
{
    cSettingsResult r;
    g_pSettings = &r;
    INT_PTR result;
    bool bStillOpen = false;
    {
        cScript script({
            [] {},
            [&]
            {
                ASSERT_EQ(GetFocus(), GetDlgItem(r.hDlg, IDC_NAME));
                PostMessageA(r.hDlg, WM_KEYDOWN, VK_RETURN, 1);
                PostMessageA(r.hDlg, WM_KEYDOWN, VK_ESCAPE, 1);
            },
            [&]
            {
                bStillOpen = IsWindow(r.hDlg);
                EXPECT_TRUE(r.commands.empty());
                EXPECT_EQ(r.keys, (std::vector<WPARAM>{VK_RETURN, VK_ESCAPE}));
                PlatformTest_TypeKey(VK_RETURN);
            },
        });
        result = DialogBoxParamA(DialogSelf(), MAKEINTRESOURCEA(IDD_SETTINGS), nullptr, &SettingsProc, 77);
    }
    g_pSettings = nullptr;
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(r.commands, (std::vector<int>{IDOK}));
}

TEST(Dialog, EscapeCancelsAndControlsAreLaidOutInDialogUnits)
{
    cSettingsResult r;
    g_pSettings = &r;
    RECT edit{}, mapped{50, 7, 150, 21};
    bool bMapped = false;
    HWND picture = nullptr;
    RECT pictureRc{};
    COLORREF radioPixel = CLR_INVALID;
    {
        cScript script({
            [] {},
            [&]
            {
                HWND e = GetDlgItem(r.hDlg, IDC_NAME);
                GetWindowRect(e, &edit);
                MapWindowPoints(nullptr, r.hDlg, reinterpret_cast<POINT*>(&edit), 2);
                bMapped = MapDialogRect(r.hDlg, &mapped) != FALSE;
                picture = GetDlgItem(r.hDlg, IDC_PICTURE);
                GetClientRect(picture, &pictureRc);
                // The group box paints after the radio buttons inside it and must not cover them:
                // inside the first radio's box, beside its dot, is the window colour.
                HWND radio = GetDlgItem(r.hDlg, IDC_RADIO1);
                RECT rcRadio{};
                GetClientRect(radio, &rcRadio);
                POINT pt{3, rcRadio.bottom / 2};
                MapWindowPoints(radio, r.hDlg, &pt, 1);
                UpdateWindow(r.hDlg);
                radioPixel = PlatformTest_GetPixel(r.hDlg, pt.x, pt.y);
            },
            [] { PlatformTest_TypeKey(VK_ESCAPE); },
        });
        EXPECT_EQ(DialogBoxParamA(DialogSelf(), MAKEINTRESOURCEA(IDD_SETTINGS), nullptr, &SettingsProc, 0),
                  IDCANCEL);
    }
    g_pSettings = nullptr;
    ASSERT_TRUE(bMapped);
    EXPECT_EQ(edit.left, mapped.left);
    EXPECT_EQ(edit.top, mapped.top);
    EXPECT_EQ(edit.right, mapped.right);
    EXPECT_EQ(edit.bottom, mapped.bottom);
    // The picture control took its bitmap's size (8 x 4).
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(pictureRc.right, 8);
    EXPECT_EQ(pictureRc.bottom, 4);
    EXPECT_EQ(r.name, "名");
    EXPECT_EQ(radioPixel, GetSysColor(COLOR_WINDOW));
}

// Outer dialog: a button opens the inner one modally; the inner one disables the outer one.
struct cNested
{
    HWND hOuter = nullptr;
    bool bOuterDisabledInside = false;
    INT_PTR inner = 0;
    std::string innerText;
};
cNested* g_pNested = nullptr;

INT_PTR CALLBACK InnerProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK)
    {
        char buf[32];
        GetDlgItemTextA(hDlg, IDC_NAME, buf, sizeof buf);
        g_pNested->innerText = buf;
        EndDialog(hDlg, 55);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK OuterProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG)
    {
        g_pNested->hOuter = hDlg;
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_OPEN)
    {
        g_pNested->inner = DialogBoxParamA(DialogSelf(), MAKEINTRESOURCEA(IDD_NESTED), hDlg, &InnerProc, 0);
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    {
        EndDialog(hDlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

TEST(Dialog, ModalInsideModal)
{
    cNested n;
    g_pNested = &n;
    bool bOuterEnabledAfter = false;
    HWND activeAfter = nullptr;
    INT_PTR result;
    {
        // Steps run inside whichever loop is innermost: the click runs the inner dialog's loop, so
        // the next two steps answer the inner dialog.
        cScript script({
            [] {},
            [&] { SendDlgItemMessageA(n.hOuter, IDC_OPEN, BM_CLICK, 0, 0); },
            [&]
            {
                n.bOuterDisabledInside = !IsWindowEnabled(n.hOuter);
                Type("xy");
            },
            [] { PlatformTest_TypeKey(VK_RETURN); },
            [&]
            {
                bOuterEnabledAfter = IsWindowEnabled(n.hOuter) != FALSE;
                activeAfter = GetActiveWindow();
            },
            [] { PlatformTest_TypeKey(VK_RETURN); },
        });
        result = DialogBoxParamA(DialogSelf(), MAKEINTRESOURCEA(IDD_SETTINGS), nullptr, &OuterProc, 0);
    }
    g_pNested = nullptr;
    EXPECT_TRUE(n.bOuterDisabledInside);
    EXPECT_EQ(n.inner, 55);
    EXPECT_EQ(n.innerText, "xy");
    EXPECT_TRUE(bOuterEnabledAfter);
    EXPECT_EQ(activeAfter, n.hOuter);
    EXPECT_EQ(result, IDOK);
}

// A dialog whose initialisation ends it is never shown and returns the code it ended with.
int g_nShownWhileInit = -1;

INT_PTR CALLBACK EndAtInitProc(HWND hDlg, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG)
    {
        EndDialog(hDlg, 31);
        return TRUE;
    }
    if (msg == WM_SHOWWINDOW)
        g_nShownWhileInit = 1;
    return FALSE;
}

TEST(Dialog, EndingDuringInitialisationReturnsTheCodeUnshown)
{
    g_nShownWhileInit = 0;
    cScript script({}, 20);
    EXPECT_EQ(DialogBoxParamA(DialogSelf(), MAKEINTRESOURCEA(IDD_SETTINGS), nullptr, &EndAtInitProc, 0), 31);
    EXPECT_EQ(g_nShownWhileInit, 0);
}

TEST(Dialog, AHiddenOwnerIsDisabledAroundANestedLoopAndEnabledAfter)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = DialogSelf();
    wc.lpszClassName = "MgHiddenOwner";
    RegisterClassA(&wc);
    HWND hOwner = CreateWindowExA(0, "MgHiddenOwner", "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                  DialogSelf(), nullptr);
    ASSERT_NE(hOwner, nullptr);
    ASSERT_FALSE(IsWindowVisible(hOwner));
    bool bDisabledInside = false;
    INT_PTR result = 0;
    {
        cScript script({
            [&]
            {
                bDisabledInside = !IsWindowEnabled(hOwner);
                EndDialog(GetActiveWindow(), IDCANCEL);
            },
        });
        result = DialogBoxParamA(DialogSelf(), MAKEINTRESOURCEA(IDD_NESTED), hOwner, &InnerProc, 0);
    }
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(bDisabledInside);
    EXPECT_TRUE(IsWindowEnabled(hOwner));
    DestroyWindow(hOwner);
}

TEST(Dialog, DamagedOrMissingTemplatesFail)
{
    EXPECT_EQ(DialogBoxParamA(DialogSelf(), MAKEINTRESOURCEA(999), nullptr, &OuterProc, 0), -1);
    EXPECT_EQ(CreateDialogParamA(DialogSelf(), MAKEINTRESOURCEA(999), nullptr, &OuterProc, 0), nullptr);
}

struct cBoxCase
{
    UINT type;
    std::vector<UINT> keys;
    int expect;
};

TEST(MessageBox, AnsweredFromTheKeyboard)
{
    const cBoxCase cases[] = {
        {MB_OK, {VK_RETURN}, IDOK},
        {MB_OK | MB_ICONERROR, {VK_ESCAPE}, IDOK},
        {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {VK_RETURN}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
        {MB_YESNO, {VK_ESCAPE, VK_TAB, VK_RETURN}, IDNO}, // Escape does nothing without Cancel
        {MB_YESNOCANCEL | MB_ICONWARNING, {VK_ESCAPE}, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_RETURN}, IDCANCEL},
        {MB_YESNOCANCEL, {VK_RIGHT, VK_SPACE}, IDNO},
        // The buttons' letters: "いいえ(&N)" and the others.
        {MB_YESNO, {'N'}, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {'Y'}, IDYES},
        {MB_ABORTRETRYIGNORE, {'I'}, IDIGNORE},
        {MB_YESNO | MB_DEFBUTTON2, {'X', VK_RETURN}, IDNO}, // a letter no button has does nothing
    };
    for (const cBoxCase& c : cases)
    {
        std::vector<std::function<void()>> steps{[] {}};
        for (UINT k : c.keys)
            steps.push_back([k] { PlatformTest_TypeKey(k); });
        cScript script(steps);
        EXPECT_EQ(MessageBoxA(nullptr, "保存しますか？\n二行目", "確認", c.type), c.expect)
            << std::hex << c.type;
    }
}

TEST(MessageBox, AltWithAButtonsLetterPressesIt)
{
    cScript script({[] {},
                    []
                    {
                        PlatformTest_Key(VK_MENU, TRUE, nullptr);
                        PlatformTest_TypeKey('N');
                        PlatformTest_Key(VK_MENU, FALSE, nullptr);
                    }});
    EXPECT_EQ(MessageBoxA(nullptr, "保存しますか？", "確認", MB_YESNOCANCEL), IDNO);
}

// The host draws the caption in its title bar, centred between its buttons: the box leaves it the
// room for its text and three buttons at each end, however short the box's own text, and no more
// than the screen has.
TEST(MessageBox, IsAsWideAsItsCaptionNeeds)
{
    auto widthOf = [](const char* pszCaption)
    {
        int nWidth = 0;
        cScript script({[] {},
                        [&]
                        {
                            RECT rc{};
                            GetWindowRect(GetActiveWindow(), &rc);
                            nWidth = rc.right - rc.left;
                            PlatformTest_TypeKey(VK_RETURN);
                        }});
        EXPECT_EQ(MessageBoxA(nullptr, "x", pszCaption, MB_OK | MB_ICONERROR), IDOK);
        return nWidth;
    };
    auto captionPx = [](const char* pszCaption)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT font =
            CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32A(dc, pszCaption, static_cast<int>(std::strlen(pszCaption)), &size);
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        return static_cast<int>(size.cx);
    };
    const int nButtons = 2 * 3 * GetSystemMetrics(SM_CYCAPTION);
    const int nError = widthOf("エラー");
    EXPECT_GE(nError, captionPx("エラー") + nButtons) << "the error box was 133 dots wide";
    const char* pszLong = "ステージファイルの読み込みに失敗しました（バックアップから戻します）";
    const int nLong = widthOf(pszLong);
    EXPECT_GE(nLong, captionPx(pszLong) + nButtons);
    EXPECT_GT(nLong, nError);
    std::string strHuge;
    for (int i = 0; i < 40; ++i)
        strHuge += "とても長いキャプション";
    EXPECT_LE(widthOf(strHuge.c_str()), GetSystemMetrics(SM_CXSCREEN));
}

TEST(MessageBox, OwnerIsDisabledWhileItRuns)
{
    cNested n;
    g_pNested = &n;
    bool bDisabled = false;
    int box = 0;
    {
        cScript script({
            [] {},
            [&] { box = MessageBoxA(n.hOuter, "本文", nullptr, MB_OK); }, // inside the dialog's loop
            [&]
            {
                bDisabled = !IsWindowEnabled(n.hOuter);
                char caption[32] = "";
                GetWindowTextA(GetActiveWindow(), caption, sizeof caption);
                EXPECT_STREQ(caption, "エラー");
                PlatformTest_TypeKey(VK_RETURN);
            },
            [&] { EndDialog(n.hOuter, IDOK); },
        });
        DialogBoxParamA(DialogSelf(), MAKEINTRESOURCEA(IDD_PLAIN), nullptr, &OuterProc, 0);
    }
    g_pNested = nullptr;
    EXPECT_TRUE(bDisabled);
    EXPECT_EQ(box, IDOK);
}

#ifndef BS_MULTILINE
#define BS_MULTILINE 0x00002000L // as the resource scripts give it
#endif

// The rows of a control's client area that hold text-coloured dots right of column x0, inside
// the edge a push button draws.
std::vector<int> InkRows(HWND h, int x0)
{
    const cWindowPicture pic = ReadWindowPicture(h);
    return RowsWith(pic, GetSysColor(COLOR_BTNTEXT), RECT{x0, 2, pic.m_nWidth - 3, pic.m_nHeight - 2});
}

// A check box or push button whose text holds a line break draws it on two lines, with or
// without BS_MULTILINE, the block of lines centred in the button; one without a break stays on
// one line, and BS_MULTILINE wraps a text too wide for the button.
TEST(Dialog, ButtonTextWithALineBreakIsDrawnOnTwoLines)
{
    HWND hTop = MakeTopWindow(40, 40, 300, 200);
    const struct
    {
        const char* m_pszText;
        DWORD m_dwStyle;
        int m_nWidth;
        int m_nLines;
    } cases[] = {
        {"逆回転\n(左右対称になる)", BS_AUTOCHECKBOX | BS_MULTILINE, 200, 2},
        {"STAGE X\n(テストプレイでは無効)", BS_AUTOCHECKBOX, 200, 2},
        {"タイトル\r\n画像のパス", BS_AUTOCHECKBOX, 200, 2},
        {"ＡＢ\n\rＣＤ", BS_PUSHBUTTON, 200, 2},
        {"ひとつの行", BS_AUTOCHECKBOX, 200, 1},
        {"とても長い文字の列を折り返す", BS_AUTOCHECKBOX | BS_MULTILINE, 120, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pszText);
        HWND h =
            CreateWindowExA(0, "Button", c.m_pszText, WS_CHILD | WS_VISIBLE | c.m_dwStyle, 10, 10, c.m_nWidth,
                            36, hTop, reinterpret_cast<HMENU>(static_cast<INT_PTR>(9)), nullptr, nullptr);
        ASSERT_NE(h, nullptr);
        PumpMessages();
        const std::vector<int> rows = InkRows(h, (c.m_dwStyle & BS_TYPEMASK) == BS_PUSHBUTTON ? 3 : 16);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(RunsOf(rows), c.m_nLines);
        // Centred: as much room above the first line as below the last, to a dot or two.
        EXPECT_LE(std::abs(rows.front() - (35 - rows.back())), 3) << rows.front() << ".." << rows.back();
        DestroyWindow(h);
    }
    CleanUpWindows();
}

// A static text or a check box caption a few dots wider than its control (the installed face that
// stands in for the design's is wider in places) is drawn whole on its one line, its characters
// closer together: as many text dots as the same control shows with room to spare. A text that
// needs the control's further lines still wraps onto them, and one far wider than its control keeps
// its spacing and is cut.
TEST(Dialog, ACaptionAFewDotsTooWideReadsWholeOnItsLine)
{
    HWND hTop = MakeTopWindow(40, 40, 700, 200);
    HFONT hFont =
        CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
    const char kDigits[] = "出力 (10～15を推奨)";
    const char kBrackets[] = "左から、「ステージ」、「コモン→配置」";
    auto extentOf = [&](const char* pszText)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, hFont);
        SIZE size{};
        GetTextExtentPoint32A(dc, pszText, static_cast<int>(std::strlen(pszText)), &size);
        SelectObject(dc, old);
        DeleteDC(dc);
        return static_cast<int>(size.cx);
    };
    enum eSeen
    {
        kWhole, // every dot of the roomy control's text
        kCut    // fewer
    };
    const struct
    {
        const char* m_pszText;
        const char* m_pszClass;
        DWORD m_dwStyle;
        int m_nOver;   // dots of text beyond the room
        int m_nHeight; // of the control
        int m_nLines;  // drawn
        eSeen m_eSeen;
    } cases[] = {
        {kDigits, "Static", SS_LEFT, 7, 12, 1, kWhole},
        {kBrackets, "Static", SS_LEFT, 12, 12, 1, kWhole},
        {kBrackets, "Static", SS_CENTER, 3, 13, 1, kWhole},
        {kBrackets, "Static", SS_LEFTNOWORDWRAP, 10, 12, 1, kWhole},
        {kDigits, "Button", BS_AUTOCHECKBOX, 5, 14, 1, kWhole},
        {kBrackets, "Static", SS_LEFT, 40, 36, 2, kWhole}, // the second line has the room
        {kBrackets, "Static", SS_LEFT, 60, 12, 1, kCut},
        {kBrackets, "Static", SS_LEFTNOWORDWRAP, 60, 12, 1, kCut},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_pszClass) + " \"" + c.m_pszText + "\" over by " +
                     std::to_string(c.m_nOver));
        const bool bButton = std::strcmp(c.m_pszClass, "Button") == 0;
        const int nBox = bButton ? 17 : 0; // the check box and its gap
        const int nText = extentOf(c.m_pszText);
        auto make = [&](int nWidth)
        {
            HWND h = CreateWindowExA(0, c.m_pszClass, c.m_pszText, WS_CHILD | WS_VISIBLE | c.m_dwStyle, 10,
                                     10, nWidth, c.m_nHeight, hTop, nullptr, nullptr, nullptr);
            SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
            return h;
        };
        HWND hRoomy = make(nBox + nText + 40);
        PumpMessages();
        const COLORREF ink = GetSysColor(bButton ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
        const cWindowPicture roomy = ReadWindowPicture(hRoomy);
        const int nWhole = DotsWith(roomy, ink, RECT{nBox, 0, roomy.m_nWidth, roomy.m_nHeight});
        DestroyWindow(hRoomy);
        HWND hTight = make(nBox + nText - c.m_nOver);
        PumpMessages();
        const cWindowPicture tight = ReadWindowPicture(hTight);
        const RECT area{nBox, 0, tight.m_nWidth, tight.m_nHeight};
        EXPECT_EQ(RunsOf(RowsWith(tight, ink, area)), c.m_nLines);
        const int nDots = DotsWith(tight, ink, area);
        ASSERT_GT(nWhole, 0);
        // Glyphs brought closer may share a dot here and there.
        if (c.m_eSeen == kWhole)
            EXPECT_GE(nDots * 100, nWhole * 98) << nDots << " of " << nWhole;
        else
            EXPECT_LT(nDots * 100, nWhole * 95) << nDots << " of " << nWhole;
        DestroyWindow(hTight);
    }
    DeleteObject(hFont);
    CleanUpWindows();
}

TEST(Dialog, APushLikeCheckBoxThatIsNotAutomaticReportsItsClickAndShowsItsStateOnly)
{
    HWND hTop = MakeTopWindow(40, 40, 120, 60);
    HWND hBox =
        CreateWindowExA(0, "Button", "5", WS_CHILD | WS_VISIBLE | BS_CHECKBOX | BS_PUSHLIKE, 10, 10, 40, 20,
                        hTop, reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), nullptr, nullptr);
    ASSERT_NE(hBox, nullptr);
    PumpMessages();
    const COLORREF upCorner = PlatformTest_GetPixel(hBox, 0, 0);
    Recorder().m_Messages.clear();
    PlatformTest_Click(hBox, 20, 10, VK_LBUTTON);
    PumpMessages();
    int nClicks = 0;
    for (const cRecorded& r : Recorder().m_Messages)
        if (r.hWnd == hTop && r.uMsg == WM_COMMAND && LOWORD(r.wParam) == 7 && HIWORD(r.wParam) == BN_CLICKED)
            ++nClicks;
    EXPECT_EQ(nClicks, 1) << "the owner hears of the click";
    EXPECT_EQ(SendMessageA(hBox, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "the box does not tick itself";
    EXPECT_EQ(PlatformTest_GetPixel(hBox, 0, 0), upCorner) << "released after the click";
    // Only its owner ticks it, and a ticked box stays pressed.
    SendMessageA(hBox, BM_SETCHECK, BST_CHECKED, 0);
    PumpMessages();
    EXPECT_NE(PlatformTest_GetPixel(hBox, 0, 0), upCorner);
    SendMessageA(hBox, BM_SETCHECK, BST_UNCHECKED, 0);
    PumpMessages();
    EXPECT_EQ(PlatformTest_GetPixel(hBox, 0, 0), upCorner);
    CleanUpWindows();
}

} // namespace
