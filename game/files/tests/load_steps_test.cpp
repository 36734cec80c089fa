// The project load of the game's start-up, run in the start-up's order over a project folder made in
// the test: the database with its stop at the first missing or damaged list, the runtime tables, the
// system data, the fonts' face, the world map and the common palette; refused files keep what the
// records held.
#include "game/files/load_steps.h"

#include "game/files/globals.h"
#include "project/build_settings.h"
#include "game/files/runtime_tables.h"
#include "support/game_project.h"

#include "testsupport/dialog_script.h"

#include <wincrt.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using filestest::cGameFilesTest;
using filestest::cProject;
using filestest::kListEntries;
using filestest::ListCounts;
using filestest::ReportHas;

// Cuts the file's last bytes off: its count promises more than it holds.
void Truncate(const char* pszPath, size_t nCut)
{
    // Reads the whole file into memory in blocks of up to 4096 bytes until fread gives 0, then
    // writes back all but the last nCut bytes. Both opens are binary, so no line-end translation
    // alters the records.
    FILE* fp = win_fopen(pszPath, "rb");
    ASSERT_NE(fp, nullptr);
    std::string strBytes;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, fp)) > 0)
        strBytes.append(buffer, n);
    std::fclose(fp);
    // A file no longer than nCut would make the subtraction below wrap round to a huge size. An
    // ASSERT in a helper leaves just the helper: the calling test goes on, then with an uncut
    // file.
    ASSERT_GT(strBytes.size(), nCut);
    strBytes.resize(strBytes.size() - nCut);
    // "wb" empties the file at once, so the reading has to be finished and closed before this.
    fp = win_fopen(pszPath, "wb");
    ASSERT_NE(fp, nullptr);
    std::fwrite(strBytes.data(), 1, strBytes.size(), fp);
    std::fclose(fp);
}

// "data\database\Effect.dat" as "data/database/Effect.dat".
std::string ToLinux(const char* pszPath)
{
    std::string str = pszPath;
    for (char& c : str)
        if (c == '\\')
            c = '/';
    return str;
}

class cLoadStepsTest : public cGameFilesTest
{
};

TEST_F(cLoadStepsTest, StepsInStartUpOrderLeaveEveryRecordAsTheFilesSay)
{
    cProject project;
    project.Write();

    // Steps 4, 6, 7, 8, 26 and 35 of the start-up.
    ASSERT_EQ(EnsureDataFolder(nullptr), 1);
    // The order matters. The runtime tables are built from the database's lists, and the system
    // data checks its music numbers against the loaded music list, so both need the database
    // first. SetFontFaces takes m_nFont out of the system data and so comes after LoadSystemData.
    ASSERT_EQ(g_Database.Load(), 1);
    ASSERT_EQ(BuildRuntimeTables(), 1);
    ASSERT_EQ(LoadSystemData(), 1);
    SetFontFaces(g_FontDescs, GAME_FONT_COUNT, g_SystemData.m_nFont);
    ASSERT_EQ(LoadWorldMap(), 1);
    ASSERT_EQ(LoadCommonPalette(), 1);

    // One count per list file, DBFILE_COUNT of them, each equal to kListEntries. A list that was
    // skipped or read short shows up by its position.
    EXPECT_EQ(ListCounts(g_Database), std::vector<size_t>(DBFILE_COUNT, kListEntries));
    EXPECT_EQ(g_Database.m_vAnimeSet[3].m_strName, "entry 3");
    EXPECT_EQ(g_Database.m_vAnime[1].m_strName, "アクション\nA");
    EXPECT_EQ(g_Database.m_vCharaEffect[0].m_nKind, 0);
    EXPECT_EQ(g_Database.m_vScrEffect[0].m_nKind, 0);

    // The working copies are as long as their lists; the loaded list keeps its values, the copy and
    // the reversed template run the other way.
    EXPECT_EQ(g_Database.m_vCharaEffectRev.size(), g_Database.m_vCharaEffect.size());
    EXPECT_EQ(g_Database.m_vScrEffectRev.size(), g_Database.m_vScrEffect.size());
    // Parameters 1 and 2 are the start and the end of the effect. Entry 1 runs from 10 to 50 as
    // loaded; its copy in m_vCharaEffectRev has the two swapped and runs from 50 to 10, and the
    // two templates below follow their own record.
    EXPECT_EQ(g_Database.m_vCharaEffect[1].m_nParam[1], 10);
    EXPECT_EQ(g_Database.m_vCharaEffect[1].m_nParam[2], 50);
    EXPECT_EQ(g_Database.m_vCharaEffectRev[1].m_nParam[1], 50);
    EXPECT_EQ(g_Database.m_vCharaEffectRev[1].m_nParam[2], 10);
    EXPECT_EQ(CharaEffectTemplates[1].m_nStart, 10);
    EXPECT_EQ(CharaEffectTemplates[1].m_nEnd, 50);
    EXPECT_EQ(CharaEffectTemplatesRev[1].m_nStart, 50);
    EXPECT_EQ(CharaEffectTemplatesRev[1].m_nEnd, 10);
    // The templates hold addresses of elements inside the database's lists. A list that changes
    // its length after BuildRuntimeTables can move its elements and leave these pointers behind,
    // so the tables have to be built after the lists are final.
    EXPECT_EQ(CharaEffectTemplates[1].m_pRec, &g_Database.m_vCharaEffect[1]);
    EXPECT_EQ(CharaEffectTemplatesRev[1].m_pRec, &g_Database.m_vCharaEffectRev[1]);
    // ASSERT and not EXPECT here: the lines below index into the table, and a wrong size must end
    // the test before they do.
    ASSERT_EQ(AnimeFrameTables.size(), static_cast<size_t>(kListEntries));
    ASSERT_EQ(AnimeFrameTables[1].size(), 3u);
    EXPECT_EQ(AnimeFrameTables[1][0].m_nTicks, 30);
    EXPECT_EQ(EffectFrameTables.size(), static_cast<size_t>(kListEntries));

    EXPECT_EQ(g_SystemData.m_strTitle, "テスト");
    EXPECT_EQ(g_SystemData.m_vstrTerm[0], "つづける\n");
    // The file's number 7 is out of range for four pieces of music, so 0 takes its place; the 2 in
    // the next slot is in range and stays.
    EXPECT_EQ(g_SystemData.m_vnBgm[0], 0) << "music 7 is not in the database's list of four";
    EXPECT_EQ(g_SystemData.m_vnBgm[1], 2);
    for (const FONTDESC& desc : g_FontDescs)
        EXPECT_STREQ(desc.m_szFaceName, "Sydnie");
    EXPECT_EQ(g_FontDescs[2].m_nCacheMode, 0);

    ASSERT_EQ(g_WorldMap.m_cgEventList.size(), 1u);
    EXPECT_EQ(g_WorldMap.m_cgEventList[0].m_strName, "world 1");
    EXPECT_EQ(g_CommonPalette.m_vBlock.size(), 3u);
}

