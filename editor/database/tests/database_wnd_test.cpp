// The database window opened from the stage editor window on the null host in a copy of the default
// project, as the editor's command opens it: the ten pages' templates, OK and Apply against a plain
// save of the database, the page family's buttons on a list with and without its hidden record, the
// name that follows the file name, a failed save that keeps the sheet open, the animation sample's
// sequence, the effect kinds' tables and the previews of files that cannot be played.
#include "editor/database/anime_pages.h"
#include "editor/database/database_wnd.h"
#include "editor/database/effect_pages.h"
#include "editor/database/media_pages.h"
#include "editor/database/sword_page.h"
#include "editor/palette/window_install.h"
#include "editor/shell/editor_records.h"
#include "editor/shell/input_dlgs.h"
#include "editor/shell/project_load.h"
#include "support/database_fixture.h"
#include "editor/shell/window_openers.h"
#include "project/database.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/dialog_script.h"
#include "vocab/effect_tables.h"

#include <testhost.h>
#include <testhost_window.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace dbtest;

// Drives the live window the way a user would: a test changes g_Database, opens the window, turns
// to a tab, types or clicks in the page's controls by id and ends with OK, Apply, Cancel or the
// close box. The pages work on copies of the lists, so a test checks the controls while the window
// is open and g_Database or the files after OK or Apply. In the lists that hide record 0, line n
// shows record n + 1, which is why edits on the first line are looked up at index 1. The two tests
// that open no window stand outside this fixture.
class DatabaseWnd : public cDatabaseWndTest
{
};

