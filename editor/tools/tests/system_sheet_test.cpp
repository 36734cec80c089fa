// The system settings sheet opened from the stage editor as its command opens it: the apply through
// the first page, pages never shown, the enabling of pages 1 to 4, page 6 by kind, the compatibility
// switches, the font preview, a save that fails, the previews of good and hostile sound files, a file
// whose lists are short, and the templates holding every control the pages bind.
#include "editor/tools/system_sheet.h"

#include "common/mci.h"
#include "editor/palette/window_install.h"
#include "editor/shell/editor_records.h"
#include "editor/shell/tests/stage_wnd_fixture.h"
#include "editor/shell/window_openers.h"
#include "project/database.h"
#include "project/project_paths.h"
#include "project/system_data.h"
#include "editor/tools/tests/support/settings_specs.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/dialog_script.h"
#include "testsupport/sound_images.h"
#include "vocab/font_table.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <prsht.h>
#include <testhost.h>
#include <testhost_window.h>

#include <string>
#include <vector>

namespace
{

using namespace stagetest;
using namespace settingstest;

// Runs the sheet over a default record in g_SystemData. A test changes the record, opens the
// sheet, works the controls by id and presses a sheet button, then compares the record or
// data/System.dat. Changes made before OpenSheet are what the controls start from.
class SystemSheet : public cStageWndTest
{
protected:
    void SetUp() override
    {
        cStageWndTest::SetUp();
        // The copy has to be taken before SetDefault overwrites the record, since TearDown puts it
        // back for the tests that follow.
        m_Saved = g_SystemData;
        g_SystemData.SetDefault();
        g_StageDoc.m_bOpen = 1;
        InstallEditorWindows();
        Open();
    }
    void TearDown() override
    {
        // A test may end with the sheet still up, for example after a failed ASSERT. It has to go
        // while the editor window that holds it still exists.
        if (m_pWnd && m_pWnd->m_pSystemSheet)
            DestroyHeldSheet(m_pWnd->m_pSystemSheet);
        Loop();
        ClearWindowOpeners();
        g_SystemData = m_Saved;
        cStageWndTest::TearDown();
    }
    void Loop()
    {
        // WM_NULL does nothing when handled. It only makes sure the queue holds a message when the
        // loop starts.
        if (m_pWnd && m_pWnd->m_hWnd)
            PostMessageA(Wnd(), WM_NULL, 0, 0);
        dlgtest::RunLoop(&m_List);
    }
    cSystemSheet& OpenSheet()
    {
        Command(IDM_TOOL_SYSTEM_SETTINGS);
        Loop();
        EXPECT_NE(m_pWnd->m_pSystemSheet, nullptr);
        return *static_cast<cSystemSheet*>(m_pWnd->m_pSystemSheet);
    }
    // Looks the sheet up on each call. It is valid only while the sheet is open, because OK sets
    // the held pointer to null.
    cSystemSheet& Sheet() { return *static_cast<cSystemSheet*>(m_pWnd->m_pSystemSheet); }
    // The page at the tab, made and brought to the front.
    HWND ShowPage(int nIndex)
    {
        // The index counts from zero, so ShowPage(2) is page 3. A page gets its window when it is
        // first selected, which is why the handle is read only after the loop has run.
        PropSheet_SetCurSel(Sheet().m_hSheet, nullptr, nIndex);
        Loop();
        return Sheet().m_pPages[nIndex]->m_hWnd;
    }
    void Press(int nButton)
    {
        // A pointer click on the sheet's own button (IDOK, IDCANCEL or Apply), not a sent command,
        // so a disabled button does not react. The second loop handles whatever the first one left
        // in the queue.
        PlatformTest_Click(GetDlgItem(Sheet().m_hSheet, nButton), 2, 2, VK_LBUTTON);
        Loop();
        Loop();
    }
    // The bytes the record's own save writes for the data.
    std::string SavedBytes(cSystemData& data)
    {
        // The expected bytes come from the same Save that the sheet's file is compared with, so
        // the comparison is about the values stored and does not fix the file format in the test.
        EXPECT_EQ(data.Save("data\\expected.dat"), 1);
        return ReadAll("data/expected.dat");
    }
    static void Tick(HWND hDlg, int nId) { dlgtest::Click(hDlg, nId); }

