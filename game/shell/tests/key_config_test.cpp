// "user_data\KeyConfig.dat": the default block byte for byte, the file read as it stands, and
// blocks that ask for what polling cannot have, which give the defaults.
#include "game/shell/key_config.h"

#include "testsupport/byte_builder.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{

// Compares key configuration blocks as raw bytes, so that the unused words and each field count.
// The tests write a block to a file in a temporary folder, let ReadKeyConfig load it over a block
// with known contents and compare the result with what was written or with the defaults.
// ReadKeyConfig returns 0 for a missing file and 1 once it has read one, even when it rejects the
// contents, so a rejection shows only in the block and in the report lines.
std::string BytesOf(const cKeyConfig& block)
{
    return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

// Finds the part anywhere within a single line; with no lines the answer is false.
bool Contains(const std::vector<std::string>& lines, const std::string& strPart)
{
    for (const std::string& line : lines)
        if (line.find(strPart) != std::string::npos)
            return true;
    return false;
}

class KeyConfigTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        // The folder comes first and goes last: TearDown drops the log capture before the base
        // class cleans up.
        cTempFolderTest::SetUp();
        m_pLogs = std::make_unique<cLogCapture>();
        SetDefaultKeyConfig(&m_Defaults);
    }
    void TearDown() override
    {
        m_pLogs.reset();
        cTempFolderTest::TearDown();
    }

    std::unique_ptr<cLogCapture> m_pLogs;
    cKeyConfig m_Defaults;
};

TEST_F(KeyConfigTest, TheDefaultBlockIsTheKeyboardLayout)
{
    // Twelve entries of 4 + 2 + 2 bytes and three 4-byte numbers make 108 bytes. The numbers are
    // 12 entries, 1 joystick and not in use.
    cBytes expected;
    for (int vk : std::initializer_list<int>{VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'Z', 'X', 'C', 'V', 'A', 'S',
                                             'D', 'F'})
        expected.I32(8).I16(vk).I16(0);
    expected.I32(12).I32(1).I32(0);
    EXPECT_EQ(BytesOf(m_Defaults), expected.Get());
}

TEST_F(KeyConfigTest, TheFileIsTheBlock)
{
    cKeyConfig block;
    // A fill that is neither zero nor a default, so a single byte written for the missing file
    // would show.
    std::memset(&block, 0x77, sizeof block);
    EXPECT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", &block), 0);
    EXPECT_EQ(BytesOf(block), std::string(sizeof block, '\x77')) << "a missing file leaves the block";

    // Entry 0 an axis of joystick 1, entry 4 a button of joystick 0; the unused words come along as
    // stored.
    cKeyConfig written = m_Defaults;
    written.m_aEntries[0] = cKeyConfigEntry{1, 256, 0xBEEF};
    written.m_aEntries[4] = cKeyConfigEntry{0, 8, 0};
    // Entry 0 names joystick 1, which is polled only from a joystick count of 2 on; with 1 the
    // block would be replaced by the defaults.
    written.m_nJoysticks = 2;
    written.m_bInUse = 1;
    MakeFolder("user_data");
    WriteBytes("user_data/KeyConfig.dat", BytesOf(written));
    EXPECT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", &block), 1);
    EXPECT_EQ(BytesOf(block), BytesOf(written));

    // A short file fills what it holds and leaves the rest (here the defaults, which poll one
    // joystick); a long one gives its first 108 bytes.
    written.m_aEntries[0].m_nDevice = 0;
    block = m_Defaults;
    // 50 bytes are six entries of 8 and the first 2 bytes of the seventh, so the cut falls inside
    // a field.
    WriteBytes("user_data/KeyConfig.dat", BytesOf(written).substr(0, 50));
    EXPECT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", &block), 1);
    EXPECT_EQ(BytesOf(block), BytesOf(written).substr(0, 50) + BytesOf(m_Defaults).substr(50));
    cKeyConfig longer = written;
    // Differs from the block already in memory, so equality below proves that the long file was
    // read.
    longer.m_nCount = 5;
    WriteBytes("user_data/KeyConfig.dat", BytesOf(longer) + "trailing bytes");
    EXPECT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", &block), 1);
    EXPECT_EQ(BytesOf(block), BytesOf(longer));
    EXPECT_TRUE(m_pLogs->ReportLines().empty());
}

TEST_F(KeyConfigTest, ABlockBeyondWhatCanBePolledGivesTheDefaults)
{
    // Kept are counts of 0 to 12, joystick counts of 0 to 8, and entries in use whose device is 8
    // or below the joystick count. With 4 joysticks device 3 is the last one allowed. With a count
    // of 6, entry 6 is the first one not looked at, so its device 99 does no harm.
    struct cCase
    {
        const char* pszName;
        std::function<void(cKeyConfig&)> change;
        bool bKept;
    } cases[] = {
        {"ThirteenEntries", [](cKeyConfig& k) { k.m_nCount = 13; }, false},
        {"NegativeCount", [](cKeyConfig& k) { k.m_nCount = -1; }, false},
        {"NoEntries", [](cKeyConfig& k) { k.m_nCount = 0; }, true},
        {"NineJoysticks", [](cKeyConfig& k) { k.m_nJoysticks = 9; }, false},
        {"NegativeJoysticks", [](cKeyConfig& k) { k.m_nJoysticks = -1; }, false},
        {"EightJoysticks", [](cKeyConfig& k) { k.m_nJoysticks = 8; }, true},
        {"NoJoystickAndKeyboardOnly", [](cKeyConfig& k) { k.m_nJoysticks = 0; }, true},
        {"JoystickNotPolled", [](cKeyConfig& k) { k.m_aEntries[2].m_nDevice = 1; }, false},
        {"JoystickWithoutAnyPolled",
         [](cKeyConfig& k)
         {
             k.m_nJoysticks = 0;
             k.m_aEntries[0].m_nDevice = 0;
         },
         false},
        {"LastJoystickPolled",
         [](cKeyConfig& k)
         {
             k.m_nJoysticks = 4;
             k.m_aEntries[11].m_nDevice = 3;
         },
         true},
        {"DeviceNine", [](cKeyConfig& k) { k.m_aEntries[5].m_nDevice = 9; }, false},
        {"NegativeDevice", [](cKeyConfig& k) { k.m_aEntries[0].m_nDevice = -1; }, false},
        {"BadDeviceOfAnEntryNotInUse",
         [](cKeyConfig& k)
         {
             k.m_nCount = 6;
             k.m_aEntries[6].m_nDevice = 99;
         },
         true},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        cKeyConfig stored = m_Defaults;
        // The defaults have 0 here, so a rejected file also loses its in-use mark and leaves the
        // configuration switched off.
        stored.m_bInUse = 1;
        c.change(stored);
        WriteBytes("KeyConfig.dat", BytesOf(stored));
        cKeyConfig block;
        std::memset(&block, 0x55, sizeof block);
        EXPECT_EQ(ReadKeyConfig("KeyConfig.dat", &block), 1);
        // A rejected block is replaced as a whole; its good entries are not kept.
        EXPECT_EQ(BytesOf(block), BytesOf(c.bKept ? stored : m_Defaults));
        EXPECT_EQ(Contains(cLogCapture::ReportLines(), "KeyConfig.dat"), !c.bKept);
        // Empties the report, or the line of a rejected case would still be found in the next case
        // that is kept.
        WriteBytes("Report_Test.txt", "");
    }
}

} // namespace
