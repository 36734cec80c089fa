// The open, save and folder dialogs, dropped files and the shell's file operation on the null host,
// in a temporary folder holding a file with a code page 932 name. The dialogs are driven by keys,
// clicks and the input method as a user gives them, from steps run inside their modal loops.
#include <commdlg.h>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>
#include <testhost_window.h>
#include <windows.h>

#include "support/window_fixture.h"
#include "testsupport/temp_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Linux names are built from u8 literals, which stay UTF-8; other literals are code page 932.
std::string U8(const char8_t* text)
{
    // The cast changes only the pointer type, so the UTF-8 bytes pass through untouched into the
    // std::string that the file helpers take.
    return reinterpret_cast<const char*>(text);
}

using cSteps = std::vector<std::function<void()>>;

// The steps run inside the modal loop, so the active window is the dialog, or the message box on
// top of it while one is up. Text, Item and Answer all act on whichever is in front at that
// moment.
HWND Dlg()
{
    return GetActiveWindow();
}

// The id is looked up in the window active now. While a message box is up, that is the box and not
// the file dialog behind it, so steps must close the box before using the dialog's controls.
HWND Item(int id)
{
    return GetDlgItem(Dlg(), id);
}

std::string Text(HWND h)
{
    // Starting from an empty string makes a window without text, or a failed call, read as "".
    // Longer texts are cut to 1023 bytes.
    char buf[1024] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

std::vector<std::string> ListTexts(HWND list)
{
    std::vector<std::string> out;
    // On an error the count is LB_ERR, which is negative, so the loop below does not run and the
    // result is empty.
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
    {
        char buf[MAX_PATH] = "";
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        out.push_back(buf);
    }
    return out;
}

// Clicks (or double-clicks) the entry of a list box with that text.
void ClickEntry(HWND list, const std::string& text, bool bDouble = false)
{
    // Starting at -1 searches from the top of the list. The match is on the whole entry but
    // ignores case, so the brackets around folder names and the leading spaces of a tree entry
    // must be part of the text.
    const LRESULT i = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(text.c_str()));
    // A fatal assertion leaves only this helper. The calling step ends normally and the script
    // goes on with its next step.
    ASSERT_GE(i, 0) << text;
    RECT rc;
    // The rectangle is in the list's client coordinates, which is also what the click takes, so no
    // conversion is needed.
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
    const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
    PlatformTest_Click(list, x, y, VK_LBUTTON);
    if (bDouble)
        PlatformTest_Click(list, x, y, VK_LBUTTON);
}

void ClickButton(HWND button)
{
    // A client rectangle starts at 0,0, so half of right and bottom is the centre of the button.
    RECT rc;
    GetClientRect(button, &rc);
    PlatformTest_Click(button, rc.right / 2, rc.bottom / 2, VK_LBUTTON);
}

// The first child of the window with that class (and text, when given).
HWND Child(HWND parent, const char* cls, const char* text = nullptr, HWND after = nullptr)
{
    // Passing the previous hit as "after" continues the search behind it, which is how a second
    // control of the same class is found.
    HWND c = after ? GetWindow(after, GW_HWNDNEXT) : GetWindow(parent, GW_CHILD);
    for (; c; c = GetWindow(c, GW_HWNDNEXT))
    {
        char name[64] = "";
        GetClassNameA(c, name, sizeof name);
        // Window class names do not depend on case, hence the case-blind compare. The text must
        // match exactly, including the "&" of a button's access key.
        if (lstrcmpiA(name, cls) == 0 && (!text || Text(c) == text))
            return c;
    }
    return nullptr;
}

// Answers the message box that is up by clicking its button.
void Answer(const char* button)
{
    // The label is the button's raw text, so callers pass it with its access key, for example
    // ending in "(&Y)".
    HWND b = Child(Dlg(), "Button", button);
    ASSERT_NE(b, nullptr) << button;
    ClickButton(b);
}

// Types a name into the focus window as the input method gives it (any characters, CP932).
void TypeText(const char* text)
{
    PlatformTest_CompositionResult(text);
}

void ClearAndType(const char* text)
{
    // Selecting 0 to -1 marks the whole text, so the one Delete key empties the edit control
    // before the new text goes in. The focus must already be on an edit control.
    SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
    PlatformTest_TypeKey(VK_DELETE);
    TypeText(text);
}

// A temporary folder as the current folder, with files named in UTF-8 on the Linux side.
class cFilesTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // the code below would take some other current folder as the test folder.
        if (HasFatalFailure())
            return;
        char buf[MAX_PATH];
        // This relies on the base SetUp having made the temporary folder current. The path is
        // taken once, so Win() keeps giving paths below the test folder even after a dialog has
        // changed the current folder.
        ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, buf), 0u);
        m_Win = buf;
    }
    // Paths below the folder in UTF-8, whatever the current folder.
    void MakeFile(const std::string& utf8Path, const std::string& content = "x")
    {
        cTempFolderTest::MakeFile(utf8Path, content);
    }
    bool Exists(const std::string& utf8Path) const { return ExistsLinux(utf8Path); }
    std::string Read(const std::string& utf8Path) const { return ReadAll(utf8Path); }
    // The Windows form of a path below the folder (CP932, "\" separated).
    std::string Win(const std::string& rel) const { return rel.empty() ? m_Win : m_Win + "\\" + rel; }
    // Asked anew on each call, unlike m_Win, so comparing the two shows whether a dialog moved the
    // current folder.
    std::string Cwd() const
    {
        char buf[MAX_PATH] = "";
        GetCurrentDirectoryA(MAX_PATH, buf);
        return buf;
    }

    std::string m_Win; // Windows
};

// ---- The open and save dialogs ----------------------------------------------------------------------

const char kFilter[] = "ステージ (*.vexa)\0*.VEXA\0テキスト\0*.txt; *.md\0すべて\0*.*\0";

