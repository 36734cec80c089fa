/*
 * Saves and loads the whole database of ten record lists and checks both the files and the lists
 * in memory. The fixture makes the folder for the list files and captures the report, which
 * ReportHas searches for messages. Tests prepare the disk with Save, then swap, cut or remove
 * single files through the record list functions, and load a fresh cDatabase from the result. A
 * missing file ends the load with 0, while a damaged one still gives 1 with the entries that could
 * be read. Entry 0 of the two effect lists is held at kind 0 by Save and by a completed Load.
 */
#include "project/database.h"

#include "testsupport/log_capture.h"
#include "project/record_lists.h"
#include "record_test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Linux names of the list files, for the checks made beside the record functions.
std::string LinuxPath(int nFile)
{
    std::string str = DatabaseFilePath(nFile);
    for (char& c : str)
        if (c == '\\')
            c = '/';
    return str;
}

// The relative paths the tests use resolve against the current folder, so the data/database folder
// must be made there before a test writes list files directly.
class DatabaseTest : public cRecordFileTest
{
protected:
    void SetUp() override
    {
        cRecordFileTest::SetUp();
        std::filesystem::create_directories("data/database");
        m_pLogs = std::make_unique<cLogCapture>();
    }

    // Undoes SetUp in reverse order: the capture goes before the base class cleans up.
    void TearDown() override
    {
        m_pLogs.reset();
        cRecordFileTest::TearDown();
    }

    // Matches a part of one line only, so a text that is split over two report lines is not found.
    static bool ReportHas(const std::string& strText)
    {
        for (const std::string& strLine : cLogCapture::ReportLines())
            if (strLine.find(strText) != std::string::npos)
                return true;
        return false;
    }

    // Held by pointer so that the capture lives from the end of SetUp to the start of TearDown,
    // not as long as the fixture object.
    std::unique_ptr<cLogCapture> m_pLogs;
};

TEST_F(DatabaseTest, FreshDatabaseSavedAtOnceGivesTheTenDefaultFiles)
{
    cDatabase db;
    ASSERT_EQ(db.Save(), 1);

    // Indexed by the DBFILE_ numbers, so the order must follow them. The animation sets (0) and
    // the sword types (3) start with one entry, the other lists with two.
    const int expectedCount[DBFILE_COUNT] = {1, 2, 2, 1, 2, 2, 2, 2, 2, 2};
    for (int i = 0; i < DBFILE_COUNT; ++i)
    {
        SCOPED_TRACE(DatabaseFilePath(i));
        const std::string strBytes = ReadBytes(LinuxPath(i));
        // Both words read below lie in the first 8 bytes; a shorter file must stop the test here.
        ASSERT_GE(strBytes.size(), 8u);
        EXPECT_EQ(WordAt(strBytes, 0), 779);
        EXPECT_EQ(WordAt(strBytes, 4), expectedCount[i]);
    }
    // Two default media entries: version word, count and twice the 20 bytes of an entry.
    EXPECT_EQ(ReadBytes(LinuxPath(DBFILE_SOUND)).size(), 48u);

    // Reads one file back without cDatabase, so the names are checked as they stand on disk.
    cVector<cEdAnime> anime;
    ASSERT_EQ(LoadRecordListFile(anime, DatabaseFilePath(DBFILE_ANIME)), 1);
    ASSERT_EQ(anime.size(), 2u);
    EXPECT_EQ(anime.At(0).m_strName, "なし");
    EXPECT_EQ(anime.At(1).m_strName, "アクションA");
}

TEST_F(DatabaseTest, SavedListsLoadBackWithTheFirstEffectsCleared)
{
    cDatabase saved = ChangedDatabase();
    // Kinds other than 0 are set on purpose; otherwise the clearing done by Save would not show.
    saved.m_vCharaEffect.At(0).m_nKind = 5;
    saved.m_vScrEffect.At(0).m_nKind = 6;
    ASSERT_EQ(saved.Save(), 1);
    // Save keeps entry 0 at no effect, in memory and on disk.
    EXPECT_EQ(saved.m_vCharaEffect.At(0).m_nKind, 0);

    cDatabase loaded;
    ASSERT_EQ(loaded.Load(), 1);
    // The comparison is with the saved object after Save changed it. Its first effects are already
    // 0 there, so the two effect lists can be equal as well.
    EXPECT_TRUE(ListsEqual(loaded.m_vAnimeSet, saved.m_vAnimeSet));
    EXPECT_TRUE(ListsEqual(loaded.m_vAnime, saved.m_vAnime));
    EXPECT_TRUE(ListsEqual(loaded.m_vBmpCharaExc, saved.m_vBmpCharaExc));
    EXPECT_TRUE(ListsEqual(loaded.m_vSwordType, saved.m_vSwordType));
    EXPECT_TRUE(ListsEqual(loaded.m_vEffect, saved.m_vEffect));
    EXPECT_TRUE(ListsEqual(loaded.m_vCharaEffect, saved.m_vCharaEffect));
    EXPECT_TRUE(ListsEqual(loaded.m_vScrEffect, saved.m_vScrEffect));
    EXPECT_TRUE(ListsEqual(loaded.m_vPicture, saved.m_vPicture));
    EXPECT_TRUE(ListsEqual(loaded.m_vSound, saved.m_vSound));
    EXPECT_TRUE(ListsEqual(loaded.m_vBgm, saved.m_vBgm));
    // The Rev lists get nothing from a load.
    EXPECT_TRUE(loaded.m_vCharaEffectRev.empty());
    EXPECT_TRUE(loaded.m_vScrEffectRev.empty());
}