TEST_F(DatabaseWnd, TheTemplatesPlaceTheirControls)
{
    // LBS_EXTENDEDSEL is what allows several records to be selected at once. The second list of
    // the anime set page, 1160, is expected with plain LBS_NOTIFY instead, so it selects one line
    // at a time.
    const DWORD kList = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL;
    const DWORD kCombo = CBS_DROPDOWNLIST;
    const DWORD kCheck = BS_AUTOCHECKBOX;
    // The controls shared by all ten pages. A control added to the whole family is entered here
    // once, and each page's list below picks it up through with().
    const std::vector<cItemSpec> family = {{1066, "Button", 0},
                                           {1056, "Button", 0},
                                           {11071, "Button", 0},
                                           {1002, "Edit", 0},
                                           {1006, "Static", 0}};
    // Takes the list by value, so a page's own controls can be given as a braced list, extended
    // with the family and handed back without touching anything the caller holds.
    auto with = [&](std::vector<cItemSpec> own)
    {
        own.insert(own.end(), family.begin(), family.end());
        return own;
    };
    // The anime set and anime pages both carry these six controls of the animation sample,
    // appended to each of their lists.
    const std::vector<cItemSpec> sample = {{1254, "ComboBox", kCombo},   {1036, "Edit", 0},
                                           {1037, "msctls_updown32", 0}, {1038, "Edit", 0},
                                           {1446, "Button", 0},          {1070, "Static", 0}};
    std::vector<cItemSpec> set = with({{1159, "ListBox", kList},
                                       {1160, "ListBox", LBS_NOTIFY},
                                       {1067, "Button", 0},
                                       {1201, "Edit", 0},
                                       {1202, "msctls_updown32", 0},
                                       {1199, "Edit", 0},
                                       {1263, "Edit", 0}});
    set.insert(set.end(), sample.begin(), sample.end());
    CheckTemplate(IDD_DB_ANIME_SET, set);
    std::vector<cItemSpec> anime = with({{1160, "ListBox", kList}, {1226, "Button", 0}});
    anime.insert(anime.end(), sample.begin(), sample.end());
    CheckTemplate(IDD_DB_ANIME, anime);
    CheckTemplate(IDD_DB_CHARA_BMP, with({{1054, "ListBox", kList},
                                          {14390, "Button", kCheck},
                                          {1003, "Edit", 0},
                                          {1055, "Button", 0},
                                          {14391, "Button", kCheck},
                                          {1266, "ComboBox", kCombo}}));
    CheckTemplate(IDD_DB_SWORD_TYPE, with({{1207, "ListBox", kList},
                                           {14390, "Button", kCheck},
                                           {1208, "Edit", 0},
                                           {1209, "Button", 0},
                                           {1210, "Edit", 0},
                                           {1211, "Button", 0},
                                           {1215, "ListBox", kList},
                                           {1212, "Button", 0},
                                           {1213, "Button", 0},
                                           {1214, "Button", 0}}));
    CheckTemplate(IDD_DB_EFFECT, with({{1158, "ListBox", kList},
                                       {14390, "Button", kCheck},
                                       {1003, "Edit", 0},
                                       {1055, "Button", 0},
                                       {11210, "Edit", 0},
                                       {11212, "msctls_updown32", 0},
                                       {11211, "Edit", 0},
                                       {11166, "msctls_updown32", 0},
                                       {1225, "Button", kCheck},
                                       {1206, "ListBox", kList},
                                       {1227, "Button", 0},
                                       {1228, "Button", 0},
                                       {1229, "Button", 0}}));
    // The two effect pages share these controls of the kind and its parameters. Ids are unique
    // within one template only: 1160 is an edit here but a list box on the anime set and anime
    // pages, so an id means nothing without its dialog.
    const std::vector<cItemSpec> kinds = {{1040, "ComboBox", kCombo},
                                          {1160, "Edit", 0},
                                          {1163, "msctls_updown32", 0},
                                          {1161, "Edit", 0},
                                          {1162, "Edit", 0},
                                          {1169, "Edit", 0},
                                          {1171, "Edit", 0},
                                          {1059, "msctls_updown32", 0},
                                          {1165, "Static", 0},
                                          {1170, "Static", 0},
                                          {1455, "Static", 0}};
    std::vector<cItemSpec> chara = with({{1157, "ListBox", kList}, {1185, "Static", 0}});
    chara.insert(chara.end(), kinds.begin(), kinds.end());
    CheckTemplate(IDD_DB_CHARA_EFFECT, chara);
    std::vector<cItemSpec> screen = with({{1224, "ListBox", kList}});
    screen.insert(screen.end(), kinds.begin(), kinds.end());
    CheckTemplate(IDD_DB_SCR_EFFECT, screen);
    // The three media pages differ in the id of their list and in the play button 1309, which
    // sounds and music have and pictures lack.
    for (const auto& [nId, nList, bPlay] :
         {std::tuple{IDD_DB_PICTURE, 1232, false}, std::tuple{IDD_DB_SOUND, 1057, true},
          std::tuple{IDD_DB_BGM, 1198, true}})
    {
        std::vector<cItemSpec> media = with(
            {{nList, "ListBox", kList}, {14390, "Button", kCheck}, {1003, "Edit", 0}, {1055, "Button", 0}});
        if (bPlay)
            media.push_back({1309, "Button", 0});
        CheckTemplate(nId, media);
    }
    // This dialog and the two after it are not pages of the sheet, so their lists are complete as
    // written and with() is not used. Button 1000 must be the default one, which is what makes
    // Enter press it.
    CheckTemplate(IDD_DB_ANIME_PATTERN, {{1206, "ListBox", kList},
                                         {1066, "Button", 0},
                                         {1067, "Button", 0},
                                         {1201, "Button", kCheck},
                                         {1202, "Edit", 0},
                                         {1203, "msctls_updown32", 0},
                                         {1204, "Edit", 0},
                                         {1205, "msctls_updown32", 0},
                                         {1070, "Static", 0},
                                         {1000, "Button", BS_DEFPUSHBUTTON},
                                         {1001, "Button", 0}});
    CheckTemplate(IDD_DB_SWORD_POS, {{1128, "ComboBox", kCombo},
                                     {1040, "Edit", 0},
                                     {1045, "msctls_updown32", 0},
                                     {1053, "Button", kCheck},
                                     {1048, "Edit", 0},
                                     {1055, "Button", kCheck},
                                     {11210, "Edit", 0},
                                     {11211, "Edit", 0},
                                     {1216, "Edit", 0},
                                     {1218, "Edit", 0},
                                     {1113, "Edit", 0},
                                     {1114, "msctls_updown32", 0},
                                     {1000, "Button", BS_DEFPUSHBUTTON},
                                     {1006, "Static", 0}});
    CheckTemplate(IDD_DB_EFFECT_FRAME, {{1202, "Edit", 0},
                                        {1203, "msctls_updown32", 0},
                                        {1204, "Edit", 0},
                                        {1205, "msctls_updown32", 0},
                                        {1000, "Button", BS_DEFPUSHBUTTON},
                                        {1001, "Button", 0},
                                        {1006, "Static", 0}});
}