class FileDialogTest : public cFilesTest
{
protected:
    // Sets up a plain open dialog that tests then adjust through m_Ofn. The structure and m_File
    // keep their values between calls in one test, so a second Open starts from the first one's
    // result unless the test resets it.
    void SetUp() override
    {
        cFilesTest::SetUp();
        // The names serve the listing tests: "Readme.TXT" differs in case from the pattern
        // "*.txt", ".hidden.vexa" matches the first filter but must not be shown, and the nested
        // folders give something to move through.
        MakeFile(U8(u8"ステージ.vexa"));
        MakeFile("other.txt");
        MakeFile("Readme.TXT");
        MakeFile("notes.md");
        MakeFile(".hidden.vexa");
        MakeFile("sub/inner.vexa");
        MakeFile("sub/deeper/x.vexa");
        // An empty string in the file buffer means that no name is proposed. The members have no
        // initializers of their own, so they must be cleared here.
        std::memset(m_File, 0, sizeof m_File);
        std::memset(m_Title, 0, sizeof m_Title);
        // Zeroing leaves the initial folder, default extension and hook null. The tests that need
        // them set them, and the call with a missing hook depends on the null.
        std::memset(&m_Ofn, 0, sizeof m_Ofn);
        m_Ofn.lStructSize = sizeof m_Ofn;
        m_Ofn.lpstrFilter = kFilter;
        // The index counts from 1, so this selects the first pair of kFilter, the "*.VEXA"
        // pattern.
        m_Ofn.nFilterIndex = 1;
        m_Ofn.lpstrFile = m_File;
        m_Ofn.nMaxFile = sizeof m_File;
        m_Ofn.lpstrFileTitle = m_Title;
        m_Ofn.nMaxFileTitle = sizeof m_Title;
        m_Ofn.lpstrTitle = "ステージを開く";
        // OFN_NOCHANGEDIR, OFN_PATHMUSTEXIST and OFN_OVERWRITEPROMPT are left out on purpose of
        // the default case; tests add them to m_Ofn.Flags where they matter.
        m_Ofn.Flags = OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    }
    BOOL Open(cSteps steps)
    {
        // The call below blocks in its modal loop until the dialog closes, so the script must
        // exist before it and live through it. The steps have to end the dialog themselves, by
        // choosing a file or cancelling.
        cScript script(std::move(steps), 100);
        return GetOpenFileNameA(&m_Ofn);
    }
    BOOL Save(cSteps steps)
    {
        cScript script(std::move(steps), 100);
        return GetSaveFileNameA(&m_Ofn);
    }
    // Works only while the file dialog is the active window, because Item looks there.
    std::vector<std::string> Listed() { return ListTexts(Item(lst1)); }

    char m_File[2048];
    char m_Title[MAX_PATH];
    OPENFILENAMEA m_Ofn;
};

TEST_F(FileDialogTest, ChoosesTheCp932NamedFileByTyping)
{
    std::string caption;
    const BOOL ok = Open({
        [] {},
        [&]
        {
            caption = Text(Dlg());
            EXPECT_EQ(GetFocus(), Item(edt1));
            TypeText("ステージ.vexa");
        },
        [] { PlatformTest_TypeKey(VK_RETURN); },
    });
    ASSERT_TRUE(ok) << CommDlgExtendedError();
    EXPECT_EQ(caption, "ステージを開く");
    const std::string expected = Win("ステージ.vexa");
    EXPECT_EQ(std::string(m_File), expected);
    // The offset counts bytes to the file name: the folder's length plus one for the backslash.
    EXPECT_EQ(m_Ofn.nFileOffset, m_Win.size() + 1);
    // The offset points behind the dot. "vexa" is 4 bytes long, so it begins 4 bytes before the
    // end of the path.
    EXPECT_EQ(m_Ofn.nFileExtension, expected.size() - 4);
    EXPECT_STREQ(m_Title, "ステージ.vexa");
    EXPECT_EQ(m_Ofn.nFilterIndex, 1u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogTest, ListsFoldersFirstAndTheFilesOfTheChosenFilter)
{
    // Three snapshots of the list are taken while the dialog is open and compared after it closes:
    // under the first filter, under the second, and under a typed pattern.
    std::vector<std::string> byVexa, byText, byTyped;
    const BOOL ok = Open({
        [] {},
        [&] { byVexa = Listed(); },
        [] { SetFocus(Item(cmb1)); },
        [] { PlatformTest_TypeKey(VK_DOWN); }, // the second filter
        [&] { byText = Listed(); },
        [] { SetFocus(Item(edt1)); },
        [] { TypeText("*.md"); },
        [] { PlatformTest_TypeKey(VK_RETURN); }, // a typed pattern filters and keeps the dialog
        [&] { byTyped = Listed(); },
        [] { ClearAndType("notes.md"); },
        [] { PlatformTest_TypeKey(VK_RETURN); },
    });
    // The filter's patterns match without regard to case; Linux's hidden files are not shown.
    EXPECT_EQ(byVexa, (std::vector<std::string>{"[..]", "[sub]", "ステージ.vexa"}));
    // Names sort without regard to case: "Readme.TXT" comes after "other.txt", where a plain byte
    // order would put the capital R first.
    EXPECT_EQ(byText, (std::vector<std::string>{"[..]", "[sub]", "notes.md", "other.txt", "Readme.TXT"}));
    // The typed pattern narrows the files only. The folders stay in the list, so the user can
    // still move around.
    EXPECT_EQ(byTyped, (std::vector<std::string>{"[..]", "[sub]", "notes.md"}));
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::string(m_File), Win("notes.md"));
    // The typed pattern did not change the choice in the filter box, so the second filter chosen
    // there is reported back.
    EXPECT_EQ(m_Ofn.nFilterIndex, 2u);
}

TEST_F(FileDialogTest, ChoosesByClickingTheList)
{
    std::string edit;
    const BOOL ok = Open({
        [] {},
        [] { ClickEntry(Item(lst1), "ステージ.vexa"); },
        [&] { edit = Text(Item(edt1)); },
        [] { ClickButton(Item(IDOK)); },
    });
    // A single click only copies the name to the edit control; the dialog closes with the OK
    // button in the next step.
    EXPECT_EQ(edit, "ステージ.vexa");
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::string(m_File), Win("ステージ.vexa"));
}

TEST_F(FileDialogTest, OpensFoldersByDoubleClickAndEnterThenChoosesAFile)
{
    std::vector<std::string> inSub, backUp;
    std::string folderCombo;
    const BOOL ok = Open({
        [] {},
        [] { ClickEntry(Item(lst1), "[sub]", true); },
        [&]
        {
            inSub = Listed();
            folderCombo = Text(Item(cmb2));
        },
        [] { ClickEntry(Item(lst1), "[..]"); },
        [] { PlatformTest_TypeKey(VK_RETURN); }, // Enter in the list opens the folder
        [&] { backUp = Listed(); },
        [] { ClickEntry(Item(lst1), "[sub]", true); },
        [] { ClickEntry(Item(lst1), "inner.vexa", true); },
    });
    EXPECT_EQ(inSub, (std::vector<std::string>{"[..]", "[deeper]", "inner.vexa"}));
    // The folder box indents its entries by depth. The first character that is not a space must
    // sit 3 from the end, so the text is spaces followed by just the three letters of "sub".
    EXPECT_EQ(folderCombo.find_first_not_of(' '), folderCombo.size() - 3) << folderCombo;
    EXPECT_EQ(backUp, (std::vector<std::string>{"[..]", "[sub]", "ステージ.vexa"}));
    ASSERT_TRUE(ok);
    // The name is given relative to the folder the dialog had moved into, so the result contains
    // "sub" although only "inner.vexa" was clicked.
    EXPECT_EQ(std::string(m_File), Win("sub\\inner.vexa"));
    // Without OFN_NOCHANGEDIR the chosen file's folder becomes the current folder.
    EXPECT_EQ(Cwd(), Win("sub"));
}

