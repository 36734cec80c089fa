/*
 * Checks how Windows paths in CP932 turn into Linux paths in UTF-8 and back, and the directory and
 * shell path calls that work on such names. MapPath is tested against real files in a temporary
 * current folder, because its result depends on which names exist and how they are spelled. The
 * fixture creates them through UTF-8 names, while the calls get plain CP932 literals. The
 * ShellPath tests only compare text and need no folder.
 */
#include "../path_map.h"

#include "testsupport/temp_folder.h"

#include <shlwapi.h>
#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>

namespace
{

class PathMapTest : public cTempFolderTest
{
};

TEST_F(PathMapTest, TrailByte5CStaysInsideItsCharacter)
{
    // "表" is 95 5C and "ソ" is 83 5C in CP932: their second byte is a backslash.
    ASSERT_EQ(std::string("表"), "\x95\x5C");
    // The tests below rest on this encoding. With UTF-8 literals no character would contain a 0x5C
    // byte and they would prove nothing.
    ASSERT_EQ(std::string("ソ"), "\x83\x5C");
    MakeFile(U8(u8"表/ソース.txt"), "x");
    // The input begins 95 5C 5C 83 5C. Only the third byte is a separator; a split at each 5C
    // would cut both characters in half.
    EXPECT_EQ(plat::MapPath("表\\ソース.txt"), U8(u8"表/ソース.txt"));
    EXPECT_EQ(plat::MapPath("表"), U8(u8"表"));
    // A name that ends in such a character, followed by a real separator.
    MakeFile(U8(u8"データ表/ソ/a.txt"));
    EXPECT_EQ(plat::MapPath("データ表\\ソ\\A.TXT"), U8(u8"データ表/ソ/a.txt"));
}

TEST_F(PathMapTest, ComponentsMatchWithoutRegardToCase)
{
    MakeFile("Data/Vexa/Stage1.vexa_779");
    // Names that exist take their spelling from the disk, and from the first missing one on the
    // input is kept: "DATA" becomes "Data", but "missing\Sub\x.TXT" stays. "nothing\.." cancels
    // out although no such folder exists, so ".." is worked out on the text.
    struct
    {
        const char* win;
        const char* linux;
    } cases[] = {
        {"data\\VEXA\\stage1.VEXA_779", "Data/Vexa/Stage1.vexa_779"},
        {"Data/Vexa/Stage1.vexa_779", "Data/Vexa/Stage1.vexa_779"},
        {"data\\vexa\\New.txt", "Data/Vexa/New.txt"},            // to be created: kept as given
        {"DATA\\missing\\Sub\\x.TXT", "Data/missing/Sub/x.TXT"}, // below a missing folder
        {".\\data\\.\\vexa\\", "Data/Vexa"},
        {"data\\nothing\\..\\vexa", "Data/Vexa"},
        {"data\\vexa\\Stage1.vexa_779. ", "Data/Vexa/Stage1.vexa_779"}, // trailing dot and space dropped
        {".", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::MapPath(c.win), c.linux) << c.win;
}

TEST_F(PathMapTest, ExactNameWinsOverOtherCase)
{
    MakeFile("abc.txt", "lower");
    MakeFile("ABC.txt", "upper");
    EXPECT_EQ(plat::MapPath("ABC.txt"), "ABC.txt");
    EXPECT_EQ(plat::MapPath("abc.txt"), "abc.txt");
    // Neither file matches exactly. "B" is 0x42 and "b" is 0x62, so "ABC.txt" comes first, and the
    // choice does not depend on the order in which the folder lists its names.
    EXPECT_EQ(plat::MapPath("Abc.txt"), "ABC.txt"); // several candidates: the first in byte order
}

TEST_F(PathMapTest, OtherCaseIsFoundAmongManyNames)
{
    // More names than one read of the folder's entries returns; the folder lists them in an order of
    // its own, so names from all over it are looked up.
    const std::string strTail = "_with_a_name_long_enough_to_fill_the_folder.dat";
    for (int i = 0; i < 400; ++i)
        MakeFile("Big/entry_" + std::to_string(i) + strTail);
    MakeFile("Big/mixed.DAT");
    MakeFile("Big/MIXED.dat");
    // "Mixed.dat" differs from both files. "MIXED.dat" wins because "M" (0x4D) sorts before "m"
    // (0x6D).
    EXPECT_EQ(plat::MapPath("big\\Mixed.dat"), "Big/MIXED.dat"); // the first in byte order
    for (int i = 0; i < 400; i += 25)
    {
        std::string strUpper = "ENTRY_" + std::to_string(i) + strTail;
        // toupper is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the cast to unsigned char.
        for (char& c : strUpper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(plat::MapPath(("BIG\\" + strUpper).c_str()), "Big/entry_" + std::to_string(i) + strTail);
    }
    // A miss after the whole folder has been read keeps the new name as given, below the folder's
    // real spelling.
    EXPECT_EQ(plat::MapPath("big\\New.dat"), "Big/New.dat");
}

TEST_F(PathMapTest, DriveAndRootMeanTheLinuxRoot)
{
    MakeFile("Sub/f.txt");
    const std::string win = plat::WinPathFromLinux(m_Root);
    // The lines below cut off "C:" with substr(2), which is only right if the path begins with a
    // drive.
    ASSERT_EQ(win.substr(0, 3), "C:\\");
    EXPECT_EQ(plat::MapPath((win + "\\sub\\F.txt").c_str()), m_Root + "/Sub/f.txt");
    // The drive letter does not matter: "d:" and no drive at all lead to the same root as "C:".
    EXPECT_EQ(plat::MapPath(("d:" + win.substr(2) + "\\SUB").c_str()), m_Root + "/Sub");
    EXPECT_EQ(plat::MapPath((win.substr(2) + "\\Sub").c_str()), m_Root + "/Sub");
    EXPECT_EQ(plat::MapPath("C:\\"), "/");
    // At the root ".." has nowhere to go and is dropped.
    EXPECT_EQ(plat::MapPath("C:\\..\\.."), "/");
}

TEST_F(PathMapTest, ParentFolderOfARelativePath)
{
    MakeFolder("Game");
    MakeFolder("Editor");
    // Changes the current folder of the whole process; the fixture's TearDown sets the old one
    // again.
    ASSERT_TRUE(SetCurrentDirectoryA("editor"));
    EXPECT_EQ(plat::MapPath("..\\game"), "../Game");
    // Leading ".." parts have nothing before them to cancel, so they stay in the result.
    EXPECT_EQ(plat::MapPath("..\\..\\x"), "../../x");
}

TEST_F(PathMapTest, ProgramAndModuleNames)
{
    // The execute bit decides here. "Game.exe" maps to "Game" because that file can be run, while
    // "Notes" with mode 0644 is not taken for a program.
    MakeFile("Game", "#!/bin/sh\n", 0755);
    MakeFile("Notes", "not a program", 0644);
    MakeFile("Tool", "", 0755);
    MakeFile("Tool.exe", "a real one");
    MakeFile("Vox.so");
    EXPECT_EQ(plat::MapPath("Game.exe"), "Game");
    EXPECT_EQ(plat::MapPath("GAME.EXE"), "Game");
    EXPECT_EQ(plat::MapPath("Notes.exe"), "Notes.exe");
    // A file really named "Tool.exe" wins over the executable "Tool".
    EXPECT_EQ(plat::MapPath("tool.exe"), "Tool.exe");
    EXPECT_EQ(plat::MapPath("vox.dll"), "Vox.so");
    // There is no "Other.so", so the name is kept and a later open can report it missing.
    EXPECT_EQ(plat::MapPath("Other.dll"), "Other.dll");
}

// A refusal shows in three places: an empty result, the optional error argument and the last
// error. Both error values are cleared for each case, so none can pass on a value left by the one
// before.
TEST_F(PathMapTest, RefusedPaths)
{
    struct
    {
        std::string win;
        DWORD error;
    } cases[] = {
        {std::string(MAX_PATH, 'a'), ERROR_FILENAME_EXCED_RANGE},
        {"", ERROR_PATH_NOT_FOUND},
        {"a*b.txt", ERROR_INVALID_NAME},
        {"dir\\a?.txt", ERROR_INVALID_NAME},
        {"x\\a:b", ERROR_INVALID_NAME}, // "a:b" alone is "b" on drive A
        {"a|b", ERROR_INVALID_NAME},
        {"\\\\server\\share\\a", ERROR_BAD_NETPATH},
    };
    for (const auto& c : cases)
    {
        DWORD dwError = 0;
        SetLastError(0);
        EXPECT_EQ(plat::MapPath(c.win.c_str(), &dwError), "") << c.win;
        EXPECT_EQ(dwError, c.error) << c.win;
        EXPECT_EQ(GetLastError(), c.error) << c.win;
    }
    // MAX_PATH counts the terminating zero: with 260, a path of 259 bytes still passes and one of
    // 260 is refused.
    EXPECT_EQ(plat::MapPath(std::string(MAX_PATH - 1, 'a').c_str()), std::string(MAX_PATH - 1, 'a'));
}

TEST_F(PathMapTest, WindowsFormOfLinuxPaths)
{
    // The root keeps its backslash, while a separator at the end of a longer path is dropped.
    EXPECT_EQ(plat::WinPathFromLinux("/"), "C:\\");
    EXPECT_EQ(plat::WinPathFromLinux("/home/u/" + U8(u8"表示")), "C:\\home\\u\\表示");
    EXPECT_EQ(plat::WinPathFromLinux("/a/" + U8(u8"ソ") + "/"), "C:\\a\\ソ"); // ends in a 0x5C trail byte
    // U+00E9 has no CP932 code.
    EXPECT_EQ(plat::WinPathFromLinux("/a/caf" + U8(u8"\u00e9") + "/"), "C:\\a\\caf?");
}

TEST_F(PathMapTest, CurrentDirectory)
{
    MakeFolder(U8(u8"表示/Sub"));
    ASSERT_TRUE(SetCurrentDirectoryA("表示\\sub"));
    const std::string expected = plat::WinPathFromLinux(m_Root) + "\\表示\\Sub";

    char buf[MAX_PATH];
    // On success the result is the length without the zero byte; when the buffer is too small, it
    // is the size needed with it.
    const DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    EXPECT_EQ(n, expected.size());
    EXPECT_EQ(std::string(buf), expected);
    // Too small: the size needed, counting the zero byte, and the buffer untouched.
    std::memset(buf, 'z', sizeof buf);
    // A buffer of expected.size() bytes is one short, as it has no room for the zero byte.
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(expected.size()), buf), expected.size() + 1);
    EXPECT_EQ(buf[0], 'z');
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), expected.size() + 1);

    SetLastError(0);
    EXPECT_FALSE(SetCurrentDirectoryA("nowhere"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    MakeFile(U8(u8"表示/Sub/file.txt"));
    // The name exists but is a file, which gives a different error from a missing name.
    EXPECT_FALSE(SetCurrentDirectoryA("file.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST_F(PathMapTest, FullPathNames)
{
    const std::string cwd = plat::WinPathFromLinux(m_Root);
    // In the second case "data" cancels with the first "..", and the second ".." removes the last
    // folder of the current path. "C:rel" has a drive but no root, so it starts at the current
    // folder. A path that ends in a separator or is just the root has no file part.
    struct
    {
        const char* in;
        std::string out;
        const char* filePart; // null: none
    } cases[] = {
        {"Report_Game.txt", cwd + "\\Report_Game.txt", "Report_Game.txt"},
        {"data\\..\\..\\x\\表.txt", cwd.substr(0, cwd.rfind('\\')) + "\\x\\表.txt", "表.txt"},
        {".\\a/b\\", cwd + "\\a\\b\\", nullptr},
        {"\\top\\ソ", "C:\\top\\ソ", "ソ"},
        {"D:\\x\\.\\y", "D:\\x\\y", "y"},
        {"C:rel", cwd + "\\rel", "rel"},
        {"C:\\..", "C:\\", nullptr},
    };
    for (const auto& c : cases)
    {
        char buf[MAX_PATH];
        // Starts out non-null, so the check for "no file part" passes only if the call really
        // writes null.
        LPSTR pFile = buf;
        const DWORD n = GetFullPathNameA(c.in, sizeof buf, buf, &pFile);
        EXPECT_EQ(n, c.out.size()) << c.in;
        EXPECT_EQ(std::string(buf), c.out) << c.in;
        if (c.filePart)
            EXPECT_STREQ(pFile, c.filePart) << c.in;
        else
            EXPECT_EQ(pFile, nullptr) << c.in;
    }
    char small[4] = "abc";
    // The size needed is the current folder plus "\name", 5 bytes, plus the zero byte, hence 6
    // more.
    EXPECT_EQ(GetFullPathNameA("name", sizeof small, small, nullptr), cwd.size() + 6);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(GetFullPathNameA(std::string(MAX_PATH, 'a').c_str(), 0, nullptr, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST(ShellPath, RelativePathTo)
{
    // The common leading folders are dropped without regard to case, and each folder left in
    // "from" becomes one "..". From C:\work\proj to c:\WORK\other\b.bmp only "proj" is left, which
    // gives "..\other\b.bmp". With attribute 0 the last part of "from" is a file and does not
    // count as a folder. Different drives have no relative path.
    struct
    {
        const char* from;
        DWORD fromAttr;
        const char* to;
        BOOL ok;
        const char* out;
    } cases[] = {
        {"C:\\work\\proj", FILE_ATTRIBUTE_DIRECTORY, "C:\\work\\proj\\data\\a.bmp", TRUE, ".\\data\\a.bmp"},
        {"C:\\work\\proj", FILE_ATTRIBUTE_DIRECTORY, "c:\\WORK\\other\\b.bmp", TRUE, "..\\other\\b.bmp"},
        {"C:\\work\\proj\\x.txt", 0, "C:\\work\\y.txt", TRUE, "..\\y.txt"},
        {"C:\\a\\b\\c", FILE_ATTRIBUTE_DIRECTORY, "C:\\d", TRUE, "..\\..\\..\\d"},
        {"C:\\a", FILE_ATTRIBUTE_DIRECTORY, "C:\\a", TRUE, "."},
        {"C:\\表\\ソ", FILE_ATTRIBUTE_DIRECTORY, "C:\\表\\ソ\\x", TRUE, ".\\x"},
        {"C:\\表", FILE_ATTRIBUTE_DIRECTORY, "C:\\x\\y", TRUE, "..\\x\\y"},
        {"C:\\work", FILE_ATTRIBUTE_DIRECTORY, "D:\\work\\a.txt", FALSE, ""},
    };
    for (const auto& c : cases)
    {
        // Filled beforehand, so a refused case must empty the buffer to pass.
        char out[MAX_PATH] = "junk";
        EXPECT_EQ(PathRelativePathToA(out, c.from, c.fromAttr, c.to, 0), c.ok) << c.from << " " << c.to;
        EXPECT_STREQ(out, c.out) << c.from << " " << c.to;
    }
    // A result that would not fit in MAX_PATH is refused.
    std::string deep = "C:\\" + std::string(200, 'a');
    std::string far = "C:\\b";
    // The path ends up 101 folders deep. Going back takes 101 times "..\", 303 characters, and "b"
    // makes 304, more than MAX_PATH.
    for (int i = 0; i < 100; ++i)
        deep += "\\c";
    char out[MAX_PATH];
    EXPECT_FALSE(PathRelativePathToA(out, deep.c_str(), FILE_ATTRIBUTE_DIRECTORY, far.c_str(), 0));
    EXPECT_STREQ(out, "");
}

TEST(ShellPath, IsRelative)
{
    EXPECT_TRUE(PathIsRelativeA("data\\a.txt"));
    EXPECT_TRUE(PathIsRelativeA("..\\Game"));
    EXPECT_TRUE(PathIsRelativeA(""));
    EXPECT_FALSE(PathIsRelativeA("C:\\a"));
    // "c:a" depends on the current folder of its drive, yet any drive prefix makes the answer
    // FALSE.
    EXPECT_FALSE(PathIsRelativeA("c:a"));
    EXPECT_FALSE(PathIsRelativeA("\\a"));
    EXPECT_TRUE(PathIsRelativeA("\x81:")); // a lead byte and its second byte, not a drive
}

} // namespace