// One way to spoil one list. m_pszName becomes the end of the test's name, so it has to be unique
// among the cases and made of letters, digits or underscores. m_nFile is a DBFILE_ index, which is
// also the list's place in the loading order.
struct cListFault
{
    const char* m_pszName;
    int m_nFile;
    enum eKind
    {
        kMissing,
        kCut,    // ends inside its last record
        kHostile // a count far beyond what the file holds
    } m_nKind;
};

class cListFaultTest : public cGameFilesTest, public ::testing::WithParamInterface<cListFault>
{
};

TEST_P(cListFaultTest, StopsAtTheFirstBadListWithTheGamesMessage)
{
    const cListFault& fault = GetParam();
    const char* pszPath = DatabaseFilePath(fault.m_nFile);
    cProject project;
    // Write leaves out the file whose path it gets; with nullptr the project is written whole, and
    // the two other kinds of fault are then worked into the finished file.
    project.Write(fault.m_nKind == cListFault::kMissing ? pszPath : nullptr);
    if (fault.m_nKind == cListFault::kCut)
        Truncate(pszPath, 3);
    // The explicit length 8 is needed because the literal holds zero bytes: built from the bare
    // pointer, the string would end after two bytes. The count claims 2147483647 entries with 40
    // bytes behind it, so a loader that reserved memory by the count alone would fail here.
    if (fault.m_nKind == cListFault::kHostile)
        WriteBytes(ToLinux(pszPath),
                   std::string("\x0b\x03\0\0\xff\xff\xff\x7f", 8) + std::string(40, '\xff'));
    // A later list is bad as well: only the first one is named.
    if (fault.m_nFile + 1 < DBFILE_COUNT)
        DeleteFileA(DatabaseFilePath(fault.m_nFile + 1));

    // The counts of a newly made database, taken for comparison since a list need not start out
    // empty. Lists that the load doesn't reach must still have these counts.
    const std::vector<size_t> defaults = ListCounts(cDatabase());
    int nLoaded = 0;
    std::vector<std::string> texts;
    {
        // Answers the error box that Load puts up, which would otherwise wait for a user. The
        // texts are copied out because the object ends with this block.
        cErrorBoxAnswer answer;
        nLoaded = g_Database.Load();
        texts = answer.m_vTexts;
    }
    EXPECT_EQ(nLoaded, 0);
    const std::string strMessage = std::string(pszPath) + " のロードに失敗！";
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(strMessage), std::string::npos) << texts[0];
    EXPECT_TRUE(ReportHas(strMessage));
    EXPECT_EQ(texts[0].find("default"), std::string::npos) << "the game's message names no default copy";

    const std::vector<size_t> counts = ListCounts(g_Database);
    // With the fault in list 2, lists 0 and 1 hold kListEntries entries, while list 2 and those
    // after it keep their default counts: a bad list is not taken over in part, and the lists
    // loaded before it are not rolled back.
    for (int i = 0; i < DBFILE_COUNT; ++i)
        EXPECT_EQ(counts[i], i < fault.m_nFile ? kListEntries : defaults[i]) << "list " << i;
    // The content is compared just when the animation list comes before the faulty one. If it is
    // itself the faulty list, it has its default entries and index 1 may not exist.
    if (fault.m_nFile > DBFILE_ANIME)
    {
        EXPECT_EQ(g_Database.m_vAnime[1].m_strName, "アクション\nA");
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, cListFaultTest,
                         ::testing::Values(cListFault{"EffectMissing", DBFILE_EFFECT, cListFault::kMissing},
                                           cListFault{"EffectDamaged", DBFILE_EFFECT, cListFault::kCut},
                                           cListFault{"EffectHostile", DBFILE_EFFECT, cListFault::kHostile},
                                           cListFault{"AnimeSetDamaged", DBFILE_ANIMESET, cListFault::kCut},
                                           cListFault{"AnimeHostile", DBFILE_ANIME, cListFault::kHostile},
                                           cListFault{"BgmMissing", DBFILE_BGM, cListFault::kMissing},
                                           cListFault{"BgmDamaged", DBFILE_BGM, cListFault::kCut}),
                         [](const ::testing::TestParamInfo<cListFault>& info)
                         { return info.param.m_pszName; });