// The second byte of this character equals a backslash. A path split byte by byte would break
// inside the name, both when "[..]" cuts off the last folder and when the typed path, bytes 95 5C
// 5C 61 and so on, is divided into folder and file.
TEST_F(FileDialogTest, AFolderWhoseNameEndsInTheBackslashByteOpensAndCloses)
{
    MakeFile(U8(u8"表/a.vexa")); // "表" is 95 5C
    std::vector<std::string> inside, backUp;
    const BOOL ok = Open({
        [] {},
        [] { ClickEntry(Item(lst1), "[表]", true); },
        [&] { inside = Listed(); },
        [] { ClickEntry(Item(lst1), "[..]", true); },
        [&] { backUp = Listed(); },
        [] { SetFocus(Item(edt1)); },
        [] { TypeText("表\\a.vexa"); },
        [] { PlatformTest_TypeKey(VK_RETURN); },
    });
    EXPECT_EQ(inside, (std::vector<std::string>{"[..]", "a.vexa"}));
    EXPECT_EQ(backUp, (std::vector<std::string>{"[..]", "[sub]", "[表]", "ステージ.vexa"}));
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::string(m_File), Win("表\\a.vexa"));
}

TEST_F(FileDialogTest, TypedFolderOpensAndTheCurrentFolderStaysWithNoChangeDir)
{
    m_Ofn.Flags |= OFN_NOCHANGEDIR;
    std::vector<std::string> listed, inSub;
    // A value the edit control would not hold by itself, so finding "" later proves that the step
    // ran and that opening the folder cleared the typed text.
    std::string edit = "?";
    const BOOL ok = Open({
        [] {},
        [] { TypeText("sub\\deeper"); },
        [] { PlatformTest_TypeKey(VK_RETURN); },
        [&]
        {
            listed = Listed();
            edit = Text(Item(edt1));
        },
        [] { SetFocus(Item(cmb2)); },
        [] { PlatformTest_TypeKey(VK_UP); }, // the folder combo box's entry one level up
        [&] { inSub = Listed(); },
        [] { SetFocus(Item(edt1)); },
        [] { TypeText("deeper\\x.vexa"); },
        [] { PlatformTest_TypeKey(VK_RETURN); },
    });
    EXPECT_EQ(listed, (std::vector<std::string>{"[..]", "x.vexa"}));
    // Moving up one entry in the folder box leads from "deeper" to "sub", so the list shows
    // "deeper" as a subfolder again.
    EXPECT_EQ(inSub, (std::vector<std::string>{"[..]", "[deeper]", "inner.vexa"}));
    EXPECT_EQ(edit, "");
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::string(m_File), Win("sub\\deeper\\x.vexa"));
    // The dialog moved through two folders and chose a file in one of them, yet with
    // OFN_NOCHANGEDIR the process is still where it began.
    EXPECT_EQ(Cwd(), m_Win);
}

TEST_F(FileDialogTest, MultipleChoiceGivesTheFolderAndEachName)
{
    MakeFile("a.vexa");
    MakeFile("b.vexa");
    // With this flag, Control held down over the second click adds to the selection instead of
    // replacing it. The key must be released again before the OK button is clicked.
    m_Ofn.Flags |= OFN_ALLOWMULTISELECT;
    std::string edit;
    const BOOL ok = Open({
        [] {},
        [] { ClickEntry(Item(lst1), "a.vexa"); },
        [] { PlatformTest_Key(VK_CONTROL, TRUE, ""); },
        [] { ClickEntry(Item(lst1), "ステージ.vexa"); },
        [] { PlatformTest_Key(VK_CONTROL, FALSE, ""); },
        [&] { edit = Text(Item(edt1)); },
        [] { ClickButton(Item(IDOK)); },
    });
    // With more than one file selected, each name is put in quotes, so that names with spaces can
    // be told apart.
    EXPECT_EQ(edit, "\"a.vexa\" \"ステージ.vexa\"");
    ASSERT_TRUE(ok);
    // The result is the folder, then each name, each ended by a zero byte, and one more zero byte
    // at the end. The single characters are appended because a literal with a zero byte in it
    // would stop there.
    const std::string expected = m_Win + '\0' + "a.vexa" + '\0' + "ステージ.vexa" + '\0' + '\0';
    // The explicit length makes the compare include the zero bytes; reading m_File as a C string
    // would give only the folder.
    EXPECT_EQ(std::string(m_File, expected.size()), expected);
    // The same number as for a single path, but here the byte before the first name is a zero byte
    // and not a backslash.
    EXPECT_EQ(m_Ofn.nFileOffset, m_Win.size() + 1);

    // One name typed in a multiple-choice dialog is a single full path; typed quoted names work too.
    for (const char* typed : {"b.vexa", "\"b.vexa\" \"a.vexa\""})
    {
        // Filling the buffer with non-zero bytes means the terminators compared below must have
        // been written by the call. The zero in the first byte then keeps the fill from being read
        // as a proposed name.
        std::memset(m_File, 'z', sizeof m_File);
        m_File[0] = '\0';
        ASSERT_TRUE(Open({[] {}, [typed] { TypeText(typed); }, [] { PlatformTest_TypeKey(VK_RETURN); }}));
        // A quoted entry marks the case with two names and the list form of the result. The
        // unquoted one gives the full path with its usual single terminator.
        const std::string want =
            typed[0] == '"' ? m_Win + '\0' + "b.vexa" + '\0' + "a.vexa" + '\0' + '\0' : Win("b.vexa") + '\0';
        EXPECT_EQ(std::string(m_File, want.size()), want) << typed;
    }
}

