// Resources from the test program's own compiled .res (data/test.rc) and from a program file read as
// data: strings in code page 932, raw resources, bitmaps, icons, and damaged input refused whole.
#include "../resource_image.h"
#include "../resource_set.h"
#include "data/test_res.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

HINSTANCE Self()
{
    return GetModuleHandleA(nullptr);
}

TEST(Resources, LoadStringConvertsJapaneseToCp932)
{
    char buf[64];
    EXPECT_EQ(LoadStringA(Self(), IDS_GREETING, buf, sizeof buf), int(std::strlen("こんにちは、世界")));
    EXPECT_STREQ(buf, "こんにちは、世界");
    // "表" ends in the byte 0x5C; the half-width katakana are single bytes; "\\" in the script is one
    // backslash.
    ASSERT_GT(LoadStringA(nullptr, IDS_LONG, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "表示ﾃｽﾄ\\終");
    EXPECT_EQ(static_cast<unsigned char>(buf[1]), 0x5C);
}

TEST(Resources, LoadStringTruncatesOnCharacterBoundaries)
{
    // "こんにちは" is 10 bytes; a 6-byte buffer holds two characters and the terminator, a 7-byte one
    // three.
    struct
    {
        int cch;
        const char* expect;
    } cases[] = {{1, ""}, {2, ""}, {3, "こ"}, {6, "こん"}, {7, "こんに"}};
    for (const auto& c : cases)
    {
        char buf[32];
        std::memset(buf, 'x', sizeof buf);
        const int n = LoadStringA(Self(), IDS_GREETING, buf, c.cch);
        EXPECT_STREQ(buf, c.expect) << c.cch;
        EXPECT_EQ(n, int(std::strlen(c.expect))) << c.cch;
    }
}

TEST(Resources, LoadStringOfMissingStringsGivesEmpty)
{
    char buf[16] = "junk";
    EXPECT_EQ(LoadStringA(Self(), 2, buf, sizeof buf), 0); // in block 1, but never defined
    EXPECT_STREQ(buf, "");
    std::strcpy(buf, "junk");
    EXPECT_EQ(LoadStringA(Self(), 5000, buf, sizeof buf), 0); // no such block
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(LoadStringA(Self(), IDS_GREETING, nullptr, 10), 0);
}

TEST(Resources, FindResourceByNumberAndByHashName)
{
    HRSRC a = FindResourceA(Self(), MAKEINTRESOURCEA(IDB_GREEN), RT_BITMAP);
    HRSRC b = FindResourceA(nullptr, "#110", "#2");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // A packed DIB: header, then 4 rows of 8 pixels of 24 bits.
    EXPECT_EQ(SizeofResource(Self(), a), 40u + 4 * 24);
    const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(Self(), a)));
    ASSERT_NE(p, nullptr);
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, p, sizeof bih);
    EXPECT_EQ(bih.biWidth, 8);
    EXPECT_EQ(bih.biHeight, 4);

    SetLastError(0);
    EXPECT_EQ(FindResourceA(Self(), MAKEINTRESOURCEA(999), RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceA(Self(), MAKEINTRESOURCEA(1), RT_VERSION), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(FindResourceA(Self(), "#", RT_BITMAP), nullptr);
    // A resource handle from elsewhere is refused rather than read.
    int bogus = 0;
    EXPECT_EQ(LoadResource(Self(), reinterpret_cast<HRSRC>(&bogus)), nullptr);
    EXPECT_EQ(SizeofResource(Self(), reinterpret_cast<HRSRC>(&bogus)), 0u);
}

TEST(Resources, BitmapsFromResources)
{
    HBITMAP dev = LoadBitmapA(Self(), MAKEINTRESOURCEA(IDB_GREEN));
    ASSERT_NE(dev, nullptr);
    BITMAP bm;
    ASSERT_TRUE(GetObjectA(dev, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmHeight, 4);
    DeleteObject(dev);

    HBITMAP big = static_cast<HBITMAP>(
        LoadImageA(Self(), MAKEINTRESOURCEA(IDB_GREEN), IMAGE_BITMAP, 16, 8, LR_CREATEDIBSECTION));
    ASSERT_NE(big, nullptr);
    ASSERT_TRUE(GetObjectA(big, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmHeight, 8);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, big);
    EXPECT_EQ(GetPixel(dc, 15, 7), RGB(0, 255, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(big);
    EXPECT_EQ(LoadBitmapA(Self(), MAKEINTRESOURCEA(IDI_APP)), nullptr);
}

TEST(Resources, IconsFromResourcesWithTheirMask)
{
    HICON icon = LoadIconA(Self(), MAKEINTRESOURCEA(IDI_APP));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(Self(), MAKEINTRESOURCEA(IDI_APP)), icon); // shared
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(plat::GetIconPixels(icon, w, h, px));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    // The mask clears the left eight columns; the rest is red and opaque.
    EXPECT_EQ(px[0] >> 24, 0u);
    EXPECT_EQ(px[5 * 16 + 12], 0xFFFF0000u);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_APP)), nullptr); // null asks for system icons

    HICON own = static_cast<HICON>(LoadImageA(Self(), MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, icon);
    EXPECT_TRUE(DestroyIcon(own));
    EXPECT_FALSE(DestroyIcon(own));
}

// A little-endian .res image built in code, for the damage cases.
std::vector<BYTE> MakeRes(const std::vector<BYTE>& data)
{
    std::vector<BYTE> out;
    auto dword = [&](DWORD v)
    { out.insert(out.end(), reinterpret_cast<BYTE*>(&v), reinterpret_cast<BYTE*>(&v) + 4); };
    auto word = [&](WORD v)
    { out.insert(out.end(), reinterpret_cast<BYTE*>(&v), reinterpret_cast<BYTE*>(&v) + 2); };
    auto entry = [&](WORD type, WORD name, const std::vector<BYTE>& d)
    {
        dword(static_cast<DWORD>(d.size()));
        dword(32);
        word(0xFFFF);
        word(type);
        word(0xFFFF);
        word(name);
        dword(0);
        word(0x1030);
        word(0x0411);
        dword(0);
        dword(0);
        out.insert(out.end(), d.begin(), d.end());
        while (out.size() % 4)
            out.push_back(0);
    };
    entry(0, 0, {});
    entry(10, 7, data);
    return out;
}

TEST(Resources, DamagedResFilesAreRefusedWhole)
{
    plat::cResourceSet set;
    std::vector<BYTE> good = MakeRes({1, 2, 3, 4, 5});
    ASSERT_TRUE(set.Parse(good.data(), good.size()));
    ASSERT_EQ(set.Entries().size(), 1u);
    EXPECT_EQ(set.Entries()[0].m_cbData, 5u);

    // Every cut inside the second entry's header or data is refused (the padding after the data may
    // be missing at the very end of a file).
    for (size_t n = 33; n < good.size() - 3; ++n)
    {
        std::vector<BYTE> cut(good.begin(), good.begin() + n);
        EXPECT_FALSE(set.Parse(cut.data(), cut.size())) << n;
    }
    struct
    {
        size_t at;
        DWORD value;
    } damage[] = {
        {32, 0x7FFFFFF0}, // data size past the end
        {36, 8},          // header too short for its fields
        {36, 0x10000},    // header past the end
        {0, 4},           // the marker entry claims data
    };
    for (const auto& d : damage)
    {
        std::vector<BYTE> bad = good;
        std::memcpy(bad.data() + d.at, &d.value, 4);
        EXPECT_FALSE(set.Parse(bad.data(), bad.size())) << d.at;
    }
    // A name string that never ends.
    std::vector<BYTE> open = good;
    for (size_t i = 40; i < 56; ++i)
        open[i] = 'A';
    EXPECT_FALSE(set.Parse(open.data(), open.size()));
    EXPECT_FALSE(set.Parse(nullptr, 0));
}

std::string ProgramPath()
{
    char path[MAX_PATH];
    EXPECT_GT(GetModuleFileNameA(nullptr, path, sizeof path), 0u);
    return path;
}

std::vector<char> ReadFile(const std::string& linuxPath)
{
    std::ifstream f(linuxPath, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(Resources, ProgramFileReadAsDataGivesItsStrings)
{
    HMODULE h = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h, Self());
    char buf[16];
    EXPECT_EQ(LoadStringA(reinterpret_cast<HINSTANCE>(h), IDS_GAME, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "GAME");
    EXPECT_EQ(GetProcAddress(h, "main"), nullptr);
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(LoadStringA(reinterpret_cast<HINSTANCE>(h), IDS_GAME, buf, sizeof buf), 0);
}

class cDamagedProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = MakeTempFolder();
        ASSERT_FALSE(m_Dir.empty());
        char linux[512];
        std::snprintf(linux, sizeof linux, "/proc/self/exe");
        m_Bytes = ReadFile(linux);
        ASSERT_GT(m_Bytes.size(), 64u);
    }
    void TearDown() override { RemoveFolder(m_Dir); }
    // Writes the bytes as a file and loads it as data; the Windows form of the path is "C:" + it.
    HMODULE Load(const std::vector<char>& bytes)
    {
        std::ofstream(m_Dir + "/copy", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        std::string win = "C:" + m_Dir + "/copy";
        for (char& c : win)
            if (c == '/')
                c = '\\';
        return LoadLibraryExA(win.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    std::string m_Dir;
    std::vector<char> m_Bytes;
};

TEST_F(cDamagedProgram, CopyLoadsAndDamagedCopiesAreRefused)
{
    HMODULE h = Load(m_Bytes);
    ASSERT_NE(h, nullptr);
    FreeLibrary(h);

    // Cut short: before the section headers, or inside them.
    for (size_t n : {size_t(0), size_t(16), size_t(63), m_Bytes.size() / 2, m_Bytes.size() - 1})
    {
        SetLastError(0);
        EXPECT_EQ(Load(std::vector<char>(m_Bytes.begin(), m_Bytes.begin() + std::ptrdiff_t(n))), nullptr)
            << n;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT)) << n;
    }
    // Section header table moved past the end of the file (e_shoff at 0x28).
    std::vector<char> bad = m_Bytes;
    const uint64_t far = uint64_t(1) << 40;
    std::memcpy(bad.data() + 0x28, &far, 8);
    EXPECT_EQ(Load(bad), nullptr);
    // Not a program at all.
    EXPECT_EQ(Load(std::vector<char>(100, 'x')), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
    EXPECT_EQ(LoadLibraryExA("C:\\no\\such\\file", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
}

} // namespace

TEST(Resources, FindResourceExMatchesTheLanguage)
{
    // The test program's scripts declare Japanese, the user's language.
    EXPECT_EQ(GetUserDefaultLangID(), MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
    HRSRC hFirst = FindResourceA(Self(), MAKEINTRESOURCEA(IDB_GREEN), RT_BITMAP);
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(FindResourceExA(Self(), RT_BITMAP, MAKEINTRESOURCEA(IDB_GREEN), GetUserDefaultLangID()),
              hFirst);
    EXPECT_EQ(FindResourceExA(Self(), RT_BITMAP, MAKEINTRESOURCEA(IDB_GREEN),
                              MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)),
              hFirst);
    SetLastError(0);
    EXPECT_EQ(
        FindResourceExA(Self(), RT_BITMAP, MAKEINTRESOURCEA(IDB_GREEN), MAKELANGID(0x09, SUBLANG_DEFAULT)),
        nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_LANG_NOT_FOUND));
    EXPECT_EQ(FindResourceExA(Self(), RT_BITMAP, MAKEINTRESOURCEA(999), GetUserDefaultLangID()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}
