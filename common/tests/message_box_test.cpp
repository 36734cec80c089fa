// The message boxes of both programs: their captions, texts, buttons and answers, the debug box that
// shows only while the error log is on, the out-of-memory box that closes the program, and the
// full-screen route that the drawing layer installs.
#include "common/logs.h"
#include "common/main_window.h"
#include "common/message_box.h"

#include "testsupport/dialog_script.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

std::string BoxText(HWND h)
{
    char buf[2048] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

// What a box showed, read from inside its modal loop, and the button pressed to end it.
struct cSeen
{
    std::string caption;
    std::string text;
    bool bHasNo = false;
};

// Reads the box that is up and ends it with the given answer.
std::function<void()> ReadAndAnswer(cSeen& seen, int nAnswer)
{
    return [&seen, nAnswer]
    {
        HWND hBox = GetActiveWindow();
        seen.caption = BoxText(hBox);
        seen.text = BoxText(GetDlgItem(hBox, 0xFFFF));
        seen.bHasNo = GetDlgItem(hBox, IDNO) != nullptr;
        EndDialog(hBox, nAnswer);
    };
}

TEST(MessageBoxes, ErrorBoxesAreCaptionedAndFormatted)
{
    cSeen seen;
    {
        cScript script({[] {}, ReadAndAnswer(seen, IDOK)});
        ErrorBox("ステージ %d の %s", 3, "読み込みに失敗");
    }
    EXPECT_EQ(seen.caption, "エラー");
    EXPECT_EQ(seen.text, "ステージ 3 の 読み込みに失敗");
    EXPECT_FALSE(seen.bHasNo);

    // A text past the 1024-byte buffer is cut at 1023 bytes, never inside a double-byte character:
    // one ASCII byte, then double-byte characters, ends on a whole character at byte 1023.
    std::string longText = "a";
    for (int i = 0; i < 600; ++i)
        longText += "表";
    {
        cScript script({[] {}, ReadAndAnswer(seen, IDOK)});
        ErrorBox("%s", longText.c_str());
    }
    EXPECT_EQ(seen.text.size(), 1023u);
    EXPECT_EQ(seen.text, longText.substr(0, 1023));
}

TEST(MessageBoxes, TheDebugBoxShowsOnlyWhileTheErrorLogIsOn)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mg_message_box_test";
    std::filesystem::create_directories(dir);
    const std::string log = (dir / "EC_Test.txt").string();

    SetErrorLog(false, log.c_str());
    cSeen seen;
    {
        cScript script({[] {}, ReadAndAnswer(seen, IDOK)});
        EXPECT_EQ(DebugBox("%s", "見えない"), 0);
    }
    EXPECT_EQ(seen.caption, "") << "no box while the error log is off";

    SetErrorLog(true, log.c_str());
    {
        cScript script({[] {}, ReadAndAnswer(seen, IDOK)});
        DebugBox("値 %d", 7);
    }
    SetErrorLog(false, log.c_str());
    EXPECT_EQ(seen.caption, "エラー");
    EXPECT_EQ(seen.text, "値 7");
    std::error_code error;
    std::filesystem::remove_all(dir, error);
}

TEST(MessageBoxes, QuitQuestionAnswersYesOrNo)
{
    for (int nAnswer : {IDYES, IDNO})
    {
        cSeen seen;
        bool bYes = false;
        {
            cScript script({[] {}, ReadAndAnswer(seen, nAnswer)});
            bYes = ConfirmQuit(nullptr);
        }
        EXPECT_EQ(bYes, nAnswer == IDYES);
        EXPECT_EQ(seen.caption, "終了確認");
        EXPECT_TRUE(seen.bHasNo);
    }
}

TEST(MessageBoxes, OutOfMemoryTellsTheUserThenClosesTheMainWindow)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MessageBoxTestMain";
    RegisterClassA(&wc);
    HWND hMain = CreateWindowExA(0, "MessageBoxTestMain", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(hMain, nullptr);
    SetMainWindow(hMain);
    cSeen seen;
    {
        cScript script({[] {}, ReadAndAnswer(seen, IDOK)});
        EXPECT_NE(OutOfMemory(), 0);
    }
    EXPECT_EQ(seen.text, "メモリが不足しています！");
    MSG msg;
    bool bClose = false;
    while (PeekMessageA(&msg, hMain, 0, 0, PM_REMOVE))
        bClose = bClose || msg.message == WM_CLOSE;
    EXPECT_TRUE(bClose) << "WM_CLOSE was posted to the main window";
    SetMainWindow(nullptr);
    DestroyWindow(hMain);
}

// While the drawing layer runs full screen its own route shows the box and gives the answer; when it
// is not full screen, or the route is removed, the ordinary box shows.
int g_nRouted = 0;
std::string g_RoutedText;
bool g_bFullScreen = false;

TEST(MessageBoxes, FullScreenBoxesGoThroughTheDrawingLayersRoute)
{
    static const cFullScreenBoxRoute route{[] { return g_bFullScreen; },
                                           [](const char* lpText, const char* lpCaption, UINT) -> int
                                           {
                                               ++g_nRouted;
                                               g_RoutedText = std::string(lpCaption) + ":" + lpText;
                                               return 1;
                                           }};
    SetFullScreenBoxRoute(&route);
    g_bFullScreen = true;
    EXPECT_EQ(ErrorMessage("全画面"), 1);
    EXPECT_EQ(g_nRouted, 1);
    EXPECT_EQ(g_RoutedText, "エラー:全画面");

    g_bFullScreen = false;
    cSeen seen;
    {
        cScript script({[] {}, ReadAndAnswer(seen, IDOK)});
        ErrorMessage("窓");
    }
    EXPECT_EQ(g_nRouted, 1);
    EXPECT_EQ(seen.text, "窓");
    SetFullScreenBoxRoute(nullptr);
}

} // namespace
