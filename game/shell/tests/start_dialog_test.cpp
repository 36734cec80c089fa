// The start dialog and "user_data\Boot.dat" on the null host: what start-up asks and stores, the
// boot record's file, the dialog's texts, place and buttons.
#include "game/shell/boot_record.h"
#include "game/shell/start_dialog.h"

#include "support/dialog_fixture.h"
#include "testsupport/byte_builder.h"

#include <gtest/gtest.h>
#include <testhost_window.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Drives the real start dialog through scripted steps and compares three results: the return value
// of RunStartDialog, the Direct3D setting it leaves and the bytes of Boot.dat. A script is built
// before each run, because its steps look at and click the dialog while the call is still running;
// the instance is gone once it returns. What a step sees is copied into locals and checked
// afterwards. The tests share the global settings and boot record, so SetUp puts both in a known
// state.
class StartDialog : public cGameDialogTest
{
protected:
    void SetUp() override
    {
        // Has to run first: the base saves the settings and the title here and its TearDown puts
        // them back, so values changed earlier would be saved as the originals.
        cGameDialogTest::SetUp();
        // 2 is the setting that lets the dialog open; with 0 or 1 start-up goes on without it.
        g_IniSettings.m_nDirect3D = 2;
        g_IniSettings.m_nEnglish = 0;
        g_SystemData.m_strTitle = "テストゲーム";
        // The base fixture does not restore the boot record, so a mode or skip flag left by one
        // test would otherwise reach the next.
        g_BootRecord.SetDefault();
    }

    // Five 32-bit values, 20 bytes in all: version 779, member count 2, the mode (1 Direct3D, 0
    // DirectDraw), the skip flag and a string count of 0.
    static std::string BootFile(int nMode, int nSkip)
    {
        return cBytes().I32(779).I32(2).I32(nMode).I32(nSkip).I32(0);
    }
    // Looked up anew on each call, so a step built before the dialog exists still finds it when it
    // runs; null while no dialog is open.
    static HWND Dlg() { return cStartDlg::s_pInstance ? cStartDlg::s_pInstance->m_hWnd : nullptr; }

    // What the dialog showed when it opened.
    struct cShown
    {
        // -1 is not a state a check box reports here, so a step that did not run cannot pass for
        // an unchecked button (0).
        int bDirect3D = -1, bDirectDraw = -1, bSkip = -1;
        std::string strCaption;
    };
    // The step keeps a reference, so the cShown has to outlive the script; the tests declare it
    // first.
    std::function<void()> Look(cShown& shown)
    {
        return [&shown]
        {
            shown.bDirect3D = Checked(Dlg(), IDC_START_D3D);
            shown.bDirectDraw = Checked(Dlg(), IDC_START_DDRAW);
            shown.bSkip = Checked(Dlg(), IDC_START_SKIP);
            shown.strCaption = WindowText(Dlg());
        };
    }
    // The id is captured by value and the click is posted, not sent, so it takes effect when the
    // dialog's message loop gets to it.
    static std::function<void()> Click(int nId)
    {
        return [nId] { ClickItem(Dlg(), nId); };
    }
};

TEST_F(StartDialog, WithoutBootDatDirect3DIsOfferedAndStartWritesTheWholeRecord)
{
    cShown shown;
    cScript script({Look(shown), Click(IDC_START_GO)});
    EXPECT_EQ(RunStartDialog(m_hMain), 1);
    EXPECT_EQ(shown.bDirect3D, 1);
    EXPECT_EQ(shown.bDirectDraw, 0);
    EXPECT_EQ(shown.bSkip, 0);
    EXPECT_EQ(shown.strCaption, "テストゲーム") << "the game title is the caption";
    EXPECT_EQ(ReadBytes("user_data/Boot.dat"), BootFile(1, 0));
    EXPECT_EQ(g_IniSettings.m_nDirect3D, 1);
    EXPECT_EQ(cStartDlg::s_pInstance, nullptr) << "the dialog is gone after the run";
}

