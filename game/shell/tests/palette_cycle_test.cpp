// The palette of the colour choice on an 8-bit screen, colour cycling under both implementations and
// the pulse they share.
#include "game/shell/palette_cycle.h"

#include "game/draw/tests/support/draw_fixture.h"
#include "project/system_data.h"
#include "testsupport/dialog_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace drawtest;

namespace
{

// The tests give every palette index a different colour, so a colour found later in g_WorkPal,
// g_PalBuf or the display palette tells which entry it came from. LoadHbtPalette fills those
// palettes and g_BlendTable from files on an 8-bit screen, and CyclePalette then either rotates
// g_WorkPal under DirectDraw or pulses g_CycleTints under Direct3D, with PingPong tested
// separately as the pulse's stepping rule. A draw environment has to be started before either is
// called. The cycle keeps state between calls, so the fixture resets it around each of its tests.
// Entries are compared by colour alone, without their flags.
bool SameEntry(const PALETTEENTRY& a, const PALETTEENTRY& b)
{
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// Every entry of the palette bitmap a colour of its own.
RGBQUAD ColorOf(int i)
{
    // RGBQUAD lists blue first, so blue is the index itself: entry 16 has blue 16, green 239 and
    // red 112.
    return RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>((i * 7) & 0xFF), 0};
}

PALETTEENTRY EntryOf(int i)
{
    const RGBQUAD q = ColorOf(i);
    // PALETTEENTRY starts with red where RGBQUAD starts with blue, so the channels are copied by
    // name and not by position.
    return PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
}

// The seed is the colour number and also the first byte, so the tables of two colours differ and a
// match proves that the right file was read.
std::string BlendBytes(int nSeed)
{
    std::string s(kBlendTableBytes, '\0');
    for (int i = 0; i < kBlendTableBytes; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((i * 31 + nSeed) & 0xFF);
    return s;
}

class PaletteFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_nSavedSwitch = g_SystemData.m_nColorAnime;
        m_nSavedSpeed = g_SystemData.m_nInvincibleEffectSpeed;
        // Tests that count calls up to the sixth need the count to start afresh, whatever ran
        // before.
        ResetPaletteCycle();
    }
    void TearDown() override
    {
        g_SystemData.m_nColorAnime = m_nSavedSwitch;
        g_SystemData.m_nInvincibleEffectSpeed = m_nSavedSpeed;
        ResetPaletteCycle();
    }
    static void WriteProjectFiles(const std::vector<int>& colors)
    {
        std::filesystem::create_directories("bmp/plt");
        std::filesystem::create_directories("bmp/hbt");
        std::vector<RGBQUAD> table(256);
        for (int i = 0; i < 256; ++i)
            table[static_cast<size_t>(i)] = ColorOf(i);
        // Only the colour table matters here; all 16 pixels simply use index 1.
        drawtest::WriteFile("bmp/plt/Palette.bmp", BmpBytes(4, 4, 8, std::vector<DWORD>(16, 1), table));
        for (int c : colors)
        {
            char szName[64];
            // Two digits with a leading zero: colour 5 is written as hbt05.dat.
            std::snprintf(szName, sizeof szName, "bmp/hbt/hbt%02d.dat", c);
            drawtest::WriteFile(szName, BlendBytes(c));
        }
    }
    // Without a display palette the result is 256 zeroed entries, which fail the comparison
    // instead of crashing it.
    static std::vector<PALETTEENTRY> DisplayPalette()
    {
        std::vector<PALETTEENTRY> entries(256);
        if (lpDDPalette)
            lpDDPalette->GetEntries(0, 0, 256, entries.data());
        return entries;
    }

    int m_nSavedSwitch = 0;
    int m_nSavedSpeed = 0;
};

