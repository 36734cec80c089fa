/*
 * Checks how a record's registered members become a file and come back. RegisterMembers lists
 * member addresses for a version; a save writes the version word, the counted numeric members,
 * then the counted strings, and a load walks the same order with the registration of the file's
 * version. Small record classes give the tests known layouts, and cBytes builds files by hand.
 * Opening a file sets the global g_nReadVersion, and the fixture puts the current version back to
 * 779 around each test. Damage belongs to the open stream, so it is asked between Read and
 * CloseRecordFile.
 */
#include "common/record.h"

#include "common/path_helpers.h"

#include "testsupport/byte_builder.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <testhost.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace
{

// The record of the file-format example: a 16-bit member, a string and a byte member, registered in
// that order (numeric members still come first on disk).
class cExample : public cRecord
{
public:
    // The members must be listed before anything walks them; the addresses taken are those of this
    // object.
    cExample() { RegisterMembers(g_nCurrentVersion); }
    cExample(const cExample& src)
        : cRecord(src), m_sValue(src.m_sValue), m_cFlag(src.m_cFlag), m_strText(src.m_strText)
    {
        // The copy lists its own addresses. With the source's list, saving the copy would write
        // the source's values.
        RegisterMembers(g_nCurrentVersion);
    }
    cExample& operator=(const cExample&) = default;

    // The version is ignored because the layout is the same in every version.
    void RegisterMembers(int) override
    {
        // Registration runs again and again on one object, so each run starts from an empty list;
        // otherwise the members would pile up and the stored counts would grow.
        ClearMembers();
        AddShort(&m_sValue);
        // The string stands between the two numeric members here, yet the file holds the short,
        // the byte and only then the string, since numeric members and strings are counted and
        // stored apart.
        AddString(&m_strText);
        AddByte(&m_cFlag);
    }

    short m_sValue = 5;
    char m_cFlag = 1;
    std::string m_strText = "ab";
};

// Registers no member and no string, so its file is the version word and two zero counts, 12 bytes
// in all.
class cNothing : public cRecord
{
public:
    cNothing() { RegisterMembers(g_nCurrentVersion); }
};

// Version history: an int dropped in 150 (and a string with it), an int and a string added in 200.
class cVersioned : public cRecord
{
public:
    cVersioned() { RegisterMembers(g_nCurrentVersion); }
    cVersioned(const cVersioned& src) = default;

    // One function describes every layout: the version decides which members take part. Version
    // 100 gives discard int, short, discard string, name; version 160 gives short and name;
    // version 200 and later give short, added int, name, note.
    void RegisterMembers(int nVersion) override
    {
        ClearMembers();
        // A dropped member still takes up bytes in an old file. Reading it into a shared discard
        // variable keeps the members behind it at their right places.
        if (nVersion < 150)
            AddInt(&g_nDiscard);
        AddShort(&m_sValue);
        // Left out for older files, so a load of one never touches m_nAdded and the constructor's
        // value stays.
        if (nVersion >= 200)
            AddInt(&m_nAdded);
        if (nVersion < 150)
            AddString(&g_strDiscard);
        AddString(&m_strName);
        if (nVersion >= 200)
            AddString(&m_strNote);
    }

    // These defaults are what a member holds after loading a file too old to contain it, and the
    // tests look for exactly these values.
    short m_sValue = 1;
    int m_nAdded = 42;
    std::string m_strName = "default";
    std::string m_strNote = "note";
};

// A record with a list of sub-records after its own members, read and written by overrides.
class cHolder : public cRecord
{
public:
    cHolder() { RegisterMembers(g_nCurrentVersion); }
    void RegisterMembers(int) override
    {
        ClearMembers();
        AddInt(&m_nValue);
    }
    // The list is no registered member, so the base class knows nothing of it. Its bytes follow
    // the holder's own numeric members and strings, and Write must keep the same order or the
    // reader would take the list's count for something else.
    void Read(FILE* fp) override
    {
        cRecord::Read(fp);
        // The elements carry no version word of their own; they are read at the version of the
        // file they stand in.
        ReadRecordVector(m_vItems, fp);
    }
    void Write(FILE* fp) override
    {
        cRecord::Write(fp);
        WriteRecordVector(m_vItems, fp);
    }

    int m_nValue = 3;
    cVector<cVersioned> m_vItems;
};

// A target whose starting values appear in no test file: after a damaged read, 0x55, 0x66 and
// "keep" show which members were never reached.
class cDamageTarget : public cRecord
{
public:
    cDamageTarget() { RegisterMembers(g_nCurrentVersion); }
    void RegisterMembers(int) override
    {
        ClearMembers();
        AddInt(&m_nValue);
        AddShort(&m_sValue);
        AddString(&m_strText);
    }
    int m_nValue = 0x55;
    short m_sValue = 0x66;
    std::string m_strText = "keep";
};

// Strings only, so a file for it starts with a member count of 0 and the first string's length
// sets where the second one stands.
class cTwoTexts : public cRecord
{
public:
    cTwoTexts() { RegisterMembers(g_nCurrentVersion); }
    void RegisterMembers(int) override
    {
        ClearMembers();
        AddString(&m_strFirst);
        AddString(&m_strSecond);
    }
    std::string m_strFirst = "keep";
    std::string m_strSecond = "keep";
};

// Has one member of each kind the comparison meets. The array is a single registered member with
// three elements, which matters because Compare and Clear treat its later elements differently.
class cCompareTarget : public cRecord
{
public:
    cCompareTarget() { RegisterMembers(g_nCurrentVersion); }
    // Copying is left to the compiler on purpose here: no RegisterMembers call follows, unlike in
    // cExample, so the copy has to be registered by the first operation on it.
    cCompareTarget(const cCompareTarget& src) = default;
    void RegisterMembers(int) override
    {
        ClearMembers();
        AddInt(m_anValues, 3);
        AddDouble(&m_dValue);
        AddByte(&m_cFlag);
        AddString(&m_strText);
    }
    int m_anValues[3] = {1, 2, 3};
    double m_dValue = 0.5;
    char m_cFlag = 1;
    std::string m_strText = "テキスト";
};

// Writes the record and then reads from the write-only stream, which records a stream error as a
// failing disk would.
class cFailingWrite : public cExample
{
public:
    // The record's bytes are written in full first, so only the stream's error flag tells the
    // saver that something went wrong. Reading from a stream opened for writing sets that flag.
    void Write(FILE* fp) override
    {
        cExample::Write(fp);
        std::fgetc(fp);
    }
};

// The four bytes that open each record file. 779 is 0x30B, stored as 0B 03 00 00.
std::string VersionWord(int nVersion)
{
    return cBytes().I32(nVersion);
}

// Reads the record from the file, through the stream's buffer, where the reader takes whole pieces in
// place, or unbuffered, where it reads every piece aside: whether the file was found damaged.
bool ReadAndTellDamage(cRecord& record, const char* pszPath, bool bBuffered)
{
    // Opening already takes the version word, so Read starts at the member count.
    FILE* fp = OpenRecordFile(pszPath);
    EXPECT_NE(fp, nullptr);
    // EXPECT_NE only notes the failure and goes on, so a null stream has to be stopped here before
    // it is read.
    if (!fp)
        return false;
    if (!bBuffered)
        EXPECT_EQ(std::setvbuf(fp, nullptr, _IONBF, 0), 0);
    record.Read(fp);
    // Must be asked before the close, after which the stream pointer is no longer valid.
    const bool bDamaged = IsRecordFileDamaged(fp);
    CloseRecordFile(fp);
    return bDamaged;
}

// Gives each test a folder of its own for relative file names, the version 779 with carriage
// returns kept, and a log capture through which report lines and close requests can be read.
class RecordFiles : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        SetRecordVersion(779, false);
        m_capture = std::make_unique<cLogCapture>();
    }
    void TearDown() override
    {
        // Torn down in the reverse order of the set-up: the capture goes first, the folder last.
        m_capture.reset();
        // The version and the carriage return switch are global, so a test that changed them and
        // stopped half way must not pass them on to the next.
        SetRecordVersion(779, false);
        cTempFolderTest::TearDown();
    }
    std::unique_ptr<cLogCapture> m_capture;
};

} // namespace

