/*
 * Checks the default project that the tool builds, both as files and as the editor and the game
 * read it. A fixture copies the built folder into a temporary one and creates "data\" from
 * "default\", and the tests then work on that copy. Most of them load the shared database first,
 * because other records refer to its lists by number. Records and stages are saved again and
 * compared byte by byte, while pictures, palettes, blend tables, sounds, music and settings are
 * measured against what their readers need. The last tests run the writer itself for
 * repeatability, failure and replacement of an older project.
 */
#include "../content.h"
#include "../default_project.h"
#include "../palette.h"

#include "common/midi.h"
#include "common/music.h"
#include "common/path_helpers.h"
#include "game/draw/sound.h"
#include "game/files/game_stage.h"
#include "game/files/globals.h"
#include "game/files/load_steps.h"
#include "game/files/runtime_tables.h"
#include "game/files/stage_load.h"
#include "game/shell/ini_settings.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/build_settings.h"
#include "project/default_data.h"
#include "project/prj_option.h"
#include "project/stage.h"
#include "project/stage_file.h"
#include "project/system_data.h"
#include "project/var_names.h"
#include "project/world_map.h"
#include "testsupport/bmp_image.h"
#include "testsupport/dialog_script.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of a tree by its relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root)
{
    std::map<std::string, std::string> tree;
    // Only regular files become entries, so an empty folder leaves no trace and two trees that
    // differ only by one compare equal.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            tree[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
    return tree;
}

// Takes the place of the question box during SetUp, so that CreateDefaultData goes ahead without a
// user.
bool YesToDefaultData(HWND, const char*, const char*)
{
    return true;
}

// The tests read the folder the build wrote (the test program depends on it); each works in a fresh
// copy in which the default-data question was answered Yes, so "data\" holds what the programs load.
class DefaultProject : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        // Checked before anything is copied, so that an unbuilt project is reported by its path
        // and the test body does not run.
        ASSERT_TRUE(fs::is_directory(s_strProject)) << s_strProject;
        // The base class has to go first: the copy below goes to ".", which must already be the
        // temporary folder.
        cTempFolderTest::SetUp();
        fs::copy(s_strProject, ".", fs::copy_options::recursive);
        const DefaultDataQuestion pfnOld = SetDefaultDataQuestion(&YesToDefaultData);
        const int nCreated = CreateDefaultData(nullptr);
        // The question is a shared hook, so the old one goes back before the assertion. A failed
        // creation then cannot leave the automatic Yes in place for later tests.
        SetDefaultDataQuestion(pfnOld);
        ASSERT_EQ(nCreated, 1);
    }

    // Files by their Windows path, as the records name them.
    static std::string Bytes(std::string strPath)
    {
        // The path is taken by value, so the separators are changed in a copy and the caller keeps
        // the Windows form for its messages.
        std::replace(strPath.begin(), strPath.end(), '\\', '/');
        return ReadBytes(strPath);
    }
    // Where two files first differ: the size when one is the start of the other; -1 when equal, -2
    // when either is empty or missing.
    static long FirstDifference(const std::string& a, const std::string& b)
    {
        // Two missing files would otherwise compare as equal, and a round trip that wrote nothing
        // would pass.
        if (a.empty() || b.empty())
            return -2;
        // Only the common length is compared byte by byte. "abc" against "axc" gives 1, and "abc"
        // against "abcd" finds no difference in three bytes and gives 3, the shorter size.
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return static_cast<long>(i);
        return a.size() == b.size() ? -1 : static_cast<long>(n);
    }

    // Asks for the attributes only, so a folder counts as existing too. The first test relies on
    // this when it looks for "user_data" and "e_data".
    static bool FileExists(const std::string& strPath)
    {
        return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // A stage path as the records name it, found through the newest-number search.
    static std::string FindStage(const std::string& strStem)
    {
        // Callers take an empty result to mean that no stage was found.
        std::string strFound;
        FindLatestNumberedStr(strFound, strStem, "vexa");
        return strFound;
    }

    // Loading and saving again gives the same bytes: the record read back whole and equal.
    template <class T> static void ExpectRoundTrip(T& record, const char* lpPath)
    {
        // The path is added to each failure message, since several records go through the same
        // helper. A failed assertion leaves only this helper, and the calling test goes on to its
        // next record. The record stays loaded afterwards.
        SCOPED_TRACE(lpPath);
        ASSERT_EQ(record.Load(lpPath), 1);
        ASSERT_EQ(record.Save("again.tmp"), 1);
        EXPECT_EQ(FirstDifference(Bytes("again.tmp"), Bytes(lpPath)), -1);
    }

    // Set by the build as a macro. It is used both before and after the working folder changes, so
    // it has to be an absolute path.
    inline static const std::string s_strProject = MG_DEFAULT_PROJECT_DIR;
};

