// The editor's open, save and folder dialogs on the null host, in a scratch folder, driven by keys
// and the input method from steps run inside the dialogs' modal loops.
#include "common/file_dialogs.h"

#include "testsupport/dialog_script.h"
#include "testsupport/temp_folder.h"

#include <commdlg.h>
#include <gtest/gtest.h>
#include <testhost_window.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

std::string Text(HWND h)
{
    // The buffer starts empty, so a window without text gives "". A text longer than MAX_PATH - 1
    // bytes comes back cut.
    char buf[MAX_PATH] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

std::string EditText()
{
    // Has to run from a step, while the dialog is up: only then is the active window the dialog
    // that owns the file name edit.
    return Text(GetDlgItem(GetActiveWindow(), edt1));
}

// Types with the input method, then presses Enter.
std::function<void()> Type(const char* text)
{
    // The lambda keeps the pointer, not a copy, so the text must outlive the step. Enter follows
    // as a step of its own in the lists below.
    return [text] { PlatformTest_CompositionResult(text); };
}

void Enter()
{
    PlatformTest_TypeKey(VK_RETURN);
}

void Escape()
{
    PlatformTest_TypeKey(VK_ESCAPE);
}

// The folder browser's status line: its static control that is not the title.
std::string BrowserStatus(const char* title)
{
    // Walks the dialog's direct children and takes the first static control whose text differs
    // from the title. Window class names ignore case, hence lstrcmpiA.
    for (HWND c = GetWindow(GetActiveWindow(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    {
        char cls[32] = "";
        GetClassNameA(c, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") == 0 && Text(c) != title)
            return Text(c);
    }
    return "(none)";
}

// A filter is a list of pairs, shown text then pattern, ended by an empty string. The literal's
// own closing null supplies that second null at the end.
const char kFilter[] = "StageFile ( *.vexa_779 )\0*.vexa_779\0";

class ChooseDialogsTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        for (const char8_t* name :
             {u8"a.vexa_779", u8"b.vexa_779", u8"ステージ.vexa_779", u8"sub/c.vexa_779"})
        {
            std::filesystem::create_directories((Folder() / name).parent_path());
            WriteBytes(reinterpret_cast<const char*>(name), "x");
        }
        // Expected paths are built from the current folder as the ANSI call spells it, so they
        // compare byte for byte with what the dialogs return.
        char buf[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, buf);
        m_Win = buf;
    }
    std::string Win(const char* rel) const { return m_Win + "\\" + rel; }
    std::string Cwd() const
    {
        char buf[MAX_PATH] = "";
        GetCurrentDirectoryA(MAX_PATH, buf);
        return buf;
    }

    std::string m_Win;
};

TEST_F(ChooseDialogsTest, OpenOneFileGivesItsFullPath)
{
    char path[MAX_PATH] = "old text";
    std::vector<std::string> list;
    std::string editAtStart = "?";
    int r;
    {
        // The edit is read in a step before the typing, else it would hold the typed name. The
        // typed path is relative, and the result must be absolute.
        cScript steps({[] {}, [&] { editAtStart = EditText(); }, Type("sub\\c.vexa_779"), Enter});
        r = ChooseOpenFiles(nullptr, path, sizeof path, nullptr, "開く", kFilter, "vexa_779", false, &list);
    }
    EXPECT_EQ(editAtStart, ""); // the buffer was emptied first
    ASSERT_EQ(r, 1);
    EXPECT_EQ(std::string(path), Win("sub\\c.vexa_779"));
    EXPECT_EQ(list, (std::vector<std::string>{Win("sub\\c.vexa_779")}));
    EXPECT_EQ(Cwd(), m_Win); // the current folder is left as it is
}

TEST_F(ChooseDialogsTest, OpenSeveralFilesGivesFolderAndNameForEach)
{
    // In the multiple mode the buffer has to hold the whole selection, so it is far larger than
    // MAX_PATH. Its size is passed in bytes.
    std::vector<char> path(260000);
    std::vector<std::string> list;
    int r;
    {
        cScript steps({[] {}, Type("\"a.vexa_779\" \"ステージ.vexa_779\""), Enter});
        r = ChooseOpenFiles(nullptr, path.data(), static_cast<DWORD>(path.size()), nullptr, "bmpの選択",
                            kFilter, "vexa_779", true, &list);
    }
    ASSERT_EQ(r, 1);
    EXPECT_EQ(list, (std::vector<std::string>{m_Win + "\\a.vexa_779", m_Win + "\\ステージ.vexa_779"}));

    // A single choice in the multiple mode is one path; a cancel gives 0 and adds nothing.
    list.clear();
    {
        // The name is typed without its extension; the default extension completes "b" to
        // "b.vexa_779".
        cScript steps({[] {}, Type("b"), Enter});
        r = ChooseOpenFiles(nullptr, path.data(), static_cast<DWORD>(path.size()), nullptr, "bmpの選択",
                            kFilter, "vexa_779", true, &list);
    }
    ASSERT_EQ(r, 1);
    EXPECT_EQ(list, (std::vector<std::string>{Win("b.vexa_779")}));
    {
        cScript steps({[] {}, Escape});
        r = ChooseOpenFiles(nullptr, path.data(), static_cast<DWORD>(path.size()), nullptr, "bmpの選択",
                            kFilter, "vexa_779", true, &list);
    }
    EXPECT_EQ(r, 0);
    // The list was not cleared before the cancelled call, so the one entry is b.vexa_779 from the
    // call before.
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(ChooseDialogsTest, SaveKeepsTheProposedNameOnlyWhenAsked)
{
    struct cCase
    {
        bool bKeep;
        const char* typed; // after what the edit starts with
        const char* expectedEdit;
        const char* expected;
    };
    // In the first case nothing is typed, so Enter accepts the proposed name. In the second the
    // edit starts empty although path held a name, and "new" gains the default extension.
    const cCase cases[] = {
        {true, "", "新しいステージ.vexa_779", "新しいステージ.vexa_779"},
        {false, "new", "", "new.vexa_779"}, // a new file, though the dialog is told the file must exist
    };
    for (const cCase& c : cases)
    {
        char path[MAX_PATH] = "新しいステージ.vexa_779";
        std::string edit = "?";
        int r;
        {
            cScript steps({[] {}, [&] { edit = EditText(); }, Type(c.typed), Enter});
            r = ChooseSaveFile(nullptr, path, nullptr, "名前を付けて保存", kFilter, "vexa_779", c.bKeep);
        }
        EXPECT_EQ(edit, c.expectedEdit);
        ASSERT_EQ(r, 1);
        EXPECT_EQ(std::string(path), Win(c.expected));
    }
    char path[MAX_PATH] = "x";
    // This script lives to the end of the test, as no other script follows it.
    cScript steps({[] {}, Escape});
    EXPECT_EQ(ChooseSaveFile(nullptr, path, nullptr, "保存", kFilter, "vexa_779", false), 0);
}

TEST_F(ChooseDialogsTest, FolderStartsAtTheInitialFolderMadeAbsolute)
{
    char out[MAX_PATH] = "old";
    std::string status;
    int r;
    {
        // The initial folder is relative and ends in a backslash; both the status line and the
        // result show it absolute and without that backslash.
        cScript steps({[] {}, [&] { status = BrowserStatus("出力先のパス指定"); }, Enter});
        r = ChooseFolder(nullptr, out, "sub\\", "出力先のパス指定");
    }
    EXPECT_EQ(status, Win("sub"));
    ASSERT_EQ(r, 1);
    EXPECT_EQ(std::string(out), Win("sub"));

    cScript steps({[] {}, Escape});
    EXPECT_EQ(ChooseFolder(nullptr, out, "sub\\", "出力先のパス指定"), 0);
    // A successful call has just left a path in the buffer, so the empty string shows that a
    // cancel clears it. A caller cannot count on its old value surviving.
    EXPECT_STREQ(out, "");
}

} // namespace