TEST_F(FileDialogTest, AMissingFileIsRefusedAndTheDialogStays)
{
    std::string boxCaption, boxText;
    bool bBackInDialog = false;
    const BOOL ok = Open({
        [] {},
        [] { TypeText("missing.vexa"); },
        [] { PlatformTest_TypeKey(VK_RETURN); },
        [&]
        {
            boxCaption = Text(Dlg());
            // 0xFFFF is the id of the static control that holds a message box's text.
            boxText = Text(GetDlgItem(Dlg(), 0xFFFF));
        },
        [] { PlatformTest_TypeKey(VK_RETURN); }, // closes the message box
        [&] { bBackInDialog = Text(Dlg()) == "ステージを開く" && GetFocus() == Item(edt1); },
        [] { TypeText("ステージ.vexa"); }, // the old text is selected, so this replaces it
        [] { PlatformTest_TypeKey(VK_RETURN); },
    });
    EXPECT_EQ(boxCaption, "ステージを開く");
    EXPECT_NE(boxText.find("missing.vexa"), std::string::npos) << boxText;
    EXPECT_TRUE(bBackInDialog);
    ASSERT_TRUE(ok);
    // The refusal left the dialog usable: the second name was accepted by the same call.
    EXPECT_EQ(std::string(m_File), Win("ステージ.vexa"));

    // Without the flag the name comes back as typed; with a missing folder it is still refused.
    m_Ofn.Flags &= ~OFN_FILEMUSTEXIST;
    // m_File still holds the path from the first call, so it is proposed again; the typed text
    // replaces it.
    ASSERT_TRUE(Open({[] {}, [] { TypeText("new.vexa"); }, [] { PlatformTest_TypeKey(VK_RETURN); }}));
    EXPECT_EQ(std::string(m_File), Win("new.vexa"));
    // This flag checks only the folder part. "nowhere" does not exist, so the name is refused
    // although the file itself need not exist.
    m_Ofn.Flags |= OFN_PATHMUSTEXIST;
    bool bRefused = false;
    // The result is false because of the last step: Enter closes the message box, then Escape
    // cancels the dialog that stayed open.
    EXPECT_FALSE(Open({
        [] {},
        [] { TypeText("nowhere\\new.vexa"); },
        [] { PlatformTest_TypeKey(VK_RETURN); },
        [&] { bRefused = Text(Dlg()) == "ステージを開く" && GetDlgItem(Dlg(), 0xFFFF) != nullptr; },
        [] { PlatformTest_TypeKey(VK_RETURN); },
        [] { PlatformTest_TypeKey(VK_ESCAPE); },
    }));
    EXPECT_TRUE(bRefused);
}

TEST_F(FileDialogTest, SavingOverAnExistingFileAsksFirst)
{
    // With OFN_NOCHANGEDIR the loop's calls leave the current folder alone, so each case starts
    // from the same place.
    m_Ofn.Flags |= OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR;
    struct cCase
    {
        const char* name;
        const char* answer; // null: no question expected
        bool bChosen;
    };
    const cCase cases[] = {
        {"ステージ.vexa", "はい(&Y)", true},
        {"ステージ.vexa", "いいえ(&N)", false},
        {"brand new.vexa", nullptr, true}, // a new name is taken though OFN_FILEMUSTEXIST is set
    };
    for (const cCase& c : cases)
    {
        // Clears the previous case's result, which would otherwise be proposed as the name.
        m_File[0] = '\0';
        std::string question;
        // The steps hold c and question by reference. Both live until the end of the loop body,
        // which is after Save has returned.
        cSteps steps{[] {}, [&] { TypeText(c.name); }, [] { PlatformTest_TypeKey(VK_RETURN); }};
        if (c.answer)
        {
            steps.push_back([&] { question = Text(GetDlgItem(Dlg(), 0xFFFF)); });
            steps.push_back([&] { Answer(c.answer); });
            // After No the file dialog is open again, and this Escape makes the call return FALSE.
            // After Yes the dialog is already gone.
            steps.push_back([] { PlatformTest_TypeKey(VK_ESCAPE); }); // leaves the dialog if it stayed
        }
        const BOOL ok = Save(steps);
        EXPECT_EQ(ok != FALSE, c.bChosen) << c.name;
        if (c.answer)
        {
            // The question is recognised by the Japanese word for overwriting in its text.
            EXPECT_NE(question.find("上書き"), std::string::npos) << question;
        }
        if (c.bChosen)
        {
            EXPECT_EQ(std::string(m_File), Win(c.name));
        }
    }
}

TEST_F(FileDialogTest, DefaultExtensionIsAppendedToANameWithoutOne)
{
    // Given without the dot, which the dialog adds itself.
    m_Ofn.lpstrDefExt = "vexa";
    struct cCase
    {
        bool bSave;
        const char* typed;
        const char* expected;
    };
    // An extension that was typed is kept even if it differs from the default. For opening, the
    // default is added before the check that the file exists, since neither typed name exists
    // without it. The case in "sub" stays last: OFN_NOCHANGEDIR is not set, so it moves the
    // current folder and a later case would start there.
    const cCase cases[] = {
        {true, "newstage", "newstage.vexa"},
        {true, "newstage.txt", "newstage.txt"},
        {false, "ステージ", "ステージ.vexa"},
        {false, "sub\\inner", "sub\\inner.vexa"},
    };
    for (const cCase& c : cases)
    {
        m_File[0] = '\0';
        cSteps steps{[] {}, [&] { TypeText(c.typed); }, [] { PlatformTest_TypeKey(VK_RETURN); }};
        const BOOL ok = c.bSave ? Save(steps) : Open(steps);
        ASSERT_TRUE(ok) << c.typed;
        EXPECT_EQ(std::string(m_File), Win(c.expected)) << c.typed;
    }
}

TEST_F(FileDialogTest, StartsInTheProposedNamesFolderOrTheInitialFolder)
{
    std::vector<std::string> listed;
    std::string edit;
    // A relative initial folder is taken from the current folder.
    m_Ofn.lpstrInitialDir = "sub";
    ASSERT_TRUE(Open({[] {}, [&] { listed = Listed(); }, [] { TypeText("inner.vexa"); },
                      [] { PlatformTest_TypeKey(VK_RETURN); }}));
    EXPECT_EQ(listed, (std::vector<std::string>{"[..]", "[deeper]", "inner.vexa"}));
    EXPECT_EQ(std::string(m_File), Win("sub\\inner.vexa"));

    // The first call made "sub" the current folder. Without going back, the relative path below
    // would be looked for inside "sub".
    std::filesystem::current_path(m_Root);
    // lpstrInitialDir is still "sub" here, yet the dialog opens in "sub\deeper": the folder of a
    // proposed name goes before the initial folder.
    std::strcpy(m_File, "sub\\deeper\\x.vexa");
    ASSERT_TRUE(Open({[] {}, [&] { edit = Text(Item(edt1)); }, [] { PlatformTest_TypeKey(VK_RETURN); }}));
    // The proposed path is divided: its folder is opened and only the file name stays in the edit
    // control.
    EXPECT_EQ(edit, "x.vexa");
    EXPECT_EQ(std::string(m_File), Win("sub\\deeper\\x.vexa"));
}