TEST_F(PaletteFiles, TheColourArrangesTheTwelveGroupsOfAnEightBitPalette)
{
    cDrawEnvironment env;
    WriteProjectFiles({0, 5, 11, 12, 23, 40});
    ASSERT_EQ(env.Start(cMode{"DD8Full", false, 8, 0}), 1);
    // Entries 16 to 207 are twelve groups of 16. Colours 0 to 11 rotate all the groups: with 5,
    // entry 16 shows 16 + 80 = 96 and entry 207 wraps round to 95. Colours 12 to 23 repeat one
    // group twelve times: 23 shows 192 to 207 everywhere.
    struct
    {
        int nColor;
        // The old entry that entry i (16 to 207) shows.
        int (*pfnSource)(int);
    } cases[] = {
        {0, [](int i) { return i; }},
        {5, [](int i) { return 16 + (i - 16 + 80) % 192; }},
        {11, [](int i) { return 16 + (i - 16 + 176) % 192; }},
        {12, [](int i) { return 16 + (i - 16) % 16; }},
        {23, [](int i) { return 192 + (i - 16) % 16; }},
        {40, [](int i) { return i; }}, // outside the choices: as loaded
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(LoadHbtPalette(c.nColor), 1) << c.nColor;
        EXPECT_EQ(std::memcmp(g_BlendTable, BlendBytes(c.nColor).data(), kBlendTableBytes), 0) << c.nColor;
        const std::vector<PALETTEENTRY> shown = DisplayPalette();
        for (int i = 0; i < 256; ++i)
        {
            // Entries below 16 and from 208 up keep their own colours whatever the choice.
            // Expected sources are counted from the bitmap's order, so a load must not build on
            // the arrangement left by the previous case.
            const int nSource = i >= 16 && i < 208 ? c.pfnSource(i) : i;
            ASSERT_TRUE(SameEntry(g_WorkPal[i], EntryOf(nSource))) << c.nColor << " entry " << i;
            ASSERT_TRUE(SameEntry(g_PalBuf[i], EntryOf(nSource))) << c.nColor << " entry " << i;
            if (i < 255)
            {
                ASSERT_TRUE(SameEntry(shown[static_cast<size_t>(i)], g_WorkPal[i]))
                    << c.nColor << " shown " << i;
            }
        }
    }
}

TEST_F(PaletteFiles, AMissingFileFailsAndAnyOtherScreenNeedsNone)
{
    {
        cDrawEnvironment env;
        // Only colour 3 gets a blend file, so asking for 7 fails on that file while the palette
        // bitmap is still there.
        WriteProjectFiles({3});
        ASSERT_EQ(env.Start(cMode{"DD8Full", false, 8, 0}), 1);
        cErrorBoxAnswer boxes;
        EXPECT_EQ(LoadHbtPalette(7), 0);
        PumpMessages();
        ASSERT_EQ(boxes.m_vTexts.size(), 1u);
        EXPECT_NE(boxes.m_vTexts[0].find("bmp\\hbt\\hbt07.dat の読み込みに失敗！"), std::string::npos)
            << boxes.m_vTexts[0];

        // Colour 3 does have its blend file, so this failure can only come from the removed
        // bitmap. It is logged, and the box count stays at one.
        std::filesystem::remove("bmp/plt/Palette.bmp");
        EXPECT_EQ(LoadHbtPalette(3), 0);
        EXPECT_TRUE(Contains(cLogCapture::ErrorLogLines(), "DDLoadPaletteFromFile失敗"));
        EXPECT_EQ(boxes.m_vTexts.size(), 1u) << "a missing palette has no box";
    }
    for (const char* pszMode : {"DD16Full", "DD32Window", "D3D32Full"})
    {
        cDrawEnvironment env;
        const cMode* pMode = nullptr;
        for (const cMode& m : kModes)
            if (std::string(m.m_pszName) == pszMode)
                pMode = &m;
        // Stops the test if the name is no longer in kModes, before the pointer is used.
        ASSERT_NE(pMode, nullptr);
        ASSERT_EQ(env.Start(*pMode), 1) << pszMode;
        EXPECT_EQ(LoadHbtPalette(7), 1) << pszMode << ": nothing to read";
    }
}