// The layout is spelled out as raw bytes instead of being built with cBytes, so that this test
// does not depend on the helper for the record's part.
TEST_F(RecordFiles, WorkedExampleIsWrittenByteForByte)
{
    cExample record;
    ASSERT_EQ(record.Save("example.dat"), 1);
    // The length 18 is given because the literal holds zero bytes, at which a plain conversion
    // would stop. It is made of 4 (count 2), 2 (short 5), 1 (byte 1), 4 (string count 1), 4
    // (length 3) and 3 ("ab" with its zero).
    const std::string expected = VersionWord(779) + std::string("\x02\x00\x00\x00"
                                                                "\x05\x00"
                                                                "\x01"
                                                                "\x01\x00\x00\x00"
                                                                "\x03\x00\x00\x00"
                                                                "ab\x00",
                                                                18);
    EXPECT_EQ(ReadBytes("example.dat"), expected);
    // The save goes through a temporary file beside the target, which must be gone once the save
    // has succeeded.
    EXPECT_FALSE(Exists("example.dat.tmp"));

    cExample back;
    // Values other than the saved ones, so that the checks below can only pass if the load wrote
    // each member.
    back.m_sValue = 0;
    back.m_cFlag = 0;
    back.m_strText = "zz";
    ASSERT_EQ(back.Load("example.dat"), 1);
    EXPECT_EQ(back.m_sValue, 5);
    EXPECT_EQ(back.m_cFlag, 1);
    EXPECT_EQ(back.m_strText, "ab");
}

// Nothing to store still leaves a frame: both counts are written even when they are 0, and a
// reader depends on finding them.
TEST_F(RecordFiles, EmptyRecordAndEmptyStringFraming)
{
    cNothing nothing;
    ASSERT_EQ(nothing.Save("nothing.dat"), 1);
    EXPECT_EQ(ReadBytes("nothing.dat"), VersionWord(779) + std::string(8, '\0'));
    FILE* fp = OpenRecordFile("nothing.dat");
    ASSERT_NE(fp, nullptr);
    nothing.Read(fp);
    EXPECT_FALSE(IsRecordFileDamaged(fp));
    CloseRecordFile(fp);

    cExample example;
    example.m_strText.clear();
    ASSERT_EQ(example.Save("empty_string.dat"), 1);
    // An empty string has the length 1, for its closing zero alone. The length 0 is not a way to
    // write it; the damage cases below treat that as an error.
    EXPECT_EQ(ReadBytes("empty_string.dat"), cBytes().I32(779).I32(2).I16(5).I8(1).I32(1).I32(1).Get());
    example.m_strText = "x";
    ASSERT_EQ(example.Load("empty_string.dat"), 1);
    EXPECT_EQ(example.m_strText, "");
}

TEST_F(RecordFiles, OlderVersionIsReadWithDiscardsAndSavedInTheCurrentLayout)
{
    // A version-100 file: the dropped int and string are there, the added ones are not.
    WriteBytes("old.dat", cBytes().I32(100).I32(2).I32(0x11223344).I16(7).I32(2).Str("dropped").Str("name"));
    // Starts with m_nAdded 42 and m_strNote "note". The old file has neither, so both must come
    // through the load unchanged.
    cVersioned record;
    ASSERT_EQ(record.Load("old.dat"), 1);
    EXPECT_EQ(g_nReadVersion, 100);
    EXPECT_EQ(record.m_sValue, 7);
    EXPECT_EQ(record.m_nAdded, 42);
    EXPECT_EQ(record.m_strName, "name");
    EXPECT_EQ(record.m_strNote, "note");
    // The dropped values end in the shared variables, which proves they were read past and not
    // mistaken for the short or the name.
    EXPECT_EQ(g_nDiscard, 0x11223344);
    EXPECT_EQ(g_strDiscard, "dropped");
    // Version 100 also has two numeric members and two strings, so the counts look alike before
    // and after; the bytes saved below show that the object is back in the current layout.
    EXPECT_EQ(record.GetMemberCount(), 2);
    EXPECT_EQ(record.GetStringCount(), 2);

    ASSERT_EQ(record.Save("new.dat"), 1);
    EXPECT_EQ(ReadBytes("new.dat"),
              cBytes().I32(779).I32(2).I16(7).I32(42).I32(2).Str("name").Str("note").Get());
}

// Registered by the base constructor and again by its own: the two classes' registrations never mix.
class cVersionedMore : public cVersioned
{
public:
    // While the base constructor runs, the object is still a cVersioned and the virtual call there
    // reaches the base's RegisterMembers. The second registration, made here, brings in the
    // override with m_nMore.
    cVersionedMore() { Register(g_nCurrentVersion); }
    void RegisterMembers(int nVersion) override
    {
        // The base part has to come first: it begins with ClearMembers, which would wipe m_nMore
        // from the list if the order were turned round. It also puts m_nMore last among the
        // numeric members.
        cVersioned::RegisterMembers(nVersion);
        AddInt(&m_nMore);
    }
    int m_nMore = 5;
};

// In static storage like the discards, as close to them as a record can be.
cVersioned g_StaticVersioned;