TEST_F(FileDialogTest, AResultThatDoesNotFitFailsWithTheSizeNeeded)
{
    // Too small whatever the temporary folder is called: the name alone takes 8 bytes for its four
    // double-byte characters and 5 for ".vexa", 13 in all.
    char small[12];
    std::memset(small, 0, sizeof small);
    m_Ofn.lpstrFile = small;
    m_Ofn.nMaxFile = sizeof small;
    EXPECT_FALSE(Open({[] {}, [] { TypeText("ステージ.vexa"); }, [] { PlatformTest_TypeKey(VK_RETURN); }}));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // On this error the start of the buffer holds no text but the needed size as a 16-bit number,
    // so it is copied out rather than read as a string.
    WORD needed;
    std::memcpy(&needed, small, sizeof needed);
    // The size covers the full path and its terminating zero byte.
    EXPECT_EQ(needed, Win("ステージ.vexa").size() + 1);
}

TEST_F(FileDialogTest, CancelAndBadCallsReturnFalse)
{
    std::strcpy(m_File, "kept");
    EXPECT_FALSE(Open({[] {}, [] { PlatformTest_TypeKey(VK_ESCAPE); }}));
    // Zero tells a cancelled dialog from a failed call; the FALSE result is the same for both.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // The proposed name comes back unchanged after a cancel.
    EXPECT_STREQ(m_File, "kept");
    EXPECT_FALSE(Open({[] {}, [] { ClickButton(Item(IDCANCEL)); }}));
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    // The bad calls work on a copy, so m_Ofn stays usable. They run without a script, since they
    // must fail before a dialog appears.
    OPENFILENAMEA bad = m_Ofn;
    bad.lStructSize = 40;
    EXPECT_FALSE(GetOpenFileNameA(&bad));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
    // Taking a fresh copy restores the right structure size, so that only the missing hook can
    // cause the next error.
    bad = m_Ofn;
    // lpfnHook is still null from SetUp, which makes this flag alone an error.
    bad.Flags |= OFN_ENABLEHOOK;
    EXPECT_FALSE(GetSaveFileNameA(&bad));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_NOHOOK));
}

struct cHookSeen
{
    HWND hWnd = nullptr;
    LPARAM lParam = 0;
};
cHookSeen g_Hook;

// The hook is a plain function without a context of its own, so it leaves what it saw in g_Hook.
// Only WM_INITDIALOG is kept; later messages must not overwrite it.
UINT_PTR CALLBACK RecordHook(HWND hWnd, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
        g_Hook = cHookSeen{hWnd, lParam};
    // Zero leaves each message to the dialog's default handling.
    return 0;
}

TEST_F(FileDialogTest, HookIsAChildDialogOfTheFileDialog)
{
    m_Ofn.Flags |= OFN_ENABLEHOOK;
    m_Ofn.lpfnHook = &RecordHook;
    // The record is global and may hold an earlier run's values, so it is cleared before the
    // dialog opens.
    g_Hook = cHookSeen{};
    HWND parentOfHook = nullptr, dialog = nullptr;
    EXPECT_FALSE(Open({[] {},
                       [&]
                       {
                           // Both handles are taken while the dialog is open, because its windows
                           // no longer exist once Open returns.
                           dialog = Dlg();
                           parentOfHook = GetParent(g_Hook.hWnd);
                       },
                       [] { PlatformTest_TypeKey(VK_ESCAPE); }}));
    // The hook is handed the caller's own structure, so the address must be that of m_Ofn and not
    // of a copy.
    EXPECT_EQ(g_Hook.lParam, reinterpret_cast<LPARAM>(&m_Ofn));
    EXPECT_EQ(parentOfHook, dialog);
}

// ---- The folder browser ------------------------------------------------------------------------------

struct cBrowse
{
    // The path to select when the browser opens; when empty, the browser keeps its own starting
    // folder.
    std::string preselect;
    std::vector<std::string> seen; // "init" and the paths of BFFM_SELCHANGED
};

int CALLBACK BrowseCallback(HWND hWnd, UINT msg, LPARAM lParam, LPARAM lpData)
{
    // lpData is the lParam of the BROWSEINFOA, which the fixture points at its m_State.
    auto* b = reinterpret_cast<cBrowse*>(lpData);
    if (msg == BFFM_INITIALIZED)
    {
        b->seen.push_back("init");
        // The TRUE in this message says that its lParam is a path string and not an item list. The
        // selection it makes is reported back through BFFM_SELCHANGED like a click.
        if (!b->preselect.empty())
            SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(b->preselect.c_str()));
    }
    else if (msg == BFFM_SELCHANGED)
    {
        // An item without a path, such as the computer, is recorded as "", because the conversion
        // clears the buffer when it fails.
        char path[MAX_PATH] = "?";
        SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
        b->seen.push_back(path);
        // Sends the path back as the status text, which is what BrowserStatus reads. A status that
        // matches therefore shows that the callback ran for the current selection.
        SendMessageA(hWnd, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
    }
    return 0;
}

// The browser's folder list, and its status line: the static control that is not the title.
HWND BrowserList()
{
    return Child(Dlg(), "ListBox");
}

std::string BrowserStatus()
{
    HWND status = Child(Dlg(), "Static");
    // The title and the status line are both "Static" controls, so the text decides. If the first
    // one found is the title, the search goes on behind it.
    if (Text(status) == "出力先のパス指定")
        status = Child(Dlg(), "Static", nullptr, status);
    return Text(status);
}

