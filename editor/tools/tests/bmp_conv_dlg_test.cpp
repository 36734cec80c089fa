// The conversion tool's dialog, driven as a user drives it: drops of files and folders (capitals,
// duplicates, a path too long for the path buffers), the options stored as they change with the
// enabling they bring, "変換！！" over the list with its output names, an empty list, and the
// stage editor's command reaching the dialog through the opener table.
#include "editor/tools/bmp_conv_dlg.h"

#include "editor/palette/window_install.h"
#include "editor/shell/window_openers.h"
#include "editor/tools/tests/support/tools_fixture.h"
#include "project/edit_config.h"
#include "testsupport/byte_builder.h"
#include "testsupport/dialog_driver.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <testhost_window.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace dlgtest;

// A plain 8-bit bitmap of one pixel.
std::string ConvDlgBitmap()
{
    // Builds the file by hand: 14 bytes of file header, 40 of info header and 256 * 4 = 1024 of
    // colours put the pixels at 1078. Rows are padded to a multiple of four bytes, so the single
    // pixel takes 4 and the whole file is 1082 bytes.
    cBytes b;
    b.Text("BM").I32(1078 + 4).I32(0).I32(1078);
    b.I32(40).I32(1).I32(1).I16(1).I16(8).I32(0).I32(4).I32(0).I32(0).I32(0).I32(0);
    std::string s = b.Get();
    // A used-colour count of 0 in the header means a full table for 8 bits, so all 256 entries
    // must be present, here all black. The last four bytes are the row: one pixel of index 1 and
    // its padding.
    s.append(1024, '\0');
    s.append(4, '\x01');
    return s;
}

// Gives each test the same small tree and the same settings. The names matter: mixed-case endings,
// a text file that must not be listed, and a subfolder that a drop of its parent must not enter.
class BmpConvDlgTest : public toolstest::cToolsTest
{
protected:
    void SetUp() override
    {
        cToolsTest::SetUp();
        const std::string strBmp = ConvDlgBitmap();
        MakeFolder("pics");
        MakeFolder("pics/sub");
        MakeFolder("out");
        MakeFile("pics/a.bmp", strBmp);
        MakeFile("pics/B.BMP", strBmp);
        MakeFile("pics/notes.txt", "text");
        MakeFile("pics/sub/c.bmp", strBmp);
        MakeFile("d.bmp", strBmp);
        MakeFile("E.BMP", strBmp);
        // 120 + 1 + 120 = 241 characters of folder, and "/long.bmp" brings the path to 250. Each
        // name alone stays short enough for the file system, so only the joined path is too long.
        m_strLong = std::string(120, 'x') + "/" + std::string(120, 'y');
        MakeFolder(std::string(120, 'x'));
        MakeFolder(m_strLong);
        MakeFile(m_strLong + "/long.bmp", strBmp);
        // These are set before a test creates its dialog, which starts from them: transparency on,
        // line replacement and overwriting off, output into "out".
        g_EditConfig.m_nConvTrans = 1;
        g_EditConfig.m_nConvReplaceLine = 0;
        g_EditConfig.m_nConvOverwrite = 0;
        g_EditConfig.m_strConvOutput = "out";
    }

    // Paths dropped on the file list, as a file manager drops them.
    static void DropOnList(HWND hDlg, const std::vector<std::string>& vPaths)
    {
        // The pointers borrow the strings of vPaths, which outlive the drop call below.
        std::vector<const char*> v;
        for (const std::string& s : vPaths)
            v.push_back(s.c_str());
        RECT rc{};
        // GetWindowRect answers in screen coordinates, but the drop is given relative to the
        // dialog, hence the conversion. Four dots in from the corner lands inside the list.
        GetWindowRect(GetDlgItem(hDlg, IDC_CONV_FILES), &rc);
        POINT pt{rc.left + 4, rc.top + 4};
        ScreenToClient(hDlg, &pt);
        PlatformTest_DropFiles(hDlg, v.data(), static_cast<int>(v.size()), pt);
        // The drop arrives when the thread next retrieves messages: at once, not at a later step.
        RunLoop(nullptr);
    }