TEST_F(cLoadStepsTest, EditorKeepsTheEntriesOfADamagedList)
{
    cProject project;
    project.Write();
    // Three bytes off the end spoil the fourth record, so three whole ones are left. The same cut
    // makes Load return 0 in the EffectDamaged case above; the editor setting, made before the
    // load, is what turns it into a success with a report.
    Truncate(DatabaseFilePath(DBFILE_EFFECT), 3);
    SetEditorRecordBuild();
    EXPECT_EQ(g_Database.Load(), 1);
    EXPECT_EQ(g_Database.m_vEffect.size(), static_cast<size_t>(kListEntries - 1));
    EXPECT_EQ(g_Database.m_vBgm.size(), static_cast<size_t>(kListEntries));
    EXPECT_TRUE(ReportHas("damaged list file, 3 entries read"));
}

TEST_F(cLoadStepsTest, EmptyEffectListsAreLoadedReportedAndGiveEmptyTables)
{
    cProject project;
    // Cleared before Write, so the files exist and are well formed but hold no entries. That
    // counts as a loaded list: Load returns 1 and reports it without asking the game to close.
    project.m_Database.m_vCharaEffect.clear();
    project.m_Database.m_vScrEffect.clear();
    project.Write();

    ASSERT_EQ(g_Database.Load(), 1);
    EXPECT_TRUE(g_Database.m_vCharaEffect.empty());
    EXPECT_TRUE(g_Database.m_vScrEffect.empty());
    EXPECT_TRUE(ReportHas(std::string(DatabaseFilePath(DBFILE_CHARAEFFECT)) + " has no entry"));
    EXPECT_TRUE(ReportHas(std::string(DatabaseFilePath(DBFILE_SCREFFECT)) + " has no entry"));
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);

    ASSERT_EQ(BuildRuntimeTables(), 1);
    EXPECT_TRUE(g_Database.m_vCharaEffectRev.empty());
    EXPECT_TRUE(CharaEffectTemplates.empty());
    EXPECT_TRUE(CharaEffectTemplatesRev.empty());
    EXPECT_TRUE(ScrEffectTemplates.empty());
    EXPECT_TRUE(ScrEffectTemplatesRev.empty());
    EXPECT_EQ(LoadSystemData(), 1);
}

