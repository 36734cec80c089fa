/*
 * Checks the path, random and movement helpers by giving each a small input, often from a table,
 * and comparing both the return value and what is left in the buffer. The text tests need no
 * files. The tests on PathFileTest work on real files and folders, and depend on the current
 * folder that its SetUp records. Output buffers often start out as "kept" or another marker, so a
 * refused call that still wrote something shows up. Many cases run twice, once on a char buffer
 * and once on a std::string, because the two forms must agree.
 */
#include "common/path_helpers.h"

#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>
#include <wincrt.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{

// A buffer of MAX_PATH bytes holding the text, as the system's callers pass their paths.
struct cPathBuf
{
    // snprintf cuts the text at 259 bytes and adds the zero, so a path meant to be too long cannot
    // come through here; cUnterminatedBuf serves for that.
    explicit cPathBuf(const char* lpText) { std::snprintf(m_sz, sizeof(m_sz), "%s", lpText); }
    char m_sz[MAX_PATH];
};

// A MAX_PATH buffer without any terminating zero: a path of 260 bytes or more. The sanitizers catch
// any helper that reads past it.
struct cUnterminatedBuf
{
    cUnterminatedBuf() { std::memset(m_sz, 'a', sizeof(m_sz)); }
    // All 260 bytes must still be 'a', so even a single terminating zero written by a helper is
    // noticed.
    bool Untouched() const { return std::count(m_sz, m_sz + MAX_PATH, 'a') == MAX_PATH; }
    char m_sz[MAX_PATH];
};

// Judges the text alone: a leading backslash or a colon anywhere makes it not relative, and so
// does being empty. "..\\Game" passes.
bool IsRelative(const std::string& strPath)
{
    return !strPath.empty() && strPath[0] != '\\' && strPath.find(':') == std::string::npos;
}

// Code page 932 texts whose second byte is 0x5C, the byte of the backslash.
const char* const kHyo = "表"; // 95 5C
const char* const kSo = "ソ";  // 83 5C

// Guards the tables below: they prove something about double-byte characters only if the compiler
// stores these literals in code page 932. In UTF-8 the character would take three bytes, none of
// them 0x5C, and the length check would stop the test here.
TEST(PathTextTest, Cp932LiteralsEndInTheBackslashByte)
{
    ASSERT_EQ(std::strlen(kHyo), 2u);
    EXPECT_EQ(static_cast<unsigned char>(kHyo[1]), 0x5C);
    EXPECT_EQ(static_cast<unsigned char>(kSo[1]), 0x5C);
}

// One path with both of its halves. The folder half keeps its closing backslash, so in each row
// lpFolder followed by lpFileName gives lpPath again.
struct cSplitCase
{
    const char* lpPath;
    const char* lpFileName; // StripFolder
    const char* lpFolder;   // StripFileName
};

// The bytes decide each row. "表\\a.txt" is 95 5C 5C 61...: the first 5C belongs to the character
// and the second is the separator, so the folder is "表\\". A plain search for the last backslash
// would already fail on "data\\表", cutting the character in half.
const cSplitCase kSplitCases[] = {
    {"data\\vexa\\a.vexa_779", "a.vexa_779", "data\\vexa\\"},
    {"a.bmp", "a.bmp", ""},
    {"data\\", "", "data\\"},
    {"\\root.txt", "root.txt", "\\"},
    {"", "", ""},
    // The 0x5C of a double-byte character is no separator...
    {"data\\表", "表", "data\\"},
    {"表", "表", ""},
    {"bmp\\ソフト\\表.bmp", "表.bmp", "bmp\\ソフト\\"},
    // ...but a backslash right after one is.
    {"表\\a.txt", "a.txt", "表\\"},
    {"ソ\\表\\", "", "ソ\\表\\"},
    // A character whose second byte could also begin one ("亜" 88 9F, "会" 89 EF) before a folder
    // break is whole, and the break is one.
    {"亜\\w01.vexa", "w01.vexa", "亜\\"},
    {"data\\会\\表\\a.bmp", "a.bmp", "data\\会\\表\\"},
};