// Objects of one class in static storage, on the heap and on the stack are loaded and saved in
// turn. Members must be found relative to each object, while the discard variables stay at one
// fixed address whichever object is being read.
TEST_F(RecordFiles, SharedRegistrationAddressesEveryObjectsOwnMembers)
{
    WriteBytes("old.dat", cBytes().I32(100).I32(2).I32(0x11223344).I16(7).I32(2).Str("dropped").Str("name"));
    auto spHeap = std::make_unique<cVersioned>();
    cVersioned local;
    cVersioned* const apRecords[] = {&g_StaticVersioned, spHeap.get(), &local};
    for (cVersioned* pRecord : apRecords)
    {
        // Cleared each time, so that the value checked below comes from this object's load and not
        // from the previous one.
        g_nDiscard = 0;
        pRecord->m_sValue = 0;
        ASSERT_EQ(pRecord->Load("old.dat"), 1);
        EXPECT_EQ(pRecord->m_sValue, 7);
        EXPECT_EQ(pRecord->m_strName, "name");
        EXPECT_EQ(g_nDiscard, 0x11223344);
    }
    // All three objects get their values before any is saved. If two of them shared addresses, the
    // last value, 12, would turn up in an earlier object's file.
    for (int i = 0; i < 3; ++i)
        apRecords[i]->m_sValue = static_cast<short>(10 + i);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(apRecords[i]->Save("own.dat"), 1);
        EXPECT_EQ(ReadBytes("own.dat"), cBytes()
                                            .I32(779)
                                            .I32(2)
                                            .I16(static_cast<short>(10 + i))
                                            .I32(42)
                                            .I32(2)
                                            .Str("name")
                                            .Str("note")
                                            .Get());
    }

    cVersionedMore more;
    more.m_nMore = 9;
    // Three are m_sValue, m_nAdded and m_nMore; a plain cVersioned made afterwards must still
    // count two.
    EXPECT_EQ(more.GetMemberCount(), 3);
    EXPECT_EQ(cVersioned().GetMemberCount(), 2);
    ASSERT_EQ(more.Save("more.dat"), 1);
    EXPECT_EQ(ReadBytes("more.dat"),
              cBytes().I32(779).I32(3).I16(1).I32(42).I32(9).I32(2).Str("default").Str("note").Get());
    // A direct registration of one version is the object's own until the next operation.
    more.RegisterMembers(160);
    // 160 lies between the two changes: the discards are gone and the added members not yet there.
    // That leaves m_sValue and m_nMore, and m_strName as the only string.
    EXPECT_EQ(more.GetMemberCount(), 2);
    EXPECT_EQ(more.GetStringCount(), 1);
    // Save registers for the current version before it writes, so the layout of version 160 set by
    // hand does not reach the file.
    ASSERT_EQ(more.Save("more.dat"), 1);
    EXPECT_EQ(more.GetMemberCount(), 3);
    // In file order: version 4, count 4, short 2, two ints 4 and 4, string count 4, then length 4
    // with the 8 bytes of "default" and length 4 with the 5 bytes of "note", 43 in all.
    EXPECT_EQ(ReadBytes("more.dat").size(), 4u + 4 + 2 + 4 + 4 + 4 + 4 + 8 + 4 + 5);
}

// The file's version has to reach the elements of a list too, although each of them is a separate
// record made while the list is read.
TEST_F(RecordFiles, ListElementsOfAnOlderFileKeepTheirConstructorDefaults)
{
    // At version 120 an element holds the discard int, the short, the discard string and the name.
    // The ints 1 and 2 and the strings "a" and "b" are the parts to be dropped.
    WriteBytes("holder.dat", cBytes()
                                 .I32(120)
                                 .I32(1)
                                 .I32(9)
                                 .I32(0) // the holder
                                 .I32(2) // its list
                                 .I32(2)
                                 .I32(1)
                                 .I16(11)
                                 .I32(2)
                                 .Str("a")
                                 .Str("one") // element 0
                                 .I32(2)
                                 .I32(2)
                                 .I16(12)
                                 .I32(2)
                                 .Str("b")
                                 .Str("two") // element 1
                                 .Get());
    cHolder holder;
    ASSERT_EQ(holder.Load("holder.dat"), 1);
    EXPECT_EQ(holder.m_nValue, 9);
    ASSERT_EQ(holder.m_vItems.size(), 2u);
    EXPECT_EQ(holder.m_vItems[0].m_sValue, 11);
    EXPECT_EQ(holder.m_vItems[1].m_strName, "two");
    // The element was constructed with the default 42 and nothing in the file replaced it.
    EXPECT_EQ(holder.m_vItems[1].m_nAdded, 42);
    EXPECT_EQ(holder.m_vItems[1].m_strNote, "note");

    ASSERT_EQ(holder.Save("holder2.dat"), 1);
    cHolder back;
    ASSERT_EQ(back.Load("holder2.dat"), 1);
    // The second file was saved at the current version, so this load takes the other path, in
    // which m_nAdded and m_strNote are stored.
    EXPECT_EQ(g_nReadVersion, 779);
    ASSERT_EQ(back.m_vItems.size(), 2u);
    EXPECT_EQ(back.m_vItems[0].m_strName, "one");
    EXPECT_EQ(back.m_vItems[1].m_sValue, 12);
}

// The switch is the second argument of SetRecordVersion and acts while strings are loaded; the
// same file is read with it off and on.
TEST_F(RecordFiles, StripCRRemovesCarriageReturnsOnlyWhenSwitchedOn)
{
    WriteBytes("cr.dat", cBytes().I32(779).I32(2).I16(5).I8(1).I32(1).Str("a\r\nb").Get());
    cExample record;

    SetRecordVersion(779, false);
    ASSERT_EQ(record.Load("cr.dat"), 1);
    EXPECT_EQ(record.m_strText, "a\r\nb");

    SetRecordVersion(779, true);
    ASSERT_EQ(record.Load("cr.dat"), 1);
    EXPECT_EQ(record.m_strText, "a\nb");

    SetRecordVersion(779, false);
    record.m_strText = "\r\rx\r\n";
    // Called directly, the member function strips whatever the switch says: every carriage return
    // goes, also those not followed by a line feed, and "\r\rx\r\n" becomes "x\n".
    record.StripCR();
    EXPECT_EQ(record.m_strText, "x\n");
}