TEST_F(DefaultProject, EveryFileOfTheProjectExistsAndTheDefaultDataCopyHoldsTheRecords)
{
    // Paths are collected first and checked in one loop with EXPECT, so one run reports all
    // missing files and not just the first.
    std::vector<std::string> vFiles = {"System.ini",
                                       "bmp\\plt\\Palette.bmp",
                                       "bmp\\plt\\Palette2.bmp",
                                       "bmp\\Debug.bmp",
                                       "bmp\\Block.bmp",
                                       "bmp\\Shot.bmp",
                                       "bmp\\Item.bmp",
                                       "bmp\\Item_Mini.bmp",
                                       "bmp\\Mark.bmp",
                                       "bmp\\Window.bmp",
                                       "bmp\\StatusWindow.bmp",
                                       "bmp\\Title.bmp",
                                       "bmp\\GameMode.bmp",
                                       "bmp\\Accessory.bmp",
                                       "bmp\\Symbol.bmp",
                                       "bmp\\Word.bmp",
                                       "bmp\\WorldMapChip.bmp",
                                       "bmp\\WorldEvent.bmp",
                                       "bmp\\WorldBack.bmp",
                                       "wave\\free.wav",
                                       "bgm\\Title.mid",
                                       "bgm\\Title.ogg",
                                       "bgm\\Free.mid",
                                       "bgm\\Free.ogg",
                                       "e_bmp\\ToolBar_Palette.bmp",
                                       "e_bmp\\ToolBar_TestPlay.bmp",
                                       "e_bmp\\ToolBar_Pen.bmp",
                                       "e_bmp\\ToolBar_PltEdit.bmp",
                                       "e_bmp\\ToolBar_WorldPalette.bmp",
                                       "data\\System.dat",
                                       "data\\WorldMap.dat",
                                       "data\\CommonPalette.cjorp",
                                       "data\\PrjOption.dat",
                                       "data\\GValInfo.dat"};
    for (int i = 1; i <= 8; ++i)
        vFiles.push_back("bmp\\Character" + std::to_string(i) + ".bmp");
    // The number in the name has two digits: 9 gives "hbt09.dat" and 10 gives "hbt10.dat". The 24
    // tables run from 00 to 23.
    for (int i = 0; i < 24; ++i)
        vFiles.push_back((i < 10 ? "bmp\\hbt\\hbt0" : "bmp\\hbt\\hbt") + std::to_string(i) + ".dat");
    for (const char* lpSound : g_lpszSystemSound)
        vFiles.push_back(lpSound);
    for (int i = 0; i < DBFILE_COUNT; ++i)
        vFiles.push_back(DatabaseFilePath(i));
    for (const std::string& strFile : vFiles)
        EXPECT_TRUE(FileExists(strFile)) << strFile;

    // Comparing with the full name also fixes the number that the search must end at: a stage
    // written under another number fails here even though a file is found.
    for (const char* lpStage :
         {g_lpszTemplateStage, g_lpszStoryStage[0], g_lpszStoryStage[1], g_lpszStoryStage[2],
          g_lpszChallengeStage[0], g_lpszChallengeStage[1], g_lpszShootingStage})
        EXPECT_EQ(FindStage(StageStem(lpStage)), StageStem(lpStage) + "_779") << lpStage;

    // The programs make these folders themselves; the copy made "data\" from "default\".
    for (const char* lpAbsent : {"data", "user_data", "e_data"})
        EXPECT_FALSE(fs::exists(fs::path(s_strProject) / lpAbsent)) << lpAbsent;
    // The same two names are looked for in the working copy, because creating the default data
    // must not make them either.
    for (const char* lpAbsent : {"user_data", "e_data"})
        EXPECT_FALSE(FileExists(lpAbsent)) << lpAbsent;
    // Compares names and bytes in both directions, so a file that is missing, extra or changed in
    // the copy fails.
    EXPECT_EQ(Tree("default"), Tree("data")) << "the copy is the whole default data";
    // The records name paths under "data\" (where the copy puts the files), never "default\".
    for (const auto& [strPath, strBytes] : Tree("data"))
        EXPECT_EQ(strBytes.find("default\\"), std::string::npos) << strPath;
    // Nothing but the project: no report or temporary file was left in it.
    for (const auto& [strPath, strBytes] : Tree("."))
    {
        EXPECT_EQ(strPath.find(".tmp"), std::string::npos) << strPath;
        EXPECT_EQ(strPath.find("Report"), std::string::npos) << strPath;
    }
}

TEST_F(DefaultProject, EveryPathTheRecordsNameResolvesInTheProject)
{
    // The database comes first, because the checks of the system data below use its music list.
    ASSERT_EQ(g_Database.Load(), 1);
    std::vector<std::string> vPaths;
    for (const cEdSwordType& sword : g_Database.m_vSwordType)
    {
        vPaths.push_back(sword.m_strLeftBmp);
        vPaths.push_back(sword.m_strRightBmp);
    }
    // Generic because the lists hold different record types that share only the path member.
    // Entries with an empty path stand for nothing and are skipped, so the file check at the end
    // sees only real names.
    auto AddNamed = [&vPaths](const auto& list, size_t nFirst)
    {
        for (size_t i = nFirst; i < list.size(); ++i)
            if (!list[i].m_strPath.empty())
                vPaths.push_back(list[i].m_strPath);
    };
    AddNamed(g_Database.m_vBmpCharaExc, 0);
    AddNamed(g_Database.m_vEffect, 0);
    AddNamed(g_Database.m_vPicture, 0);
    AddNamed(g_Database.m_vSound, 0);
    AddNamed(g_Database.m_vBgm, 0);
    EXPECT_EQ(g_Database.m_vSound[0].m_strPath, "") << "sound 0 is none";
    EXPECT_EQ(g_Database.m_vSound.size(), 1u + SYS_SOUNDS + kStageSounds);
    // BGM_END counts entry 0 as well, so the real pieces are 1 to BGM_END - 1, the range the music
    // test walks.
    EXPECT_EQ(g_Database.m_vBgm.size(), static_cast<size_t>(BGM_END));

    cSystemData sys;
    ASSERT_EQ(sys.Load("data\\System.dat"), 1);
    EXPECT_EQ(sys.m_strTitle, g_lpszGameTitle);
    EXPECT_EQ(sys.m_nChallengeWorlds, kChallengeStages);
    for (const std::string& strSound : sys.m_vstrSound)
        vPaths.push_back(strSound);
    for (int nMusic : sys.m_vnBgm)
    {
        // Assertions, not expectations, because these numbers are used as indices into the music
        // list just below.
        ASSERT_GT(nMusic, 0) << "every front-end piece names a music entry";
        ASSERT_LT(nMusic, g_Database.m_vBgm.Count());
    }
    EXPECT_TRUE(HasExtension(g_Database.m_vBgm[static_cast<size_t>(sys.m_vnBgm[2])].m_strPath.c_str(), "ogg"))
        << "a front-end piece plays through the Ogg player";

    cWorldMap map;
    ASSERT_EQ(map.LoadFile(), 1);
    EXPECT_EQ(map.m_strBackBmp, g_lpszWorldBack);
    EXPECT_EQ(map.m_bUseBackBmp, 1);
    vPaths.push_back(map.m_strBackBmp);
    // A set, so several pages may lead to the same world and still count once. The comparison
    // below then demands worlds 1 and 2 and no others.
    std::set<int> worlds;
    for (const cWorldMapEvent& event : map.m_cgEventList)
        for (const cWorldMapEventData& page : event.m_cgPageList)
            if (page.m_nType == WMEVENT_WORLD)
            {
                worlds.insert(page.m_nWorldNo);
                EXPECT_FALSE(FindStage(page.m_strStage).empty()) << page.m_strStage;
            }
    EXPECT_EQ(worlds, (std::set<int>{1, 2}));
    EXPECT_EQ(map.GetCell(map.m_nStartX, map.m_nStartY) >= 0, true);
    EXPECT_EQ(map.m_cgChipList[static_cast<size_t>(map.GetCell(map.m_nStartX, map.m_nStartY))].m_bNoPass, 0)
        << "the start cell can be walked on";

    // The challenge stages the select scene builds ("data\vexa\c%02d-1").
    for (int i = 1; i <= sys.m_nChallengeWorlds; ++i)
    {
        // The numbers start at 1 and have two digits, so the first stem ends in "c01-1." and the
        // stage extension. The upper bound comes from the loaded system data, so raising the count
        // there without adding stages fails here.
        char szStem[64];
        std::snprintf(szStem, sizeof szStem, "%s%02d-1.%s", g_lpszPath[PATH_VEXA_C], i, g_lpszExt[EXT_STAGE]);
        EXPECT_FALSE(FindStage(szStem).empty()) << szStem;
    }

    for (const std::string& strPath : vPaths)
        EXPECT_TRUE(FileExists(strPath)) << strPath;
}