// The three other project files: a missing or a damaged one fails its step and leaves the record as
// static construction made it.
TEST_F(cLoadStepsTest, MissingOrDamagedFilesFailTheirStepAndChangeNothing)
{
    struct cCase
    {
        const char* m_pszPath;
        int (*m_pfnStep)();
    };
    // The step's address does two jobs: it is called, and it tells the checks below which record
    // belongs to this round.
    const cCase cases[] = {{g_lpszPath[PATH_SYSTEM], &LoadSystemData},
                           {g_lpszPath[PATH_WORLD_MAP], &LoadWorldMap},
                           {g_lpszPath[PATH_COMMON_PALETTE], &LoadCommonPalette}};
    const cSystemData defaultSystem;
    const cWorldMap defaultMap;
    for (const cCase& c : cases)
        for (bool bDamaged : {false, true})
        {
            SCOPED_TRACE(std::string(c.m_pszPath) + (bDamaged ? " damaged" : " missing"));
            // Every round starts from default records and without the file, so nothing from the
            // round before can pass for a result of this one.
            filestest::ResetGameRecords();
            DeleteFileA(c.m_pszPath);
            cProject project;
            project.Write(bDamaged ? nullptr : c.m_pszPath);
            if (bDamaged)
                Truncate(c.m_pszPath, 5);
            ASSERT_EQ(g_Database.Load(), 1);
            EXPECT_EQ(c.m_pfnStep(), 0);
            // The second half is true for the rounds that test another step, so the comparison
            // counts just in the round where LoadSystemData was the step that failed. The world
            // map's line works the same way.
            EXPECT_TRUE(g_SystemData == defaultSystem || c.m_pfnStep != &LoadSystemData);
            EXPECT_TRUE(g_WorldMap == defaultMap || c.m_pfnStep != &LoadWorldMap);
            if (c.m_pfnStep == &LoadCommonPalette)
            {
                EXPECT_EQ(g_CommonPalette.m_vBlock.size(), cCommonPalette().m_vBlock.size());
            }
            DeleteFileA(c.m_pszPath);
        }
}

TEST_F(cLoadStepsTest, DataFolderFromTheDefaultFolderWhenThePlayerAgrees)
{
    EXPECT_EQ(EnsureDataFolder(nullptr), 0) << "neither folder";
    CreateDirectoryA("default", nullptr);
    CreateDirectoryA("default\\database", nullptr);
    WriteBytes("default/database/Bgm.dat", "music");
    // No has to come first: Yes creates the folder, and from then on EnsureDataFolder returns 1
    // without a question, so a later No could not be tried.
    for (int nAnswer : {IDNO, IDYES})
    {
        std::string strCaption, strText;
        int nMade = 0;
        {
            cScript script({[] {},
                            [&]
                            {
                                HWND hBox = GetActiveWindow();
                                char sz[512] = {};
                                GetWindowTextA(hBox, sz, sizeof sz);
                                strCaption = sz;
                                // 0xFFFF is the control id of a message box's text. The step runs
                                // while the box is open, so the box is the active window, and the
                                // code given to EndDialog becomes the box's answer.
                                GetWindowTextA(GetDlgItem(hBox, 0xFFFF), sz, sizeof sz);
                                strText = sz;
                                EndDialog(hBox, nAnswer);
                            }});
            nMade = EnsureDataFolder(nullptr);
        }
        EXPECT_EQ(strCaption, "デフォルトデータ作成の確認");
        EXPECT_NE(strText.find("デフォルトデータを作成しますか？"), std::string::npos);
        EXPECT_EQ(nMade, nAnswer == IDYES ? 1 : 0);
    }
    EXPECT_EQ(ReadBytes("data/database/Bgm.dat"), "music");
    // Now it exists: nothing is asked.
    bool bAsked = false;
    {
        cScript script({[&] { bAsked = true; }});
        EXPECT_EQ(EnsureDataFolder(nullptr), 1);
    }
    EXPECT_FALSE(bAsked);
}

TEST(FontFace, IndexSelectsTheFaceAndAnyOtherIndexTheDefault)
{
    struct cCase
    {
        int m_nIndex;
        const char* m_pszFace;
    };
    // 0 and 121 are the two ends of the valid range. 122, -1 and 1 << 30 lie outside it and fall
    // back to the same face as index 60, so neither a negative nor a huge index reaches the table.
    const cCase cases[] = {{60, "ＭＳ Ｐゴシック"},  {0, "System"},           {121, "Sydnie"},
                           {122, "ＭＳ Ｐゴシック"}, {-1, "ＭＳ Ｐゴシック"}, {1 << 30, "ＭＳ Ｐゴシック"}};
    for (const cCase& c : cases)
        EXPECT_STREQ(FontFaceName(c.m_nIndex), c.m_pszFace) << c.m_nIndex;

    // FillFontDescs comes first, as the two setters change one field each in descriptors that are
    // already filled: the height of 16 is still there at the end.
    FONTDESC descs[GAME_FONT_COUNT];
    FillFontDescs(descs);
    SetFontFaces(descs, GAME_FONT_COUNT, 0);
    SetFontCacheModes(descs, GAME_FONT_COUNT, 1);
    for (const FONTDESC& d : descs)
        EXPECT_STREQ(d.m_szFaceName, "System");
    EXPECT_EQ(descs[0].m_nCacheMode, 1);
    EXPECT_EQ(descs[1].m_nCacheMode, 1);
    EXPECT_EQ(descs[2].m_nCacheMode, 0) << "a font without cache keeps it off";
    EXPECT_EQ(descs[1].m_nCharHeight, 16);
}

} // namespace