// Each case gives the bytes after the version word and the state the record must be left in.
// Members read whole before the damage keep their new values, and everything after it keeps the
// old ones.
TEST_F(RecordFiles, DamagedFilesReadSafelyAndAreReported)
{
    struct cCase
    {
        const char* pszName;
        std::string strBody; // after the version word 779
        // The expected values after the read: 0x55, 0x66 and "keep" mean that the reader never
        // came to that member.
        int nValue;
        short sValue;
        const char* pszText;
        bool bDamaged;
        // Only counts above what the version knows are reported in a line; a file that simply ends
        // too early is marked damaged without one.
        std::vector<std::string> lines;
    };
    // A count below what the version knows, negative ones included, is no damage: with -3 members
    // stored, no numeric member is read and the string count is taken next. With 3 stored against
    // 2 known, the two known ones are read, then the file is given up before its strings, so the
    // text stays "keep".
    const cCase cases[] = {
        {"whole record", cBytes().I32(2).I32(9).I16(8).I32(1).Str("new"), 9, 8, "new", false, {}},
        {"nothing after the version", "", 0x55, 0x66, "keep", true, {}},
        {"member count cut off", cBytes().I16(2), 0x55, 0x66, "keep", true, {}},
        {"member cut off", cBytes().I32(2).I32(9).I8(1), 9, 0x66, "keep", true, {}},
        {"string count missing", cBytes().I32(2).I32(9).I16(8), 9, 8, "keep", true, {}},
        {"negative member count", cBytes().I32(-3).I32(1).Str("new"), 0x55, 0x66, "new", false, {}},
        {"fewer members stored", cBytes().I32(1).I32(9).I32(1).Str("new"), 9, 0x66, "new", false, {}},
        {"string length 0", cBytes().I32(0).I32(1).I32(0), 0x55, 0x66, "keep", true, {}},
        {"negative string length", cBytes().I32(0).I32(1).I32(-2).Text("abc"), 0x55, 0x66, "keep", true, {}},
        {"huge string length",
         cBytes().I32(0).I32(1).I32(0x7fffffff).Text("abc"),
         0x55,
         0x66,
         "keep",
         true,
         {}},
        {"string cut off", cBytes().I32(0).I32(1).I32(10).Text("abc"), 0x55, 0x66, "keep", true, {}},
        {"string without zero", cBytes().I32(0).I32(1).I32(3).Text("abc"), 0x55, 0x66, "abc", false, {}},
        {"string with early zero",
         cBytes().I32(0).I32(1).I32(5).Text(std::string("ab\0cd", 5)),
         0x55,
         0x66,
         "ab",
         false,
         {}},
        {"negative string count", cBytes().I32(0).I32(-1), 0x55, 0x66, "keep", false, {}},
        // More members or strings than the version has: damage, reported once, never a bad index.
        {"extra member",
         cBytes().I32(3).I32(9).I16(8).I32(0x77777777).I32(1).Str("new"),
         9,
         8,
         "keep",
         true,
         {"cRecord::Read : 3 members stored, 2 known at version 779"}},
        {"huge member count",
         cBytes().I32(0x7fffffff).I32(9).I16(8).I32(0),
         9,
         8,
         "keep",
         true,
         {"cRecord::Read : 2147483647 members stored, 2 known at version 779"}},
        {"extra strings",
         cBytes().I32(0).I32(3).Str("new").Str("x").Str("y"),
         0x55,
         0x66,
         "keep",
         true,
         {"cRecord::Read : 3 strings stored, 1 known at version 779"}},
        {"huge string count",
         cBytes().I32(0).I32(0x40000000).Str("new"),
         0x55,
         0x66,
         "keep",
         true,
         {"cRecord::Read : 1073741824 strings stored, 1 known at version 779"}},
    };
    // Read through the stream's buffer, where the reader takes whole pieces in place, and through an
    // unbuffered stream, where it reads every piece aside: the same record and the same reports.
    const int nCloses = cLogCapture::CloseRequests();
    for (const bool bBuffered : {true, false})
        for (const cCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.pszName) + (bBuffered ? "" : ", unbuffered"));
            // Set anew for each case, because the lines compared below must be those of this case
            // alone.
            SetReportFile("Report_Test.txt");
            WriteBytes("damaged.dat", VersionWord(779) + c.strBody);
            cDamageTarget record;
            // The damage flag is compared in both directions, so harmless oddities, such as a
            // string without its closing zero, must not be flagged.
            EXPECT_EQ(ReadAndTellDamage(record, "damaged.dat", bBuffered), c.bDamaged);
            EXPECT_EQ(record.m_nValue, c.nValue);
            EXPECT_EQ(record.m_sValue, c.sValue);
            EXPECT_EQ(record.m_strText, c.pszText);
            EXPECT_EQ(cLogCapture::ReportLines(), c.lines);
            EXPECT_EQ(cLogCapture::CloseRequests(), nCloses) << "a damaged file never closes the program";
            // Registered for the current version again, whatever the file held.
            EXPECT_EQ(record.GetMemberCount(), 2);
        }
}

// Members placed by a table in one byte array, so that what lies between them (bytes no member
// registers) can be seen after a read. Each version of the file registers another table.
struct cSpreadMember
{
    // Offset of the member's first byte in cSpread::m_ab.
    int nAt;
    // Number of elements, registered together as one member.
    int nCount;
    // Bytes per element: 1, 2 or 4 for byte, short and int; any other value, 8 in the table, is
    // registered as double.
    int nSize;
};
// clang-format off
const std::vector<std::vector<cSpreadMember>> kSpreadLayouts = {
    // Every length up to a long one, each member apart from the next by one byte.
    {{0, 1, 1}, {2, 2, 1}, {5, 3, 1}, {9, 4, 1}, {14, 5, 1}, {20, 6, 1}, {27, 7, 1}, {35, 8, 1},
     {44, 9, 1}, {54, 15, 1}, {70, 16, 1}, {87, 17, 1}, {105, 29, 1}, {135, 3, 2}, {142, 5, 4}},
    // Backwards in memory, and members that follow each other in the object as in the file.
    {{100, 2, 2}, {90, 1, 8}, {80, 3, 1}, {40, 3, 1}, {43, 1, 2}, {45, 1, 4}, {49, 1, 1}, {0, 5, 1}},
    // Members sharing bytes: the one read last holds them.
    {{0, 8, 1}, {4, 8, 1}, {30, 1, 4}, {30, 1, 4}, {50, 3, 1}, {48, 6, 1}},
    // Strings only.
    {},
    // One long array, then a lone byte far from it.
    {{0, 25, 4}, {150, 1, 1}},
};
// clang-format on
constexpr int kSpreadVersion = 1000;
// Marks bytes nothing has written. The test's file bytes follow 7 * k + 3, which first gives 0xEE
// at k = 253, while the longest layout stores 148 bytes, so a byte from the file cannot be
// mistaken for the mark.
constexpr unsigned char kUntouched = 0xEE;