TEST_F(DefaultProject, EveryRecordFileReadsBackWhole)
{
    {
        // Each list written again from what was read gives the file's bytes. The project's database
        // stays loaded: the system data and the palette check their references against it.
        cDatabase& db = g_Database;
        ASSERT_EQ(db.Load(), 1);
        // Save writes to the same paths that Load read, so the originals must be moved out of its
        // way. After the copy and the two renames "read" holds the files as loaded, and "data" is
        // a full folder again for Save to write into.
        fs::copy("data", "saved", fs::copy_options::recursive);
        fs::rename("data", "read");
        fs::rename("saved", "data");
        ASSERT_EQ(db.Save(), 1);
        for (int i = 0; i < DBFILE_COUNT; ++i)
        {
            std::string strRead = DatabaseFilePath(i);
            // Swaps the leading folder name for one of the same length, so "data\" at the start
            // becomes "read\". This needs each database path to begin with "data".
            strRead.replace(0, 4, "read");
            EXPECT_EQ(FirstDifference(Bytes(DatabaseFilePath(i)), Bytes(strRead)), -1) << DatabaseFilePath(i);
        }
    }
    cSystemData sys;
    ExpectRoundTrip(sys, "data\\System.dat");
    cWorldMap map;
    ExpectRoundTrip(map, "data\\WorldMap.dat");
    cPrjOption option;
    ExpectRoundTrip(option, "data\\PrjOption.dat");
    cCommonPalette palette;
    ExpectRoundTrip(palette, "data\\CommonPalette.cjorp");

    // The name list is read and written by free functions and not by a record with Load and Save,
    // so its round trip is spelled out here.
    cVector<cVarName> vNames;
    ASSERT_EQ(LoadVarNameList(vNames, "data\\GValInfo.dat"), 1);
    EXPECT_EQ(vNames.Count(), kCommonVarCount);
    ASSERT_EQ(SaveVarNameList(vNames, "names.tmp"), 1);
    EXPECT_EQ(FirstDifference(Bytes("names.tmp"), Bytes("data\\GValInfo.dat")), -1);
}

TEST_F(DefaultProject, EveryStageIsPlayableAndReadsBackWhole)
{
    // Loaded once for all stages. The music check at the end of each pass needs the database for
    // its upper bound.
    ASSERT_EQ(g_Database.Load(), 1);
    ASSERT_EQ(g_CommonPalette.Load("data\\CommonPalette.cjorp"), 1);
    for (const char* lpStage :
         {g_lpszTemplateStage, g_lpszStoryStage[0], g_lpszStoryStage[1], g_lpszStoryStage[2],
          g_lpszChallengeStage[0], g_lpszChallengeStage[1], g_lpszShootingStage})
    {
        SCOPED_TRACE(lpStage);
        const bool bShooting = std::strcmp(lpStage, g_lpszShootingStage) == 0;
        // A new stage for each pass, so nothing can carry over from the one before. The scope
        // below holds a pointer to it and is declared after it, so it is destroyed first and the
        // pointer never outlives the stage.
        auto spStage = std::make_unique<cStage>();
        cEntryContextScope scope(ProjectEntryContext().WithStage(spStage.get()));
        const std::string strPath = FindStage(StageStem(lpStage));
        ASSERT_EQ(spStage->Load(strPath.c_str()), 1);
        ASSERT_EQ(spStage->Save("stage.tmp"), 1);
        EXPECT_EQ(FirstDifference(Bytes("stage.tmp"), Bytes(strPath)), -1);

        const cStage& stage = *spStage;
        // Starts outside the grid, so that a search that finds no character fails the assertion
        // and does not pass as cell 0, 0.
        int nX = -1, nY = -1;
        stage.FindFirstChara(nX, nY);
        ASSERT_GE(nX, 0) << "the player is placed";
        EXPECT_TRUE(stage.m_vChara[static_cast<size_t>(stage.CellIndex(nX, nY))].IsHero());
        EXPECT_FALSE(stage.m_vBlock[static_cast<size_t>(stage.CellIndex(nX, nY + 1))].IsEmpty())
            << "the player stands on ground";
        // The player moves only through its flows: keys that walk both ways and one that jumps.
        std::set<int> keyedCommands;
        // Collects what the keyed flows can do as one set of numbers. A straight move is entered
        // as 100 plus its direction, which keeps directions apart from command types: direction 2
        // becomes 102. A move without its data falls back to the bare type and makes the
        // comparison below fail. Flows without a key condition are left out, since they say
        // nothing about control by the player.
        for (const cEdFlow& flow : stage.m_vChara[static_cast<size_t>(stage.CellIndex(nX, nY))].m_vFlow)
            if (!flow.m_vKeyCond.empty())
                for (const cEdCmd& cmd : flow.m_vCmd)
                    keyedCommands.insert(cmd.m_cType == CMD_STRAIGHT_MOVE && cmd.Move() != nullptr
                                             ? 100 + cmd.Move()->m_cDir
                                             : cmd.m_cType);
        // The shooting stage's hero fires with a key as well.
        const std::set<int> keyed =
            bShooting ? std::set<int>{CMD_JUMP, CMD_SHOT, 102, 103} : std::set<int>{CMD_JUMP, 102, 103};
        // The sets must be equal, so a keyed command too many fails as well as one too few.
        EXPECT_EQ(keyedCommands, keyed);
        if (bShooting)
        {
            // Its enemy's spread scatters at random, so that play draws random numbers.
            int nScattered = 0;
            // Adds 1 for each enemy shot command that has a positive spread and a clone value of
            // 2. Shot() is tested for null before its members are read, so the order of these
            // conditions matters. Exactly one such command is expected.
            for (const cEdChara& chara : stage.m_vChara)
                if (!chara.IsEmpty() && !chara.IsHero())
                    for (const cEdFlow& flow : chara.m_vFlow)
                        for (const cEdCmd& cmd : flow.m_vCmd)
                            nScattered += cmd.m_cType == CMD_SHOT && cmd.Shot() != nullptr &&
                                          cmd.Shot()->m_sSpread > 0 && cmd.Shot()->m_cClones == 2;
            EXPECT_EQ(nScattered, 1);
        }

        int nEnemies = 0, nGoals = 0;
        for (const cEdChara& chara : stage.m_vChara)
            nEnemies += !chara.IsEmpty() && !chara.IsHero();
        // The family is tested first, so GetCharaType is asked only of commands of family 1. One
        // stage-clear command is expected among all items: with none the stage could not be won
        // through an item.
        for (const cEdItem& item : stage.m_vItem)
            for (const cEdCmd& cmd : item.m_vCmd)
                nGoals += cmd.m_cFamily == 1 && cmd.GetCharaType() == CMD_STAGE_CLEAR;
        EXPECT_GE(nEnemies, 1);
        EXPECT_EQ(nGoals, 1);

        // Must stop the test when it fails, because the first layer is read by index right after.
        ASSERT_FALSE(stage.m_vScrollLayer.empty());
        EXPECT_EQ(stage.m_vScrollLayer[0].m_nColorOnly, 0);
        // rfind with position 0 can match only at the start, so this tests that the path begins
        // with the background folder.
        EXPECT_EQ(stage.m_vScrollLayer[0].m_strPicture.rfind("bmp\\back\\", 0), 0u);
        EXPECT_TRUE(FileExists(stage.m_vScrollLayer[0].m_strPicture)) << stage.m_vScrollLayer[0].m_strPicture;
        // The first layer is drawn opaque: a picture with see-through pixels would show their colour.
        {
            cLoadedBmp first;
            ASSERT_TRUE(LoadBmpThroughGdi(stage.m_vScrollLayer[0].m_strPicture.c_str(), first));
            // Pixels hold palette indices, and index 0 is the transparent one.
            EXPECT_EQ(std::count(first.m_vPixels.begin(), first.m_vPixels.end(), 0), 0)
                << stage.m_vScrollLayer[0].m_strPicture;
        }
        // A layer that is only a colour has no picture to look for.
        for (const cScrollLayer& layer : stage.m_vScrollLayer)
            if (!layer.m_nColorOnly)
            {
                EXPECT_TRUE(FileExists(layer.m_strPicture)) << layer.m_strPicture;
            }
        // The template stage is left out because it is not required to name a piece of music. For
        // the others the number must lie above 0 and inside the music list.
        if (std::strcmp(lpStage, g_lpszTemplateStage) != 0)
        {
            EXPECT_GT(stage.m_nBgm, 0);
            EXPECT_LT(stage.m_nBgm, g_Database.m_vBgm.Count());
        }
    }
    // The world's stages follow each other by number.
    EXPECT_FALSE(FindStage("data\\vexa\\Stage1-2.vexa").empty());
}