TEST_F(PaletteFiles, DirectDrawCyclesEveryGroupOfFourOnEverySixthCallAtEightBitsWithTheSwitchOn)
{
    cDrawEnvironment env;
    WriteProjectFiles({0});
    ASSERT_EQ(env.Start(cMode{"DD8Full", false, 8, 0}), 1);
    ASSERT_EQ(LoadHbtPalette(0), 1);
    g_SystemData.m_nColorAnime = 0;
    // Twelve calls are two full rounds of six, so the count below starts on a boundary whether or
    // not calls made while switched off are counted.
    for (int i = 0; i < 12; ++i)
        CyclePalette();
    EXPECT_TRUE(SameEntry(g_WorkPal[208], EntryOf(208))) << "switched off";

    g_SystemData.m_nColorAnime = 1;
    for (int i = 0; i < 5; ++i)
        CyclePalette();
    EXPECT_TRUE(SameEntry(g_WorkPal[208], EntryOf(208))) << "not yet the sixth call";
    CyclePalette();
    const std::vector<PALETTEENTRY> shown = DisplayPalette();
    for (int i = 0; i < 256; ++i)
    {
        int nSource = i;
        // Each entry takes the colour of its right neighbour within its group of four, and the
        // last takes the first: 208 shows 209, and 211 shows 208.
        if (i >= 208 && i < 240)
            nSource = 208 + (i - 208) / 4 * 4 + ((i - 208) % 4 + 1) % 4;
        EXPECT_TRUE(SameEntry(g_WorkPal[i], EntryOf(nSource))) << i;
        if (i >= 208 && i < 240)
        {
            EXPECT_TRUE(SameEntry(shown[static_cast<size_t>(i)], g_WorkPal[i])) << "shown " << i;
        }
    }
    // Four rotations bring every group back.
    for (int i = 0; i < 18; ++i)
        CyclePalette();
    // The 18 calls add three rotations to the one above, so entry 208 has gone through 209, 210
    // and 211 and is back at its own colour.
    for (int i = 208; i < 240; ++i)
        EXPECT_TRUE(SameEntry(g_WorkPal[i], EntryOf(i))) << i;
}

TEST_F(PaletteFiles, DirectDrawAtSixteenBitsDoesNotCycle)
{
    cDrawEnvironment env;
    ASSERT_EQ(env.Start(cMode{"DD16Full", false, 16, 0}), 1);
    g_SystemData.m_nColorAnime = 1;
    // No palette is loaded in this test, so known colours are put in by hand; otherwise a rotation
    // could go unnoticed.
    for (int i = 0; i < 256; ++i)
        g_WorkPal[i] = EntryOf(i);
    for (int i = 0; i < 12; ++i)
        CyclePalette();
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(SameEntry(g_WorkPal[i], EntryOf(i))) << i;
    // A tint that has been written carries 0xFF in its top byte even at value 0, so a plain 0
    // means untouched.
    EXPECT_EQ(g_CycleTints[1].m_dwColor, 0u) << "no tints under DirectDraw";
}