TEST_F(StartDialog, DirectDrawWithTheTickIsStoredAndTheNextStartAsksNothing)
{
    {
        cScript script({Click(IDC_START_DDRAW), Click(IDC_START_SKIP), Click(IDC_START_GO)});
        EXPECT_EQ(RunStartDialog(m_hMain), 1);
    }
    EXPECT_EQ(ReadBytes("user_data/Boot.dat"), BootFile(0, 1));
    EXPECT_EQ(g_IniSettings.m_nDirect3D, 0);

    // The next start: the same record, no dialog, DirectDraw.
    g_IniSettings.m_nDirect3D = 2;
    bool bOpened = false;
    {
        // If the dialog did open, the Cancel step would end it, so the test would fail on the
        // result 0 instead of waiting for input.
        cScript probe({[&] { bOpened = Dlg() != nullptr; }, Click(IDC_START_CANCEL)});
        EXPECT_EQ(RunStartDialog(m_hMain), 1);
    }
    EXPECT_FALSE(bOpened);
    EXPECT_EQ(g_IniSettings.m_nDirect3D, 0);
    EXPECT_EQ(g_BootRecord.m_bSkipDialog, 1);
}

TEST_F(StartDialog, ASettingBelowTwoNeitherAsksNorTouchesBootDat)
{
    for (int nSetting : {0, 1})
    {
        // The file holds the opposite mode, so obeying it would show: with setting 0 it says 1,
        // and the setting must still be 0 after the run.
        WriteBytes("user_data/Boot.dat", BootFile(1 - nSetting, 0));
        // 7 is in neither the file nor the defaults, so loading or resetting the record would
        // change it.
        g_BootRecord.m_nMode = 7;
        g_IniSettings.m_nDirect3D = nSetting;
        bool bOpened = false;
        {
            cScript probe({[&] { bOpened = Dlg() != nullptr; }, Click(IDC_START_GO)});
            EXPECT_EQ(RunStartDialog(m_hMain), 1);
        }
        EXPECT_FALSE(bOpened) << nSetting;
        EXPECT_EQ(g_IniSettings.m_nDirect3D, nSetting);
        EXPECT_EQ(g_BootRecord.m_nMode, 7) << "the record is not read";
        EXPECT_EQ(ReadBytes("user_data/Boot.dat"), BootFile(1 - nSetting, 0));
    }
}

TEST_F(StartDialog, AStoredModeOutsideTheButtonsChecksNoneAndRunsDirectDraw)
{
    WriteBytes("user_data/Boot.dat", BootFile(5, 0));
    cShown shown;
    cScript script({Look(shown), Click(IDC_START_GO)});
    EXPECT_EQ(RunStartDialog(m_hMain), 1);
    EXPECT_EQ(shown.bDirect3D, 0);
    EXPECT_EQ(shown.bDirectDraw, 0);
    EXPECT_EQ(ReadBytes("user_data/Boot.dat"), BootFile(5, 0)) << "no choice writes the stored mode back";
    // The setting is not a copy of the mode: 5 is stored, yet the setting becomes 0.
    EXPECT_EQ(g_IniSettings.m_nDirect3D, 0);
}

TEST_F(StartDialog, CancelAndTheFrameCloseEndStartUpAndWriteNothingWhileEscapeIsIgnored)
{
    struct
    {
        const char* pszName;
        std::function<void()> close;
    } cases[] = {
        {"Cancel", Click(IDC_START_CANCEL)},
        {"close from the frame", [] { PlatformTest_CloseFromFrame(Dlg()); }},
        {"Alt+F4", [] { SendMessageA(Dlg(), WM_CLOSE, 0, 0); }},
    };
    for (const auto& c : cases)
    {
        g_IniSettings.m_nDirect3D = 2;
        bool bOpenAfterEscape = false;
        // DirectDraw is chosen first so that there is a change to lose. Escape is tried both as a
        // key and as the IDCANCEL command a dialog normally receives for it, and the window is
        // checked before the case's own way of closing.
        cScript script({Click(IDC_START_DDRAW), [] { PlatformTest_TypeKey(VK_ESCAPE); },
                        [] { SendMessageA(Dlg(), WM_COMMAND, IDCANCEL, 0); },
                        [&] { bOpenAfterEscape = Dlg() && IsWindow(Dlg()); }, c.close});
        EXPECT_EQ(RunStartDialog(m_hMain), 0) << c.pszName;
        EXPECT_TRUE(bOpenAfterEscape) << c.pszName << ": Escape does not end the dialog";
        EXPECT_FALSE(Exists("user_data/Boot.dat")) << c.pszName;
        EXPECT_EQ(g_IniSettings.m_nDirect3D, 2) << c.pszName << ": the setting stays for nothing to use";
    }
}