// ---- Pictures ----

struct cPictureSize
{
    // The size is the least that the cells need. Only the toolbar strips have to match it exactly.
    const char* m_lpszPath;
    int m_nWidth;
    int m_nHeight;
};

TEST_F(DefaultProject, EveryPictureLoadsAt8BitsWithTheSizeItsCellsNeed)
{
    const cPictureSize sizes[] = {
        {"bmp\\plt\\Palette.bmp", 16, 24},
        {"bmp\\plt\\Palette2.bmp", 16, 24},
        {"bmp\\Debug.bmp", 128, 256},
        {"bmp\\Block.bmp", 256, 480},
        {"bmp\\Character1.bmp", 640, 480},
        {"bmp\\Character8.bmp", 640, 480},
        {"bmp\\Shot.bmp", 128, 480},
        {"bmp\\Item.bmp", 512, 480},
        {"bmp\\Item_Mini.bmp", 256, 240},
        {"bmp\\Mark.bmp", 256, 480},
        {"bmp\\Window.bmp", 640, 480},
        {"bmp\\StatusWindow.bmp", 640, 20},
        {"bmp\\Title.bmp", 640, 480},
        {"bmp\\GameMode.bmp", 128, 224},
        {"bmp\\Accessory.bmp", 128, 176},
        {"bmp\\Symbol.bmp", 32 * 26, 32},
        {"bmp\\Word.bmp", 320, 192},
        {"bmp\\WorldMapChip.bmp", 160, 64},
        {"bmp\\WorldEvent.bmp", 64, 96},
        {"bmp\\WorldBack.bmp", 640, 480},
        {"bmp\\back\\Sky.bmp", 640, 480},
        {"bmp\\back\\Hills.bmp", 640, 480},
        {"bmp\\sword\\Sword_L.bmp", 32, 16},
        {"bmp\\sword\\Sword_R.bmp", 32, 16},
        {"bmp\\effect\\Spark.bmp", 128, 32},
        {"bmp\\picture\\Sign.bmp", 1, 1},
        {"e_bmp\\ToolBar_Palette.bmp", 48, 15},
        {"e_bmp\\ToolBar_TestPlay.bmp", 32, 15},
        {"e_bmp\\ToolBar_Pen.bmp", 80, 15},
        {"e_bmp\\ToolBar_PltEdit.bmp", 32, 15},
        {"e_bmp\\ToolBar_WorldPalette.bmp", 32, 15},
    };
    // Loaded once as the reference that the colour tables of the other pictures are compared with.
    cLoadedBmp palette;
    ASSERT_TRUE(LoadBmpThroughGdi("bmp\\plt\\Palette.bmp", palette));
    for (const cPictureSize& size : sizes)
    {
        SCOPED_TRACE(size.m_lpszPath);
        cLoadedBmp bmp;
        ASSERT_TRUE(LoadBmpThroughGdi(size.m_lpszPath, bmp));
        EXPECT_EQ(bmp.m_nBpp, 8);
        EXPECT_GE(bmp.m_nWidth, size.m_nWidth);
        EXPECT_GE(bmp.m_nHeight, size.m_nHeight);
        // A toolbar strip is cut into images 16 wide, so a wider one would yield extra buttons: 48
        // is three images and 80 is five.
        if (std::strstr(size.m_lpszPath, "ToolBar") != nullptr)
        {
            EXPECT_EQ(bmp.m_nWidth, size.m_nWidth) << "16 x 15 images side by side";
            EXPECT_EQ(bmp.m_nHeight, 15);
        }
        // The second palette has colours of its own and is exempt. For the rest, 1024 bytes are
        // the 256 entries of 4 bytes each, so the whole table must agree, used entries or not.
        if (std::strcmp(size.m_lpszPath, "bmp\\plt\\Palette2.bmp") != 0)
        {
            EXPECT_EQ(std::memcmp(bmp.m_vColours.data(), palette.m_vColours.data(), 1024), 0)
                << "in the project palette";
        }
    }
    // The pictures shown opaque hold no transparent pixel.
    for (const char* lpOpaque : {"bmp\\Title.bmp", "bmp\\WorldBack.bmp", "bmp\\back\\Sky.bmp"})
    {
        cLoadedBmp bmp;
        ASSERT_TRUE(LoadBmpThroughGdi(lpOpaque, bmp));
        EXPECT_EQ(std::count(bmp.m_vPixels.begin(), bmp.m_vPixels.end(), 0), 0) << lpOpaque;
    }
    // The background layers tile: the right edge continues into the left one.
    for (const char* lpLayer : g_lpszBackLayer)
    {
        cLoadedBmp bmp;
        ASSERT_TRUE(LoadBmpThroughGdi(lpLayer, bmp));
        // Counts the rows in which the first and the last column differ. Fewer than one row in
        // twenty may do so, which for a picture 480 high means at most 23.
        int nDiffer = 0;
        for (int y = 0; y < bmp.m_nHeight; ++y)
            nDiffer += bmp.Index(0, y) != bmp.Index(bmp.m_nWidth - 1, y);
        EXPECT_LT(nDiffer, bmp.m_nHeight / 20) << lpLayer;
    }
}

