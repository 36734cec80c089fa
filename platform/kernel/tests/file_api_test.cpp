/*
 * Exercises the Win32 file calls (handles, searches, moves, copies, folders and disk space) on a
 * real Linux folder supplied by the fixture. Files are prepared and inspected with the raw helpers
 * MakeFile, ReadAll and ExistsLinux, while the calls under test get Windows paths, often in
 * another letter case than the one on disk. As callers branch on GetLastError, most refusals are
 * checked for their exact code, which has to be read before another call can replace it. Several
 * tests build on their own earlier steps, so the order of statements within a test matters.
 */
#include "../path_map.h"

#include "testsupport/temp_folder.h"

#include <windows.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

class FileApiTest : public cTempFolderTest
{
protected:
    // Every name a search reports, in its order.
    std::vector<std::string> Find(const char* pattern)
    {
        // A search that cannot start returns an empty list, so this helper does not tell a missing
        // folder from a pattern without matches; tests that care call FindFirstFileA themselves.
        std::vector<std::string> names;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(pattern, &fd);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        // FindFirstFileA has already filled in the first entry, so it is stored before
        // FindNextFileA is asked for another.
        do
            names.push_back(fd.cFileName);
        while (FindNextFileA(h, &fd));
        // This runs before FindClose, which could change the last error, and shows that the loop
        // stopped at the end of the list and not on a failure.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        return names;
    }
};

