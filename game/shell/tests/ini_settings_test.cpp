// "System.ini": the defaults from the project's key table and the byte-wise reader, each file checked
// with the start-up's rule (defaults, the file, and the defaults again when the read fails).
#include "game/shell/ini_settings.h"

#include "project/system_data.h"
#include "testsupport/temp_folder.h"

#include <cstring>
#include <functional>
#include <string>

namespace
{

// A project whose defaults differ from the reset ones in every position, so that a value taken from
// the file, a default and a restored default can all be told apart.
cVector<cIniEntry> ProjectKeys()
{
    // The vector gets its full size first, so that each entry can be set by its INIKEY_ position.
    // SetIniDefaults finds a default by that position, while ReadSystemIni matches an entry by its
    // name.
    cVector<cIniEntry> keys(INIKEY_COUNT);
    keys[INIKEY_DIRECT3D].SetInt("Direct3D", 1);
    keys[INIKEY_WINDOWMODE].SetInt("WindowMode", 1);
    keys[INIKEY_BPP].SetInt("Bpp", 16);
    keys[INIKEY_VSYNC].SetInt("VSync", 0);
    keys[INIKEY_D3D_FONTCACHE].SetInt("D3D_FontCache", 2);
    keys[INIKEY_DD_FONTCACHE].SetInt("DD_FontCache", 0);
    keys[INIKEY_DD_VIDEOSTRETCH].SetInt("DD_VideoStretch", 1);
    keys[INIKEY_SHOWFPS].SetInt("ShowFps", 2);
    keys[INIKEY_FREESTAGE].SetText("FreeStage", "start.vexa_779");
    // The 7 is bait: SetIniDefaults sets English to 0 whatever stands here, so a 7 in a result
    // would mean that the table's value was taken.
    keys[INIKEY_ENGLISH].SetInt("English", 7);
    return keys;
}

// A comparable and printable copy of the settings. The path is held as a string, so bytes behind
// its terminating zero in the settings' buffer, such as the 0x5A fill, do not count in a
// comparison.
struct cFields
{
    // The cases change these by index: 0 Direct3D, 1 WindowMode, 2 Bpp, 3 VSync, 4 D3D_FontCache,
    // 5 DD_FontCache, 6 DD_VideoStretch, 7 ShowFps, 8 English.
    int m_anNumbers[9]; // Direct3D ... English
    std::string m_strFreeStage;
    bool operator==(const cFields&) const = default;
};

cFields FieldsOf(const cIniSettings& s)
{
    // The order here must stay that of m_anNumbers, since the expected values are plain lists and
    // indices. The path must already be zero-terminated, so SetIniDefaults has to run before this.
    return cFields{{s.m_nDirect3D, s.m_nWindowMode, s.m_nBpp, s.m_nVSync, s.m_nD3D_FontCache,
                    s.m_nDD_FontCache, s.m_nDD_VideoStretch, s.m_nShowFps, s.m_nEnglish},
                   s.m_szFreeStage};
}

// GoogleTest prints both sides of a failed EXPECT_EQ with this. The quotes make an empty path or a
// trailing blank visible.
std::ostream& operator<<(std::ostream& out, const cFields& f)
{
    for (int n : f.m_anNumbers)
        out << n << ' ';
    return out << '"' << f.m_strFreeStage << '"';
}

// The project defaults after SetIniDefaults.
cFields Defaults()
{
    // These are the values of ProjectKeys in index order, except for the last: English is 0 here,
    // not the table's 7.
    return cFields{{1, 1, 16, 0, 2, 0, 1, 2, 0}, "start.vexa_779"};
}

class SystemIniTest : public cTempFolderTest
{
protected:
    // What start-up ends with for the file.
    int StartUp(const char* pszFile, cFields* lpFields)
    {
        cIniSettings settings;
        // The fill makes a field that SetIniDefaults forgets show up as 0x5A5A5A5A instead of a
        // zero that might pass for a default.
        std::memset(&settings, 0x5A, sizeof settings);
        SetIniDefaults(&settings, m_Keys);
        const int nResult = ReadSystemIni(pszFile, &settings, m_Keys);
        // After a failed read the defaults are set a second time, so values taken before the
        // failure do not survive. "Direct3D=0\nBpp=32\n" without an "Exit" ends with Direct3D 1
        // and Bpp 16 again.
        if (!nResult)
            SetIniDefaults(&settings, m_Keys);
        *lpFields = FieldsOf(settings);
        return nResult;
    }