TEST_F(StartDialog, EnglishReplacesFiveTextsAndKeepsTheTitle)
{
    struct cTexts
    {
        std::string strCaption, strGroup, strGo, strCancel, strNote, strSkip, strD3D;
    };
    // Opens a new dialog for each language and reads the texts while it is open. Ending with
    // Cancel writes no Boot.dat, so one pass cannot affect the next.
    auto run = [&](int nEnglish)
    {
        g_IniSettings.m_nDirect3D = 2;
        g_IniSettings.m_nEnglish = nEnglish;
        cTexts t;
        cScript script({[&]
                        {
                            t.strCaption = WindowText(Dlg());
                            t.strGroup = ItemText(Dlg(), IDC_START_GROUP);
                            t.strGo = ItemText(Dlg(), IDC_START_GO);
                            t.strCancel = ItemText(Dlg(), IDC_START_CANCEL);
                            t.strNote = ItemText(Dlg(), IDC_START_NOTE);
                            t.strSkip = ItemText(Dlg(), IDC_START_SKIP);
                            t.strD3D = ItemText(Dlg(), IDC_START_D3D);
                        },
                        Click(IDC_START_CANCEL)});
        EXPECT_EQ(RunStartDialog(m_hMain), 0);
        return t;
    };
    const cTexts japanese = run(0);
    EXPECT_EQ(japanese.strGroup, "描画モード");
    EXPECT_EQ(japanese.strGo, "ゲーム開始");
    EXPECT_EQ(japanese.strCancel, "ゲーム中止");
    EXPECT_EQ(japanese.strNote, "詳細な設定は環境設定ファイル「System.ini」で行って下さい。");
    EXPECT_EQ(japanese.strSkip, "次回からこのダイアログを表示しない");

    const cTexts english = run(1);
    EXPECT_EQ(english.strCaption, "テストゲーム");
    EXPECT_EQ(english.strGroup, "Drawing mode");
    EXPECT_EQ(english.strGo, "Start");
    EXPECT_EQ(english.strCancel, "Cancel");
    EXPECT_EQ(english.strNote, "Configure the detail settings at \"System.ini\".");
    EXPECT_EQ(english.strSkip, "Do not ask this dialog again");
    EXPECT_EQ(english.strD3D, "Direct3D");

    g_SystemData.m_strTitle.clear();
    EXPECT_EQ(run(1).strCaption, "") << "an unset title gives an empty caption";
}