TEST(PathTextTest, StripFolderAndFileNameHonourDoubleByteCharacters)
{
    for (const cSplitCase& c : kSplitCases)
    {
        // The helpers edit their argument in place, so each call gets its own fresh copy of the
        // path.
        cPathBuf name(c.lpPath);
        StripFolder(name.m_sz);
        EXPECT_STREQ(name.m_sz, c.lpFileName) << c.lpPath;

        std::string strName = c.lpPath;
        StripFolderStr(strName);
        EXPECT_EQ(strName, c.lpFileName) << c.lpPath;

        cPathBuf folder(c.lpPath);
        StripFileName(folder.m_sz);
        EXPECT_STREQ(folder.m_sz, c.lpFolder) << c.lpPath;
    }
}

// A row expects result 1 when the path has a "." and 0 when it has none; in the second case
// lpChanged is the whole path, unchanged.
struct cExtensionCase
{
    const char* lpPath;
    const char* lpNewExt; // null: remove the extension
    int nResult;
    const char* lpChanged;
};

const cExtensionCase kExtensionCases[] = {
    {"a.bmp", "png", 1, "a.png"},    {"a.bmp", nullptr, 1, "a"},
    {"a.b\\c", "x", 1, "a.x"}, // the last "." may lie in a folder name
    {"a.b\\c", nullptr, 1, "a"},     {"a.tar.gz", "zip", 1, "a.tar.zip"},
    {"name.", "txt", 1, "name.txt"}, {"data\\vexa\\Default.vexa_***", "vexa", 1, "data\\vexa\\Default.vexa"},
    {"表.dat", "bak", 1, "表.bak"},  {"noext", "x", 0, "noext"},
    {"noext", nullptr, 0, "noext"},
};

TEST(PathTextTest, ChangeExtensionUsesTheLastDotOfTheWholeText)
{
    for (const cExtensionCase& c : kExtensionCases)
    {
        // Starts as "old" to show that a path without "." is still copied to the output: "noext"
        // returns 0, yet szOut must then read "noext".
        char szOut[MAX_PATH] = "old";
        EXPECT_EQ(ChangeExtension(szOut, c.lpPath, c.lpNewExt), c.nResult) << c.lpPath;
        EXPECT_STREQ(szOut, c.lpChanged) << c.lpPath;

        cPathBuf inPlace(c.lpPath);
        // Source and target are the same buffer here, so ChangeExtension must not clear or
        // overwrite the target before it has finished with the source.
        EXPECT_EQ(ChangeExtension(inPlace.m_sz, inPlace.m_sz, c.lpNewExt), c.nResult) << c.lpPath;
        EXPECT_STREQ(inPlace.m_sz, c.lpChanged) << c.lpPath;

        // A null extension means removal, which is what StripExtension does, so the same rows
        // serve for both of its forms.
        if (c.lpNewExt == nullptr)
        {
            cPathBuf stripped(c.lpPath);
            EXPECT_EQ(StripExtension(stripped.m_sz), c.nResult) << c.lpPath;
            EXPECT_STREQ(stripped.m_sz, c.lpChanged) << c.lpPath;
            std::string strStripped = c.lpPath;
            EXPECT_EQ(StripExtensionStr(strStripped), c.nResult) << c.lpPath;
            EXPECT_EQ(strStripped, c.lpChanged) << c.lpPath;
        }
    }
}

TEST(PathTextTest, GetExtensionAndHasExtension)
{
    char szExt[MAX_PATH] = "kept";
    EXPECT_EQ(GetExtension(szExt, "bmp\\pic.BMP"), 1);
    EXPECT_STREQ(szExt, "BMP");
    EXPECT_EQ(GetExtension(szExt, "a.b\\c"), 1);
    EXPECT_STREQ(szExt, "b\\c");
    EXPECT_EQ(GetExtension(szExt, "name."), 1);
    EXPECT_STREQ(szExt, "");

    // The call before left an empty text; the marker is put back so that a write by the failing
    // call can be seen.
    std::strcpy(szExt, "kept");
    EXPECT_EQ(GetExtension(szExt, "noext"), 0);
    EXPECT_STREQ(szExt, "kept");

    // A caller's smaller buffer is respected.
    char szSmall[4] = "abc";
    // "wave" needs five bytes with its zero and the buffer has four. It is refused whole, not cut
    // to "wav", which would pass for another extension.
    EXPECT_EQ(GetExtension(szSmall, "a.wave", sizeof(szSmall)), 0);
    EXPECT_STREQ(szSmall, "abc");
    EXPECT_EQ(GetExtension(szSmall, "a.wav", sizeof(szSmall)), 1);
    EXPECT_STREQ(szSmall, "wav");

    EXPECT_TRUE(HasExtension("bmp\\pic.bmp", "bmp"));
    EXPECT_FALSE(HasExtension("bmp\\pic.BMP", "bmp")); // case counts
    EXPECT_FALSE(HasExtension("bmp\\pic.bmpx", "bmp"));
    EXPECT_FALSE(HasExtension("bmp", "bmp"));
}