TEST_F(DatabaseWnd, OkWithoutEditsWritesWhatAPlainSaveWritesAndGivesTheWindowsBack)
{
    // Taken before the window opens, so the expected contents come from the database as it was
    // loaded, with no page having had a chance to change it.
    const std::vector<std::string> expected = FilesOfPlainSave();
    OpenDb();
    // The stage editor window is disabled while the database window is open; the last check of
    // this test sees it enabled again.
    EXPECT_FALSE(IsWindowEnabled(Wnd()));
    // A page gives its list back only if it has been shown. Visiting all the tabs makes OK write
    // ten lists through the pages, so a page that alters a record merely by showing it would make
    // the files differ.
    for (int nTab = 0; nTab < DB_TAB_COUNT; ++nTab)
    {
        Tab(nTab);
        EXPECT_EQ(Db()->GetCurPage(), nTab);
    }
    // The files of the plain save must be gone before OK. Otherwise they would still be there to
    // compare equal even if OK wrote nothing.
    RemoveFiles();
    Finish(IDOK);
    EXPECT_EQ(Db(), nullptr);
    EXPECT_EQ(Files(), expected);
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
}

TEST_F(DatabaseWnd, OnlyShownPagesGiveTheirListsAndCancelAfterApplyKeepsWhatApplyWrote)
{
    OpenDb();
    // Edits made elsewhere while the window is open: a shown page overwrites them, an unshown one
    // leaves them.
    g_Database.m_vAnimeSet[0].m_strName = "outside";
    // The music page is never turned to in this test, so this name has to survive Apply. The anime
    // set page is the one the window opens on, so its list counts as shown without a call to Tab.
    g_Database.m_vBgm[1].m_strName = "outside";
    // Read from the page's working copy, which was taken before the change above and still has the
    // old name. Apply is expected to put this name back into g_Database.
    const std::string strSetName = Db()->m_pAnimeSet->m_vWork[0].m_strName;
    Tab(DB_TAB_PICTURE);
    Type(Page(), IDC_DB_NAME, "pic");
    // Typing into a field must mark the page as changed, which is what enables the Apply button.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Sheet(), IDC_PROPSHEET_APPLYNOW)));
    RemoveFiles();
    // Apply goes through the same helper as OK and Cancel but leaves the sheet open, hence the
    // check that Db() is still there.
    Finish(IDC_PROPSHEET_APPLYNOW);
    ASSERT_NE(Db(), nullptr);
    EXPECT_EQ(g_Database.m_vAnimeSet[0].m_strName, strSetName);
    EXPECT_EQ(g_Database.m_vBgm[1].m_strName, "outside");
    EXPECT_EQ(g_Database.m_vPicture[1].m_strName, "pic");
    const std::vector<std::string> applied = Files();
    EXPECT_FALSE(applied[DBFILE_PICTURE].empty());
    // An edit made after Apply lives in the page's copy alone. Cancel has to drop it while
    // \"pic\", already applied, stays in both the database and the files.
    Type(Page(), IDC_DB_NAME, "later");
    Finish(IDCANCEL);
    EXPECT_EQ(Db(), nullptr);
    EXPECT_EQ(g_Database.m_vPicture[1].m_strName, "pic");
    EXPECT_EQ(Files(), applied);
}