    // The listed paths, sorted (a folder's files come in the system's order), without the extra line.
    static std::vector<std::string> ListedPaths(HWND hDlg)
    {
        std::vector<std::string> v;
        // The last line is the extra one, so the loop stops before it. With nothing listed the
        // count is 1 and the result is empty.
        for (int i = 0; i + 1 < ListCount(hDlg, IDC_CONV_FILES); ++i)
            v.push_back(ListLine(hDlg, IDC_CONV_FILES, i));
        std::sort(v.begin(), v.end());
        return v;
    }

    // The long folder's path, relative like the others; a test appends the file name.
    std::string m_strLong;
};

// Each step checks what the one before did and ends with the one action that runs the dialog's
// messages (a drop or a click), since the next step may run while they are pumped.
TEST_F(BmpConvDlgTest, DropsAddBitmapsOnceAndConvertIntoTheOutputFolder)
{
    // The dialog object stays outside the steps so that they can read its members while it is
    // modal.
    cBmpConvDlg dlg(nullptr, nullptr);
    cDialogSteps()
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                EXPECT_EQ(ListCount(h, IDC_CONV_FILES), 1); // the extra line
                DropOnList(h, {"pics", "d.bmp", "E.BMP", m_strLong + "/long.bmp"});
            })
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                // Four paths dropped give three lines. The folder adds B.BMP despite its capitals,
                // but not notes.txt or sub/c.bmp; E.BMP dropped by itself and the long path are
                // left out. The sort is by bytes, so "B" comes before "a".
                EXPECT_EQ(ListedPaths(h),
                          (std::vector<std::string>{".\\d.bmp", ".\\pics\\B.BMP", ".\\pics\\a.bmp"}));
                // Both are listed already. "pics/a.bmp" is written with the other slash and
                // without ".\\", so duplicates must be found on the normalised path.
                DropOnList(h, {"d.bmp", "pics/a.bmp"});
            })
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                EXPECT_EQ(ListedPaths(h).size(), 3u);
                Click(h, IDC_CONV_RUN);
            })
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                // One box closes the whole run of three files, not one box a file.
                EXPECT_EQ(BoxTexts(), std::vector<std::string>{"変換完了"});
                // The guard turns a missing box into a failed check instead of an index beyond the
                // end.
                if (!Boxes().empty())
                {
                    EXPECT_EQ(Boxes()[0].m_strCaption, "変換完了！");
                }
                // The outputs keep only the file name: pics/a.bmp becomes out/a.bmp, without its
                // folder.
                EXPECT_TRUE(ExistsLinux("out/a.bmp"));
                EXPECT_TRUE(ExistsLinux("out/B.BMP"));
                EXPECT_TRUE(ExistsLinux("out/d.bmp"));
                EXPECT_FALSE(ExistsLinux("out/c.bmp"));
                EXPECT_EQ(dlg.m_bBusy, 0);
                Click(h, IDC_CONV_CLEAR);
            })
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                // Cleared, the button does nothing; filled again, it converts again.
                EXPECT_EQ(ListCount(h, IDC_CONV_FILES), 1);
                // Drops the first run's box, so the later checks count only what comes after it.
                Boxes().clear();
                Click(h, IDC_CONV_RUN);
            })
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                EXPECT_TRUE(Boxes().empty());
                DropOnList(h, {"pics/sub/c.bmp"});
            })
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                EXPECT_EQ(ListedPaths(h), std::vector<std::string>{".\\pics\\sub\\c.bmp"});
                Click(h, IDC_CONV_RUN);
            })
        .On(IDD_BMP_CONV,
            [&](HWND)
            {
                EXPECT_EQ(BoxTexts(), std::vector<std::string>{"変換完了"});
                EXPECT_TRUE(ExistsLinux("out/c.bmp"));
            })
        .End(IDD_BMP_CONV, 0)
        .Run([&] { dlg.DoModal(0); });
}