TEST(PathTextTest, MakeNumberedNamePutsTheDigitsBeforeTheExtension)
{
    // nSize is the size passed to the helper, not the size of the array, so the limit can be
    // tested to the byte. Where nResult is 0 the output must still hold "kept".
    struct cCase
    {
        const char* pszPath;
        size_t nSize;
        int nFirst, nSecond;
        int nResult;
        const char* pszOut;
    } cases[] = {
        {"user_data\\quib\\replay.dat", MAX_PATH, 1, 2, 1, "user_data\\quib\\replay_12.dat"},
        {"a.b.c", MAX_PATH, 0, 9, 1, "a.b_09.c"},
        {"name.", MAX_PATH, 3, 4, 1, "name_34."},
        {"noext", MAX_PATH, 1, 2, 0, "kept"},
        {"r.dat", 9, 1, 2, 1, "r_12.dat"},     // 8 characters and the zero: fits
        {"rr.dat", 9, 1, 2, 0, "kept"},        // 9 characters and the zero: one byte too many
        {"r.dat", MAX_PATH, 10, 2, 0, "kept"}, // a digit is one character
        {"r.abcdefghijklmnopqrstuvwxyzabcd", MAX_PATH, 1, 2, 1, "r_12.abcdefghijklmnopqrstuvwxyzabcd"},
        {"r.abcdefghijklmnopqrstuvwxyzabcde", MAX_PATH, 1, 2, 0, "kept"}, // extension over 30
    };
    for (const cCase& c : cases)
    {
        char szOut[MAX_PATH] = "kept";
        EXPECT_EQ(MakeNumberedName(szOut, c.nSize, c.pszPath, c.nFirst, c.nSecond), c.nResult) << c.pszPath;
        EXPECT_STREQ(szOut, c.pszOut) << c.pszPath;
    }
}

// Refusal differs by helper: most leave their output as it was, while ChangeExtension empties it
// when the source has no zero within 260 bytes.
TEST(PathTextTest, PathsOf260BytesOrMoreAreRefusedUntouched)
{
    cUnterminatedBuf buf;
    StripFolder(buf.m_sz);
    StripFileName(buf.m_sz);
    EXPECT_EQ(StripExtension(buf.m_sz), 0);
    EXPECT_EQ(MakeRelativePath(buf.m_sz), 0);
    EXPECT_EQ(MakeAbsolutePath(buf.m_sz), 0);
    char szOut[MAX_PATH] = "kept";
    EXPECT_EQ(GetExtension(szOut, buf.m_sz), 0);
    EXPECT_STREQ(szOut, "kept");
    EXPECT_FALSE(HasExtension(buf.m_sz, "a"));
    EXPECT_EQ(FindLatestNumbered(szOut, buf.m_sz, "vexa"), 0);
    EXPECT_STREQ(szOut, "kept");
    EXPECT_TRUE(buf.Untouched());

    EXPECT_EQ(ChangeExtension(szOut, buf.m_sz, "x"), 0);
    EXPECT_STREQ(szOut, "");
    EXPECT_TRUE(buf.Untouched());

    // A result that would not fit is refused too: the copy stays unchanged.
    std::string strLong(250, 'p');
    // The path is now 252 bytes. Replacing "e" by the 13 letters of "longextension" would give 251
    // + 13 = 264, over the 259 that fit; "ext" gives 254 and is accepted.
    strLong += ".e";
    EXPECT_EQ(ChangeExtension(szOut, strLong.c_str(), "longextension"), 0);
    EXPECT_EQ(szOut, strLong);
    EXPECT_EQ(ChangeExtension(szOut, strLong.c_str(), "ext"), 1);

    // A std::string could hold 300 bytes, but its helpers keep the same limit as the buffer forms
    // and leave the text alone.
    std::string strHuge(300, 'q');
    std::string strCopy = strHuge;
    EXPECT_EQ(MakeRelativePathStr(strCopy), 0);
    EXPECT_EQ(strCopy, strHuge);
    std::string strFound = "kept";
    EXPECT_EQ(FindLatestNumberedStr(strFound, strHuge, "vexa"), 0);
    EXPECT_EQ(strFound, "kept");
}

