// The game's window behind its modal dialogs: the ranking's name entry, the stage and replay file
// dialogs and the replay save dialog leave the last frame shown under either drawing implementation,
// while they are open and after they have closed, until the next frame.
#include "common/main_window.h"
#include "game/draw/tests/support/draw_fixture.h"
#include "game/shell/game_main.h"
#include "game/shell/game_window.h"
#include "game/shell/ini_settings.h"
#include "game/shell/name_entry_dialog.h"

#include "testsupport/dialog_script.h"
#include "testsupport/window_picture.h"

#include <testhost_window.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{

constexpr DWORD kGameStyle =
    WS_POPUP | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kGround = 0x204060, kMark = 0xC08020;

class DialogBackdrop : public ::testing::TestWithParam<drawtest::cMode>
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories("user_data/quib");
        std::filesystem::create_directories("data/vexa");
        // The game's window class: its background brush is what an erase would show.
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &GameWndThunk;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        wc.lpszClassName = "MgDialogBackdrop";
        RegisterClassExA(&wc);
        // The client area at the screen's corner, where a windowed DirectDraw frame is taken from.
        RECT rc{0, 0, 640, 480};
        AdjustWindowRectEx(&rc, kGameStyle, FALSE, 0);
        m_hWnd = CreateWindowExA(0, "MgDialogBackdrop", "", kGameStyle | WS_VISIBLE, rc.left, rc.top,
                                 rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        SetActiveWindow(m_hWnd);
        SetMainWindow(m_hWnd);
        m_SavedIni = g_IniSettings;
        g_IniSettings.m_nWindowMode = 1;
        g_IniSettings.m_nEnglish = 0;
        const drawtest::cMode& mode = GetParam();
        ASSERT_EQ(1, DDInit(mode.m_bDirect3D ? 1 : 0, m_hWnd, 640, 480, mode.m_nBpp, 1, mode.m_nWindowMode, 1,
                            60, 1, m_Env.m_Table, m_Env.m_Descs, drawtest::cDrawEnvironment::kSlots));
        g_bInitDone = 1;
        PumpMessages();
    }
    void TearDown() override
    {
        g_bInitDone = 0;
        DDRelease();
        SetMainWindow(nullptr);
        DestroyWindow(m_hWnd);
        PumpMessages(); // the window's end posts the quit that the UI loop would end with
        g_IniSettings = m_SavedIni;
    }

    // A frame of the game: one colour and a mark at a place, presented (opaque colours, which
    // Direct3D's fills blend).
    static void DrawFrame(int x)
    {
        ASSERT_EQ(DDFillRectColor(&g_BackBufferSD, 0, 0, 640, 480, 0xFF000000 | kGround), 0);
        ASSERT_EQ(DDFillRectColor(&g_BackBufferSD, x, 200, 40, 30, 0xFF000000 | kMark), 0);
        g_GameMain.Present();
    }

    drawtest::cDrawEnvironment m_Env; // the scratch folder as the current folder, the logs
    HWND m_hWnd = nullptr;
    cIniSettings m_SavedIni{};
};

TEST_P(DialogBackdrop, TheLastFrameStaysBehindEveryDialogUntilTheNext)
{
    struct cCase
    {
        const char* m_pszName;
        UINT m_uRequest;
        std::function<void()> m_Answer;
    };
    const std::function<void()> escape = [] { PlatformTest_TypeKey(VK_ESCAPE); };
    const cCase cases[] = {
        {"name entry", WM_GAME_NAME_ENTRY,
         []
         {
             if (g_pNameEntryDlg)
                 PostMessageA(GetDlgItem(g_pNameEntryDlg->m_hWnd, IDC_NAME_OK), BM_CLICK, 0, 0);
         }},
        {"stage file", WM_GAME_LOAD_STAGE, escape},
        {"replay file", WM_GAME_LOAD_REPLAY, escape},
        {"replay save", WM_GAME_SAVE_REPLAY, escape},
    };
    int x = 0;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        DrawFrame(x += 60);
        PumpMessages();
        const cWindowPicture before = ReadShownPicture(m_hWnd);
        ASSERT_EQ(before.m_nWidth, 640);
        ASSERT_EQ(before.m_nHeight, 480);
        ASSERT_EQ(before.At(0, 0), kGround) << "the frame is shown";
        ASSERT_EQ(before.At(x + 10, 210), kMark);
        cWindowPicture during;
        HWND hDialog = nullptr;
        {
            cScript script({[] {},
                            [&]
                            {
                                hDialog = GetActiveWindow();
                                during = ReadShownPicture(m_hWnd);
                            },
                            c.m_Answer});
            SendMessageA(m_hWnd, c.m_uRequest, 0, 0);
        }
        EXPECT_NE(hDialog, m_hWnd) << "a dialog was open";
        EXPECT_TRUE(during.m_vPixels == before.m_vPixels) << "while the dialog is open";
        PumpMessages();
        EXPECT_TRUE(ReadShownPicture(m_hWnd).m_vPixels == before.m_vPixels) << "once it has closed";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DialogBackdrop,
                         ::testing::Values(drawtest::cMode{"Direct3D", true, 32, 1},
                                           drawtest::cMode{"DirectDraw", false, 32, 1}),
                         drawtest::ModeName);

} // namespace