// The world-map event pictures carry no writing: the number of a world is the event's, which the
// editor writes over the picture and the game shows none of, so a digit in the picture would show
// another number in the game than in the editor. Writing is never its own mirror image; the marks
// are. The pictures still tell the graphics apart.
TEST_F(DefaultProject, TheWorldEventPicturesCarryNoDigitsAndDifferByGraphic)
{
    cLoadedBmp bmp;
    ASSERT_TRUE(LoadBmpThroughGdi("bmp\\WorldEvent.bmp", bmp));
    ASSERT_EQ(bmp.m_nWidth, 64);
    // Compares each column x with column nAxis - x. Axis 31 pairs 0 with 31, for a mark centred
    // between columns 15 and 16. Axis 32 pairs 1 with 31 and centres on column 16, and its column
    // 0 has no partner and is skipped. A mark may be centred either way, so the caller accepts
    // either axis.
    auto mirrored = [&bmp](int x0, int y0, int nAxis)
    {
        for (int y = y0; y < y0 + 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                const int xm = nAxis - x;
                if (xm >= 0 && xm < 32 && bmp.Index(x0 + x, y) != bmp.Index(x0 + xm, y))
                    return false;
            }
        return true;
    };
    std::vector<std::vector<BYTE>> looks;
    // Walks the pictures in cells of 32 by 32, two to a row. A strip of fewer than 32 rows at the
    // bottom is not looked at.
    for (int y0 = 0; y0 + 32 <= bmp.m_nHeight; y0 += 32)
        for (int x0 : {0, 32})
        {
            SCOPED_TRACE(testing::Message() << "picture at " << x0 << ", " << y0);
            EXPECT_TRUE(mirrored(x0, y0, 32) || mirrored(x0, y0, 31));
            // Only the left picture of each row is compared with the earlier ones. The right one
            // has to pass the mirror test alone and may resemble others.
            if (x0 == 0)
            {
                std::vector<BYTE> look;
                for (int y = y0; y < y0 + 32; ++y)
                    for (int x = 0; x < 32; ++x)
                        look.push_back(bmp.Index(x, y));
                EXPECT_EQ(std::find(looks.begin(), looks.end(), look), looks.end()) << "a graphic of its own";
                looks.push_back(look);
            }
        }
}

TEST_F(DefaultProject, ThePalettePictureHoldsTheSwatchAndEntryZeroIsAColourOfItsOwn)
{
    for (const char* lpPath : {"bmp\\plt\\Palette.bmp", "bmp\\plt\\Palette2.bmp"})
    {
        SCOPED_TRACE(lpPath);
        cLoadedBmp bmp;
        ASSERT_TRUE(LoadBmpThroughGdi(lpPath, bmp));
        EXPECT_EQ(bmp.Index(0, 0), 0);
        // The swatch is 16 by 16 pixels from row 8 down, and each pixel must hold its own index:
        // entry 37 lies at x 5, y 10, and entry 255 at x 15, y 23. That last row is why the
        // picture is 24 high.
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(bmp.Index(i % 16, 8 + i / 16), i);
        // Three bytes are compared, which are blue, green and red. The fourth byte of an entry is
        // not part of the colour.
        for (int i = 1; i < 256; ++i)
            EXPECT_NE(std::memcmp(&bmp.m_vColours[i], &bmp.m_vColours[0], 3), 0) << "entry " << i;
    }
    // The roles the screens rely on.
    RGBQUAD pal[256];
    // These checks use the palette as the tool builds it in memory, not the one read from the
    // picture.
    BuildPalette(pal);
    auto Rgb = [&](int i) { return RGB(pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue); };
    EXPECT_EQ(Rgb(PAL_MASK), RGB(0, 0, 0));
    EXPECT_EQ(Rgb(255), RGB(255, 255, 255));
    EXPECT_NE(Rgb(PAL_TEXT), Rgb(PAL_SCREEN)) << "text reads on the screen fill";
    // The first and the last of a ramp's 16 shades must differ, or the ramp would be flat.
    for (int r = 0; r < RAMP_COUNT; ++r)
        EXPECT_NE(Rgb(Ramp(r, 0)), Rgb(Ramp(r, 15))) << "ramp " << r;
}