TEST(RandomTest, ReproducesTheSystemSequenceInEitherOrder)
{
    // The first values of the system's generator after seed 1 are 41, 18467, 6334, 26500, 19169.
    win_srand(1);
    std::vector<int> vDrawn;
    for (int i = 0; i < 5; ++i)
        vDrawn.push_back(Random(0, 99));
    // Each value is the low bound plus the draw modulo the number of values: 18467 % 100 = 67, and
    // 26500 % 100 = 0. One draw per call is used, or the sequence would shift.
    EXPECT_EQ(vDrawn, (std::vector<int>{41, 67, 34, 0, 69}));

    win_srand(1);
    // The bounds come in reversed. The range 10 to 110 has 101 values, so the first draw, 41,
    // gives 51.
    EXPECT_EQ(Random(110, 10), 10 + 41 % 101);
}

// Both bounds can be returned, in whichever order they are given. The pair INT_MIN, INT_MAX is
// there because its number of values does not fit in an int.
TEST(RandomTest, StaysInsideTheClosedRange)
{
    struct
    {
        int a, b;
    } const kRanges[] = {
        {5, 3}, {3, 5}, {-2, 2}, {7, 7}, {0, 100000}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}};
    win_srand(12345);
    for (const auto& r : kRanges)
    {
        int nLow = std::min(r.a, r.b);
        int nHigh = std::max(r.a, r.b);
        std::set<int> seen;
        for (int i = 0; i < 300; ++i)
        {
            int n = Random(r.a, r.b);
            ASSERT_GE(n, nLow) << r.a << ".." << r.b;
            ASSERT_LE(n, nHigh) << r.a << ".." << r.b;
            seen.insert(n);
        }
        // Widened before subtracting, since INT_MAX - INT_MIN overflows an int. Only narrow ranges
        // must show every value within the 300 draws; the fixed seed makes the outcome the same on
        // each run.
        if (static_cast<long long>(nHigh) - nLow < 10)
        {
            EXPECT_EQ(seen.size(), static_cast<size_t>(nHigh - nLow + 1)) << r.a << ".." << r.b;
        }
    }
}

TEST(ApproachTargetTest, SpeedTenArrivesWithinOneCall)
{
    const POINT kTargets[] = {{3, 1}, {-3, -1}, {1, 3}, {-1, -3}, {2, 2}, {5, 0}, {0, -5}};
    for (const POINT& t : kTargets)
    {
        double dX = 0, dY = 0;
        EXPECT_TRUE(ApproachTarget(dX, dY, t.x, t.y, 10)) << t.x << "," << t.y;
        // The cast drops the fraction, so stopping just short, at 2.999 for a target of 3, would
        // fail.
        EXPECT_EQ(static_cast<int>(dX), t.x);
        EXPECT_EQ(static_cast<int>(dY), t.y);
    }
}