TEST_F(DatabaseWnd, ReopeningDropsUnappliedEditsAndTheOtherWindowsStayDisabled)
{
    OpenDb();
    Tab(DB_TAB_SOUND);
    Type(Page(), IDC_DB_NAME, "unsaved");
    const std::string strOld = g_Database.m_vSound[1].m_strName;
    // Opened again without closing the first window. The new one starts on the first page with
    // fresh copies, so \"unsaved\" is lost.
    OpenDb();
    EXPECT_EQ(Db()->GetCurPage(), 0);
    // Replacing one window by another must not enable the stage editor window in between and leave
    // it so, or it could be edited behind the open sheet.
    EXPECT_FALSE(IsWindowEnabled(Wnd()));
    Tab(DB_TAB_SOUND);
    EXPECT_EQ(Text(Page(), IDC_DB_NAME), strOld);
    Type(Page(), IDC_DB_NAME, "closed");
    // The close box drops the edits as Cancel does.
    SendMessageA(Sheet(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Loop();
    Loop();
    EXPECT_EQ(Db(), nullptr);
    EXPECT_EQ(g_Database.m_vSound[1].m_strName, strOld);
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
}

TEST_F(DatabaseWnd, AFailedSaveKeepsTheSheetOpenWithItsEditsAfterOneBox)
{
    OpenDb();
    Tab(DB_TAB_BGM);
    Type(Page(), IDC_DB_NAME, "kept");
    // The files are written beside their places first: the folder covers those.
    std::string strFolder = DatabaseFilePath(DBFILE_BGM);
    // Cuts the path at its last backslash to leave the folder. The path must contain one: rfind
    // would otherwise give npos, and erase throws on that.
    strFolder.erase(strFolder.rfind('\\'));
    PlatformTest_FailWrites(strFolder.c_str(), PLATFORMTEST_FAIL_OPEN);
    {
        // Lives for this one OK, so the count covers the failed save alone and the box answerer is
        // gone before the save that should succeed.
        cErrorBoxAnswer boxes;
        Finish(IDOK);
        EXPECT_EQ(boxes.m_vTexts.size(), 1u);
    }
    // The fault has to be lifted before the second OK, which repeats the same save from the sheet
    // that stayed open.
    PlatformTest_ClearWriteFaults();
    ASSERT_NE(Db(), nullptr);
    EXPECT_TRUE(IsWindow(Sheet()));
    EXPECT_EQ(Db()->GetCurPage(), DB_TAB_BGM);
    // The pages hand their lists to g_Database before the files are written, so the edit is
    // already in memory although the save failed.
    EXPECT_EQ(g_Database.m_vBgm[1].m_strName, "kept");
    Finish(IDOK);
    EXPECT_EQ(Db(), nullptr);
    // Emptied so that the name checked below can have come from the file alone and not from what
    // was left in memory.
    g_Database.m_vBgm.clear();
    ASSERT_TRUE(g_Database.Load());
    EXPECT_EQ(g_Database.m_vBgm[1].m_strName, "kept");
}

// The family's buttons on the anime sets (every record shown) and the pictures (record 0 hidden).
TEST_F(DatabaseWnd, TheFamilyCountsTheShownRecords)
{
    struct cCase
    {
        int m_nTab;
        int m_nList;
        int m_nOffset;
    };
    for (const cCase& c : {cCase{DB_TAB_ANIME_SET, 1159, 0}, cCase{DB_TAB_PICTURE, 1232, 1}})
    {
        SCOPED_TRACE(c.m_nTab);
        OpenDb();
        Tab(c.m_nTab);
        const HWND hPage = Page();
        // The list ends with an extra line that stands for no record, so it is taken off. Five
        // shown records make six lines.
        auto count = [&] { return ListCount(hPage, c.m_nList) - 1; };
        // Sets the number of records through the number dialog. The steps are laid down first
        // because Run clicks the button that opens the dialog, and they answer it while that click
        // is still being handled. Button 1000 accepts the number and 1001 cancels.
        auto setCount = [&](int nCount, int nButton = 1000)
        {
            cDialogSteps()
                .On(IDD_VALUE_INPUT, [nCount](HWND h) { Type(h, IDC_INPUT_EDIT, std::to_string(nCount)); })
                .Press(IDD_VALUE_INPUT, nButton)
                .Run([&] { Click(hPage, IDC_DB_COUNT); });
            Loop();
        };
        // Both ends of the allowed range and a value between them. The list is left full at 999
        // for the refusals that follow.
        for (const int nCount : {1, 5, 999})
        {
            setCount(nCount);
            EXPECT_EQ(count(), nCount);
        }
        // Refused: cancelled, or outside 1 .. 999 (the number dialog holds it to its range).
        setCount(3, 1001);
        EXPECT_EQ(count(), 999);
        // An accepted number outside the range is moved to the nearest end and not ignored: 0
        // leaves one record, and 1000 below fills the list to 999.
        setCount(0);
        EXPECT_EQ(count(), 1);
        setCount(1000);
        EXPECT_EQ(count(), 999);
        // Full: "新規" beeps and adds nothing.
        Click(hPage, IDC_DB_NEW);
        EXPECT_EQ(count(), 999);
        setCount(5);
        EXPECT_EQ(count(), 5);
        // A caret past the new end goes to the first line.
        SelectLine(hPage, c.m_nList, 4);
        setCount(2);
        EXPECT_EQ(ListSel(hPage, c.m_nList), 0);
        Click(hPage, IDC_DB_NEW);
        EXPECT_EQ(count(), 3);
        Type(hPage, IDC_DB_NAME, "named");
        SelectLine(hPage, c.m_nList, 1);
        Type(hPage, IDC_DB_NAME, "second");
        // Clearing empties the selected record but keeps its place, so the count stays at 3 and
        // later records keep their numbers.
        Click(hPage, IDC_DB_CLEAR);
        EXPECT_EQ(count(), 3);
        Finish(IDOK);
        // The lambda is called on the spot, so names is the finished vector. Both branches reduce
        // their record type to plain names, which lets the checks below serve both pages.
        auto names = [&]
        {
            std::vector<std::string> v;
            if (c.m_nTab == DB_TAB_PICTURE)
                for (const cEdPicture& r : g_Database.m_vPicture)
                    v.push_back(r.m_strName);
            else
                for (const cEdAnimeSet& r : g_Database.m_vAnimeSet)
                    v.push_back(r.m_strName);
            return v;
        }();
        // Three shown records plus the hidden one: 3 anime sets, but 4 pictures. This has to hold
        // before the indexing below, which reaches up to the last record.
        ASSERT_EQ(static_cast<int>(names.size()), 3 + c.m_nOffset);
        EXPECT_EQ(names[static_cast<size_t>(c.m_nOffset + 1)], "");
        EXPECT_EQ(names[static_cast<size_t>(c.m_nOffset + 2)], "named");
    }
}

// "新規" on every page: the new record's line, just above the extra line, is the caret's and the only
// selected one, and the fields that show it are the new record's.
TEST_F(DatabaseWnd, ANewRecordIsTheCaretsAndTheOnlySelectedLineOnEveryPage)
{
    struct cCase
    {
        int m_nTab;
        int m_nList;
    };
    // Each page with the id of its record list. A page added to the sheet needs a line here to be
    // covered.
    const cCase cases[] = {{DB_TAB_ANIME_SET, 1159},  {DB_TAB_ANIME, 1160},   {DB_TAB_CHARA_BMP, 1054},
                           {DB_TAB_SWORD, 1207},      {DB_TAB_EFFECT, 1158},  {DB_TAB_CHARA_EFFECT, 1157},
                           {DB_TAB_SCR_EFFECT, 1224}, {DB_TAB_PICTURE, 1232}, {DB_TAB_SOUND, 1057},
                           {DB_TAB_BGM, 1198}};
    OpenDb();
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_nTab);
        Tab(c.m_nTab);
        const HWND hPage = Page();
        const HWND hList = GetDlgItem(hPage, c.m_nList);
        ASSERT_NE(hList, nullptr);
        // Collects the selected lines over the whole list, the extra line included, so a selection
        // left on any other line is caught. LB_GETSEL returns -1 on an error, which the test for
        // more than 0 keeps from counting as selected.
        auto selected = [&]
        {
            std::vector<int> v;
            for (int i = 0; i < ListCount(hPage, c.m_nList); ++i)
                if (SendMessageA(hList, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                    v.push_back(i);
            return v;
        };
        SelectLine(hPage, c.m_nList, 0);
        Type(hPage, IDC_DB_NAME, "first");
        // Twice: the second new line lies past the selection the page had when it opened.
        for (int nNew = 0; nNew < 2; ++nNew)
        {
            SCOPED_TRACE(nNew);
            Click(hPage, IDC_DB_NEW);
            const int nLine = ListCount(hPage, c.m_nList) - 2;
            EXPECT_EQ(selected(), std::vector<int>{nLine});
            EXPECT_EQ(SendMessageA(hList, LB_GETCARETINDEX, 0, 0), nLine);
            // The name field must have switched to the new record. If it still showed \"first\",
            // the next typing would go to the wrong record.
            EXPECT_EQ(Text(hPage, IDC_DB_NAME), "");
            Type(hPage, IDC_DB_NAME, nNew ? "newer" : "new");
            EXPECT_NE(ListLine(hPage, c.m_nList, nLine).find(nNew ? "newer" : "new"), std::string::npos);
            EXPECT_NE(ListLine(hPage, c.m_nList, 0).find("first"), std::string::npos);
            // Typing changes the text of the line in the list. The selection is checked again
            // because that update must not lose it or spread it.
            EXPECT_EQ(selected(), std::vector<int>{nLine});
        }
    }
}

// The name is what lies between the last backslash and the last dot: \"a.b.bmp\" gives \"a.b\". A
// path without an extension is refused, and in \"bgm.d\\theme\" the dot belongs to the folder and
// does not count. In Shift-JIS the second byte of 表 and of ソ has the code of a backslash, so a
// search byte by byte would split these characters.
TEST(DatabaseNames, TheNameFollowsTheFilePartWithoutItsExtension)
{
    struct cCase
    {
        const char* m_pszPath;
        bool m_bFollows;
        const char* m_pszName;
    };
    for (const cCase& c : {cCase{"bgm\\boss.mid", true, "boss"}, cCase{"bmp\\picture\\表.bmp", true, "表"},
                           cCase{"bmp\\ソ\\a.b.bmp", true, "a.b"}, cCase{"表", false, ""},
                           cCase{"bgm\\theme", false, ""}, cCase{"bgm.d\\theme", false, ""}})
    {
        // Fresh for each path, so a refused path can be checked to have left the name empty.
        std::string strName;
        EXPECT_EQ(NameFromPath(c.m_pszPath, strName), c.m_bFollows) << c.m_pszPath;
        EXPECT_EQ(strName, c.m_pszName) << c.m_pszPath;
    }
}

TEST_F(DatabaseWnd, TheNameFollowsATypedPathWhileTheBoxIsTicked)
{
    OpenDb();
    Tab(DB_TAB_BGM);
    const HWND hPage = Page();
    Type(hPage, IDC_DB_NAME, "own");
    // Ticking the box hands the name over to the path: the name field is disabled, and \"own\" is
    // replaced as soon as a path with an extension is typed.
    Click(hPage, IDC_DB_NAME_FROM_FILE);
    Type(hPage, IDC_DB_PATH, "bgm\\表.ogg");
    EXPECT_EQ(Text(hPage, IDC_DB_NAME), "表");
    EXPECT_FALSE(Enabled(hPage, IDC_DB_NAME));
    // No extension, so no name can be taken from it. The last name stays, while the path itself is
    // still stored, as the checks after OK show.
    Type(hPage, IDC_DB_PATH, "bgm\\theme");
    EXPECT_EQ(Text(hPage, IDC_DB_NAME), "表");
    Click(hPage, IDC_DB_NAME_FROM_FILE);
    EXPECT_TRUE(Enabled(hPage, IDC_DB_NAME));
    Finish(IDOK);
    EXPECT_EQ(g_Database.m_vBgm[1].m_strName, "表");
    EXPECT_EQ(g_Database.m_vBgm[1].m_strPath, "bgm\\theme");
    // The state of the box is stored with the record. It was unticked before OK, so it is 0
    // although the name did come from the file.
    EXPECT_EQ(g_Database.m_vBgm[1].m_nNameFromFile, 0);
}

TEST(DatabaseSample, TheSequencePlaysEachFrameSixStepsATenthAndLoops)
{
    cEdAnime anime;
    // Cleared so that the sequence consists of the three frames below, whatever a new cEdAnime
    // starts with.
    anime.m_vFrame.clear();
    // Times are in tenths of a second and each tenth lasts six steps, so 3, 3 and 6 give 18, 18
    // and 36 steps, 72 for one pass. Neighbouring frames differ, also from the last back to the
    // first, so each change of frame shows up as a new run.
    for (const auto& [nFrame, nTime] : {std::pair{0, 3}, std::pair{1, 3}, std::pair{2, 6}})
    {
        cEdAnimeFrame frame;
        frame.m_nFrame = nFrame;
        frame.m_nTime = nTime;
        anime.m_vFrame.push_back(frame);
    }
    SetSampleSequence(anime);
    std::vector<std::pair<int, int>> runs;
    // Two passes of 72 steps, enough to see the sequence go round once and begin again.
    for (int i = 0; i < 2 * 72; ++i)
    {
        const int nCode = g_AnimPreview.Step();
        // Turns the steps into pairs of picture and length, opening a new pair whenever the
        // picture changes.
        if (runs.empty() || runs.back().first != nCode)
            runs.push_back({nCode, 0});
        ++runs.back().second;
    }
    // Two passes give six runs. If the first is one step short, the runs add up to 143 and the
    // last step starts a seventh, so the count is a lower bound.
    ASSERT_GE(runs.size(), 6u);
    // The first run may be one step short: Step moves on before it tells the picture.
    EXPECT_EQ(runs[1], (std::pair{1, 18}));
    EXPECT_EQ(runs[2], (std::pair{2, 36}));
    EXPECT_EQ(runs[3], (std::pair{0, 18}));
    EXPECT_EQ(runs[4], (std::pair{1, 18}));
    for (const auto& run : runs)
        EXPECT_GE(run.first, 0);
    // The preview is a global object, so its sequence is emptied again for whatever runs next.
    g_AnimPreview.SetAnimations({});
}

TEST_F(DatabaseWnd, TheKindOfACharacterEffectSetsLabelsRangesAndDefaults)
{
    g_Database.m_vCharaEffect.resize(4);
    g_Database.m_vCharaEffect[1].SetKind(1);
    g_Database.m_vCharaEffect[2].SetKind(6);
    g_Database.m_vCharaEffect[2].m_nParam[1] = 7;
    // Set directly and not through SetKind, to get a kind outside the table together with a value
    // that must come through unchanged.
    g_Database.m_vCharaEffect[3].m_nKind = 99;
    g_Database.m_vCharaEffect[3].m_nParam[0] = -5;
    OpenDb();
    Tab(DB_TAB_CHARA_EFFECT);
    const HWND hPage = Page();
    // Another kind takes its defaults.
    Choose(hPage, IDC_KIND, 3);
    EXPECT_EQ(Text(hPage, 1165), CharaEffectParam(4, 0).m_pszLabel);
    EXPECT_EQ(Text(hPage, IDC_KIND_NOTE), CharaEffectKindNote(4));
    // The five parameter edits are not numbered in one run: parameters 0 to 2 are 1160 to 1162,
    // parameter 3 is 1169 and parameter 4 is 1171.
    for (int p = 0; p < 5; ++p)
        EXPECT_TRUE(Enabled(hPage, 1160 + (p < 3 ? p : p == 3 ? 9 : 11)));
    // The same kind again keeps the values.
    Type(hPage, 1160, "77");
    Choose(hPage, IDC_KIND, 3);
    EXPECT_EQ(Text(hPage, 1160), "77");
    // A record of another kind: its labels, its values, the unused edits disabled and shown as 0.
    SelectLine(hPage, 1157, 1);
    EXPECT_EQ(ComboSel(hPage, IDC_KIND), 5);
    EXPECT_EQ(Text(hPage, 1161), "7");
    EXPECT_FALSE(Enabled(hPage, 1162));
    EXPECT_EQ(Text(hPage, 1162), "0");
    EXPECT_EQ(Text(hPage, 1167), "");
    // A damaged kind: nothing chosen, nothing to edit, its values kept.
    SelectLine(hPage, 1157, 2);
    EXPECT_EQ(ComboSel(hPage, IDC_KIND), -1);
    EXPECT_EQ(Text(hPage, IDC_KIND_NOTE), "");
    EXPECT_FALSE(Enabled(hPage, 1160));
    // Editing another field makes OK write this record back through the page. Its unknown kind and
    // its -5 must not be replaced by defaults or pulled into a range on the way.
    Type(hPage, IDC_DB_NAME, "damaged");
    Finish(IDOK);
    const cEdCharaEffect& first = g_Database.m_vCharaEffect[1];
    EXPECT_EQ(first.m_nKind, 4);
    EXPECT_EQ(first.m_nParam[0], 77);
    // Only parameter 0 was typed over after the kind was chosen, so the other four must still have
    // the defaults of kind 4.
    for (int p = 1; p < 5; ++p)
        EXPECT_EQ(first.m_nParam[p], CharaEffectParam(4, p).m_nDefault);
    EXPECT_EQ(g_Database.m_vCharaEffect[2].m_nParam[2], 0);
    const cEdCharaEffect& damaged = g_Database.m_vCharaEffect[3];
    EXPECT_EQ(damaged.m_strName, "damaged");
    EXPECT_EQ(damaged.m_nKind, 99);
    EXPECT_EQ(damaged.m_nParam[0], -5);
}

TEST_F(DatabaseWnd, TheColourSamplePaintsThePaletteEntryOfTheFourthParameter)
{
    g_Database.m_vCharaEffect.resize(2);
    g_Database.m_vCharaEffect[1].SetKind(13);
    // Both palette entries are put back at the end of the test, after the window is closed.
    const RGBQUAD saved100 = m_Pal[100];
    const RGBQUAD saved207 = m_Pal[207];
    // RGBQUAD lists blue, green and red in that order, while RGB() takes red first. The bytes 30,
    // 20, 10 are therefore expected as RGB(0x10, 0x20, 0x30).
    m_Pal[100] = RGBQUAD{0x30, 0x20, 0x10, 0};
    m_Pal[207] = RGBQUAD{0x01, 0x02, 0x03, 0};
    OpenDb();
    Tab(DB_TAB_CHARA_EFFECT);
    const HWND hPage = Page();
    EXPECT_TRUE(Visible(hPage, IDC_COLOUR_SAMPLE));
    // Belongs to the page of the open window, so neither this reference nor pixel() may be used
    // after Finish.
    cCtrlBitmap& picture = Db()->m_pCharaEffect->m_Colour.m_Ctrl;
    auto pixel = [&] { return GetPixel(picture.m_Surface.m_hDC, 5, 5); };
    Type(hPage, 1169, "100");
    EXPECT_EQ(pixel(), RGB(0x10, 0x20, 0x30));
    // Past the end of the palette indexes this parameter accepts: the sample shows entry 207
    // instead of reading beyond it.
    Type(hPage, 1169, "300");
    EXPECT_EQ(pixel(), RGB(0x03, 0x02, 0x01));
    Choose(hPage, IDC_KIND, 0);
    EXPECT_FALSE(Visible(hPage, IDC_COLOUR_SAMPLE));
    Finish(IDCANCEL);
    m_Pal[100] = saved100;
    m_Pal[207] = saved207;
}

TEST_F(DatabaseWnd, HostileFilesAreReportedByThePreviewsAndChangeNothingElse)
{
    MakeFolder("bgm");
    MakeFolder("wave");
    // The three files begin with the signatures of their formats and go on with data that cannot
    // be played, so a look at the first four bytes would not be enough to refuse them.
    MakeFile("bgm/bad.ogg", "OggS not really");
    MakeFile("bgm/bad.mid", "MThd\x00\x00\x00\x06garbage");
    // The four bytes after RIFF are the length of the chunk. All set, they claim about 4 GB, far
    // more than the file holds.
    MakeFile("wave/bad.wav", "RIFF\xff\xff\xff\xffWAVEjunk");
    struct cCase
    {
        int m_nTab;
        const char* m_pszPath;
    };
    // One empty path each and no real music: the players only have to be running so that the
    // preview's own file is what fails. The arrays are static and so remain valid until the
    // players are closed at the end.
    static cMusic::tOggPath oggPaths[1] = {""};
    static cMusic::tMidiPath midiPaths[1] = {""};
    ASSERT_TRUE(g_Music.Init(1, oggPaths, midiPaths, 1));
    static const char* const waveFiles[] = {nullptr};
    g_Mci.Init();
    ASSERT_TRUE(g_Mci.Open("waveaudio", waveFiles));
    // Besides the three damaged files, the cases cover a path without an extension and one whose
    // extension is not that of a sound.
    for (const cCase& c : {cCase{DB_TAB_BGM, "bgm\\bad.ogg"}, cCase{DB_TAB_BGM, "bgm\\bad.mid"},
                           cCase{DB_TAB_BGM, "bgm\\theme"}, cCase{DB_TAB_SOUND, "wave\\bad.wav"},
                           cCase{DB_TAB_SOUND, "wave\\a.bmp"}})
    {
        SCOPED_TRACE(c.m_pszPath);
        OpenDb();
        Tab(c.m_nTab);
        const HWND hPage = Page();
        Type(hPage, IDC_DB_PATH, c.m_pszPath);
        // Created anew for each case and before the click, so the box is answered when it appears
        // and the count starts from zero.
        cErrorBoxAnswer boxes;
        Click(hPage, IDC_DB_PLAY);
        Loop();
        // Stops here on a wrong count, because the next line reads the first text. Exactly one box
        // is expected, so a failure may not be reported a second time.
        ASSERT_EQ(boxes.m_vTexts.size(), 1u);
        EXPECT_NE(boxes.m_vTexts[0].find("読み込み失敗！"), std::string::npos);
        // A path that cannot be played is still a valid entry: OK must store it exactly as typed.
        Finish(IDOK);
        const std::string& strStored =
            c.m_nTab == DB_TAB_BGM ? g_Database.m_vBgm[1].m_strPath : g_Database.m_vSound[1].m_strPath;
        EXPECT_EQ(strStored, c.m_pszPath);
    }
    g_Mci.Destroy();
    g_Music.Close();
}

} // namespace