class FolderBrowserTest : public cFilesTest
{
protected:
    // The tree gives one folder with two subfolders and one with only a file in it, which lets the
    // tests tell an opened branch from a folder that has nothing to open.
    void SetUp() override
    {
        cFilesTest::SetUp();
        MakeFile("sub/deeper/x.vexa");
        MakeFile("sub/other/y.vexa");
        MakeFile(U8(u8"ステージ/a.vexa"));
        std::memset(&m_Bi, 0, sizeof m_Bi);
        m_Bi.lpszTitle = "出力先のパス指定";
        m_Bi.ulFlags = BIF_RETURNONLYFSDIRS;
        m_Bi.lpfn = &BrowseCallback;
        // The browser passes this pointer to the callback with each message, so m_State must
        // outlive the call; as a member of the fixture it does.
        m_Bi.lParam = reinterpret_cast<LPARAM>(&m_State);
        // Receives only the chosen folder's own name, "deeper" for example, while the path comes
        // from the returned item list.
        m_Bi.pszDisplayName = m_Name;
    }
    // The chosen path, or "null" when the browser gave nothing.
    std::string Browse(cSteps steps)
    {
        cScript script(std::move(steps), 100);
        PIDLIST_ABSOLUTE pidl = SHBrowseForFolderA(&m_Bi);
        // A null list is how the browser reports a cancel.
        if (!pidl)
            return "null";
        char path[MAX_PATH] = "?";
        const BOOL ok = SHGetPathFromIDListA(pidl, path);
        // The returned list belongs to the caller and must be freed, also when it could not be
        // turned into a path.
        CoTaskMemFree(pidl);
        return ok ? path : "no path";
    }

    cBrowse m_State;
    char m_Name[MAX_PATH] = "";
    BROWSEINFOA m_Bi;
};

TEST_F(FolderBrowserTest, CallbackPreselectsAndFollowsTheSelectionWithTheStatusText)
{
    m_State.preselect = "sub"; // relative: from the current folder
    std::string statusAtStart, statusAfterClick;
    std::vector<std::string> listed;
    const std::string chosen = Browse({
        [] {},
        [&]
        {
            statusAtStart = BrowserStatus();
            listed = ListTexts(BrowserList());
        },
        [] { ClickEntry(BrowserList(), std::string(2 * 5, ' ') + "deeper"); },
        [&] { statusAfterClick = BrowserStatus(); },
        [] { ClickButton(GetDlgItem(Dlg(), IDOK)); },
    });
    // The status already shows the preselected folder before any click, because the selection made
    // by the callback is reported too.
    EXPECT_EQ(statusAtStart, Win("sub"));
    // The tree's open branch: the computer, the drive, the folders down to "sub", its subfolders.
    ASSERT_GE(listed.size(), 4u);
    EXPECT_EQ(listed[0], "コンピューター");
    EXPECT_EQ(listed[1], "  C:\\");
    // Each level is indented by two spaces. The computer is level 0, the drive 1, and the
    // temporary folder, two folders below the drive, 3; "sub" is therefore level 4 and its
    // subfolders level 5.
    EXPECT_EQ(listed[listed.size() - 3], std::string(2 * 4, ' ') + "sub");
    EXPECT_EQ(listed[listed.size() - 1], std::string(2 * 5, ' ') + "other");
    EXPECT_EQ(statusAfterClick, Win("sub\\deeper"));
    EXPECT_EQ(chosen, Win("sub\\deeper"));
    EXPECT_STREQ(m_Name, "deeper");
    // One report for each change: first the folder the callback selected, then the clicked one.
    EXPECT_EQ(m_State.seen, (std::vector<std::string>{"init", Win("sub"), Win("sub\\deeper")}));
}

TEST_F(FolderBrowserTest, DoubleClickOpensAFolderAndCancelGivesNothing)
{
    std::vector<std::string> listed;
    // Starts as true so that the false expected below must come from the step.
    bool bOkAtComputer = true;
    const std::string chosen = Browse({
        [] {},
        [] { ClickEntry(BrowserList(), std::string(2 * 4, ' ') + "ステージ", true); },
        [&] { listed = ListTexts(BrowserList()); },
        [] { ClickEntry(BrowserList(), "コンピューター"); },
        [&] { bOkAtComputer = IsWindowEnabled(GetDlgItem(Dlg(), IDOK)) != FALSE; },
        [] { PlatformTest_TypeKey(VK_ESCAPE); },
    });
    EXPECT_EQ(chosen, "null");
    ASSERT_FALSE(listed.empty());
    // The opened folder holds only a file, so no subfolder follows it and it remains the last
    // entry.
    EXPECT_EQ(listed.back(), std::string(2 * 4, ' ') + "ステージ");
    // With BIF_RETURNONLYFSDIRS the computer cannot be chosen, since it is not a folder on disk.
    EXPECT_FALSE(bOkAtComputer);
    // Started at the current folder and reported it, then the double-clicked folder and the
    // computer, which has no path.
    EXPECT_EQ(m_State.seen, (std::vector<std::string>{"init", m_Win, Win("ステージ"), ""}));
}

TEST(ItemIdListTest, PathOfAnythingButAFolderListIsRefused)
{
    char path[MAX_PATH] = "old";
    EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
    // A refused call clears the buffer, so the old text cannot be mistaken for a path.
    EXPECT_STREQ(path, "");
    const unsigned char damaged[] = {5, 0, 'a', 'b', 'c', 0, 0}; // no zero byte inside the item
    EXPECT_FALSE(SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(damaged), path));
}

// ---- Dropped files -----------------------------------------------------------------------------------

struct cDropSeen
{
    HWND hWnd = nullptr;
    std::vector<std::string> names;
    std::vector<UINT> lengths;
    std::string cut; // the first name into a small buffer
    POINT pt{-1, -1};
    BOOL bInClient = FALSE;
    // Starts at 99 so that the expected 0 must come from asking the handle after DragFinish.
    UINT afterFinish = 99;
};
// Filled by DropProc for whichever window got the files. It lasts from test to test, so each one
// clears it before dropping.
std::vector<cDropSeen> g_Drops;

LRESULT CALLBACK DropProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_DROPFILES)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    auto hDrop = reinterpret_cast<HDROP>(wParam);
    cDropSeen s;
    s.hWnd = hWnd;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT n = DragQueryFileA(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i)
    {
        char buf[MAX_PATH];
        // Without a buffer the call returns the length the name needs, not counting the
        // terminating zero. The tests compare it with the names really read.
        s.lengths.push_back(DragQueryFileA(hDrop, i, nullptr, 0));
        DragQueryFileA(hDrop, i, buf, sizeof buf);
        s.names.push_back(buf);
    }
    // Room for 7 bytes and the terminating zero, too little for the dropped names, which shows how
    // a name is cut.
    char small[8];
    DragQueryFileA(hDrop, 0, small, sizeof small);
    s.cut = small;
    s.bInClient = DragQueryPoint(hDrop, &s.pt);
    // Ends the life of the handle, so everything wanted from it must be read before. The query
    // after it is there to see that the handle no longer answers.
    DragFinish(hDrop);
    s.afterFinish = DragQueryFileA(hDrop, 0xFFFFFFFF, nullptr, 0);
    g_Drops.push_back(s);
    return 0;
}

