/*
 * Checks the picture, sound and music entries, which share one layout of a flag and two strings.
 * It also checks the version rule for the name-from-file flag across six record types, three of
 * which belong to other lists. FlagAfter sets the flag, writes the record at a given version and
 * returns what is read back.
 */
#include "project/db_effect.h"
#include "project/db_media.h"
#include "project/db_sword.h"

#include "testsupport/byte_builder.h"
#include "record_test_files.h"

#include <gtest/gtest.h>

namespace
{

class MediaTest : public cRecordFileTest
{
protected:
    // The name-from-file flag of a record written at the version with the flag set, read back.
    template <class T> static int FlagAfter(int nVersion)
    {
        // Works for any record with these two members. The name is checked as well, so that a
        // dropped flag cannot be mistaken for a record that was not read at all.
        T record;
        record.m_nNameFromFile = 1;
        record.m_strName = "名前";
        const T read = RoundTrip(record, nVersion);
        EXPECT_EQ(read.m_strName, "名前");
        return read.m_nNameFromFile;
    }
};

TEST_F(MediaTest, DefaultEntryIsTheTwentyBytesOfItsLayout)
{
    // One numeric member with value 0, then two strings, each empty and stored as the word 1: five
    // words of 4 bytes.
    const std::string strExpected = cBytes().I32(1).I32(0).I32(2).I32(1).I32(1);
    cEdPicture picture;
    cEdSound sound;
    cEdBgm bgm;
    EXPECT_EQ(RecordBytes(picture), strExpected);
    EXPECT_EQ(RecordBytes(sound), strExpected);
    EXPECT_EQ(RecordBytes(bgm), strExpected);
}

TEST_F(MediaTest, EntryWrittenAtTheCurrentVersionReadsBackEqual)
{
    cEdBgm bgm;
    bgm.m_nNameFromFile = 1;
    bgm.m_strName = "タイトル";
    bgm.m_strPath = "bgm\\Title.ogg";
    EXPECT_EQ(RoundTrip(bgm), bgm);

    // A change in the path alone must be enough to make two entries differ.
    cEdBgm other = bgm;
    other.m_strPath = "bgm\\Title.mid";
    EXPECT_NE(other, bgm);
}

TEST_F(MediaTest, EntryOlderThan151HoldsOnlyItsTwoStrings)
{
    cEdSound sound;
    sound.m_nNameFromFile = 1;
    sound.m_strPath = "wave\\a.wav";
    SaveAs(sound, "old.dat", 150);
    // The file is the version word, a count of 0 numeric members and two strings. The name is
    // empty and takes only its word 1; the flag set above leaves no trace.
    EXPECT_EQ(ReadBytes("old.dat"), std::string(cBytes().I32(150).I32(0).I32(2).I32(1).Str("wave\\a.wav")));
}

// Files of versions 151 and 152 store the flag but their value is dropped; from 153 it is kept.
TEST_F(MediaTest, NameFromFileIsKeptFromVersion153On)
{
    const int versions[] = {150, 151, 152, 153, 779};
    // The first 0 is there because version 150 has no flag to read, the next two because the value
    // read is dropped.
    const int expected[] = {0, 0, 0, 1, 1};
    for (size_t i = 0; i < std::size(versions); ++i)
    {
        SCOPED_TRACE(versions[i]);
        EXPECT_EQ(FlagAfter<cEdPicture>(versions[i]), expected[i]);
        EXPECT_EQ(FlagAfter<cEdSound>(versions[i]), expected[i]);
        EXPECT_EQ(FlagAfter<cEdBgm>(versions[i]), expected[i]);
        EXPECT_EQ(FlagAfter<cEdSwordType>(versions[i]), expected[i]);
        EXPECT_EQ(FlagAfter<cEdBmpCharaExc>(versions[i]), expected[i]);
        EXPECT_EQ(FlagAfter<cEdEffect>(versions[i]), expected[i]);
    }
}

} // namespace
