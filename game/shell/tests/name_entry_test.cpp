// The ranking name entry on the null host: which string it edits, the three-character limit with
// single- and double-byte text, OK, Escape and closing, the English label and the dialog's place.
#include "game/shell/name_entry_dialog.h"

#include "game/files/globals.h"
#include "support/dialog_fixture.h"

#include <gtest/gtest.h>
#include <testhost_window.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Apart from the check of NameEntryTarget, the tests build a script of steps and then call
// RunNameEntryDialog, which returns once the dialog has ended. The steps act on the open dialog
// and copy what they see into locals, because the window is gone by the time the expectations run.
// Each script finishes by pressing OK or sending WM_CLOSE, since that is what ends the dialog. The
// return value, the edit's text and the bound string are then compared. The fixture sets the
// window mode and language and puts the option's name back afterwards.
class NameEntry : public cGameDialogTest
{
protected:
    // The base fixture is set up first and torn down last, so the name is saved and restored
    // inside its lifetime. Mode 1 and language 0 are only starting values; the label and position
    // tests set their own.
    void SetUp() override
    {
        cGameDialogTest::SetUp();
        g_IniSettings.m_nWindowMode = 1;
        g_IniSettings.m_nEnglish = 0;
        m_strSavedName = g_Option.m_strFixedName;
    }
    void TearDown() override
    {
        g_Option.m_strFixedName = m_strSavedName;
        cGameDialogTest::TearDown();
    }

    // Null while no dialog is open. The steps call this when they run, because the window does not
    // exist yet while the script is being built.
    static HWND Dlg() { return g_pNameEntryDlg ? g_pNameEntryDlg->m_hWnd : nullptr; }
    static std::string EditText() { return ItemText(Dlg(), IDC_NAME_EDIT); }
    // Keys go in as virtual-key codes, which equal ASCII for capital letters but not for small
    // ones: 'a' is 0x61, the code of VK_NUMPAD1. The lambda keeps only the pointer, so the text
    // must outlive the script, as a literal does.
    static std::function<void()> Type(const char* pszKeys)
    {
        return [pszKeys]
        {
            for (const char* p = pszKeys; *p; ++p)
                PlatformTest_TypeKey(static_cast<UINT>(*p));
        };
    }
    static std::function<void()> Ime(const char* pszText)
    {
        return [pszText] { PlatformTest_CompositionResult(pszText); };
    }
    // The click is posted, not sent, so the step returns before the button acts on it.
    static std::function<void()> Ok()
    {
        return [] { PostMessageA(GetDlgItem(Dlg(), IDC_NAME_OK), BM_CLICK, 0, 0); };
    }

    std::string m_strSavedName;
};

// Addresses are compared, not text. A first argument of 5 picks the option's name even when a play
// string is given; 0 and 4 hand back the pointer passed in.
TEST_F(NameEntry, TheBoundStringIsTheOptionsNameThenThePlaySceneNameThenNone)
{
    std::string strPlay = "ply";
    EXPECT_EQ(NameEntryTarget(5, &strPlay), &g_Option.m_strFixedName);
    EXPECT_EQ(NameEntryTarget(5, nullptr), &g_Option.m_strFixedName);
    EXPECT_EQ(NameEntryTarget(0, &strPlay), &strPlay);
    EXPECT_EQ(NameEntryTarget(4, &strPlay), &strPlay);
    EXPECT_EQ(NameEntryTarget(0, nullptr), nullptr);
}