// Its layout depends wholly on the version in the file: version 1000 picks the first table, 1001
// the second, and so on.
class cSpread : public cRecord
{
public:
    // Only the array is prepared here. No layout is registered, as the version that picks one is
    // known only when a file is read.
    cSpread() { std::fill(std::begin(m_ab), std::end(m_ab), kUntouched); }
    void RegisterMembers(int nVersion) override
    {
        ClearMembers();
        // Versions below 1000 wrap to a huge number in the unsigned cast, for example 779 - 1000 =
        // -221, so the single check below turns away both ends of the range. Such a version
        // registers nothing, not even the strings.
        const size_t nLayout = static_cast<size_t>(nVersion - kSpreadVersion);
        if (nLayout >= kSpreadLayouts.size())
            return;
        for (const cSpreadMember& member : kSpreadLayouts[nLayout])
        {
            void* p = &m_ab[member.nAt];
            // The element size selects the Add function; the count goes along, so a row like {142,
            // 5, 4} is one int member of 20 bytes.
            switch (member.nSize)
            {
                case 1:
                    AddByte(p, member.nCount);
                    break;
                case 2:
                    AddShort(p, member.nCount);
                    break;
                case 4:
                    AddInt(p, member.nCount);
                    break;
                default:
                    AddDouble(p, member.nCount);
                    break;
            }
        }
        AddString(&m_strFirst);
        AddString(&m_strSecond);
    }
    // Large enough for the farthest member of the table, which ends at 142 + 5 * 4 = 162.
    unsigned char m_ab[176];
    std::string m_strFirst = "keep";
    std::string m_strSecond = "keep";
};

// Runs each layout through each way of ending the file, buffered and unbuffered. The expected
// array is worked out here one member at a time, so a reader that copies neighbouring members in
// one go must give the same result, gaps and overlaps included.
TEST_F(RecordFiles, MembersApartInMemoryReadEachTheirOwnBytesAndNothingBetween)
{
    enum eCut
    {
        kWhole,          // every member and both strings
        kFewerStored,    // the last member not stored
        kCutInMembers,   // the file ends inside the members
        kTextAfterEmpty, // an empty string, then one with text
    };
    for (size_t nLayout = 0; nLayout < kSpreadLayouts.size(); ++nLayout)
        for (const eCut cut : {kWhole, kFewerStored, kCutInMembers, kTextAfterEmpty})
            for (const bool bBuffered : {true, false})
            {
                const std::vector<cSpreadMember>& members = kSpreadLayouts[nLayout];
                SCOPED_TRACE("layout " + std::to_string(nLayout) + ", case " + std::to_string(cut) +
                             (bBuffered ? "" : ", unbuffered"));
                // The layout with strings only has no last member to leave out, and the count
                // below would wrap under zero.
                if (cut == kFewerStored && members.empty())
                    continue;
                const size_t nStored = members.size() - (cut == kFewerStored ? 1 : 0);
                // The file's member bytes, and the array a reader must leave: a member's bytes where
                // they were read whole, in file order, and every other byte as it was.
                std::string strMembers;
                // Each byte is derived from its place in the file, so bytes that land at the wrong
                // offset show up as a difference.
                for (size_t i = 0; i < nStored; ++i)
                    for (int b = 0; b < members[i].nCount * members[i].nSize; ++b)
                        strMembers.push_back(static_cast<char>(strMembers.size() * 7 + 3));
                // Half of the member bytes. The first layout has 148, so 74 are kept: ten members
                // take 60 of them, and the eleventh, 16 bytes long, is cut. With strings only,
                // nothing is kept and the file ends where the string count should stand.
                const size_t nKept = cut == kCutInMembers ? strMembers.size() / 2 : strMembers.size();
                std::vector<unsigned char> expected(sizeof(cSpread::m_ab), kUntouched);
                size_t nPos = 0;
                for (size_t i = 0; i < nStored; ++i)
                {
                    const size_t nBytes = static_cast<size_t>(members[i].nCount * members[i].nSize);
                    // A member not wholly in the file leaves its bytes as they were, and so do all
                    // members after it.
                    if (nPos + nBytes > nKept)
                        break;
                    // Copied in file order, so where members share bytes the later one overwrites
                    // the earlier, as the reader must do.
                    std::memcpy(&expected[static_cast<size_t>(members[i].nAt)], strMembers.data() + nPos,
                                nBytes);
                    nPos += nBytes;
                }
                cBytes file;
                // The version chooses the layout and the count says how many of its members are
                // stored; one fewer than known is accepted.
                file.I32(kSpreadVersion + static_cast<int>(nLayout)).I32(static_cast<int>(nStored));
                file.Text(strMembers.substr(0, nKept));
                const char* pszFirst = cut == kTextAfterEmpty ? "" : "first";
                const char* pszSecond = cut == kTextAfterEmpty ? "second text" : "";
                // A file cut inside its members has no string part at all, which is why both
                // strings keep their old text in that case.
                if (cut != kCutInMembers)
                    file.I32(2).Str(pszFirst).Str(pszSecond);
                WriteBytes("spread.dat", file);

                cSpread record;
                EXPECT_EQ(ReadAndTellDamage(record, "spread.dat", bBuffered), cut == kCutInMembers);
                EXPECT_EQ(std::vector<unsigned char>(std::begin(record.m_ab), std::end(record.m_ab)),
                          expected);
                EXPECT_EQ(record.m_strFirst, cut == kCutInMembers ? "keep" : pszFirst);
                EXPECT_EQ(record.m_strSecond, cut == kCutInMembers ? "keep" : pszSecond);
                // Being cut short is damage but is not written to the report.
                EXPECT_TRUE(cLogCapture::ReportLines().empty());
            }
}

TEST_F(RecordFiles, ALongLengthIsCheckedAgainstTheRestOfTheFileWhereverItStands)
{
    // A length of more than a few KB is taken only when the rest of the file holds it, measured from
    // where the reader stands: near the start, and past the first 64 KB the stream's buffer holds.
    const std::string strSecond(5000, 's');
    // 10 keeps the second string near the start of the file; 70000 puts it beyond the first 65536
    // bytes.
    for (const size_t nFirst : {size_t{10}, size_t{70000}})
        for (const bool bWhole : {true, false})
        {
            SCOPED_TRACE(std::to_string(nFirst) + (bWhole ? ", whole" : ", one byte short"));
            const std::string strFirst(nFirst, 'f');
            cBytes body;
            // The length counts the closing zero: 5001 for 5000 letters. Without the byte added
            // below, the file ends one short of what the length asks for.
            body.I32(0).I32(2).Str(strFirst).I32(static_cast<int64_t>(strSecond.size()) + 1).Text(strSecond);
            if (bWhole)
                body.I8(0);
            WriteBytes("long.dat", VersionWord(779) + body.Get());
            cTwoTexts record;
            FILE* fp = OpenRecordFile("long.dat");
            ASSERT_NE(fp, nullptr);
            record.Read(fp);
            EXPECT_EQ(IsRecordFileDamaged(fp), !bWhole);
            CloseRecordFile(fp);
            // The first string was complete before the damage, so it holds its new text in both
            // cases.
            EXPECT_EQ(record.m_strFirst, strFirst);
            EXPECT_EQ(record.m_strSecond, bWhole ? strSecond : "keep");
        }
}