TEST_F(PaletteFiles, Direct3DPulsesTheNineTintsFromZeroRising)
{
    cDrawEnvironment env;
    ASSERT_EQ(env.Start(cMode{"D3D32Full", true, 32, 0}), 1);
    g_SystemData.m_nColorAnime = 0; // the switch is DirectDraw's only
    // The speed is the step of the pulse: the value goes 0, 16, 32 on successive calls.
    g_SystemData.m_nInvincibleEffectSpeed = 16;
    CyclePalette();
    for (int n = 1; n <= kCycleTintCount; ++n)
        EXPECT_EQ(g_CycleTints[n].m_dwColor, 0xFF000000u) << n << ": the value before the first step is 0";
    CyclePalette();
    // The value is now 16, or 0x10. The seventh and eighth tints carry a quarter of it in one
    // channel, 0x04. The first two share a colour and differ only in adding or subtracting it.
    // Tints are numbered from 1, hence n - 1 below.
    const struct
    {
        D3DCOLOR dwColor;
        int nOp;
    } second[] = {{0xFF101010, D3DTOP_ADD}, {0xFF101010, D3DTOP_SUBTRACT}, {0xFF100000, D3DTOP_ADD},
                  {0xFF001000, D3DTOP_ADD}, {0xFF000010, D3DTOP_ADD},      {0xFF101000, D3DTOP_ADD},
                  {0xFF100004, D3DTOP_ADD}, {0xFF040010, D3DTOP_ADD},      {0xFF100000, D3DTOP_ADD}};
    for (int n = 1; n <= kCycleTintCount; ++n)
    {
        EXPECT_EQ(g_CycleTints[n].m_dwColor, second[n - 1].dwColor) << n;
        EXPECT_EQ(g_CycleTints[n].m_nColorOp, second[n - 1].nOp) << n;
    }

    // Up to 240, back down to 16 (31 steps in all), then the ninth tint's hue moves on to green.
    std::vector<int> values;
    for (int i = 2; i < 34; ++i)
    {
        CyclePalette();
        // The first tint has the same value in all its colour channels, so its low byte is the
        // pulse value itself.
        values.push_back(static_cast<int>(g_CycleTints[1].m_dwColor & 0xFF));
    }
    // 240 and 16 appear twice because the call that turns the direction does not move the value:
    // 240 + 16 would pass 255, and 16 - 16 would reach 0.
    const std::vector<int> expected = {32,  48,  64,  80,  96,  112, 128, 144, 160, 176, 192,
                                       208, 224, 240, 240, 224, 208, 192, 176, 160, 144, 128,
                                       112, 96,  80,  64,  48,  32,  16,  16,  32,  48};
    EXPECT_EQ(values, expected);
    // The last value, 48, is 0x30 and now sits in the green channel, where the second call had
    // 0x10 in red.
    EXPECT_EQ(g_CycleTints[9].m_dwColor, 0xFF003000u) << "green after the first fall";
}

// A step that would reach or pass a bound is not taken; only the direction changes. So 238 rises
// to 254, but 239 stays, as 239 + 16 is 255. The result is 1 only when a fall turns into a rise,
// and a step of zero or less changes nothing.
TEST(PingPong, TheValueTurnsAtItsBoundsAndReportsACompletedFall)
{
    struct
    {
        int nValue, nDirection, nStep, nLow, nHigh;
        int nValueAfter, nDirectionAfter, nResult;
    } cases[] = {
        {0, PINGPONG_RISING, 16, 0, 255, 16, PINGPONG_RISING, 0},
        {240, PINGPONG_RISING, 16, 0, 255, 240, PINGPONG_FALLING, 0},
        {239, PINGPONG_RISING, 16, 0, 255, 239, PINGPONG_FALLING, 0}, // 255 is reached: back
        {238, PINGPONG_RISING, 16, 0, 255, 254, PINGPONG_RISING, 0},
        {32, PINGPONG_FALLING, 16, 0, 255, 16, PINGPONG_FALLING, 0},
        {16, PINGPONG_FALLING, 16, 0, 255, 16, PINGPONG_RISING, 1},
        {5, PINGPONG_FALLING, 16, 0, 255, 5, PINGPONG_RISING, 1},
        {100, PINGPONG_RISING, 0, 0, 255, 100, PINGPONG_RISING, 0},
        {100, PINGPONG_RISING, -16, 0, 255, 100, PINGPONG_RISING, 0}, // a negative step stands still
        {0, PINGPONG_RISING, 1000, 0, 255, 0, PINGPONG_FALLING, 0},
    };
    for (const auto& c : cases)
    {
        // PingPong writes through both pointers, so it works on copies and the case keeps its
        // starting values for the messages.
        int nValue = c.nValue, nDirection = c.nDirection;
        EXPECT_EQ(PingPong(&nValue, &nDirection, c.nStep, c.nLow, c.nHigh), c.nResult)
            << c.nValue << " " << c.nStep;
        EXPECT_EQ(nValue, c.nValueAfter) << c.nValue << " " << c.nStep;
        EXPECT_EQ(nDirection, c.nDirectionAfter) << c.nValue << " " << c.nStep;
    }
}

} // namespace