TEST_F(StartDialog, ItOpensBelowRightOfTheMainWindowWithTheMouseOverStart)
{
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // One place where the dialog fits, one that pushes it past the right and bottom edges, and one
    // that puts it left of and above the screen: -300 + 133 = -167 and -200 + 104 = -96, both
    // moved to 0.
    struct
    {
        int x, y;
    } mains[] = {{100, 50}, {work.right - 50, work.bottom - 50}, {-300, -200}};
    for (const auto& m : mains)
    {
        MoveMain(m.x, m.y);
        RECT rc{};
        RECT rcStart{};
        POINT cursor{};
        cScript script({[&]
                        {
                            GetWindowRect(Dlg(), &rc);
                            GetWindowRect(GetDlgItem(Dlg(), IDC_START_GO), &rcStart);
                            GetCursorPos(&cursor);
                        },
                        Click(IDC_START_CANCEL)});
        EXPECT_EQ(RunStartDialog(m_hMain), 0);
        const int nWidth = rc.right - rc.left, nHeight = rc.bottom - rc.top;
        const int xWanted = m.x + 133, yWanted = m.y + 104;
        // Past the right edge the dialog is set flush with it: a main window at right - 50 asks
        // for right + 83 and gets right - nWidth.
        int xExpected = xWanted < 0 ? 0 : xWanted + nWidth >= work.right ? work.right - nWidth : xWanted;
        int yExpected = yWanted < 0 ? 0 : yWanted + nHeight >= work.bottom ? work.bottom - nHeight : yWanted;
        EXPECT_EQ(rc.left, xExpected) << m.x;
        EXPECT_EQ(rc.top, yExpected) << m.y;
        // The mouse is placed from the corner asked for, before the work area moved the dialog.
        EXPECT_EQ(cursor.x, static_cast<int>(xWanted + 181.9)) << m.x;
        // The fraction is cut off, not rounded: for the main window at y 50, 154 + 198.9 = 352.9
        // gives 352.
        EXPECT_EQ(cursor.y, static_cast<int>(yWanted + 198.9)) << m.y;
        // Only here does the dialog stay where it was asked for, so only here must the cursor lie
        // on the button. At -300 the dialog moves to x 0 while the cursor stays at 14.
        if (m.x == 100)
        {
            EXPECT_EQ(rc.left, 233);
            EXPECT_EQ(rc.top, 154);
            EXPECT_TRUE(cursor.x > rcStart.left && cursor.x < rcStart.right && cursor.y > rcStart.top &&
                        cursor.y < rcStart.bottom)
                << "over the Start button";
        }
    }
}

TEST_F(StartDialog, ABootDatThatIsNotWholeKeepsTheDefaults)
{
    // Where these files hold a mode it is 0, unlike the default 1, so a value kept from a rejected
    // file would show. The member count must be exactly 2 and the string count present and 0.
    struct
    {
        const char* pszName;
        std::string strBytes;
    } files[] = {
        {"empty", ""},
        {"version only", cBytes().I32(779)},
        {"cut in the second member", cBytes().I32(779).I32(2).I32(0).I16(1)},
        {"no string count", cBytes().I32(779).I32(2).I32(0).I32(1)},
        {"one member", cBytes().I32(779).I32(1).I32(0).I32(0)},
        {"three members", cBytes().I32(779).I32(3).I32(0).I32(1).I32(1).I32(0)},
        {"a string", cBytes().I32(779).I32(2).I32(0).I32(1).I32(1).Str("x")},
    };
    for (const auto& f : files)
    {
        WriteBytes("user_data/Boot.dat", f.strBytes);
        cBootRecord loaded;
        // The file is written with a forward slash and loaded with a backslash; both name the same
        // file.
        EXPECT_EQ(LoadBootRecord(&loaded, "user_data\\Boot.dat"), 0) << f.pszName;
        EXPECT_EQ(loaded.m_nMode, 1) << f.pszName;
        EXPECT_EQ(loaded.m_bSkipDialog, 0) << f.pszName;
    }

    // Whole, the record's values are taken as they are, any value.
    WriteBytes("user_data/Boot.dat", BootFile(-3, 1));
    cBootRecord loaded;
    EXPECT_EQ(LoadBootRecord(&loaded, "user_data\\Boot.dat"), 1);
    // Loading checks the layout, not the range, so code that uses the mode has to cope with values
    // other than 0 and 1.
    EXPECT_EQ(loaded.m_nMode, -3);
    EXPECT_EQ(loaded.m_bSkipDialog, 1);

    // Through start-up, a damaged file that says "skip" is not obeyed: the dialog asks with the
    // defaults.
    WriteBytes("user_data/Boot.dat", cBytes().I32(779).I32(2).I32(0).I32(1));
    cShown shown;
    cScript script({Look(shown), Click(IDC_START_GO)});
    EXPECT_EQ(RunStartDialog(m_hMain), 1);
    EXPECT_EQ(shown.bDirect3D, 1);
    EXPECT_EQ(shown.bSkip, 0);
    // Start replaces the damaged 16 bytes, which lack the string count, with a whole 20-byte
    // record of the defaults.
    EXPECT_EQ(ReadBytes("user_data/Boot.dat"), BootFile(1, 0));
}

} // namespace