TEST_F(DefaultProject, TheBlendTablesMixTheColoursOfEachColourOption)
{
    RGBQUAD base[256];
    BuildPalette(base);
    for (int nColour : {0, 5, 11, 12, 23})
    {
        SCOPED_TRACE(nColour);
        char szPath[64];
        std::snprintf(szPath, sizeof szPath, "bmp\\hbt\\hbt%02d.dat", nColour);
        const std::string strTable = Bytes(szPath);
        // One byte for each ordered pair of palette entries, 256 times 256.
        ASSERT_EQ(strTable.size(), 65536u);
        // The row is the first colour and the column the second, so the pair 2, 3 is read at
        // offset 515. The cast matters because char may be signed, and an entry above 127 would
        // then become a negative index.
        auto At = [&](int a, int b) { return static_cast<BYTE>(strTable[static_cast<size_t>(a) * 256 + b]); };
        RGBQUAD pal[256];
        ColourOptionPalette(base, nColour, pal);
        // Steps of 7 and 5 sample 37 by 52 pairs, which keeps the loop short. The order of the two
        // colours must not change the mix, and no mix may give entry 0, not even one with entry 0
        // itself, since that would leave a transparent pixel.
        for (int a = 0; a < 256; a += 7)
            for (int b = 0; b < 256; b += 5)
            {
                EXPECT_EQ(At(a, b), At(b, a));
                EXPECT_NE(At(a, b), 0);
            }
        // Compares colours and not indices, because two entries may share a colour and the table
        // may name either. Entry 0 is left out, since a result is never 0 and no other entry has
        // its colour.
        for (int a = 1; a < 256; ++a)
            EXPECT_EQ(std::memcmp(&pal[At(a, a)], &pal[a], 3), 0)
                << "a colour mixed with itself, entry " << a;
        // One mix worked out in full: the nearest entry to the truncated mean, the first of equals.
        const int a = Ramp(RAMP_RED, 8), b = Ramp(RAMP_BLUE, 3);
        // Integer division drops the half in each channel, so 5 and 8 give 6. Rounding up instead
        // could pick another entry.
        const int r = (pal[a].rgbRed + pal[b].rgbRed) / 2, g = (pal[a].rgbGreen + pal[b].rgbGreen) / 2,
                  bl = (pal[a].rgbBlue + pal[b].rgbBlue) / 2;
        // The search starts at 1, so the transparent entry cannot win. The starting distance lies
        // above the largest possible one, 3 times 255 squared or 195075.
        int nBest = 1, nBestDistance = 1 << 30;
        for (int i = 1; i < 256; ++i)
        {
            const int d = (pal[i].rgbRed - r) * (pal[i].rgbRed - r) +
                          (pal[i].rgbGreen - g) * (pal[i].rgbGreen - g) +
                          (pal[i].rgbBlue - bl) * (pal[i].rgbBlue - bl);
            // The strict comparison keeps the lowest index among equal distances, which must match
            // the choice made when the table was written.
            if (d < nBestDistance)
                nBest = i, nBestDistance = d;
        }
        EXPECT_EQ(At(a, b), nBest);
    }
    // Option 1 moves the ramps down by one; option 13 gives every ramp the colours of the second.
    RGBQUAD rotated[256], copied[256];
    ColourOptionPalette(base, 1, rotated);
    ColourOptionPalette(base, 13, copied);
    // The ramps fill entries 16 to 207 in groups of 16. After the move the first ramp begins with
    // the old second one, entry 32, and the last shade of the last ramp, 207, wraps round to the
    // last shade of the first, 31.
    EXPECT_EQ(std::memcmp(&rotated[16], &base[32], 3), 0);
    EXPECT_EQ(std::memcmp(&rotated[207], &base[31], 3), 0);
    // Shade 3 of the ramp with index 5 is entry 99, and it must equal shade 3 of the second ramp,
    // entry 35. Entry 208 is the first one after the ramps.
    EXPECT_EQ(std::memcmp(&copied[16 + 16 * 5 + 3], &base[32 + 3], 3), 0);
    EXPECT_EQ(std::memcmp(&copied[208], &base[208], 3), 0) << "the cycling groups stay";
}

// ---- Sounds, music and settings ----

