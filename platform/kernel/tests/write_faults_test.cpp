// Writes that a test orders to fail: by file or by folder, at the open, the writes or the close, for
// the C runtime's streams and for file handles; reads and other folders are untouched.
#include "testsupport/temp_folder.h"

#include <testhost.h>
#include <wincrt.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace
{

// Gives each test the folders data and other plus one existing file to read, and drops fault
// orders left over when the test ends.
class WriteFaults : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the folders below are made inside what it sets up.
        cTempFolderTest::SetUp();
        MakeFolder("data");
        MakeFolder("other");
        WriteBytes("data/old.bin", "old");
    }
    void TearDown() override
    {
        // Orders are cleared before the base class cleans up, so none is in force during that work
        // or in the next test.
        PlatformTest_ClearWriteFaults();
        cTempFolderTest::TearDown();
    }
    // Writes the text through a stream: 0 when all went well, else where it failed (1 open, 2
    // write, 3 close).
    static int WriteStream(const char* pszPath, const std::string& strText)
    {
        FILE* fp = win_fopen(pszPath, "wb");
        if (!fp)
            return 1;
        // fwrite may just fill the stream's buffer; fflush pushes the bytes out here, so a failed
        // write is not first noticed at the close.
        const bool bWritten =
            std::fwrite(strText.data(), 1, strText.size(), fp) == strText.size() && std::fflush(fp) == 0;
        // The stream is closed even after a failed write, and the result below names the earliest
        // failure.
        const bool bClosed = std::fclose(fp) == 0;
        return !bWritten ? 2 : !bClosed ? 3 : 0;
    }
};

TEST_F(WriteFaults, StreamsFailWhereOrdered)
{
    struct cCase
    {
        const char* pszOrder;
        int nWhere;
        int nExpected;
        bool bCreated;
    };
    // An order may name a folder or one file, in any letter case and with a trailing backslash.
    // Orders for another folder or a sibling file leave the write alone. A failed open creates no
    // file, while a failed write or close leaves one behind.
    const cCase cases[] = {
        {"data", PLATFORMTEST_FAIL_OPEN, 1, false},   {"data\\new.bin", PLATFORMTEST_FAIL_OPEN, 1, false},
        {"DATA\\", PLATFORMTEST_FAIL_WRITE, 2, true}, {"data", PLATFORMTEST_FAIL_CLOSE, 3, true},
        {"other", PLATFORMTEST_FAIL_OPEN, 0, true},   {"data\\else.bin", PLATFORMTEST_FAIL_OPEN, 0, true},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszOrder) + " " + std::to_string(c.nWhere));
        // Removes the file of the previous case, so that bCreated speaks for this one alone.
        DeleteFileA("data\\new.bin");
        PlatformTest_FailWrites(c.pszOrder, c.nWhere);
        EXPECT_EQ(WriteStream("data\\new.bin", "text"), c.nExpected);
        EXPECT_EQ(Exists("data/new.bin"), c.bCreated);
        if (c.nWhere == PLATFORMTEST_FAIL_CLOSE)
        {
            EXPECT_EQ(ReadBytes("data/new.bin"), "text") << "the bytes reach the file";
        }
        // Reading is never affected.
        FILE* fp = win_fopen("data\\old.bin", "rb");
        ASSERT_NE(fp, nullptr);
        std::fclose(fp);
        PlatformTest_ClearWriteFaults();
    }
    // A withdrawn order fails nothing.
    PlatformTest_FailWrites("data", PLATFORMTEST_FAIL_OPEN);
    // FAIL_NONE for the same path cancels the order made just before.
    PlatformTest_FailWrites("data", PLATFORMTEST_FAIL_NONE);
    EXPECT_EQ(WriteStream("data\\new.bin", "text"), 0);
}

TEST_F(WriteFaults, HandlesFailAtTheOpenAndAtTheWrites)
{
    PlatformTest_FailWrites("data", PLATFORMTEST_FAIL_OPEN);
    EXPECT_EQ(CreateFileA("data\\h.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    HANDLE hRead = CreateFileA("data\\old.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(hRead, INVALID_HANDLE_VALUE);
    CloseHandle(hRead);

    // This replaces the open order for the same folder, so the CreateFileA below succeeds and the
    // fault waits for WriteFile.
    PlatformTest_FailWrites("data", PLATFORMTEST_FAIL_WRITE);
    HANDLE h = CreateFileA("data\\h.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Starting at 7 shows that the failing WriteFile itself sets the count to 0.
    DWORD dwDone = 7;
    EXPECT_FALSE(WriteFile(h, "abc", 3, &dwDone, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(dwDone, 0u);
    CloseHandle(h);
    // The open had already created the file, and no part of the refused write may reach it.
    EXPECT_EQ(ReadBytes("data/h.bin"), "");
}

} // namespace