TEST_F(DatabaseTest, LoadFixesAFirstEffectWrittenWithAKind)
{
    // Saving first puts all ten files on disk, so that the load below does not stop at a missing
    // one. Two of them are then replaced through SaveRecordListFile, which writes a first effect
    // with its kind, where cDatabase::Save would have cleared it.
    cDatabase db;
    ASSERT_EQ(db.Save(), 1);
    cVector<cEdCharaEffect> chara(3);
    chara.At(0).m_nKind = 5;
    chara.At(2).m_nKind = 7;
    ASSERT_EQ(SaveRecordListFile(chara, DatabaseFilePath(DBFILE_CHARAEFFECT)), 1);
    cVector<cEdScrEffect> scr(2);
    scr.At(0).m_nKind = 9;
    ASSERT_EQ(SaveRecordListFile(scr, DatabaseFilePath(DBFILE_SCREFFECT)), 1);

    ASSERT_EQ(db.Load(), 1);
    ASSERT_EQ(db.m_vCharaEffect.size(), 3u);
    EXPECT_EQ(db.m_vCharaEffect.At(0).m_nKind, 0);
    // Entry 1 was never given a kind and shows the default 1, and entry 2 keeps its 7: the fix
    // touches entry 0 alone.
    EXPECT_EQ(db.m_vCharaEffect.At(1).m_nKind, 1);
    EXPECT_EQ(db.m_vCharaEffect.At(2).m_nKind, 7);
    EXPECT_EQ(db.m_vScrEffect.At(0).m_nKind, 0);
}

TEST_F(DatabaseTest, MissingFileStopsTheLoadWithItsMessage)
{
    // The files hold changed lists, so a list that was read can be told from one that still has
    // its defaults.
    ASSERT_EQ(ChangedDatabase().Save(), 1);
    std::filesystem::remove(LinuxPath(DBFILE_EFFECT));

    cDatabase db;
    EXPECT_EQ(db.Load(), 0);
    EXPECT_TRUE(ReportHas("data\\database\\Effect.dat の読み込みに失敗しました！"));
    EXPECT_TRUE(ReportHas("このファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファ"
                          "イルをコピーして下さい。"));

    // The four lists before it were read; it and the six after it keep the defaults.
    EXPECT_EQ(db.m_vAnimeSet.At(0).m_strName, "主人公");
    // Three animations come from the file; the default list has two.
    EXPECT_EQ(db.m_vAnime.size(), 3u);
    EXPECT_EQ(db.m_vBmpCharaExc.At(1).m_strPath, "bmp\\chara_sp\\A.bmp");
    EXPECT_EQ(db.m_vSwordType.At(0).m_strName, "剣");
    const cDatabase def;
    EXPECT_TRUE(ListsEqual(db.m_vEffect, def.m_vEffect));
    EXPECT_TRUE(ListsEqual(db.m_vCharaEffect, def.m_vCharaEffect));
    EXPECT_TRUE(ListsEqual(db.m_vScrEffect, def.m_vScrEffect));
    EXPECT_TRUE(ListsEqual(db.m_vSound, def.m_vSound));
    EXPECT_TRUE(ListsEqual(db.m_vBgm, def.m_vBgm));
    // Not reached: the first effects keep their default kind.
    EXPECT_EQ(db.m_vCharaEffect.At(0).m_nKind, 1);
}