TEST_F(NameEntry, TheOldNameIsSelectedSoThatTypingReplacesItAndOkStoresIt)
{
    g_Option.m_strFixedName = "aaa";
    std::string strShown;
    // 99 is neither expected value, so a selection of 0 to 3 can only come from EM_GETSEL having
    // written both.
    DWORD dwStart = 99, dwEnd = 99;
    bool bEditFocused = false;
    cScript script({[&]
                    {
                        strShown = EditText();
                        SendDlgItemMessageA(Dlg(), IDC_NAME_EDIT, EM_GETSEL,
                                            reinterpret_cast<WPARAM>(&dwStart),
                                            reinterpret_cast<LPARAM>(&dwEnd));
                        bEditFocused = GetFocus() == GetDlgItem(Dlg(), IDC_NAME_EDIT);
                    },
                    Type("XYZ"), Ok()});
    EXPECT_EQ(RunNameEntryDialog(m_hMain, NameEntryTarget(5, nullptr)), IDOK);
    EXPECT_EQ(strShown, "aaa");
    EXPECT_EQ(dwStart, 0u);
    EXPECT_EQ(dwEnd, 3u);
    EXPECT_TRUE(bEditFocused);
    EXPECT_EQ(g_Option.m_strFixedName.size(), 3u);
    // Had the old name not been replaced, the three-character limit would have left "aaa", which
    // has no x. Either case of the letter passes.
    EXPECT_NE(g_Option.m_strFixedName.find_first_of("xX"), std::string::npos) << g_Option.m_strFixedName;
    EXPECT_EQ(g_pNameEntryDlg, nullptr);
}

TEST_F(NameEntry, TheEditKeepsThreeCharactersOfEitherWidth)
{
    // Each part is a composition result of its own, so the limit is met one character at a time
    // and not by a single long insert.
    auto imeEach = [](std::vector<const char*> parts)
    {
        return [parts]
        {
            for (const char* p : parts)
                PlatformTest_CompositionResult(p);
        };
    };
    // The limit counts characters, not bytes: the mixed case keeps 1 + 2 + 1 = 4 bytes and still
    // refuses its fourth character, while three double-byte ones take six bytes.
    struct
    {
        const char* pszName;
        std::function<void()> type;
        std::string strStored;
    } cases[] = {
        {"four letters typed", Type("ABCD"), "abc"},
        {"three double-byte at once", Ime("あいう"), "あいう"},
        {"four double-byte one by one", imeEach({"あ", "い", "う", "え"}), "あいう"},
        {"mixed widths", imeEach({"a", "あ", "b", "い"}), "aあb"},
        {"half-width kana", imeEach({"ｱ", "ｲ", "ｳ", "ｴ"}), "ｱｲｳ"},
    };
    for (const auto& c : cases)
    {
        std::string strName = "old";
        std::string strInEdit;
        cScript script({c.type, [&] { strInEdit = EditText(); }, Ok()});
        EXPECT_EQ(RunNameEntryDialog(m_hMain, &strName), IDOK) << c.pszName;
        EXPECT_EQ(strInEdit, c.strStored) << c.pszName;
        EXPECT_EQ(strName, c.strStored) << c.pszName;
    }

    // Too much at once: whatever the edit keeps, it is at most three characters, six bytes, and
    // never half a character.
    for (const char* pszAtOnce : {"abcd", "あいうえ", "あいうえおかきくけこ"})
    {
        std::string strName = "old";
        cScript script({Ime(pszAtOnce), Ok()});
        EXPECT_EQ(RunNameEntryDialog(m_hMain, &strName), IDOK) << pszAtOnce;
        EXPECT_LE(CountChars(strName.c_str()), 3) << pszAtOnce << ": " << strName;
        EXPECT_LE(strName.size(), 6u) << pszAtOnce;
        // Steps over whole characters, two bytes for a pair and one otherwise. A lead byte found
        // at the last index has lost its second half; three full pairs are visited at 0, 2 and 4
        // and end cleanly at 6.
        for (size_t i = 0; i < strName.size(); i += IsDbcsPair(strName.c_str() + i) ? 2 : 1)
            EXPECT_FALSE(IsDBCSLeadByte(static_cast<BYTE>(strName[i])) && i + 1 == strName.size())
                << pszAtOnce << ": a lone lead byte at the end";
    }
}