TEST_F(BmpConvDlgTest, OptionsAreStoredAsTheyChangeAndEnableTheirEdits)
{
    cBmpConvDlg dlg(nullptr, nullptr);
    cDialogSteps()
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                EXPECT_TRUE(Checked(h, IDC_CONV_TRANS));
                EXPECT_TRUE(Enabled(h, IDC_CONV_TRANS_COLOR));
                EXPECT_FALSE(Enabled(h, IDC_CONV_LINE_IN));
                EXPECT_FALSE(Enabled(h, IDC_CONV_LINE_OUT));
                EXPECT_TRUE(Enabled(h, IDC_CONV_OUTPUT));
                EXPECT_FALSE(Visible(h, 1075));
                // Typing is stored at once, so it can be checked in the same step; the click has
                // to wait for the next one.
                Type(h, IDC_CONV_TRANS_COLOR, "12");
                EXPECT_EQ(g_EditConfig.m_nConvTransColor, 12);
                Type(h, IDC_CONV_OUTPUT, "bmp\\done");
                EXPECT_EQ(g_EditConfig.m_strConvOutput, "bmp\\done");
                Click(h, IDC_CONV_TRANS);
            })
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                EXPECT_EQ(g_EditConfig.m_nConvTrans, 0);
                EXPECT_FALSE(Enabled(h, IDC_CONV_TRANS_COLOR));
                Click(h, IDC_CONV_LINE);
            })
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                EXPECT_EQ(g_EditConfig.m_nConvReplaceLine, 1);
                EXPECT_TRUE(Enabled(h, IDC_CONV_LINE_IN));
                EXPECT_TRUE(Enabled(h, IDC_CONV_LINE_OUT));
                Type(h, IDC_CONV_LINE_OUT, "11");
                EXPECT_EQ(g_EditConfig.m_nConvLineOut, 11);
                Click(h, IDC_CONV_OVERWRITE);
            })
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                EXPECT_EQ(g_EditConfig.m_nConvOverwrite, 1);
                // Overwriting needs no output folder, so its edit is disabled, while the browse
                // button stays usable.
                EXPECT_FALSE(Enabled(h, IDC_CONV_OUTPUT));
                EXPECT_TRUE(Enabled(h, IDC_CONV_BROWSE));
            })
        .End(IDD_BMP_CONV, 0)
        .Run([&] { dlg.DoModal(0); });
}

// "リストへ追加" takes several files at once; "参照" puts the chosen folder, made relative, into the
// edit and the settings.
TEST_F(BmpConvDlgTest, TheFileDialogAddsSeveralAndTheBrowserSetsTheOutput)
{
    // The tool's file dialog and folder browser start in these folders: the bare names typed below
    // resolve under bmp, and Enter alone accepts bmp/convert.
    MakeFolder("bmp");
    MakeFolder("bmp/convert");
    MakeFile("bmp/p.bmp", ConvDlgBitmap());
    MakeFile("bmp/q.bmp", ConvDlgBitmap());
    cBmpConvDlg dlg(nullptr, nullptr);
    cDialogSteps()
        .On(IDD_BMP_CONV, [&](HWND h) { Click(h, IDC_CONV_ADD); })
        .OnBox("bmpの選択",
               [](HWND)
               {
                   // Several names in one edit are each quoted and separated by spaces, as the
                   // common file dialog expects.
                   PlatformTest_CompositionResult("\"p.bmp\" \"q.bmp\"");
                   PlatformTest_TypeKey(VK_RETURN);
               })
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                EXPECT_EQ(ListedPaths(h), (std::vector<std::string>{".\\bmp\\p.bmp", ".\\bmp\\q.bmp"}));
                Click(h, IDC_CONV_BROWSE);
            })
        .OnBox("フォルダの参照", [](HWND) { PlatformTest_TypeKey(VK_RETURN); })
        .On(IDD_BMP_CONV,
            [&](HWND h)
            {
                EXPECT_EQ(g_EditConfig.m_strConvOutput, ".\\bmp\\convert");
                EXPECT_EQ(Text(h, IDC_CONV_OUTPUT), ".\\bmp\\convert");
            })
        .End(IDD_BMP_CONV, 0)
        .Run([&] { dlg.DoModal(0); });
}