TEST_F(RecordFiles, FilesOpenTogetherKeepTheirOwnBytes)
{
    // Closed files hand their buffers on to the next ones: files open at the same time, more of them
    // than buffers are kept, each read and one written in turns, every one of them sees its own bytes.
    auto ByteAt = [](int nFile, size_t nAt) { return static_cast<char>((nAt * 7 + nFile * 13) & 0xFF); };
    // The bytes of one file from any position on. The file number shifts the pattern, so a piece
    // out of another file's buffer does not match.
    auto Pattern = [&](int nFile, size_t nFrom, size_t nBytes)
    {
        std::string str;
        for (size_t i = 0; i < nBytes; ++i)
            str += ByteAt(nFile, nFrom + i);
        return str;
    };
    constexpr int kFiles = 7;
    // Each file is read in three pieces, and its 90000 bytes are more than one 64 KB buffer holds,
    // so the buffer has to be filled again while the other files are in use.
    constexpr size_t kFileBytes = 90000, kPiece = 30000;
    for (int i = 0; i < kFiles; ++i)
        WriteBytes("in" + std::to_string(i) + ".dat", VersionWord(779) + Pattern(i, 0, kFileBytes));
    // The position counts from the byte after the version word, where OpenRecordFile leaves the
    // stream. A failed ASSERT in here leaves only this function, not the test.
    auto ReadPiece = [&](FILE* fp, int nFile, size_t nFrom)
    {
        std::string str(kPiece, '\0');
        ASSERT_EQ(std::fread(str.data(), 1, kPiece, fp), kPiece) << nFile;
        EXPECT_TRUE(str == Pattern(nFile, nFrom, kPiece)) << "file " << nFile << " at " << nFrom;
    };
    std::vector<FILE*> files;
    // All seven stay open after their first piece, each stopped in the middle of its data.
    for (int i = 0; i < kFiles; ++i)
    {
        files.push_back(OpenRecordFile(("in" + std::to_string(i) + ".dat").c_str()));
        ASSERT_NE(files.back(), nullptr);
        ReadPiece(files.back(), i, 0);
    }
    FILE* fpOut = BeginSaveRecordFile("out.dat");
    ASSERT_NE(fpOut, nullptr);
    std::string strWritten;
    // Closing three files and opening them again makes buffers change hands while the other four
    // are half read and one file is being written.
    for (const int i : {1, 4, 6})
    {
        CloseRecordFile(files[static_cast<size_t>(i)]);
        files[static_cast<size_t>(i)] = OpenRecordFile(("in" + std::to_string(i) + ".dat").c_str());
        ASSERT_NE(files[static_cast<size_t>(i)], nullptr);
        // The output uses the number 7, which no input has, so its bytes can be told from those of
        // every file being read.
        const std::string strPiece = Pattern(kFiles, strWritten.size(), kPiece);
        ASSERT_EQ(std::fwrite(strPiece.data(), 1, kPiece, fpOut), kPiece);
        strWritten += strPiece;
    }
    for (int i = 0; i < kFiles; ++i)
    {
        const bool bReopened = i == 1 || i == 4 || i == 6;
        // A file opened again starts over at its first byte; the others go on from 30000, where
        // their first piece ended.
        for (size_t nFrom = bReopened ? 0 : kPiece; nFrom < kFileBytes; nFrom += kPiece)
            ReadPiece(files[static_cast<size_t>(i)], i, nFrom);
        CloseRecordFile(files[static_cast<size_t>(i)]);
    }
    ASSERT_EQ(EndSaveRecordFile(fpOut, "out.dat"), 1);
    // The version word in front was written by BeginSaveRecordFile, as the test itself wrote only
    // the pieces.
    EXPECT_TRUE(ReadAll("out.dat") == VersionWord(779) + strWritten);
}

TEST_F(RecordFiles, ExtraCountsForARecordWithoutMembersOrStrings)
{
    // A record that registers nothing: any member or string stored is damage, which stops the file
    // and is reported, and nothing asks the program to close over it.
    const int nClosesBefore = cLogCapture::CloseRequests();
    struct
    {
        const char* pszFile;
        std::string strBytes;
        const char* pszLine;
    } cases[] = {
        {"a.dat", cBytes().I32(779).I32(1).I32(5).I32(0),
         "cRecord::Read : 1 members stored, 0 known at version 779"},
        {"b.dat", cBytes().I32(779).I32(0).I32(2).Str("a").Str("b").I32(0x12345678),
         "cRecord::Read : 2 strings stored, 0 known at version 779"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszFile);
        SetReportFile("Report_Test.txt");
        WriteBytes(c.pszFile, c.strBytes);
        // With nothing registered, a count of even 1 is already above what is known.
        cNothing record;
        FILE* fp = OpenRecordFile(c.pszFile);
        ASSERT_NE(fp, nullptr);
        record.Read(fp);
        EXPECT_TRUE(IsRecordFileDamaged(fp));
        int nNext = 0;
        // Bytes do remain in both files, the string count in the first and the last word in the
        // second. Reading none of them shows that the stream itself is stopped, so callers that
        // read on get nothing.
        EXPECT_EQ(std::fread(&nNext, 4, 1, fp), 0u) << "the rest of a damaged file reads as nothing";
        CloseRecordFile(fp);
        EXPECT_EQ(cLogCapture::ReportLines(), std::vector<std::string>{c.pszLine});
    }
    EXPECT_EQ(cLogCapture::CloseRequests(), nClosesBefore);
}