    cSystemData m_Saved;
};

TEST_F(SystemSheet, OnlyPageThreeChangedIsSavedThroughTheFirstPage)
{
    OpenSheet();
    HWND h = ShowPage(2);
    ASSERT_NE(h, nullptr);
    // Read before the click, so the expectation is "flipped" whatever the default is.
    const unsigned char cBefore = g_SystemData.m_bbStock[4];
    Tick(h, 1331);
    dlgtest::Type(h, 1361, "wave\\cancel.wav");
    // The edit is handled before the button is pressed, so the sheet knows that it has something
    // to apply.
    Loop();
    Press(IDOK);
    EXPECT_EQ(m_pWnd->m_pSystemSheet, nullptr);
    // A fresh record with just the two edits made to it. Comparing whole records also catches a
    // page that writes back a field nobody touched.
    cSystemData expected;
    expected.m_bbStock[4] = cBefore ? 0 : 1;
    expected.m_vstrSound[2] = "wave\\cancel.wav";
    EXPECT_TRUE(g_SystemData == expected);
    EXPECT_EQ(ReadAll("data/System.dat"), SavedBytes(expected));
    EXPECT_TRUE(IsWindowEnabled(Wnd())) << "the closing sheet brings the editor back";
}

TEST_F(SystemSheet, APageNeverShownKeepsItsFields)
{
    OpenSheet();
    // Changed behind the sheet: page 5 has no window, so nothing copies its controls back.
    g_SystemData.m_vstrTerm[0] = "きた";
    // Page 1 has its window as soon as the sheet is open, so no ShowPage is needed. The title edit
    // gives the OK something to apply; the term must survive that apply.
    dlgtest::Type(Sheet().m_pPages[0]->m_hWnd, 1317, "タイトル");
    Loop();
    Press(IDOK);
    EXPECT_EQ(g_SystemData.m_vstrTerm[0], "きた");
    EXPECT_EQ(g_SystemData.m_strTitle, "タイトル");
}

TEST_F(SystemSheet, TheEnablingOfPagesOneToFour)
{
    // A reference to the global record, so the expectations at the end read what OK stored.
    cSystemData& d = g_SystemData;
    // The switches start in the state where their dependent controls are enabled, so the first
    // click on each one disables something. Most start on, but infinite lives and the symbol start
    // at 0 and are clicked on.
    d.m_nClear1Up = 1;
    d.m_nScorePer1Up = 500;
    d.m_nStoryShareLives = 1;
    d.m_nStoryMapAfterDeath = 1;
    d.m_nStoryLivesOnMap = 1;
    d.m_vnInfiniteLives[0] = 0;
    d.m_vnInitLives[0] = 7;
    d.m_vRanking[1].m_nRankingOn = 1;
    d.m_bbStock[0] = 1;
    d.m_bbResetAfterDeath[0] = 1;
    d.m_nBmpFormat = 1;
    d.m_vStatus[0].m_nShow = 1;
    d.m_vStatus[0].m_nSymbol = 0;
    d.m_vOptionMenu[3].m_nEnabled = 1;
    OpenSheet();

    HWND h1 = Sheet().m_pPages[0]->m_hWnd;
    EXPECT_TRUE(dlgtest::Enabled(h1, 1327));
    // Ids repeat between pages: 1327 is the dependent control on page 1 but a switch on pages 2
    // and 3. The page's own window therefore has to be passed with the id.
    Tick(h1, 1357);
    EXPECT_FALSE(dlgtest::Enabled(h1, 1327));

    HWND h2 = ShowPage(1);
    EXPECT_TRUE(dlgtest::Enabled(h2, 1321));
    Tick(h2, 1327);
    EXPECT_FALSE(dlgtest::Enabled(h2, 1321));
    EXPECT_TRUE(dlgtest::Enabled(h2, 1332));
    Tick(h2, 1335);
    EXPECT_FALSE(dlgtest::Enabled(h2, 1332));
    // The first click turns shared lives off, which disables and also clears the two dependent
    // checks. The second click below turns it on again: the checks are enabled but not restored,
    // so both fields are stored as 0 although they started as 1.
    Tick(h2, 1320);
    EXPECT_FALSE(dlgtest::Enabled(h2, 1356));
    EXPECT_FALSE(dlgtest::Checked(h2, 1356)) << "no shared lives: the dependent checks are cleared";
    EXPECT_FALSE(dlgtest::Checked(h2, 1358));
    Tick(h2, 1320);
    EXPECT_TRUE(dlgtest::Enabled(h2, 1356));
    EXPECT_FALSE(dlgtest::Checked(h2, 1356)) << "and stay cleared";

    HWND h3 = ShowPage(2);
    EXPECT_TRUE(dlgtest::Enabled(h3, 1457));
    // Stock 0 goes from 1 to 0. The reset flag that depends on it is only disabled, not cleared,
    // so it is still 1 after OK.
    Tick(h3, 1327);
    EXPECT_FALSE(dlgtest::Enabled(h3, 1457));
    EXPECT_TRUE(dlgtest::Enabled(h3, 1410));
    dlgtest::Choose(h3, 1409, 0);
    EXPECT_FALSE(dlgtest::Enabled(h3, 1410));
    EXPECT_FALSE(dlgtest::Enabled(h3, 1414));

    HWND h4 = ShowPage(3);
    EXPECT_TRUE(dlgtest::Enabled(h4, 1002));
    Tick(h4, 1359);
    EXPECT_FALSE(dlgtest::Enabled(h4, 1002)) << "a symbol takes the text's place";
    EXPECT_TRUE(dlgtest::Enabled(h4, 1360));
    // With the whole status entry hidden, the symbol check and its control are disabled too,
    // whatever the symbol check says.
    Tick(h4, 1358);
    EXPECT_FALSE(dlgtest::Enabled(h4, 1359));
    EXPECT_FALSE(dlgtest::Enabled(h4, 1360));
    EXPECT_TRUE(dlgtest::Enabled(h4, 1024));
    Tick(h4, 1387);
    EXPECT_FALSE(dlgtest::Enabled(h4, 1024));
    EXPECT_FALSE(dlgtest::Enabled(h4, 1020));
    Loop();
    Press(IDOK);

    // Disabled controls keep their values; the cleared checks are stored cleared.
    EXPECT_EQ(d.m_nClear1Up, 0);
    EXPECT_EQ(d.m_nScorePer1Up, 500);
    EXPECT_EQ(d.m_vnInfiniteLives[0], 1);
    // The 7 survives although infinite lives is now on, so the number is there again if the switch
    // is turned back.
    EXPECT_EQ(d.m_vnInitLives[0], 7);
    EXPECT_EQ(d.m_nStoryMapAfterDeath, 0);
    EXPECT_EQ(d.m_nStoryLivesOnMap, 0);
    EXPECT_EQ(d.m_bbStock[0], 0);
    EXPECT_EQ(d.m_bbResetAfterDeath[0], 1);
    EXPECT_EQ(d.m_nBmpFormat, 0);
    EXPECT_EQ(d.m_vStatus[0].m_nShow, 0);
    EXPECT_EQ(d.m_vOptionMenu[3].m_nEnabled, 0);
}

TEST_F(SystemSheet, PageSixBindsEachKeyByItsKind)
{
    g_SystemData.m_vIni[3].m_nKind = 7; // a kind no editor wrote: no default control
    OpenSheet();
    HWND h = ShowPage(5);
    auto& page = *cSysPage6::s_pInstance;
    bool bBound1430 = false;
    // Looks through every control the page bound. 1430 would be the default control of key 3,
    // which must stay unbound because the page has no control for kind 7.
    for (cCtrl* pCtrl : page.m_vCtrls)
        bBound1430 |= pCtrl->m_wId == 1430;
    EXPECT_FALSE(bBound1430);
    EXPECT_EQ(page.m_vValues.size(), 8u) << "eight integer keys with a value edit";
    dlgtest::Type(h, 1418, "UseD3D");
    // Out of range on purpose: 150 is typed and 99 is stored.
    dlgtest::Type(h, 1423, "150");
    dlgtest::Type(h, 1442, "data\\vexa\\Stage1.vexa_779");
    dlgtest::Choose(h, 1467, 2);
    Loop();
    Press(IDOK);
    EXPECT_EQ(g_SystemData.m_vIni[0].m_strKey, "UseD3D");
    EXPECT_EQ(g_SystemData.m_vIni[0].m_nIntDefault, 99);
    EXPECT_EQ(g_SystemData.m_vIni[8].m_strTextDefault, "data\\vexa\\Stage1.vexa_779");
    EXPECT_EQ(g_SystemData.m_nDDDepth, 2);
    // Read back through the path table into a separate record, which shows that the key reached
    // the file and not just the memory.
    cSystemData reread;
    ASSERT_EQ(reread.Load(g_lpszPath[PATH_SYSTEM]), 1);
    EXPECT_EQ(reread.m_vIni[0].m_strKey, "UseD3D");
}

TEST_F(SystemSheet, EveryCompatibilityCheckWritesItsField)
{
    cSystemData& d = g_SystemData;
    // Pairs each check's id with the address of its field. The addresses stay good through the
    // test because the sheet stores into the global record in place.
    const std::pair<int, int*> aPage7[] = {
        {1358, &d.m_nCompat212},       {1359, &d.m_nCompat260},     {1364, &d.m_nCompat523},
        {1365, &d.m_nCompat554},       {1366, &d.m_nCompat616},     {1367, &d.m_nCompat668},
        {1368, &d.m_nCompat676},       {1369, &d.m_nCompat694},     {1370, &d.m_nCompat696},
        {1371, &d.m_nCompat720},       {1372, &d.m_nCompat722},     {1373, &d.m_nCompat732},
        {1374, &d.m_nCompat734},       {1375, &d.m_nCompat747},     {1376, &d.m_nCompat751},
        {1377, &d.m_nCompat759Damage}, {1378, &d.m_nCompat759Shot},
    };
    const std::pair<int, int*> aPage8[] = {{1485, &d.m_nCompat759Move}, {1486, &d.m_nCompat772}};
    // Every other switch starts on, so each click is seen against its own field.
    int n = 0;
    // n runs on into the second table. The 17 entries here take 0 to 16, so the last one starts at
    // 0 and the first check of page 8 starts at 17 % 2 = 1.
    for (const auto& c : aPage7)
        *c.second = n++ % 2;
    for (const auto& c : aPage8)
        *c.second = n++ % 2;
    // One flat list for both tables, page 7 first. The check at the end walks it with a single
    // index, so it has to visit the tables in this same order.
    std::vector<int> vBefore;
    for (const auto& c : aPage7)
        vBefore.push_back(*c.second);
    for (const auto& c : aPage8)
        vBefore.push_back(*c.second);
    // The sheet opens only after the starting values are set, because the checks take their state
    // from the record.
    OpenSheet();
    HWND h7 = ShowPage(6);
    for (const auto& c : aPage7)
        Tick(h7, c.first);
    HWND h8 = ShowPage(7);
    for (const auto& c : aPage8)
        Tick(h8, c.first);
    Loop();
    Press(IDOK);
    size_t i = 0;
    // One click flips the field: a switch that started at 1 must be 0 now, and one that started at
    // 0 must be 1.
    for (const auto& c : aPage7)
        EXPECT_EQ(*c.second, vBefore[i++] ? 0 : 1) << c.first;
    for (const auto& c : aPage8)
        EXPECT_EQ(*c.second, vBefore[i++] ? 0 : 1) << c.first;
}

std::string PreviewPixels()
{
    const cBitmap& surface = static_cast<cSysPage1*>(cSysPage1::s_pInstance)->m_Preview.m_Ctrl.m_Surface;
    // No pixels yet gives an empty string, which the caller asserts against, so two missing
    // previews can't pass as equal.
    if (!surface.m_pBits)
        return std::string();
    // Four bytes a pixel: a surface of 100 by 20 gives 8000 bytes. The string is a copy, so it can
    // be compared after the preview has been drawn over.
    return std::string(reinterpret_cast<const char*>(surface.m_pBits),
                       static_cast<size_t>(surface.m_nWidth) * surface.m_nHeight * 4);
}

TEST_F(SystemSheet, TheFontPreviewFollowsTheComboAndTheGamesDefault)
{
    g_SystemData.m_nFont = 500; // outside the table: no line, the game's default face
    OpenSheet();
    HWND h = Sheet().m_pPages[0]->m_hWnd;
    // -1 is the combo's "no selection": face 500 has no line to select.
    EXPECT_EQ(dlgtest::ComboSel(h, IDC_SYS_FONT), -1);
    // Kept as the reference picture. Choosing the default face next must give exactly these bytes.
    const std::string strOutside = PreviewPixels();
    ASSERT_FALSE(strOutside.empty());
    dlgtest::Choose(h, IDC_SYS_FONT, FONT_FACE_DEFAULT);
    Loop();
    EXPECT_EQ(PreviewPixels(), strOutside) << "the default face";
    const std::string strWhite(strOutside.size(), '\xFF');
    for (int nFace : {0, 18, 59, 121})
    {
        dlgtest::Choose(h, IDC_SYS_FONT, nFace);
        Loop();
        const std::string strFace = PreviewPixels();
        // A preview without any drawing would be all 0xFF bytes, that is, white. One differing
        // byte is enough to show that the face drew something.
        EXPECT_NE(strFace, std::string(strFace.size(), '\xFF')) << "face " << nFace << " draws the sample";
    }
    // Several faces have been chosen by now, so an apply of any of them would replace the 500
    // checked below.
    Press(IDCANCEL);
    EXPECT_EQ(g_SystemData.m_nFont, 500) << "Cancel stores nothing";
}

TEST_F(SystemSheet, AFailedSaveIsToldOncePerPress)
{
    OpenSheet();
    // Four pages that each answer the apply.
    ShowPage(1);
    ShowPage(6);
    ShowPage(7);
    dlgtest::Type(Sheet().m_pPages[0]->m_hWnd, 1317, "kept");
    Loop();
    // From here opening a file under "data" for writing fails. It is set after the sheet is up, so
    // only the applies meet the failure.
    PlatformTest_FailWrites("data", PLATFORMTEST_FAIL_OPEN);
    cErrorBoxAnswer boxes;
    Press(IDC_PROPSHEET_APPLYNOW);
    // A new edit is needed between the presses: Apply is greyed after an apply until a page
    // reports a change.
    dlgtest::Type(Sheet().m_pPages[0]->m_hWnd, 1317, "kept2");
    Loop();
    Press(IDC_PROPSHEET_APPLYNOW);
    // Two presses give two boxes, although four pages answer each apply. A box for each page would
    // have given eight.
    ASSERT_EQ(boxes.m_vTexts.size(), 2u);
    EXPECT_NE(boxes.m_vTexts[0].find("data\\System.dat の保存に失敗しました！"), std::string::npos);
    EXPECT_EQ(g_SystemData.m_strTitle, "kept2") << "the values stay in memory";
}

TEST_F(SystemSheet, ThePreviewsOfGoodAndHostileSoundFiles)
{
    MakeFolder("wave");
    // The lengths agree with the contents: a 16-byte format body, and four 16-bit samples making
    // the 8 bytes of data.
    MakeFile("wave/good.wav", Riff(cBytes()
                                       .Text("fmt ")
                                       .I32(16)
                                       .Text(PcmFormatBody(1, 16, 22050))
                                       .Text("data")
                                       .I32(8)
                                       .Text(Samples16({0, 100, -100, 0}))
                                       .Get()));
    // Sizes far past the end of the file: the RIFF size reads as 0x7FFFFFFF and the format chunk's
    // as 0xFFFFFFFF.
    MakeFile("wave/bad.wav", "RIFF\xFF\xFF\xFF\x7FWAVEfmt \xFF\xFF\xFF\xFF");
    MakeFile("wave/noise.wav", std::string(64, '\x5A'));
    // The length 22 is given because the text holds zero bytes and would otherwise end after
    // "MThd". The header claims 0xFFFF tracks, and the first track claims 0x7FFFFFFF bytes, but
    // nothing follows.
    MakeFile("wave/bad.mid", std::string("MThd\0\0\0\6\0\1\xFF\xFF\0\0MTrk\x7F\xFF\xFF\xFF", 22));
    // As the editor's start-up makes it: one "waveaudio" device, whose entry the previews reuse.
    static const char* const s_apszWave[] = {"wave\\free.wav", nullptr};
    g_Mci.Init();
    ASSERT_TRUE(g_Mci.Open("waveaudio", s_apszWave));
    OpenSheet();
    HWND h = ShowPage(2);
    // Has to exist before the first preview: it answers the error boxes and keeps their texts for
    // the counts below.
    cErrorBoxAnswer boxes;
    Tick(h, 1357); // an empty row: nothing
    Loop();
    EXPECT_TRUE(boxes.m_vTexts.empty());
    dlgtest::Type(h, 1355, "wave\\good.wav");
    Tick(h, 1357);
    Loop();
    EXPECT_TRUE(boxes.m_vTexts.empty()) << "a good file plays";
    for (const char* pszFile : {"wave\\bad.wav", "wave\\noise.wav", "wave\\missing.wav", "wave\\bad.mid"})
    {
        dlgtest::Type(h, 1355, pszFile);
        Tick(h, 1357);
        Loop();
    }
    // One box for each of the four files. The good file and the empty row added none.
    ASSERT_EQ(boxes.m_vTexts.size(), 4u);
    for (const std::string& str : boxes.m_vTexts)
        EXPECT_NE(str.find("読み込み失敗！"), std::string::npos);
    // The music row on "なし" does nothing.
    Tick(h, 1350);
    Loop();
    EXPECT_EQ(boxes.m_vTexts.size(), 4u);
    // "wave\\bad.mid" was the last name typed, so the edit must still show it unchanged.
    EXPECT_EQ(dlgtest::Text(h, 1355), "wave\\bad.mid")
        << "the player's rewrite of the extension stays its own";
    g_Mci.Destroy();
}

TEST_F(SystemSheet, AFileWithShortListsOpensEveryPage)
{
    // Each list is cut below its full length before saving, including one inside a ranking entry
    // and one emptied altogether.
    cSystemData shortData;
    shortData.m_bbStock.resize(3);
    shortData.m_vnInitLives.resize(1);
    shortData.m_vRanking.resize(1);
    shortData.m_vRanking[0].m_bbCriteria.resize(2);
    shortData.m_vstrTerm.resize(4);
    shortData.m_vstrSound.clear();
    shortData.m_vTitleMenu.resize(2);
    shortData.m_vIni.resize(5);
    ASSERT_EQ(shortData.Save(g_lpszPath[PATH_SYSTEM]), 1);
    // Loading fills the lists up again. The pages index them by fixed positions, so the counts
    // checked next have to hold before the sheet opens.
    ASSERT_EQ(g_SystemData.Load(g_lpszPath[PATH_SYSTEM]), 1);
    EXPECT_EQ(g_SystemData.m_bbStock.Count(), SYS_HERO_PROPERTIES);
    EXPECT_EQ(g_SystemData.m_vnInitLives.Count(), SYS_PLAY_MODES);
    EXPECT_EQ(g_SystemData.m_vRanking[0].m_bbCriteria.Count(), RANKCRIT_COUNT);
    EXPECT_EQ(g_SystemData.m_vstrTerm.Count(), SYS_TERMS);
    EXPECT_EQ(g_SystemData.m_vIni.Count(), INIKEY_COUNT);
    const cSystemData defaults;
    // Only terms 0 to 3 were in the file, so element 20 can come only from the defaults. In the
    // same way key 9 lies past the five keys saved.
    EXPECT_EQ(g_SystemData.m_vstrTerm[20], defaults.m_vstrTerm[20]) << "new elements take the defaults";
    EXPECT_EQ(g_SystemData.m_vIni[9].m_strKey, defaults.m_vIni[9].m_strKey);
    OpenSheet();
    // Making each page reads its part of the filled-up lists into controls.
    for (int i = 0; i < cSystemSheet::kPages; ++i)
        EXPECT_NE(ShowPage(i), nullptr) << "page " << i + 1;
    Press(IDOK);
    EXPECT_TRUE(g_SystemData.m_vIni.Count() == INIKEY_COUNT);
}

// Each page's one-line edits show their default texts whole: the text is no wider than the room the
// edit leaves inside its margins (the four kinds of ranking entry on page 4 were cut after
// "手動登録（登録").
TEST_F(SystemSheet, EveryEditShowsItsDefaultTextWhole)
{
    OpenSheet();
    int nTexts = 0;
    for (int i = 0; i < cSystemSheet::kPages; ++i)
    {
        HWND hPage = ShowPage(i);
        ASSERT_NE(hPage, nullptr);
        // Walks the page's direct children, so edits that no binding list mentions are measured as
        // well.
        for (HWND h = GetWindow(hPage, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        {
            // A longer class name is cut to 15 characters, which still can't equal "Edit".
            char szClass[16] = {};
            GetClassNameA(h, szClass, sizeof szClass);
            char szText[256] = {};
            const int nLength = GetWindowTextA(h, szText, sizeof szText);
            // Multi-line edits wrap their text and empty ones have nothing to measure, so neither
            // counts.
            if (std::string(szClass) != "Edit" || (GetWindowLongA(h, GWL_STYLE) & ES_MULTILINE) ||
                nLength == 0)
                continue;
            ++nTexts;
            HDC dc = GetDC(h);
            // Measured in the edit's own font, since a fresh DC would use the system font. The old
            // font is selected back before the DC is released.
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0)));
            SIZE ext{};
            GetTextExtentPoint32A(dc, szText, nLength, &ext);
            SelectObject(dc, old);
            ReleaseDC(h, dc);
            RECT rc{};
            GetClientRect(h, &rc);
            // Leaves 4 pixels for the margins: a client width of 100 allows a text up to 96 wide.
            EXPECT_LE(ext.cx, rc.right - 4)
                << "page " << i + 1 << ", edit " << GetDlgCtrlID(h) << " \"" << szText << "\"";
        }
    }
    // Keeps the test from passing without measuring anything, for example if the pages came up
    // empty.
    EXPECT_GT(nTexts, 40) << "the pages hold the default texts";
}