    // GoogleTest builds a new fixture for each test, so a test may rename or resize its keys
    // without touching another's.
    cVector<cIniEntry> m_Keys = ProjectKeys();
};

// A literal's bytes, zero bytes inside it included.
template <size_t N> std::string Bin(const char (&bytes)[N])
{
    // N counts the zero that the compiler adds to a literal, hence N - 1. Passing the length keeps
    // the inner zero bytes, at which a plain conversion from const char* would stop.
    return std::string(bytes, N - 1);
}

std::string Repeat(const std::string& str, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += str;
    return out;
}

TEST_F(SystemIniTest, FilesAsStartUpReadsThem)
{
    using std::string;
    // "C:\" and 256 letters make 259 characters, the longest path the cases expect to be accepted.
    // One more letter and the default path stays, though the read still succeeds.
    const string kPath259 = "C:\\" + string(256, 'p');
    struct cCase
    {
        const char* pszName;
        string strBytes;
        // The read gives 1 when it ends at an "Exit" line, at a zero byte in or before a key, or
        // at the limit of 10000 lines. It gives 0 when the data runs out first or the file is
        // missing. After 9999 filler lines a setting still counts, after 10000 it is ignored.
        int nResult;
        std::function<void(cFields&)> change; // from the defaults; none: the defaults
    } cases[] = {
        {"DirectDrawWithoutAsking", "Direct3D=0\nExit\n", 1, [](cFields& f) { f.m_anNumbers[0] = 0; }},
        {"NoLineFeedAfterExit", "Direct3D=0\nExit", 0, nullptr},
        {"NoExit", "Direct3D=0\nBpp=32\n", 0, nullptr},
        {"ValueRunningToTheEnd", "Exi\nDirect3D=0", 0, nullptr},
        {"EmptyFile", "", 0, nullptr},
        {"CrLfLines", "Direct3D=0\r\nBpp=32\r\nExit\r\n", 1,
         [](cFields& f)
         {
             f.m_anNumbers[0] = 0;
             f.m_anNumbers[2] = 32;
         }},
        {"FreeStageOfOneCharacter", "FreeStage=a\nExit\n", 1, nullptr},
        {"FreeStagePath", "FreeStage=data\\stage\\s.vexa_779\nExit\n", 1,
         [](cFields& f) { f.m_strFreeStage = "data\\stage\\s.vexa_779"; }},
        {"FreeStageKeepsItsCarriageReturn", "FreeStage=ab\r\nExit\r\n", 1,
         [](cFields& f) { f.m_strFreeStage = "ab\r"; }},
        {"FreeStageOf259Characters", "FreeStage=" + kPath259 + "\nExit\n", 1,
         [&](cFields& f) { f.m_strFreeStage = kPath259; }},
        {"FreeStageOf260Characters", "FreeStage=" + kPath259 + "q\nExit\n", 1, nullptr},
        {"BlanksAroundTheEqualsSign", "English = 1\nExit\n", 1, [](cFields& f) { f.m_anNumbers[8] = 1; }},
        {"TabsBeforeTheValue", "English=\t\t1\nExit\n", 1, [](cFields& f) { f.m_anNumbers[8] = 1; }},
        {"RestOfTheLineIsALineOfItsOwn", "English=1 2\nExit\n", 1, [](cFields& f) { f.m_anNumbers[8] = 1; }},
        {"RestOfTheLineCanHoldAKey", "English=1 Bpp=8\nExit\n", 1,
         [](cFields& f)
         {
             // The value ends at the blank, and what follows is read as a new line: "1" goes to
             // English, then "Bpp=8" is a setting of its own.
             f.m_anNumbers[8] = 1;
             f.m_anNumbers[2] = 8;
         }},
        {"CommentAfterAValue", "ShowFps=0 // no frame rate\nExit\n", 1,
         [](cFields& f) { f.m_anNumbers[7] = 0; }},
        {"SlashEndsAValue", "Bpp=32/8\nExit\n", 1, [](cFields& f) { f.m_anNumbers[2] = 32; }},
        {"EmptyValueGivesZero", "Bpp=\nExit\n", 1, [](cFields& f) { f.m_anNumbers[2] = 0; }},
        {"ValueWithoutDigits", "Bpp=auto\nExit\n", 1, [](cFields& f) { f.m_anNumbers[2] = 0; }},
        {"LaterLineWins", "ShowFps=1\nShowFps=0\nExit\n", 1, [](cFields& f) { f.m_anNumbers[7] = 0; }},
        {"LowerCaseIsNoKey", "showfps=0\nExit\n", 1, nullptr},
        {"BlanksInsideAKey", "Window Mode\t= 2\nD3D_Font Cache=1\nExit\n", 1,
         [](cFields& f)
         {
             // Blanks and tabs inside a key are dropped before it is compared, so "Window Mode\t"
             // matches "WindowMode".
             f.m_anNumbers[1] = 2;
             f.m_anNumbers[4] = 1;
         }},
        {"NothingAfterExitIsRead", "Exit\nDirect3D=0\n", 1, nullptr},
        {"ExitWrittenWithBlanks", "Direct3D=0\n E x i t \n", 1, [](cFields& f) { f.m_anNumbers[0] = 0; }},
        {"ZeroByteWhereAKeyStarts", Bin("Direct3D=0\n\0Bpp=32\n"), 1,
         [](cFields& f) { f.m_anNumbers[0] = 0; }},
        {"ZeroByteInsideAKey", Bin("Direct3D=0\nBp\0p=32\n"), 1, [](cFields& f) { f.m_anNumbers[0] = 0; }},
        // A zero byte ends a value like a blank; the reading goes on and then needs its "Exit".
        {"ZeroByteAfterAValue", Bin("Direct3D=0\0Bpp=32\n"), 0, nullptr},
        {"ZeroByteAfterAValueThenExit", Bin("Direct3D=0\0Bpp=32\nExit\n"), 1,
         [](cFields& f)
         {
             f.m_anNumbers[0] = 0;
             f.m_anNumbers[2] = 32;
         }},
        {"LineLimitEndsWithSuccess", Repeat("x\n", 10000) + "Direct3D=0\n", 1, nullptr},
        {"LastLineWithinTheLimit", Repeat("x\n", 9999) + "Direct3D=0\n", 1,
         [](cFields& f) { f.m_anNumbers[0] = 0; }},
        {"OverlongKeyIsCut", string(5000, 'B') + "=8\nBpp" + string(3000, 'p') + "=8\nExit\n", 1, nullptr},
        {"OverlongValueIsCut", "Bpp=32" + string(5000, 'x') + "\nVSync=1\nExit\n", 1,
         [](cFields& f)
         {
             // The digits stand at the front of the 5002 characters, so the cut leaves 32. The
             // next line must still be found, which VSync=1 proves.
             f.m_anNumbers[2] = 32;
             f.m_anNumbers[3] = 1;
         }},
        {"OverlongFreeStageIsCutAndRefused", "FreeStage=" + string(5000, 'a') + "\nExit\n", 1, nullptr},
        {"MegabyteLineWithoutLineFeed", string(3 << 20, 'k'), 0, nullptr},
        {"BinaryWithoutZeroOrLineFeed",
         []
         {
             string s;
             // The bytes run from 1 to 255 and start again. At remainder 9 the sum would be 10, a
             // line feed, so a blank takes its place; zero cannot occur because of the + 1.
             for (int i = 0; i < 4096; ++i)
                 s += static_cast<char>(i % 255 == 9 ? 0x20 : (i % 255) + 1);
             return s;
         }(),
         0, nullptr},
        {"BinaryPicture", Bin("\x89PNG\r\n\x1a\n\0\0\0\rIHDR=\x01\x02"), 1, nullptr},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        WriteBytes("System.ini", c.strBytes);
        cFields expected = Defaults();
        if (c.change)
            c.change(expected);
        // StartUp fills this on success and on failure alike, so it may start uninitialised but
        // must not be compared before the call.
        cFields got;
        EXPECT_EQ(StartUp("System.ini", &got), c.nResult);
        EXPECT_EQ(got, expected);
    }
    // A missing file counts as a failed read and leads to the defaults, just like an empty one.
    cFields got;
    EXPECT_EQ(StartUp("NoSuch.ini", &got), 0);
    EXPECT_EQ(got, Defaults());
}

TEST_F(SystemIniTest, TheKeyTableDecidesNamesAndDefaults)
{
    cIniSettings settings;
    std::memset(&settings, 0x5A, sizeof settings);
    SetIniDefaults(&settings, m_Keys);
    EXPECT_EQ(FieldsOf(settings), Defaults()) << "English is 0 whatever the table holds";

    // The stage path is the entry's text default whatever its kind; the project's own key names are
    // the only ones the file may use.
    m_Keys[INIKEY_FREESTAGE].SetInt("Stage", 3);
    // Three values tell the sources apart: 8 is the renamed entry's default, 16 comes from the
    // file under the new name, and 32 would mean that the old name "Bpp" still worked.
    m_Keys[INIKEY_BPP].SetInt("Farbtiefe", 8);
    SetIniDefaults(&settings, m_Keys);
    EXPECT_STREQ(settings.m_szFreeStage, "start.vexa_779");
    EXPECT_EQ(settings.m_nBpp, 8);
    WriteBytes("System.ini", "Bpp=32\nFarbtiefe=16\nStage=ab\nExit\n");
    EXPECT_EQ(ReadSystemIni("System.ini", &settings, m_Keys), 1);
    EXPECT_EQ(settings.m_nBpp, 16);
    EXPECT_STREQ(settings.m_szFreeStage, "ab");

    // The first equal entry decides; entries past the ten feed nothing.
    m_Keys[INIKEY_VSYNC].SetInt("Farbtiefe", 0);
    // Positions 10 and 11 lie behind the known keys. Entry 10 repeats the name "Direct3D" with
    // another default, so a 0 in m_nDirect3D below would show that it had been used.
    m_Keys.resize(12);
    m_Keys[10].SetInt("Direct3D", 0);
    m_Keys[11].SetInt("Extra", 0);
    SetIniDefaults(&settings, m_Keys);
    WriteBytes("System.ini", "Farbtiefe=32\nExtra=5\nExit\n");
    EXPECT_EQ(ReadSystemIni("System.ini", &settings, m_Keys), 1);
    // Bpp and VSync now share the name "Farbtiefe". The 32 goes to Bpp, whose entry comes first,
    // and VSync keeps its default 0.
    EXPECT_EQ(settings.m_nBpp, 32);
    EXPECT_EQ(settings.m_nVSync, 0);
    EXPECT_EQ(settings.m_nDirect3D, 1);

    // The reset table of the system data, and a damaged one that lacks positions.
    cSystemData system;
    system.SetDefault();
    SetIniDefaults(&settings, system.m_vIni);
    EXPECT_EQ(FieldsOf(settings), (cFields{{2, 0, 0, 2, 0, 1, 0, 1, 0}, ""}));
    const cVector<cIniEntry> allKeys = ProjectKeys();
    // Only Direct3D, WindowMode and Bpp remain. The settings without an entry must become zero or
    // an empty path, not keep what the earlier calls left in the same struct.
    cVector<cIniEntry> shortKeys(allKeys.begin(), allKeys.begin() + 3);
    SetIniDefaults(&settings, shortKeys);
    EXPECT_EQ(FieldsOf(settings), (cFields{{1, 1, 16, 0, 0, 0, 0, 0, 0}, ""}));
    // VSync and FreeStage have no entry in the short table, so their lines are passed over without
    // failing the read, and Bpp=8 after them is still taken.
    WriteBytes("System.ini", "VSync=1\nFreeStage=ab\nBpp=8\nExit\n");
    EXPECT_EQ(ReadSystemIni("System.ini", &settings, shortKeys), 1);
    EXPECT_EQ(FieldsOf(settings), (cFields{{1, 1, 8, 0, 0, 0, 0, 0, 0}, ""}));
}

} // namespace