TEST_F(BmpConvDlgTest, OverwritingReplacesTheListedFiles)
{
    // Set before the dialog opens; "out" remains the configured folder, which the last check shows
    // is not used.
    g_EditConfig.m_nConvOverwrite = 1;
    const std::string strBefore = ReadAll("d.bmp");
    cBmpConvDlg dlg(nullptr, nullptr);
    cDialogSteps()
        .On(IDD_BMP_CONV, [&](HWND h) { DropOnList(h, {"d.bmp"}); })
        .On(IDD_BMP_CONV, [&](HWND h) { Click(h, IDC_CONV_RUN); })
        .End(IDD_BMP_CONV, 0)
        .Run([&] { dlg.DoModal(0); });
    const std::string strAfter = ReadAll("d.bmp");
    // The input already has the output's layout, 1078 + 4 bytes, so only the contents may differ.
    ASSERT_EQ(strAfter.size(), strBefore.size());
    EXPECT_NE(strAfter, strBefore);
    EXPECT_FALSE(ExistsLinux("out/d.bmp"));
}

// Command 40061 reaches the tool once the editor's windows are installed; before, the shell keeps
// its fallback.
TEST_F(BmpConvDlgTest, TheStageEditorsCommandOpensTheTool)
{
    cPropSheet* pSlot = nullptr;
    EXPECT_FALSE(RunWindowOpener(IDM_TOOL_BMP_CONV, OPENER_COMMAND, nullptr, pSlot));
    InstallEditorWindows();
    // Set from inside the dialog, so it proves the window came up, beyond the opener's return
    // value.
    bool bShown = false;
    cDialogSteps()
        .On(IDD_BMP_CONV, [&](HWND) { bShown = true; })
        .End(IDD_BMP_CONV, 0)
        .Run([&] { EXPECT_TRUE(RunWindowOpener(IDM_TOOL_BMP_CONV, OPENER_COMMAND, nullptr, pSlot)); });
    // The opener table outlives the test, so it is emptied again for the tests that follow.
    ClearWindowOpeners();
    EXPECT_TRUE(bShown);
    EXPECT_EQ(cBmpConvDlg::s_pInstance, nullptr);
}

// Needs no fixture, since only the dialog template is examined.
TEST(BmpConvDlgTemplate, ItsControlsAreThereWithoutOverlapping)
{
    // The styles listed carry behaviour: LBS_NOTIFY lets the list report to the dialog,
    // UDS_SETBUDDYINT makes a spin write its number into its edit, and BS_AUTOCHECKBOX lets a
    // click toggle the box by itself.
    CheckTemplate(IDD_BMP_CONV, {{IDC_CONV_FILES, "ListBox", LBS_NOTIFY},
                                 {IDC_CONV_ADD, "Button", 0},
                                 {IDC_CONV_CLEAR, "Button", 0},
                                 {IDC_CONV_TRANS, "Button", BS_AUTOCHECKBOX},
                                 {IDC_CONV_TRANS_COLOR, "Edit", 0},
                                 {IDC_CONV_TRANS_SPIN, "msctls_updown32", UDS_SETBUDDYINT},
                                 {IDC_CONV_LINE, "Button", BS_AUTOCHECKBOX},
                                 {IDC_CONV_LINE_IN, "Edit", 0},
                                 {IDC_CONV_LINE_IN_SPIN, "msctls_updown32", UDS_SETBUDDYINT},
                                 {IDC_CONV_LINE_OUT, "Edit", 0},
                                 {IDC_CONV_LINE_OUT_SPIN, "msctls_updown32", UDS_SETBUDDYINT},
                                 {IDC_CONV_OVERWRITE, "Button", BS_AUTOCHECKBOX},
                                 {IDC_CONV_OUTPUT, "Edit", ES_AUTOHSCROLL},
                                 {IDC_CONV_BROWSE, "Button", 0},
                                 {IDC_CONV_RUN, "Button", BS_DEFPUSHBUTTON}});
}

} // namespace