TEST_F(DefaultProject, EverySoundLoadsAsShortMonoPcm)
{
    std::vector<std::string> vWaves = {g_lpszFreeWave};
    for (const char* lpSound : g_lpszSystemSound)
        vWaves.push_back(lpSound);
    for (const char* lpSound : g_lpszStageSound)
        vWaves.push_back(lpSound);
    for (const std::string& strWave : vWaves)
    {
        SCOPED_TRACE(strWave);
        const std::string strFile = Bytes(strWave);
        // A plain PCM wave file has a header of 44 bytes. The size must be known before the fixed
        // offsets below are read.
        ASSERT_GE(strFile.size(), 44u);
        EXPECT_EQ(strFile.substr(12, 4), "fmt ");
        uint32_t nFmtSize = 0;
        // The format chunk follows the 12 bytes of the RIFF header, so its size field is at offset
        // 16. A size of 16 means the plain PCM form with no extra fields.
        std::memcpy(&nFmtSize, strFile.data() + 16, 4);
        EXPECT_EQ(nFmtSize, 16u);
        WAVEDATA wave{};
        ASSERT_TRUE(ReadWaveFile(strWave.c_str(), &wave));
        EXPECT_EQ(wave.m_wfx.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(wave.m_wfx.nChannels, 1);
        EXPECT_EQ(wave.m_wfx.nSamplesPerSec, 22050u);
        EXPECT_EQ(wave.m_wfx.wBitsPerSample, 16);
        // One second is 22050 samples of 2 bytes, or 44100 bytes. The lower limit of 882 bytes is
        // a fiftieth of a second.
        EXPECT_GT(wave.m_dwSize, 22050u * 2 / 50) << "audible";
        EXPECT_LT(wave.m_dwSize, 22050u * 2) << "a fraction of a second";
        FreeWaveData(&wave);
    }
}

// What a loop needs of a Standard MIDI File: every track ends at the same whole bar, with no note
// still sounding, so that the start follows the end without a gap or a hanging note.
struct cMidiLoop
{
    // Stays false until the whole file has been walked, so a caller must test it before trusting
    // the other fields.
    bool m_bParsed = false;
    // Ticks in a quarter note, the unit in which the track ends are measured.
    int m_nDivision = 0;
    std::vector<long> m_vnTrackEnd;
    // Note-ons less note-offs, summed over all keys and tracks. It is 0 when each note that starts
    // is also ended.
    int m_nHangingNotes = 0;
    int m_nNotes = 0;
};

// Walks the file chunk by chunk and, in each track, event by event, adding up the delta times to
// find the end tick. Notes are counted per track while it goes. Anything that breaks the expected
// layout returns early with m_bParsed still false. It reads the channel and meta events that a
// simple song uses and is not a general MIDI reader.
cMidiLoop ReadMidiLoop(const std::string& strFile)
{
    cMidiLoop loop;
    // MIDI numbers are stored with the high byte first, so the bytes 01 E0 give 480.
    auto Be = [&](size_t at, int n)
    {
        long v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | static_cast<unsigned char>(strFile[at + i]);
        return v;
    };
    if (strFile.size() < 14 || strFile.compare(0, 4, "MThd") != 0)
        return loop;
    loop.m_nDivision = static_cast<int>(Be(12, 2));
    // The header chunk is 8 bytes of name and length plus 6 bytes of data, so the first track
    // begins at 14.
    size_t at = 14;
    while (at + 8 <= strFile.size() && strFile.compare(at, 4, "MTrk") == 0)
    {
        const size_t nEnd = at + 8 + static_cast<size_t>(Be(at + 4, 4));
        at += 8;
        long nTick = 0;
        int nStatus = 0;
        // Kept for each track, so a note has to be ended in the track that started it.
        std::map<int, int> sounding;
        bool bEnded = false;
        while (at < nEnd && !bEnded)
        {
            long nDelta = 0;
            unsigned char c;
            // A delta time has 7 bits in each byte, high bits first, and a set top bit means
            // another byte follows. The bytes 81 48 give 1 times 128 plus 72, or 200 ticks.
            do
            {
                c = static_cast<unsigned char>(strFile[at++]);
                nDelta = nDelta << 7 | (c & 0x7F);
            } while (c & 0x80);
            nTick += nDelta;
            // Running status: a byte with the top bit set is a new status, and any other is
            // already the first data byte of an event that repeats the last status. In that case
            // the position must not move on.
            if (static_cast<unsigned char>(strFile[at]) & 0x80)
                nStatus = static_cast<unsigned char>(strFile[at++]);
            if (nStatus == 0xFF)
            {
                // A meta event is a type, a length and that many bytes. The length is read as a
                // single byte, which covers texts of up to 127 bytes. Type 2F marks the end of the
                // track.
                const int nType = static_cast<unsigned char>(strFile[at]);
                const int nLength = static_cast<unsigned char>(strFile[at + 1]);
                bEnded = nType == 0x2F;
                at += 2 + static_cast<size_t>(nLength);
                continue;
            }
            const int nKind = nStatus & 0xF0;
            // The channel goes above the note number, so the same note on two channels is counted
            // apart: channel value 2 with note 60 gives 572.
            const int nKey = (nStatus & 0x0F) << 8 | static_cast<unsigned char>(strFile[at]);
            // A note-on with velocity 0 means note-off by the MIDI convention, so it must fall
            // through to the branch that counts down.
            if (nKind == 0x90 && strFile[at + 1] != 0)
            {
                ++sounding[nKey];
                ++loop.m_nNotes;
            }
            else if (nKind == 0x80 || nKind == 0x90)
                --sounding[nKey];
            // Program change and channel pressure carry one data byte and the other channel events
            // two. A wrong step here would make the rest of the track be read out of place.
            at += (nKind == 0xC0 || nKind == 0xD0) ? 1 : 2;
        }
        // Without its end marker the track has no certain length, so the whole file counts as not
        // parsed.
        if (!bEnded)
            return loop;
        for (const auto& [nKey, nCount] : sounding)
            loop.m_nHangingNotes += nCount;
        loop.m_vnTrackEnd.push_back(nTick);
        // Goes on from the length given in the chunk header, whatever position the events reached.
        at = nEnd;
    }
    // The last track must end exactly where the file does, so bytes left over behind it fail, and
    // so does a file without tracks.
    loop.m_bParsed = at == strFile.size() && !loop.m_vnTrackEnd.empty();
    return loop;
}

TEST_F(DefaultProject, EveryPieceOfMusicLoadsInItsPlayer)
{
    cVox vox;
    ASSERT_TRUE(vox.Init());
    // One player is enough, since each piece is stopped before the next one starts on player 0.
    ASSERT_TRUE(vox.CreatePlayers(1));
    for (int i = 1; i < BGM_END; ++i)
    {
        SCOPED_TRACE(g_lpszBgm[i]);
        if (HasExtension(g_lpszBgm[i], "mid"))
        {
            // A MIDI piece is checked twice: the game's player must accept the song, and the
            // separate reader above must find that it loops cleanly.
            cMidi midi(g_lpszBgm[i]);
            EXPECT_TRUE(midi.HasSong());
            const cMidiLoop loop = ReadMidiLoop(Bytes(g_lpszBgm[i]));
            ASSERT_TRUE(loop.m_bParsed);
            EXPECT_GT(loop.m_nNotes, 16);
            EXPECT_EQ(loop.m_nHangingNotes, 0);
            for (long nEnd : loop.m_vnTrackEnd)
            {
                EXPECT_EQ(nEnd, loop.m_vnTrackEnd[0]) << "the tracks end together";
                // A bar is taken as four quarter notes, so with a division of 480 each end must be
                // a multiple of 1920. The check after it is needed because 0 would pass this one.
                EXPECT_EQ(nEnd % (4 * loop.m_nDivision), 0) << "on a whole bar";
                EXPECT_GT(nEnd, 0);
            }
        }
        else
        {
            EXPECT_TRUE(vox.Play(0, g_lpszBgm[i], true));
            vox.Stop();
        }
    }
    vox.Release();
}

TEST_F(DefaultProject, SystemIniHoldsEveryKeyAtItsDefaultWithAWindowAndEndsWithExit)
{
    cSystemData sys;
    // Has to come before the system data, which checks its references against the database.
    ASSERT_EQ(g_Database.Load(), 1);
    ASSERT_EQ(sys.Load("data\\System.dat"), 1);
    const std::string strIni = Bytes("System.ini");
    ASSERT_GE(strIni.size(), 5u);
    // The bytes are read unchanged, so this also requires a bare line feed at the end and no
    // carriage return.
    EXPECT_EQ(strIni.substr(strIni.size() - 5), "Exit\n");
    std::map<std::string, std::string> values;
    size_t nStart = 0;
    while (nStart < strIni.size())
    {
        const size_t nEnd = strIni.find('\n', nStart);
        // Each line, the last one included, must end in a line feed.
        ASSERT_NE(nEnd, std::string::npos);
        const std::string strLine = strIni.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strLine == "Exit")
        {
            EXPECT_EQ(nStart, strIni.size()) << "nothing after Exit";
            break;
        }
        const size_t nEq = strLine.find('=');
        ASSERT_NE(nEq, std::string::npos) << strLine;
        // No blanks, tabs, slashes or carriage returns may stand anywhere in a line, so the text
        // on each side of the equals sign is exactly the key and its value.
        EXPECT_EQ(strLine.find_first_of(" \t/\r"), std::string::npos) << strLine;
        values[strLine.substr(0, nEq)] = strLine.substr(nEq + 1);
    }
    // A key written twice fills only one entry of the map, so the count catches a missing key
    // unless an unknown one makes up for it. The loop below, which looks up each key by name,
    // closes that gap.
    ASSERT_EQ(values.size(), static_cast<size_t>(INIKEY_COUNT));
    for (int i = 0; i < INIKEY_COUNT; ++i)
    {
        const cIniEntry& entry = sys.m_vIni[static_cast<size_t>(i)];
        ASSERT_TRUE(values.count(entry.m_strKey)) << entry.m_strKey;
        // The free stage is the one setting with a text default. The window mode is expected as 1
        // whatever its default is, and the rest as their whole-number default.
        const std::string strExpected = i == INIKEY_FREESTAGE    ? entry.m_strTextDefault
                                        : i == INIKEY_WINDOWMODE ? "1"
                                                                 : std::to_string(entry.m_nIntDefault);
        EXPECT_EQ(values[entry.m_strKey], strExpected) << entry.m_strKey;
    }
    EXPECT_EQ(values["Direct3D"], "2") << "the start dialog asks for the drawing mode";

    // The game's own reader takes the file whole and gives what was written.
    cIniSettings defaults{};
    SetIniDefaults(&defaults, sys.m_vIni);
    // Starts from the defaults, so a setting that the reader passes over keeps its default value
    // and does not show up as a difference.
    cIniSettings read = defaults;
    ASSERT_EQ(ReadSystemIni("System.ini", &read, sys.m_vIni), 1);
    EXPECT_EQ(read.m_nWindowMode, 1);
    EXPECT_EQ(read.m_nDirect3D, 2);
    // The window mode is the one setting meant to differ, so it is put back before the two
    // structures are compared as a whole.
    read.m_nWindowMode = defaults.m_nWindowMode;
    EXPECT_EQ(std::memcmp(&read, &defaults, sizeof read), 0) << "every other setting at its default";
}