// ---- the templates ---------------------------------------------------------------------------

void CheckPage(cSysPage& page, int nTemplateId)
{
    // The lists are filled when the page is constructed, so no window is needed. The specs built
    // from them are then looked up in the dialog template.
    std::vector<dlgtest::cItemSpec> v;
    AddValueSpecs(v, page.m_vValues);
    AddValueSpecs(v, page.m_vByteValues);
    AddSpecs(v, page.m_vTexts, "Edit");
    AddSpecs(v, page.m_vChecks, "Button");
    AddSpecs(v, page.m_vByteChecks, "Button");
    AddSpecs(v, page.m_vCombos, "ComboBox");
    AddSpecs(v, page.m_vButtons, "Button");
    // In none of the binding lists, yet each page's template must have it.
    v.push_back({1075, "Static", 0});
    dlgtest::CheckTemplate(nTemplateId, v);
}

TEST(SystemSheetTemplates, EveryBoundControlIsThereAsItsKind)
{
    // No fixture here, so the record is saved and restored by hand. The defaults matter because
    // page 6 chooses its bindings by the kinds of keys in the record.
    const cSystemData saved = g_SystemData;
    g_SystemData.SetDefault();
    {
        // The pages are built without a sheet. Each has its own block, so it is destroyed before
        // the next one is built.
        cSysPage1 page(nullptr, nullptr);
        CheckPage(page, IDD_SYS_PAGE1);
        // The preview is not in the lists CheckPage reads, so it is checked on its own.
        dlgtest::CheckTemplate(IDD_SYS_PAGE1, {{IDC_SYS_FONT_PREVIEW, "Static", 0}});
    }
    {
        cSysPage2 page(nullptr, nullptr);
        CheckPage(page, IDD_SYS_PAGE2);
    }
    {
        cSysPage3 page(nullptr, nullptr);
        CheckPage(page, IDD_SYS_PAGE3);
    }
    {
        cSysPage4 page(nullptr, nullptr);
        CheckPage(page, IDD_SYS_PAGE4);
    }
    {
        cSysPage5 page(nullptr, nullptr);
        CheckPage(page, IDD_SYS_PAGE5);
    }
    {
        cSysPage6 page(nullptr, nullptr);
        CheckPage(page, IDD_SYS_PAGE6);
    }
    {
        cSysPage7 page(nullptr, nullptr);
        CheckPage(page, IDD_SYS_PAGE7);
    }
    {
        cSysPage8 page(nullptr, nullptr);
        CheckPage(page, IDD_SYS_PAGE8);
    }
    g_SystemData = saved;
}

} // namespace