TEST_F(DatabaseTest, EachListAppliesTheFixUpsOfItsOwnFile)
{
    // Each list file starts with its own version word. The sets are written as version 118 and the
    // sounds as the current one, and the load must judge each list by the version of its own file.
    ASSERT_EQ(cDatabase().Save(), 1);
    cVector<cEdAnimeSet> sets(1);
    // A new set has four states; two are left, as in an old file.
    sets.At(0).m_vAnime.resize(2);
    {
        // The older version holds only to the end of this block, so the sounds below are written
        // at the current version again.
        cWriteAsVersion version(118);
        ASSERT_EQ(SaveRecordListFile(sets, DatabaseFilePath(DBFILE_ANIMESET)), 1);
    }
    cVector<cEdSound> sounds(1);
    sounds.At(0).m_nNameFromFile = 1;
    ASSERT_EQ(SaveRecordListFile(sounds, DatabaseFilePath(DBFILE_SOUND)), 1);

    cDatabase db;
    ASSERT_EQ(db.Load(), 1);
    // The two stored states are followed by the two flying ones, which makes four, with the last
    // at index 3.
    ASSERT_EQ(db.m_vAnimeSet.At(0).m_vAnime.size(), 4u);
    EXPECT_EQ(db.m_vAnimeSet.At(0).m_vAnime.At(3).m_strName, "飛行移動");
    // The flag is dropped from files older than 153. Had the 118 of the set file been carried over
    // to this list, the value would be 0.
    EXPECT_EQ(db.m_vSound.At(0).m_nNameFromFile, 1);
}

TEST_F(DatabaseTest, EmptyEffectListLoadsAndIsLeftAlone)
{
    ASSERT_EQ(cDatabase().Save(), 1);
    // With no entry 0 to clear, both Load and Save must check for an empty list before they touch
    // the first effect.
    cVector<cEdScrEffect> empty;
    ASSERT_EQ(SaveRecordListFile(empty, DatabaseFilePath(DBFILE_SCREFFECT)), 1);

    cDatabase db;
    EXPECT_EQ(db.Load(), 1);
    EXPECT_TRUE(db.m_vScrEffect.empty());
    EXPECT_EQ(db.m_vCharaEffect.At(0).m_nKind, 0);
    EXPECT_EQ(db.Save(), 1);
}

TEST_F(DatabaseTest, TruncatedListFileKeepsTheEntriesReadWhole)
{
    cDatabase saved = ChangedDatabase();
    ASSERT_EQ(saved.Save(), 1);
    const std::string strBytes = ReadBytes(LinuxPath(DBFILE_ANIME));
    // The list holds three animations and each takes far more than 10 bytes, so the cut falls
    // inside the last one and leaves two whole.
    WriteBytes(LinuxPath(DBFILE_ANIME), strBytes.substr(0, strBytes.size() - 10));

    cDatabase db;
    // Damage is reported but is no failure: the result stays 1, unlike the 0 for a missing file.
    EXPECT_EQ(db.Load(), 1);
    ASSERT_EQ(db.m_vAnime.size(), 2u);
    EXPECT_EQ(db.m_vAnime.At(1), saved.m_vAnime.At(1));
    EXPECT_TRUE(ReportHas("data\\database\\Anime.dat : damaged list file, 2 entries read"));
    // The lists after it are read as usual.
    EXPECT_TRUE(ListsEqual(db.m_vSound, saved.m_vSound));
}

TEST_F(DatabaseTest, SaveNamesEveryFileItCouldNotWriteAndWritesTheOthers)
{
    // Puts a complete older set of files in place, so that a file that was rewritten can be told
    // from one left as it was.
    cDatabase old;
    ASSERT_EQ(old.Save(), 1);
    const std::string strOldSound = ReadBytes(LinuxPath(DBFILE_SOUND));
    // A folder in the place of a file cannot be replaced by it.
    std::filesystem::remove(LinuxPath(DBFILE_EFFECT));
    std::filesystem::create_directory(LinuxPath(DBFILE_EFFECT));
    std::filesystem::remove(LinuxPath(DBFILE_BGM));
    std::filesystem::create_directory(LinuxPath(DBFILE_BGM));

    cDatabase db = ChangedDatabase();
    // One failure makes the result 0 but does not end the save. Bgm comes after Effect, and both
    // names must be in the report.
    EXPECT_EQ(db.Save(), 0);

    EXPECT_TRUE(ReportHas("次のファイルの保存に失敗しました！"));
    EXPECT_TRUE(ReportHas("data\\database\\Effect.dat"));
    EXPECT_TRUE(ReportHas("data\\database\\Bgm.dat"));
    EXPECT_FALSE(ReportHas("data\\database\\Sound.dat"));
    // The other eight were written.
    EXPECT_NE(ReadBytes(LinuxPath(DBFILE_SOUND)), strOldSound);
    cVector<cEdSound> sounds;
    ASSERT_EQ(LoadRecordListFile(sounds, DatabaseFilePath(DBFILE_SOUND)), 1);
    EXPECT_EQ(sounds.size(), 5u);
    // Nothing is left beside the files.
    int nEntries = 0;
    // The two folders made above count as entries too, so the ten names are eight files and two
    // folders. A temporary file left behind would make the count eleven or more.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("data/database"))
        ++nEntries;
    EXPECT_EQ(nEntries, DBFILE_COUNT);
}

} // namespace