// The game's start-up steps over the default project in their order, then every stage through the
// game's own stage loader: nothing refused, no box shown, a player in each.
TEST_F(DefaultProject, GameLoadsTheProjectAndEveryStage)
{
    // Loading changes these globals, so they are kept here and put back at the end for the tests
    // that run later in the same process.
    const cRecordBuild savedBuild = g_RecordBuild;
    const int nSavedVersion = g_nReadVersion;
    const bool bSavedStrip = g_bStripCR;
    SetGameStartState(false);
    {
        // Collects the texts of error boxes while it is in scope, so an empty list after the steps
        // shows that none appeared.
        cErrorBoxAnswer answer;
        ASSERT_EQ(EnsureDataFolder(nullptr), 1);
        ASSERT_EQ(g_Database.Load(), 1);
        // The runtime tables are made from the database, so it must be loaded before them. In the
        // same way the font needs the system data that is loaded just above it.
        ASSERT_EQ(BuildRuntimeTables(), 1);
        ASSERT_EQ(LoadSystemData(), 1);
        SetFontFaces(g_FontDescs, GAME_FONT_COUNT, g_SystemData.m_nFont);
        ASSERT_EQ(LoadWorldMap(), 1);
        ASSERT_EQ(LoadCommonPalette(), 1);
        EXPECT_TRUE(answer.m_vTexts.empty());
    }
    // There must be one runtime entry for each database record, so that a record's number can
    // serve for both lists.
    EXPECT_EQ(AnimeFrameTables.size(), g_Database.m_vAnime.size());
    EXPECT_EQ(CharaEffectTemplates.size(), g_Database.m_vCharaEffect.size());

    std::vector<std::string> stages;
    for (const fs::directory_entry& entry : fs::directory_iterator("data/vexa"))
        stages.push_back("data\\vexa\\" + entry.path().filename().string());
    // A directory is listed in no fixed order. Sorting makes the stages load in the same order on
    // each run, so a failure can be repeated.
    std::sort(stages.begin(), stages.end());
    // The template, three story stages, two challenge stages and the shooting stage. Another stage
    // in the project needs a new count here.
    EXPECT_EQ(stages.size(), 7u);
    for (const std::string& strStage : stages)
    {
        SCOPED_TRACE(strStage);
        // A new collector for each stage, so a box is reported under the stage that caused it.
        cErrorBoxAnswer answer;
        EXPECT_EQ(game::LoadStageThreaded(strStage.c_str(), 0, &g_PlayStage), 1);
        EXPECT_TRUE(answer.m_vTexts.empty());
        EXPECT_TRUE(game::HasPlayer(g_LoadedStage));
        EXPECT_FALSE(g_LoadedStage.m_vBlock.empty());
        // The loader fills both the loaded stage and the stage for play, and the two must agree on
        // the width.
        EXPECT_EQ(g_PlayStage.m_nWidth, g_LoadedStage.m_nWidth);
    }

    ClearRuntimeTables();
    g_RecordBuild = savedBuild;
    g_nReadVersion = nSavedVersion;
    g_bStripCR = bSavedStrip;
}

// ---- The tool's own rules ----

TEST_F(DefaultProject, TwoRunsWriteTheSameTree)
{
    // Two runs here, and the build's own run in a process of its own: the same bytes.
    std::string strError;
    ASSERT_TRUE(WriteDefaultProject("first", strError)) << strError;
    ASSERT_TRUE(WriteDefaultProject("second", strError)) << strError;
    const auto first = Tree("first");
    // Two empty trees would be equal, so the comparisons below mean something only when files were
    // written.
    EXPECT_FALSE(first.empty());
    // Compared inside EXPECT_TRUE so that a difference does not print the bytes of every file. The
    // second comparison uses the build's own folder, because the working copy also holds "data\".
    EXPECT_TRUE(first == Tree("second"));
    EXPECT_TRUE(first == Tree(s_strProject)) << s_strProject;
}

TEST_F(DefaultProject, AFolderThatCannotBeMadeFailsWithItsNameAndWritesNothing)
{
    // A file stands where the project's parent folder should be.
    WriteBytes("parent", "a file");
    std::string strError;
    EXPECT_FALSE(WriteDefaultProject("parent/project", strError));
    // The message names the folder with the added ".part", the one that the writer tries to make
    // first, and not the final project folder.
    EXPECT_NE(strError.find("project.part"), std::string::npos) << strError;
    EXPECT_EQ(ReadBytes("parent"), "a file");
}

TEST_F(DefaultProject, ANewRunReplacesTheOldProjectWhole)
{
    std::string strError;
    ASSERT_TRUE(WriteDefaultProject("again", strError)) << strError;
    // A file that no run writes: it would survive if the new project were only written over the
    // old one.
    WriteBytes("again/stale.txt", "left from before");
    ASSERT_TRUE(WriteDefaultProject("again", strError)) << strError;
    EXPECT_FALSE(fs::exists("again/stale.txt"));
    // Neither the folder used for building the new project nor the one for the old project may
    // stay behind after success.
    EXPECT_FALSE(fs::exists("again.part"));
    EXPECT_FALSE(fs::exists("again.old"));
    EXPECT_TRUE(fs::exists("again/default/System.dat"));
}

} // namespace