TEST_F(FileApiTest, CreateDispositionsAndTheirErrors)
{
    HANDLE h = CreateFileA("new.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(h));

    SetLastError(0);
    // Names are compared without case, so "NEW.bin" is the file just created and CREATE_NEW must
    // refuse it.
    EXPECT_EQ(CreateFileA("NEW.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

    h = CreateFileA("new.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)); // success, but it existed
    CloseHandle(h);
    h = CreateFileA("other.bin", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    // The call before left ERROR_ALREADY_EXISTS behind. OPEN_ALWAYS has to clear it when it
    // creates the file, since the code is how a caller learns whether the file was new.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(h);

    EXPECT_EQ(CreateFileA("missing.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A missing folder on the way gives ERROR_PATH_NOT_FOUND, while a missing last name, as above,
    // gives ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(CreateFileA("nodir\\x.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    MakeFolder("folder");
    EXPECT_EQ(CreateFileA("folder", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The disposition 0 is none of the values CreateFileA defines.
    EXPECT_EQ(CreateFileA("x", GENERIC_READ, 0, nullptr, 0, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(FileApiTest, ReadWriteSeekAndSize)
{
    HANDLE h = CreateFileA("Music.mid", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "MThd0123456789", 14, &n, nullptr));
    EXPECT_EQ(n, 14u);
    EXPECT_EQ(GetFileSize(h, nullptr), 14u);
    // Reads and writes share one file position, left at 14 by the write. Offset 4 is the "0" after
    // "MThd", so three bytes give "012"; later, 14 - 2 = 12 leaves "89".
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    char buf[32] = {};
    ASSERT_TRUE(ReadFile(h, buf, 3, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "012");
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_END), 12u);
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr)); // short read at the end still succeeds
    EXPECT_EQ(std::string(buf, n), "89");
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    // At the end of the file ReadFile succeeds with a count of 0; it does not fail.
    EXPECT_EQ(n, 0u);

    // 14 - 20 would be -6, before the start of the file.
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 14u); // the failed move left it alone

    LONG high = 1; // 4 GiB + 16 with the high part, without writing anything
    // The target is 1 * 2^32 + 16: the low half is returned and the high half written back to the
    // variable. A low half may equal INVALID_SET_FILE_POINTER by chance, so callers using the high
    // part rely on the last error being cleared on success.
    EXPECT_EQ(SetFilePointer(h, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // Moving the position past 4 GiB did not lengthen the file, because nothing was written there.
    EXPECT_EQ(ReadAll("Music.mid"), "MThd0123456789");
}

TEST_F(FileApiTest, AccessIsCheckedPerHandle)
{
    MakeFile("a.txt", "abc");
    HANDLE h = CreateFileA("A.TXT", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The 7 is there to be overwritten: a refused write must still set the count to 0.
    DWORD n = 7;
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(n, 0u);
    // Flushing needs a handle opened for writing, which this one is not.
    EXPECT_FALSE(FlushFileBuffers(h));
    CloseHandle(h);
    // TRUNCATE_EXISTING requires GENERIC_WRITE. The refusal has to come before the file is cut, so
    // "abc" must survive.
    EXPECT_EQ(CreateFileA("a.txt", GENERIC_READ, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadAll("a.txt"), "abc");
}

TEST_F(FileApiTest, FindListsInNtfsOrderWithDotsFirst)
{
    for (const char* name : {"b.vexa", "A.vexa", "c.txt", "_x.vexa", "a2.VEXA", "Zeta"})
        MakeFile(name);
    MakeFolder("sub.vexa");
    // The order is that of the names in upper case: "Z" is 5A and "_" is 5F, so "_x.vexa" follows
    // "Zeta" in the full list. Compared in lower case, "_" would come before "a" (61) and lead the
    // list.
    EXPECT_EQ(Find("*.vexa"),
              (std::vector<std::string>{"A.vexa", "a2.VEXA", "b.vexa", "sub.vexa", "_x.vexa"}));
    EXPECT_EQ(Find("*"), (std::vector<std::string>{".", "..", "A.vexa", "a2.VEXA", "b.vexa", "c.txt",
                                                   "sub.vexa", "Zeta", "_x.vexa"}));
    EXPECT_EQ(Find("?.VEXA"), (std::vector<std::string>{"A.vexa", "b.vexa"}));
    EXPECT_EQ(Find("zeta.*"), (std::vector<std::string>{"Zeta"})); // ".*" also matches no extension
    // A pattern ending in a dot selects names without an extension, and the two dot entries count
    // among them.
    EXPECT_EQ(Find("*."), (std::vector<std::string>{".", "..", "Zeta"}));
    EXPECT_EQ(Find("C.TXT"), (std::vector<std::string>{"c.txt"}));

    WIN32_FIND_DATAA fd;
    EXPECT_EQ(FindFirstFileA("*.none", &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA("nodir\\*", &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileApiTest, FindReportsAttributesSizesAndKanjiNames)
{
    MakeFile(U8(u8"表/ソ.txt"), std::string(300, 'x'));
    MakeFile(U8(u8"表/ro.txt"), "", 0444);
    MakeFolder(U8(u8"表/folder"));
    WIN32_FIND_DATAA fd;
    // Both 表 and ソ end in the byte 5C under CP932, so the folder and the file name each contain a
    // false backslash. The search must also report the spelling on disk, ".txt", and not the one
    // asked for.
    HANDLE h = FindFirstFileA("表\\ソ.TXT", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(fd.cFileName, "ソ.txt");
    EXPECT_EQ(fd.nFileSizeLow, 300u);
    EXPECT_EQ(fd.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    // FILETIME counts steps of 100 ns from the year 1601, so a present-day time has a high half
    // above zero.
    EXPECT_NE(fd.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(h);
    h = FindFirstFileA("表\\ro.txt", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The file was made with mode 0444, and having no write permission appears as READONLY beside
    // the usual ARCHIVE.
    EXPECT_EQ(fd.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    FindClose(h);
    EXPECT_EQ(GetFileAttributesA("表\\FOLDER"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA("表\\none"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST_F(FileApiTest, ExecutablesAreListedAsExe)
{
    MakeFile("Game", "#!/bin/sh\n", 0755);
    MakeFile("Editor", "#!/bin/sh\n", 0755);
    MakeFile("readme", "plain", 0644);
    MakeFile("script.sh", "", 0755);
    MakeFolder("bin");
    // The other three entries each miss one condition: "readme" has no execute permission,
    // "script.sh" has an extension already, and "bin" is a folder.
    EXPECT_EQ(Find("*.exe"), (std::vector<std::string>{"Editor.exe", "Game.exe"}));
    // The listed name opens the program file, as the editor reads the game's resources from it.
    HANDLE h = CreateFileA("GAME.EXE", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[16] = {};
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "#!/bin/sh\n");
    CloseHandle(h);
}

TEST_F(FileApiTest, MoveFileExKeepsOrReplacesAsAsked)
{
    MakeFile("Stage.vexa_779", "new");
    MakeFile("work/Stage.vexa_779", "old");
    SetLastError(0);
    // MOVEFILE_COPY_ALLOWED does not permit replacing, so the move fails and both files keep their
    // contents.
    EXPECT_FALSE(MoveFileExA("stage.vexa_779", "WORK\\stage.vexa_779", MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadAll("Stage.vexa_779"), "new");
    EXPECT_EQ(ReadAll("work/Stage.vexa_779"), "old");

    EXPECT_TRUE(MoveFileExA("stage.vexa_779", "WORK\\stage.vexa_779", MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(ExistsLinux("Stage.vexa_779"));
    EXPECT_EQ(ReadAll("work/Stage.vexa_779"), "new");

    // No "old_ver" folder exists; the ".." removes it from the name before the disk is searched.
    EXPECT_TRUE(MoveFileExA("work\\Stage.vexa_779", "work\\old_ver\\..\\Moved.txt", 0));
    EXPECT_EQ(ReadAll("work/Moved.txt"), "new");

    // Only the case changes: the file takes the new spelling.
    EXPECT_TRUE(MoveFileExA("work\\moved.txt", "Work\\MOVED.TXT", 0));
    // The target name already finds a file, but it is the source itself, so the move must not fail
    // with ERROR_ALREADY_EXISTS although replacing was not allowed.
    EXPECT_EQ(ReadAll("work/MOVED.TXT"), "new");
    EXPECT_FALSE(ExistsLinux("work/Moved.txt"));

    EXPECT_FALSE(MoveFileExA("nothing.txt", "x.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    MakeFolder("adir");
    // MOVEFILE_REPLACE_EXISTING covers files only, and a folder in the target's place is refused.
    EXPECT_FALSE(MoveFileExA("work\\MOVED.TXT", "adir", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(MoveFileExA("adir", "bdir", 0)); // folders move within a disk
    EXPECT_TRUE(ExistsLinux("bdir"));
}

TEST_F(FileApiTest, MoveFileExCopiesAcrossDisksWhenAllowed)
{
    // /dev/shm is a memory file system; where it shares a device with /tmp there is nothing to test.
    struct stat a, b;
    if (stat("/dev/shm", &a) != 0 || stat(m_Root.c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    const std::string other = MakeTempFolder("/dev/shm");
    ASSERT_FALSE(other.empty());
    MakeFile("backup.dat", "payload");
    const std::string target = plat::WinPathFromLinux(other) + "\\backup.dat";
    // A rename cannot cross file systems, so without MOVEFILE_COPY_ALLOWED the move fails and the
    // source stays.
    EXPECT_FALSE(MoveFileExA("backup.dat", target.c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
    EXPECT_TRUE(ExistsLinux("backup.dat"));
    EXPECT_TRUE(MoveFileExA("backup.dat", target.c_str(), MOVEFILE_COPY_ALLOWED));
    EXPECT_FALSE(ExistsLinux("backup.dat"));
    std::ifstream in(other + "/backup.dat");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "payload");
    // This folder lies outside m_Root, so the test removes it itself.
    std::filesystem::remove_all(other);
}

TEST_F(FileApiTest, CopyFileFailIfExists)
{
    // The explicit length keeps the leading NUL, and the CR LF would reveal a copy that translated
    // text.
    MakeFile("src.bin", std::string("\0\1\2\r\n", 5));
    MakeFile("dst.bin", "keep me");
    EXPECT_FALSE(CopyFileA("SRC.bin", "DST.bin", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(ReadAll("dst.bin"), "keep me");
    EXPECT_TRUE(CopyFileA("SRC.bin", "DST.bin", FALSE));
    EXPECT_EQ(ReadAll("dst.bin"), std::string("\0\1\2\r\n", 5));
    EXPECT_TRUE(CopyFileA("src.bin", "new\\..\\fresh.bin", TRUE));
    EXPECT_EQ(ReadAll("fresh.bin"), std::string("\0\1\2\r\n", 5));
    // Opening the target for writing would empty the source when both are one file, so the copy is
    // refused and the contents are checked afterwards.
    EXPECT_FALSE(CopyFileA("src.bin", "src.bin", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadAll("src.bin"), std::string("\0\1\2\r\n", 5));
    EXPECT_FALSE(CopyFileA("none.bin", "x.bin", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // No temporary file is left behind.
    EXPECT_EQ(Find("*.*").size(), 5u); // ".", "..", src, dst, fresh
}

TEST_F(FileApiTest, ACopyTakesUpWhatAKilledCopyToItsTargetLeft)
{
    MakeFile("src.bin", "fresh bytes");
    // A copy killed half way leaves its temporary file beside the target.
    MakeFile(".dst.bin.mgcopy", "half a copy that was");
    // The leftover has 20 bytes and the new contents 11, so a copy that reused the file without
    // cutting it would leave old bytes at the end.
    EXPECT_TRUE(CopyFileA("src.bin", "dst.bin", FALSE));
    EXPECT_EQ(ReadAll("dst.bin"), "fresh bytes");
    EXPECT_FALSE(ExistsLinux(".dst.bin.mgcopy"));
    EXPECT_EQ(Find("*").size(), 4u); // ".", "..", src, dst

    // A copy to the same target still running (it holds the temporary file's lock) is not disturbed:
    // this one writes beside it under a name of its own.
    const int held = open((m_Root + "/.dst.bin.mgcopy").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(write(held, "running", 7), 7);
    // A flock lock belongs to the open file, not to the process, so this descriptor conflicts with
    // the one CopyFileA opens and a single process can play both copies.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    MakeFile("src.bin", "second");
    EXPECT_TRUE(CopyFileA("src.bin", "dst.bin", FALSE));
    EXPECT_EQ(ReadAll("dst.bin"), "second");
    EXPECT_EQ(ReadAll(".dst.bin.mgcopy"), "running");
    close(held);
    // The five are ".", "..", src, dst and the locked file, so the second copy's own temporary
    // file is gone.
    EXPECT_EQ(Find("*").size(), 5u) << "nothing but the other copy's file is left";
}

TEST_F(FileApiTest, FoldersAndDeletion)
{
    EXPECT_TRUE(CreateDirectoryA("data", nullptr));
    EXPECT_FALSE(CreateDirectoryA("DATA", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // CreateDirectoryA makes one level only, and the parent "a" does not exist.
    EXPECT_FALSE(CreateDirectoryA("a\\b", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(CreateDirectoryA("Data\\表", nullptr));
    EXPECT_TRUE(ExistsLinux(U8(u8"data/表")));
    MakeFile(U8(u8"data/表/f.txt"));
    EXPECT_FALSE(RemoveDirectoryA("data\\表"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(DeleteFileA("data\\表"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The name exists but is a file, which gives ERROR_DIRECTORY and not a "not found" code.
    EXPECT_FALSE(RemoveDirectoryA("data\\表\\F.TXT"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_TRUE(DeleteFileA("data\\表\\F.TXT"));
    EXPECT_FALSE(DeleteFileA("data\\表\\F.TXT"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(RemoveDirectoryA("data\\表"));
    EXPECT_FALSE(ExistsLinux(U8(u8"data/表")));
}

TEST_F(FileApiTest, DiskFreeSpace)
{
    ULARGE_INTEGER avail, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceExA(nullptr, &avail, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    // The space open to the caller can be less than the free space, for example where blocks are
    // reserved for root.
    EXPECT_LE(avail.QuadPart, free.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    EXPECT_TRUE(GetDiskFreeSpaceExA("C:\\", &avail, nullptr, nullptr));
    MakeFile("f.txt");
    EXPECT_FALSE(GetDiskFreeSpaceExA("f.txt", &avail, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_FALSE(GetDiskFreeSpaceExA("nowhere\\", &avail, nullptr, nullptr));
}

} // namespace