TEST(ApproachTargetTest, SpeedOneWalksAboutOneUnitPerCallAlongTheLine)
{
    double dX = 0, dY = 0;
    EXPECT_FALSE(ApproachTarget(dX, dY, 20, 0, 1));
    EXPECT_NEAR(dX, 1.0, 1e-9);
    EXPECT_EQ(dY, 0.0);

    // The stage editor's line tool: once per cell, at most 200 calls, between cells of the stage
    // (never negative), in every direction.
    struct
    {
        POINT from, to;
    } const kLines[] = {
        {{0, 0}, {12, 5}}, {{20, 3}, {13, 18}}, {{30, 30}, {0, 0}}, {{40, 7}, {0, 6}}, {{4, 4}, {4, 60}}};
    for (const auto& line : kLines)
    {
        dX = line.from.x;
        dY = line.from.y;
        // Starts at 1 because the call that arrives returns true and ends the loop without passing
        // through its body.
        int nCalls = 1;
        while (!ApproachTarget(dX, dY, line.to.x, line.to.y, 1))
        {
            // Also ends the test if the walk never arrives, for instance by circling the target;
            // the loop has no other bound.
            ASSERT_LT(++nCalls, 200) << line.to.x << "," << line.to.y;
            // Every call stays inside the box spanned by the two cells.
            EXPECT_GE(dX, std::min(line.from.x, line.to.x) - 1.0);
            EXPECT_LE(dX, std::max(line.from.x, line.to.x) + 1.0);
            EXPECT_GE(dY, std::min(line.from.y, line.to.y) - 1.0);
            EXPECT_LE(dY, std::max(line.from.y, line.to.y) + 1.0);
        }
        // About one cell of the major axis per call.
        int nLength = std::max(std::abs(line.to.x - line.from.x), std::abs(line.to.y - line.from.y));
        // From (0,0) to (12,5) the major axis is 12, so 11 to 14 calls are accepted. The slack
        // covers rounding at both ends.
        EXPECT_GE(nCalls, nLength - 1) << line.to.x << "," << line.to.y;
        EXPECT_LE(nCalls, nLength + 2) << line.to.x << "," << line.to.y;
    }
}

// The file helpers run in a scratch folder that is the current folder.
class PathFileTest : public cTempFolderTest
{
protected:
    // The base class goes first because it sets up the scratch folder; recorded earlier,
    // m_szCurrent would name the folder the program was started in.
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, m_szCurrent), 0u);
    }

    // A failed ASSERT returns only from this helper, not from the test that called it, and works
    // only in a function returning void.
    static void MakeFile(const char* lpPath)
    {
        FILE* fp = win_fopen(lpPath, "wb");
        ASSERT_NE(fp, nullptr) << lpPath;
        std::fclose(fp);
    }
    // CreateDirectoryA makes one level at a time, so a parent such as "data" must be made before
    // "data\\vexa".
    static void MakeFolder(const char* lpPath) { ASSERT_TRUE(CreateDirectoryA(lpPath, nullptr)) << lpPath; }

    char m_szCurrent[MAX_PATH] = {};
};

struct cNumberedCase
{
    std::vector<int> vExisting;
    const char* lpExpected; // null: none found
};

// GoogleTest finds this by its name and parameter type, and uses it to show the case in messages
// instead of its raw bytes.
void PrintTo(const cNumberedCase& c, std::ostream* os)
{
    *os << (c.lpExpected ? c.lpExpected : "none");
}

// Builds the test's name from the last three characters, the digits: "...vexa_779" becomes
// "Finds779". GoogleTest wants unique names without characters such as "\\" or ".", so two rows
// must not expect the same number.
std::string NumberedCaseName(const ::testing::TestParamInfo<cNumberedCase>& info)
{
    const char* lpExpected = info.param.lpExpected;
    return lpExpected ? std::string("Finds") + (lpExpected + std::strlen(lpExpected) - 3) : "FindsNone";
}

// Each case on its own: a search that finds nothing tries all 1000 names.
class FindLatestNumberedTest : public PathFileTest, public ::testing::WithParamInterface<cNumberedCase>
{
};

TEST_P(FindLatestNumberedTest, TakesTheHighestNumberFrom999Down)
{
    const cNumberedCase& c = GetParam();
    MakeFolder("data");
    MakeFolder("data\\vexa");
    MakeFile("data\\vexa\\Default.other_999"); // another base name never matches
    for (int n : c.vExisting)
    {
        char szName[MAX_PATH];
        // Padded to three digits, as the search expects: 0 becomes "_000" and 10 becomes "_010".
        std::snprintf(szName, sizeof(szName), "data\\vexa\\Default.vexa_%03d", n);
        MakeFile(szName);
    }

    char szOut[MAX_PATH] = "kept";
    std::string strOut = "kept";
    int nExpected = c.lpExpected ? 1 : 0;
    // The "vexa_***" after the last "." is replaced by "vexa" before the number is added, so the
    // stars are never searched for as they stand.
    EXPECT_EQ(FindLatestNumbered(szOut, "data\\vexa\\Default.vexa_***", "vexa"), nExpected);
    EXPECT_STREQ(szOut, c.lpExpected ? c.lpExpected : "kept");
    EXPECT_EQ(FindLatestNumberedStr(strOut, "data\\vexa\\Default.vexa_***", "vexa"), nExpected);
    EXPECT_EQ(strOut, c.lpExpected ? c.lpExpected : "kept");
}