TEST_F(RecordFiles, DamagedListsKeepOnlyWholeElementsAndStopTheFile)
{
    // One element at version 779: two numeric members (11 and 5) and two strings.
    const cBytes element = cBytes().I32(2).I16(11).I32(5).I32(2).Str("n").Str("m");
    struct
    {
        const char* pszName;
        std::string strList;
        // How many elements the list must hold afterwards. In the last case the second element is
        // cut to 9 bytes, its count, its short and 3 of the 4 bytes of its int, so only the first
        // one stays.
        size_t nElements;
    } cases[] = {
        {"negative count", cBytes().I32(-1).Text(element.Get()), 0},
        {"huge count", cBytes().I32(0x7fffffff).Text(element.Get()), 0},
        {"count above the elements", cBytes().I32(3).Text(element.Get()).Text(element.Get().substr(0, 9)), 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        WriteBytes("list.dat", cBytes().I32(779).I32(1).I32(9).I32(0).Text(c.strList).Get());
        cHolder holder;
        // The list starts with four elements, so the sizes checked below prove that the old ones
        // do not survive a damaged list.
        holder.m_vItems.resize(4);
        FILE* fp = OpenRecordFile("list.dat");
        ASSERT_NE(fp, nullptr);
        holder.Read(fp);
        EXPECT_TRUE(IsRecordFileDamaged(fp));
        // The holder's own member comes before the list and was read whole, so it keeps the new
        // value.
        EXPECT_EQ(holder.m_nValue, 9);
        EXPECT_EQ(holder.m_vItems.size(), c.nElements);

        // Nothing more comes out of a file given up on.
        cDamageTarget after;
        after.Read(fp);
        EXPECT_EQ(after.m_nValue, 0x55);
        EXPECT_EQ(after.m_strText, "keep");
        CloseRecordFile(fp);
    }
}

TEST_F(RecordFiles, FileWithoutVersionWordIsDamagedAndReadsAsCurrent)
{
    // Two bytes, half a version word.
    WriteBytes("short.dat", cBytes().I16(3));
    // A value unlike 779, so that the check below sees it being set.
    g_nReadVersion = 5;
    cDamageTarget record;
    // Load reports success as soon as the file could be opened; damage inside it does not make the
    // result 0.
    ASSERT_EQ(record.Load("short.dat"), 1);
    EXPECT_EQ(g_nReadVersion, 779);
    EXPECT_EQ(record.m_nValue, 0x55);
}

// Only element 0 of an array counts, so two records that differ in later elements compare as
// equal. Callers cannot use Compare to find out whether a whole array has changed.
TEST_F(RecordFiles, CompareLooksAtTheFirstElementOfEachMemberAndEveryString)
{
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    struct
    {
        const char* pszName;
        // Changes one or both of two fresh, equal records; the result must then be 1 for equal or
        // 0 for different.
        std::function<void(cCompareTarget&, cCompareTarget&)> change;
        int nResult;
    } cases[] = {
        {"identical", [](cCompareTarget&, cCompareTarget&) {}, 1},
        {"second array element", [](cCompareTarget&, cCompareTarget& b) { b.m_anValues[1] = 99; }, 1},
        {"third array element", [](cCompareTarget&, cCompareTarget& b) { b.m_anValues[2] = 99; }, 1},
        {"first array element", [](cCompareTarget&, cCompareTarget& b) { b.m_anValues[0] = 99; }, 0},
        {"double", [](cCompareTarget&, cCompareTarget& b) { b.m_dValue = 0.25; }, 0},
        {"signed zeros",
         [](cCompareTarget& a, cCompareTarget& b)
         {
             // Doubles are compared as numbers and not as bytes: 0.0 and -0.0 differ in their sign
             // bit but are equal, while NaN is unequal even to the same NaN.
             a.m_dValue = 0.0;
             b.m_dValue = -0.0;
         },
         1},
        {"NaN equals nothing",
         [dNaN](cCompareTarget& a, cCompareTarget& b)
         {
             a.m_dValue = dNaN;
             b.m_dValue = dNaN;
         },
         0},
        {"byte", [](cCompareTarget&, cCompareTarget& b) { b.m_cFlag = 2; }, 0},
        {"string", [](cCompareTarget&, cCompareTarget& b) { b.m_strText = "テキスト2"; }, 0},
    };
    for (const auto& c : cases)
    {
        cCompareTarget a;
        cCompareTarget b;
        c.change(a, b);
        EXPECT_EQ(cRecord::Compare(a, b), c.nResult) << c.pszName;
        // Asked both ways round, since the order of the two records must not matter.
        EXPECT_EQ(cRecord::Compare(b, a), c.nResult) << c.pszName;
    }
}

// A record holds a list of member addresses, so each way of copying could leave the copy pointing
// into its source. Changing the source afterwards and then saving the copies brings that out.
TEST_F(RecordFiles, CopiesAddressTheirOwnMembers)
{
    cExample source;
    source.m_sValue = 9;
    source.m_strText = "source";

    cExample constructed(source);
    cExample assigned;
    // The assignment operator is the compiler's and calls no RegisterMembers, unlike the copy
    // constructor above.
    assigned = source;
    cExample copied;
    copied.Copy(source);

    // A class that leaves copying to the compiler: the base copy brings no registration along, and
    // every operation (asking for the counts too) registers the copy for itself before it walks the
    // members.
    cCompareTarget compareSource;
    compareSource.m_anValues[0] = 70;
    cCompareTarget defaulted(compareSource);
    EXPECT_EQ(defaulted.GetMemberCount(), compareSource.GetMemberCount());

    // A copy that still used the source's addresses would now save 1 and "changed" instead of 9
    // and "source".
    source.m_sValue = 1;
    source.m_strText = "changed";
    compareSource.m_anValues[0] = 1;

    for (cExample* pCopy : {&constructed, &assigned, &copied})
    {
        ASSERT_EQ(pCopy->Save("copy.dat"), 1);
        EXPECT_EQ(ReadBytes("copy.dat"), cBytes().I32(779).I32(2).I16(9).I8(1).I32(1).Str("source").Get());
    }
    ASSERT_EQ(defaulted.Save("defaulted.dat"), 1);
    cCompareTarget back;
    ASSERT_EQ(back.Load("defaulted.dat"), 1);
    EXPECT_EQ(back.m_anValues[0], 70);
    EXPECT_EQ(cRecord::Compare(back, defaulted), 1);
    // The source's first element is 1 by now and the copy's is 70, so the two must differ.
    EXPECT_EQ(cRecord::Compare(back, compareSource), 0);
}

TEST_F(RecordFiles, ClearZeroesMembersAndEmptiesStrings)
{
    cCompareTarget record;
    // Unlike Compare, Clear goes through every element of an array, which the check of the element
    // at index 2 shows.
    record.Clear();
    EXPECT_EQ(record.m_anValues[0], 0);
    EXPECT_EQ(record.m_anValues[2], 0);
    EXPECT_EQ(record.m_dValue, 0.0);
    EXPECT_EQ(record.m_cFlag, 0);
    EXPECT_EQ(record.m_strText, "");
}

TEST_F(RecordFiles, SaveAndLoadRoundTripLongStringsAndLists)
{
    std::filesystem::create_directory("Sub");
    cHolder holder;
    holder.m_nValue = -12345;
    // Grown one by one, so the vector moves its elements several times.
    for (int i = 0; i < 40; ++i)
    {
        cVersioned item;
        item.m_sValue = static_cast<short>(i);
        // Lengths run from 0 to 39 * 300 = 11700, so the list holds an empty name as well as names
        // of many KB.
        item.m_strName = std::string(static_cast<size_t>(i) * 300, static_cast<char>('a' + i % 26));
        holder.m_vItems.push_back(item);
    }
    // Stored with their closing zero, these two notes take 5120 and 5121 bytes.
    holder.m_vItems[1].m_strNote = std::string(5119, 'q');
    holder.m_vItems[2].m_strNote = std::string(5120, 'r');
    holder.m_vItems[3].m_strNote = "表示ソース";

    // The folder was made as "Sub" and the file is loaded as "holder.dat": backslashes and
    // differences in upper and lower case must not keep a path from being found.
    ASSERT_EQ(holder.Save("sub\\Holder.dat"), 1);
    cHolder back;
    ASSERT_EQ(back.Load("Sub\\holder.dat"), 1);
    EXPECT_EQ(back.m_nValue, -12345);
    ASSERT_EQ(back.m_vItems.size(), holder.m_vItems.size());
    for (size_t i = 0; i < back.m_vItems.size(); ++i)
    {
        // Compare goes through all strings but only first elements; that is enough here, as every
        // numeric member of cVersioned is a single value.
        EXPECT_EQ(cRecord::Compare(back.m_vItems[i], holder.m_vItems[i]), 1) << i;
        EXPECT_EQ(back.m_vItems[i].m_strName.size(), i * 300) << i;
    }
    EXPECT_EQ(back.m_vItems[2].m_strNote, std::string(5120, 'r'));
    EXPECT_EQ(back.m_vItems[3].m_strNote, "表示ソース");
}

// A save writes its temporary file to the end before it replaces the target, so any failure on the
// way returns 0 with the old contents untouched and no temporary file left.
TEST_F(RecordFiles, FailedSaveLeavesTheOldFileInPlace)
{
    const std::string strOld = cBytes().I32(779).I32(0).I32(0);

    WriteBytes("target.dat", strOld);
    cFailingWrite failing;
    // All bytes had been written when the error appeared; the save must still refuse to put them
    // in place.
    EXPECT_EQ(failing.Save("target.dat"), 0);
    EXPECT_EQ(ReadBytes("target.dat"), strOld);
    EXPECT_FALSE(Exists("target.dat.tmp"));

    // The target cannot be replaced: a folder stands in its place.
    std::filesystem::create_directory("folder.dat");
    // A file inside keeps the folder from being empty, and it must still be there after the failed
    // save.
    WriteBytes("folder.dat/inside", "x");
    cExample record;
    EXPECT_EQ(record.Save("folder.dat"), 0);
    EXPECT_EQ(ReadBytes("folder.dat/inside"), "x");
    EXPECT_FALSE(Exists("folder.dat.tmp"));

    // No folder to write into.
    EXPECT_EQ(record.Save("missing\\target.dat"), 0);
    EXPECT_EQ(record.Save(""), 0);

    // A good save replaces the old file.
    ASSERT_EQ(record.Save("target.dat"), 1);
    // The version word and the 18 bytes of the worked example, so none of the earlier failures
    // changed what the record saves.
    EXPECT_EQ(ReadBytes("target.dat").size(), 4u + 18u);
}

// A left-over temporary file must be neither kept nor added to. It is taken away whether the new
// save succeeds or cannot even open its own file.
TEST_F(RecordFiles, TheNextSaveOfAFileRemovesWhatAnInterruptedSaveLeft)
{
    const std::string strOld = cBytes().I32(779).I32(0).I32(0);
    const std::string strPart = "half of a file a killed save was writing";
    cExample record;
    record.m_strText = "new";
    // Each of the savers: a record, a file of several records, a file of bytes.
    const std::vector<std::function<int(const char*)>> savers{
        [&](const char* pszPath) { return record.Save(pszPath); },
        [&](const char* pszPath)
        {
            FILE* fp = BeginSaveRecordFile(pszPath);
            // The stream is null when the temporary file could not be made. EndSaveRecordFile is
            // still called with it and gives 0, so its result alone tells how the save went.
            if (fp)
                record.Write(fp);
            return EndSaveRecordFile(fp, pszPath);
        },
        [&](const char* pszPath) { return WriteFileWhole(pszPath, strOld + "more") ? 1 : 0; },
    };
    for (size_t i = 0; i < savers.size(); ++i)
    {
        SCOPED_TRACE(i);
        WriteBytes("target.dat", strOld);
        WriteBytes("target.dat.tmp", strPart);
        // A save that cannot even create its temporary file still takes the old one away.
        PlatformTest_FailWrites("target.dat.tmp", PLATFORMTEST_FAIL_OPEN);
        EXPECT_EQ(savers[i]("target.dat"), 0);
        // Lifted before the second half, in which the same saver has to succeed with the same
        // names.
        PlatformTest_ClearWriteFaults();
        EXPECT_FALSE(Exists("target.dat.tmp"));
        EXPECT_EQ(ReadBytes("target.dat"), strOld);

        WriteBytes("target.dat.tmp", strPart);
        ASSERT_EQ(savers[i]("target.dat"), 1);
        EXPECT_FALSE(Exists("target.dat.tmp"));
        EXPECT_NE(ReadBytes("target.dat"), strOld);
        // The old part is longer than the record being saved, so writing over it without emptying
        // the file would leave some of it behind.
        EXPECT_EQ(ReadBytes("target.dat").find(strPart), std::string::npos);
    }
}

// A file that cannot be opened must leave the record and the version last read alone; 77 and 321
// are not defaults, so a reset would show.
TEST_F(RecordFiles, LoadOfMissingFileChangesNothing)
{
    g_nReadVersion = 321;
    cExample record;
    record.m_sValue = 77;
    EXPECT_EQ(record.Load("missing.dat"), 0);
    EXPECT_EQ(record.m_sValue, 77);
    EXPECT_EQ(g_nReadVersion, 321);
}

TEST_F(RecordFiles, EmptyPathOpensTheFileNamedErr)
{
    WriteBytes("err", VersionWord(123));
    // Null and the empty string are treated alike. The cast gives both entries of the list one
    // type, without which it could not be deduced.
    for (const char* pszPath : {static_cast<const char*>(nullptr), ""})
    {
        // Reset each time, so that 123 has to come from this opening of the file.
        g_nReadVersion = 0;
        FILE* fp = OpenRecordFile(pszPath);
        ASSERT_NE(fp, nullptr);
        EXPECT_EQ(g_nReadVersion, 123);
        CloseRecordFile(fp);
    }
    // Closing a null stream is allowed and does nothing.
    CloseRecordFile(nullptr);
}

TEST_F(RecordFiles, LoadLatestTakesTheHighestNumber)
{
    cExample record;
    // With no numbered file in the folder the result is 0.
    EXPECT_EQ(record.LoadLatest("Stage.x", "dat"), 0);

    record.m_sValue = 500;
    // Each file stores the number from its own name, so the loaded value tells which one was
    // taken.
    ASSERT_EQ(record.Save("Stage.dat_500"), 1);
    record.m_sValue = 779;
    ASSERT_EQ(record.Save("Stage.dat_779"), 1);
    record.m_sValue = 0;
    // The extension of the given name is replaced: "Stage.x" with "dat" looks for "Stage.dat_" and
    // a number, and 779 wins over 500.
    ASSERT_EQ(record.LoadLatest("Stage.x", "dat"), 1);
    EXPECT_EQ(record.m_sValue, 779);
}