TEST_F(cFilesTest, DroppedFilesReachTheWindowThatAcceptsThem)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DropProc;
    wc.lpszClassName = "MgDropTarget";
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, "MgDropTarget", "drop", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                               nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "MgDropTarget", "", WS_CHILD | WS_VISIBLE, 50, 40, 60, 30, top, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(top && child);
    // One absolute and one relative Linux path: both must arrive as full Windows paths, the
    // relative one completed with the current folder.
    const std::string a = m_Root + "/" + U8(u8"ステージ.vexa"), b = "rel.txt";
    const char* names[] = {a.c_str(), b.c_str()};
    g_Drops.clear();

    PlatformTest_DropFiles(child, names, 2, POINT{5, 6}); // nobody accepts files yet
    // The message reaches DropProc only when the queue is pumped, so checking before this would
    // prove nothing.
    PumpMessages();
    EXPECT_TRUE(g_Drops.empty());

    DragAcceptFiles(top, TRUE);
    PlatformTest_DropFiles(child, names, 2, POINT{5, 6}); // the child passes it to its parent
    PumpMessages();
    ASSERT_EQ(g_Drops.size(), 1u);
    const cDropSeen& s = g_Drops[0];
    // The drop was aimed at the child, but only the parent accepts files, so the parent's
    // procedure gets the message.
    EXPECT_EQ(s.hWnd, top);
    EXPECT_EQ(s.names, (std::vector<std::string>{Win("ステージ.vexa"), Win("rel.txt")}));
    EXPECT_EQ(s.lengths, (std::vector<UINT>{static_cast<UINT>(s.names[0].size()),
                                            static_cast<UINT>(s.names[1].size())}));
    EXPECT_EQ(s.cut, s.names[0].substr(0, 7));
    // The point is turned into the receiving window's coordinates: the child sits at 50,40 in its
    // parent, so 5,6 becomes 55,46.
    EXPECT_EQ(s.pt.x, 55);
    EXPECT_EQ(s.pt.y, 46);
    EXPECT_TRUE(s.bInClient);
    EXPECT_EQ(s.afterFinish, 0u);

    DragAcceptFiles(top, FALSE);
    PlatformTest_DropFiles(top, names, 1, POINT{1, 1});
    PumpMessages();
    // The count is still the one drop from before, so switching acceptance off took effect.
    EXPECT_EQ(g_Drops.size(), 1u);
    // Destroying the parent also destroys its child window.
    DestroyWindow(top);
}

TEST(DropNamesTest, ACharacterIsNeverCutInHalf)
{
    // "C:\" and then a double-byte character that does not fit whole into 5 bytes.
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DropProc;
    wc.lpszClassName = "MgDropTarget2";
    RegisterClassA(&wc);
    // The extended style accepts files from creation on, without a call to DragAcceptFiles.
    HWND top = CreateWindowExA(WS_EX_ACCEPTFILES, "MgDropTarget2", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                               nullptr, nullptr, nullptr, nullptr);
    // A file in the Linux root, which becomes one directly below "C:\". That keeps the prefix at 3
    // bytes and makes the cut position independent of the temporary folder.
    const std::string name = U8(u8"/表表表表");
    const char* names[] = {name.c_str()};
    g_Drops.clear();
    PlatformTest_DropFiles(top, names, 1, POINT{0, 0});
    PumpMessages();
    ASSERT_EQ(g_Drops.size(), 1u);
    EXPECT_EQ(g_Drops[0].names[0], "C:\\表表表表");
    EXPECT_EQ(g_Drops[0].cut, "C:\\表表"); // 7 bytes fit: 3 + 2 + 2
    DestroyWindow(top);
}

// ---- The shell's file operation ----------------------------------------------------------------------

class FileOperationTest : public cFilesTest
{
protected:
    // The tree holds what a copy could lose: a nested name outside ASCII, a file of zero length
    // and a folder with nothing in it.
    void SetUp() override
    {
        cFilesTest::SetUp();
        MakeFile("default/System.dat", "system");
        MakeFile(U8(u8"default/vexa/ステージ1.vexa_779"), "stage");
        MakeFile("default/bmp/convert/empty.bmp", "");
        std::filesystem::create_directories(m_Root + "/default/empty");
    }
    // Builds the list form the shell expects: each path ended by a zero byte, with one more at the
    // end. For "a" and "b" this gives a, 0, b, 0, 0.
    static std::string List(const std::vector<std::string>& paths)
    {
        std::string out;
        for (const std::string& p : paths)
            out += p + '\0';
        return out + '\0';
    }
    int Run(UINT func, const std::vector<std::string>& from, const std::vector<std::string>& to,
            FILEOP_FLAGS flags, BOOL* pAborted = nullptr)
    {
        // The structure keeps only pointers into these strings, so they need names that live until
        // the call returns.
        const std::string f = List(from), t = List(to);
        SHFILEOPSTRUCTA op{};
        op.wFunc = func;
        op.pFrom = f.c_str();
        // A delete has no destination, and an empty list is passed on as null.
        op.pTo = to.empty() ? nullptr : t.c_str();
        op.fFlags = flags;
        // Neither TRUE nor FALSE, so a call that forgot to set the field would fail the check for
        // FALSE.
        op.fAnyOperationsAborted = 7;
        const int r = SHFileOperationA(&op);
        if (pAborted)
            *pAborted = op.fAnyOperationsAborted;
        return r;
    }
    void ExpectCopyOfDefault(const std::string& at)
    {
        EXPECT_EQ(Read(at + "/System.dat"), "system");
        EXPECT_EQ(Read(at + U8(u8"/vexa/ステージ1.vexa_779")), "stage");
        EXPECT_TRUE(Exists(at + "/bmp/convert/empty.bmp"));
        EXPECT_TRUE(std::filesystem::is_directory(m_Root + "/" + at + "/empty"));
    }
    // Suppresses the questions and error boxes, so that calls with these flags can run without a
    // script to answer them.
    static constexpr FILEOP_FLAGS kQuiet =
        FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
};