INSTANTIATE_TEST_SUITE_P(Series, FindLatestNumberedTest,
                         ::testing::Values(cNumberedCase{{500, 779}, "data\\vexa\\Default.vexa_779"},
                                           cNumberedCase{{0}, "data\\vexa\\Default.vexa_000"},
                                           cNumberedCase{{1, 999}, "data\\vexa\\Default.vexa_999"},
                                           cNumberedCase{{998, 10, 100}, "data\\vexa\\Default.vexa_998"},
                                           cNumberedCase{{}, nullptr}),
                         NumberedCaseName);

TEST_F(PathFileTest, FindLatestNumberedOfPlainAndOverlongNames)
{
    // A path without "." is numbered as it is.
    MakeFolder("data");
    MakeFile("data\\Plain_900");
    char szOut[MAX_PATH] = "";
    // With no "." there is no extension to replace, so "vexa" does not appear in the name: "_900"
    // follows "Plain" directly.
    EXPECT_EQ(FindLatestNumbered(szOut, "data\\Plain", "vexa"), 1);
    EXPECT_STREQ(szOut, "data\\Plain_900");

    // Numbered names that would not fit into a path buffer are never formed.
    std::string strLong(254, 'n');
    strLong += ".vexa";
    // The path is 254 + 5 = 259 bytes, which just fits; "_999" would bring it to 263.
    EXPECT_EQ(FindLatestNumbered(szOut, strLong.c_str(), "vexa"), 0);
}

TEST_F(PathFileTest, EnumFilesAppendsEveryMatchWithItsFolder)
{
    MakeFolder("bmp");
    MakeFile("bmp\\a.bmp");
    MakeFile("bmp\\b.bmp");
    MakeFile("bmp\\c.txt");
    MakeFile("bmp\\表.bmp");
    // A folder whose own name matches is listed like a file, but what lies inside it is not.
    MakeFolder("bmp\\d.bmp");
    MakeFile("bmp\\d.bmp\\inner.bmp"); // not recursive

    std::vector<std::string> vList = {"kept"};
    EXPECT_EQ(EnumFiles(vList, "bmp", "bmp"), 1);
    ASSERT_FALSE(vList.empty());
    EXPECT_EQ(vList[0], "kept");
    std::vector<std::string> vFound(vList.begin() + 1, vList.end());
    // The order in which a folder lists its entries is not fixed, so both lists are sorted before
    // they are compared.
    std::sort(vFound.begin(), vFound.end());
    std::vector<std::string> vExpected = {"bmp\\a.bmp", "bmp\\b.bmp", "bmp\\d.bmp", "bmp\\表.bmp"};
    std::sort(vExpected.begin(), vExpected.end());
    EXPECT_EQ(vFound, vExpected);

    vList = {"kept"};
    EXPECT_EQ(EnumFiles(vList, "bmp", "wav"), 0);
    EXPECT_EQ(EnumFiles(vList, "missing", "bmp"), 0);
    EXPECT_EQ(vList, std::vector<std::string>{"kept"});
}

TEST_F(PathFileTest, AbsoluteAndRelativePathsRoundTrip)
{
    cPathBuf rel("data\\a.bmp");
    EXPECT_EQ(MakeRelativePath(rel.m_sz), 1);
    EXPECT_STREQ(rel.m_sz, "data\\a.bmp");

    cPathBuf path("data\\a.bmp");
    ASSERT_EQ(MakeAbsolutePath(path.m_sz), 1);
    EXPECT_EQ(std::string(path.m_sz), std::string(m_szCurrent) + "\\data\\a.bmp");
    std::string strAbsolute = path.m_sz;

    EXPECT_EQ(MakeAbsolutePath(path.m_sz), 1); // absolute already
    EXPECT_EQ(path.m_sz, strAbsolute);

    // The exact relative text is left open here; it must be relative and lead back to the same
    // absolute path.
    ASSERT_EQ(MakeRelativePath(path.m_sz), 1);
    EXPECT_TRUE(IsRelative(path.m_sz)) << path.m_sz;
    ASSERT_EQ(MakeAbsolutePath(path.m_sz), 1);
    EXPECT_EQ(path.m_sz, strAbsolute);

    // A sibling of the current folder, as the editor finds the game: "..\Game\...".
    std::string strSibling = m_szCurrent;
    StripFolderStr(strSibling);
    // strSibling now holds just the last folder name, and cutting its length off the end leaves
    // the parent with its backslash: "C:\\t\\run" gives "C:\\t\\".
    std::string strParent = std::string(m_szCurrent, std::strlen(m_szCurrent) - strSibling.size());
    std::string strGame = strParent + "Game\\Game.exe";
    EXPECT_EQ(MakeRelativePathStr(strGame), 1);
    EXPECT_EQ(strGame, "..\\Game\\Game.exe");
}