TEST_F(NameEntry, EscapeLeavesItOpenAndClosingKeepsTheName)
{
    std::string strName = "abc";
    bool bOpenAfterEscape = false;
    {
        // Cancel is tried both as a key press and as the command itself. The dialog must survive
        // both, and OK must then still store the "xy" that replaced the selected "abc".
        cScript script({Ime("xy"), [] { PlatformTest_TypeKey(VK_ESCAPE); },
                        [] { SendMessageA(Dlg(), WM_COMMAND, IDCANCEL, 0); },
                        [&] { bOpenAfterEscape = Dlg() && IsWindow(Dlg()); }, Ok()});
        EXPECT_EQ(RunNameEntryDialog(m_hMain, &strName), IDOK);
    }
    EXPECT_TRUE(bOpenAfterEscape);
    EXPECT_EQ(strName, "xy");

    {
        // WM_CLOSE ends the dialog with 0 instead of IDOK, which is how a caller can tell that
        // "zz" was dropped.
        cScript script({Ime("zz"), [] { SendMessageA(Dlg(), WM_CLOSE, 0, 0); }});
        EXPECT_EQ(RunNameEntryDialog(m_hMain, &strName), 0);
    }
    EXPECT_EQ(strName, "xy") << "closing does not read the edit back";

    // An emptied edit confirmed stores an empty name.
    {
        cScript script({[] { SetDlgItemTextA(Dlg(), IDC_NAME_EDIT, ""); }, Ok()});
        EXPECT_EQ(RunNameEntryDialog(m_hMain, &strName), IDOK);
    }
    EXPECT_EQ(strName, "");
}

// A null target must not fall back to the option's name, so that name is set to "opt" and has to
// be neither shown nor overwritten. Starting strShown at "?" proves that the empty text was really
// read.
TEST_F(NameEntry, WithoutAStringTheEditStartsEmptyAndOkStoresNothing)
{
    g_Option.m_strFixedName = "opt";
    std::string strShown = "?";
    cScript script({[&] { strShown = EditText(); }, Ime("abc"), Ok()});
    EXPECT_EQ(RunNameEntryDialog(m_hMain, NameEntryTarget(0, nullptr)), IDOK);
    EXPECT_EQ(strShown, "");
    EXPECT_EQ(g_Option.m_strFixedName, "opt");
}

TEST_F(NameEntry, TheLabelReadsNameInEnglish)
{
    for (int nEnglish : {0, 1})
    {
        g_IniSettings.m_nEnglish = nEnglish;
        std::string strLabel, strOk;
        std::string strName = "abc";
        cScript script({[&]
                        {
                            strLabel = ItemText(Dlg(), IDC_NAME_LABEL);
                            strOk = ItemText(Dlg(), IDC_NAME_OK);
                        },
                        Ok()});
        EXPECT_EQ(RunNameEntryDialog(m_hMain, &strName), IDOK);
        EXPECT_EQ(strLabel, nEnglish ? "     Name" : "登録名(3文字まで)");
        EXPECT_EQ(strOk, "OK");
    }
}

// Mode 0 places the dialog at 240, 220 whatever the main window's position. Modes 1 and 2 add the
// window's offset: 240 + 100 = 340 and 220 + 50 = 270. The cursor lands 80, 65 from that corner,
// at 420, 335 in the window modes.
TEST_F(NameEntry, ItOpensAtAFixedPointOfTheScreenOrOfTheWindowWithTheMouseOverOk)
{
    struct
    {
        int nWindowMode;
        int xCorner, yCorner;
    } cases[] = {{1, 340, 270}, {2, 340, 270}, {0, 240, 220}};
    for (const auto& c : cases)
    {
        g_IniSettings.m_nWindowMode = c.nWindowMode;
        MoveMain(100, 50);
        RECT rc{}, rcOk{};
        POINT cursor{};
        std::string strName = "abc";
        cScript script({[&]
                        {
                            GetWindowRect(Dlg(), &rc);
                            GetWindowRect(GetDlgItem(Dlg(), IDC_NAME_OK), &rcOk);
                            GetCursorPos(&cursor);
                        },
                        Ok()});
        EXPECT_EQ(RunNameEntryDialog(m_hMain, &strName), IDOK);
        EXPECT_EQ(rc.left, c.xCorner) << c.nWindowMode;
        EXPECT_EQ(rc.top, c.yCorner) << c.nWindowMode;
        EXPECT_EQ(cursor.x, c.xCorner + 80) << c.nWindowMode;
        EXPECT_EQ(cursor.y, c.yCorner + 65) << c.nWindowMode;
        EXPECT_TRUE(cursor.x > rcOk.left && cursor.x < rcOk.right && cursor.y > rcOk.top &&
                    cursor.y < rcOk.bottom)
            << "over OK";
    }
}

} // namespace