TEST_F(FileOperationTest, CopiesTheDefaultFolderTreeAndDeletesIt)
{
    // As the editor makes its data folder: absolute paths, the source without its final backslash.
    BOOL aborted = 9;
    // FOF_MULTIDESTFILES pairs each source with its own destination, so "default" becomes "data"
    // itself and not a folder inside it. The final backslash of the destination makes no
    // difference.
    EXPECT_EQ(Run(FO_COPY, {Win("default")}, {Win("data\\")},
                  FOF_MULTIDESTFILES | FOF_SILENT | FOF_NOCONFIRMATION, &aborted),
              0);
    EXPECT_FALSE(aborted);
    ExpectCopyOfDefault("data");
    EXPECT_FALSE(Exists("data/default"));

    EXPECT_EQ(Run(FO_DELETE, {Win("data")}, {}, FOF_MULTIDESTFILES | FOF_SILENT | FOF_NOCONFIRMATION), 0);
    EXPECT_FALSE(Exists("data"));
    EXPECT_TRUE(Exists("default/System.dat"));
}

TEST_F(FileOperationTest, DestinationFolderAndWildcards)
{
    // Into an existing folder; the contents of a folder by "*"; relative names from the current folder.
    std::filesystem::create_directories(m_Root + "/backup");
    // Without FOF_MULTIDESTFILES an existing destination is a folder to copy into, which gives
    // "backup/default".
    EXPECT_EQ(Run(FO_COPY, {"default"}, {"backup"}, kQuiet), 0);
    ExpectCopyOfDefault("backup/default");
    // The pattern copies the contents and not the folder itself, the upper-case name still finds
    // "default" on the Linux side, and both missing levels of "flat\new" are created.
    EXPECT_EQ(Run(FO_COPY, {"DEFAULT\\*"}, {"flat\\new"}, kQuiet), 0);
    ExpectCopyOfDefault("flat/new");
    // One call deletes by pattern and by name. "*.dat" takes System.dat despite the case of the
    // list's other names and leaves the "vexa" folder, while "backup" goes with all its contents.
    EXPECT_EQ(Run(FO_DELETE, {"flat\\new\\*.dat", "backup"}, {}, kQuiet), 0);
    EXPECT_FALSE(Exists("flat/new/System.dat"));
    EXPECT_TRUE(Exists("flat/new/vexa"));
    EXPECT_FALSE(Exists("backup"));
}

TEST_F(FileOperationTest, FailuresReportNonzero)
{
    EXPECT_NE(Run(FO_COPY, {"missing"}, {"data"}, kQuiet), 0);
    EXPECT_FALSE(Exists("data"));
    // A folder cannot be copied into itself; the check below makes sure that no copy kept
    // descending into its own result.
    EXPECT_NE(Run(FO_COPY, {"default"}, {"default\\inside"}, kQuiet | FOF_MULTIDESTFILES), 0);
    EXPECT_FALSE(Exists("default/inside/inside"));
    EXPECT_NE(Run(FO_DELETE, {"missing"}, {}, kQuiet), 0);
    // With FOF_MULTIDESTFILES the lists must match in length, and here two sources meet three
    // destinations.
    EXPECT_NE(Run(FO_COPY, {"default", "default"}, {"a", "b", "c"}, kQuiet | FOF_MULTIDESTFILES), 0);
    // 9 is not one of the FO_ operation codes.
    EXPECT_NE(Run(9, {"default"}, {}, kQuiet), 0);

    // Without FOF_NOERRORUI the failure is shown.
    std::string shown;
    int r;
    {
        cScript script({[] {}, [&] { shown = Text(GetDlgItem(Dlg(), 0xFFFF)); },
                        [] { PlatformTest_TypeKey(VK_RETURN); }});
        r = Run(FO_COPY, {"missing"}, {"data"}, FOF_SILENT | FOF_NOCONFIRMATION);
    }
    EXPECT_NE(r, 0);
    EXPECT_NE(shown.find("missing"), std::string::npos) << shown;
}

TEST_F(FileOperationTest, QuestionsWithoutNoConfirmation)
{
    MakeFile("data/System.dat", "mine");
    struct cCase
    {
        const char* answer;
        const char* expected;
        bool bFailed;
    };
    // The order matters because the file is shared: the first two answers must leave "mine" in
    // place, and Yes, which overwrites it, comes last. No skips the file and still counts as
    // success, while Cancel aborts the operation and gives a nonzero result.
    const cCase replace[] = {
        {"いいえ(&N)", "mine", false},
        {"キャンセル", "mine", true},
        {"はい(&Y)", "system", false},
    };
    for (const cCase& c : replace)
    {
        std::string question;
        BOOL aborted = FALSE;
        int r;
        {
            cScript script(
                {[] {}, [&] { question = Text(GetDlgItem(Dlg(), 0xFFFF)); }, [&] { Answer(c.answer); }});
            // FOF_NOCONFIRMATION is missing here, so replacing the existing file brings up the
            // question.
            r = Run(FO_COPY, {"default\\System.dat"}, {"data"}, FOF_SILENT | FOF_NOERRORUI, &aborted);
        }
        EXPECT_NE(question.find("System.dat"), std::string::npos) << question;
        EXPECT_EQ(Read("data/System.dat"), c.expected) << c.answer;
        EXPECT_EQ(r != 0, c.bFailed) << c.answer;
        EXPECT_EQ(aborted != FALSE, c.bFailed) << c.answer;
    }
    // Several items into a folder that does not exist: its creation is asked about.
    {
        BOOL aborted = FALSE;
        std::string question;
        int r;
        {
            cScript script(
                {[] {}, [&] { question = Text(GetDlgItem(Dlg(), 0xFFFF)); }, [] { Answer("いいえ(&N)"); }});
            // FOF_NOCONFIRMATION does not cover the creation of a folder. That question is dropped
            // only by FOF_NOCONFIRMMKDIR, which is left out here.
            r = Run(FO_COPY, {"default\\*"}, {"fresh"}, FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI,
                    &aborted);
        }
        EXPECT_NE(question.find("fresh"), std::string::npos) << question;
        EXPECT_NE(r, 0);
        EXPECT_TRUE(aborted);
        EXPECT_FALSE(Exists("fresh"));
    }
    // A delete is asked about first; No leaves everything.
    BOOL aborted = FALSE;
    int r;
    {
        cScript script({[] {}, [] { Answer("いいえ(&N)"); }});
        r = Run(FO_DELETE, {"data"}, {}, FOF_SILENT | FOF_NOERRORUI, &aborted);
    }
    // No to a delete refuses the whole operation, so it counts as aborted, unlike No to replacing
    // a single file above.
    EXPECT_NE(r, 0);
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(Exists("data/System.dat"));
}

} // namespace