TEST_F(PathFileTest, AnotherDriveHasNoRelativePath)
{
    ASSERT_TRUE(m_szCurrent[1] == ':') << m_szCurrent;
    // Takes Q, or R when the current folder is itself on Q, so the drives always differ.
    std::string strOther = std::string(1, m_szCurrent[0] == 'Q' ? 'R' : 'Q') + ":\\music\\a.mid";
    cPathBuf path(strOther.c_str());
    EXPECT_EQ(MakeRelativePath(path.m_sz), 0);
    EXPECT_EQ(path.m_sz, strOther);
    std::string strCopy = strOther;
    EXPECT_EQ(MakeRelativePathStr(strCopy), 0);
    EXPECT_EQ(strCopy, strOther);
}

TEST_F(PathFileTest, ResultsLongerThanAPathBufferAreRefused)
{
    // A current folder so deep that it leaves no room for "data\..." within 259 bytes.
    std::string strDeep(200, 'd');
    std::filesystem::create_directories(Folder() / strDeep);
    std::filesystem::current_path(Folder() / strDeep);
    char szCurrent[MAX_PATH];
    DWORD dwLen = GetCurrentDirectoryA(MAX_PATH, szCurrent);
    ASSERT_GT(dwLen, 0u);
    // GetCurrentDirectoryA reports a buffer that is too small by returning the size needed, not 0,
    // so this check is needed as well as the one above.
    ASSERT_LT(dwLen, static_cast<DWORD>(MAX_PATH));

    // "folder\name" of exactly 259 bytes still fits; one byte more does not.
    std::string strFits(MAX_PATH - 2 - dwLen, 'r');
    cPathBuf fits(strFits.c_str());
    EXPECT_EQ(MakeAbsolutePath(fits.m_sz), 1);
    EXPECT_EQ(std::strlen(fits.m_sz), static_cast<size_t>(MAX_PATH - 1));

    std::string strTooLong(MAX_PATH - 1 - dwLen, 'r');
    cPathBuf tooLong(strTooLong.c_str());
    EXPECT_EQ(MakeAbsolutePath(tooLong.m_sz), 0);
    EXPECT_EQ(tooLong.m_sz, strTooLong);
}

TEST_F(PathFileTest, AnUnreadableCurrentFolderFailsUnchanged)
{
    std::filesystem::create_directories(Folder() / "gone");
    std::filesystem::current_path(Folder() / "gone");
    std::filesystem::remove(Folder() / "gone");
    char szProbe[MAX_PATH];
    // Makes sure that the current folder really cannot be read; otherwise the calls below would
    // succeed and the failures expected of them would mean nothing.
    ASSERT_EQ(GetCurrentDirectoryA(MAX_PATH, szProbe), 0u);

    cPathBuf rel("data\\a.bmp");
    EXPECT_EQ(MakeAbsolutePath(rel.m_sz), 0);
    EXPECT_STREQ(rel.m_sz, "data\\a.bmp");
    // Built from the folder recorded in SetUp, since the current one can no longer be asked for.
    // Even a complete absolute path fails here, because making it relative needs the current
    // folder to compare with.
    std::string strAbsolute = std::string(m_szCurrent) + "\\data\\a.bmp";
    cPathBuf abs(strAbsolute.c_str());
    EXPECT_EQ(MakeRelativePath(abs.m_sz), 0);
    EXPECT_EQ(abs.m_sz, strAbsolute);
}

} // namespace
