// Character drawing on both back ends: the character-effect routines call their
// copy operations with the effect's parameters, unscaled from the sheet and
// scaled through the work surface; the per-pixel kinds give what their
// operation gives; the blinking kinds, the death display, a transparent
// character that still steps, and the gauges over two seconds.
#include "game/play/chara_effect_draw.h"

#include "game/draw/effects.h"
#include "game/draw/pixel_effects.h"
#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/files/graphic_table.h"
#include "game/play/player_chara.h"
#include "game/play/stage_chara.h"
#include "game/shell/palette_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace drawtest;

// The fields are the suite name, Direct3D or DirectDraw, the colour depth and the window mode.
// Each back end and each of the depths 8, 16 and 32 occurs at least once, because several
// expectations below branch on them.
const cMode kDrawModes[] = {
    {"D3D32Window", true, 32, 1},
    {"DD16Window", false, 16, 1},
    {"DD8Full", false, 8, 0},
};

// One inner vector for each recorded copy, eight numbers long, so that a whole copy compares with
// one EXPECT_EQ and prints its numbers when it differs.
typedef std::vector<std::vector<int>> tCopies;

// The character's cell is at (64, 32) of a 256 x 224 sheet; it stands at (100,
// 60) on screen.
constexpr int kCellX = 64;
constexpr int kCellY = 32;
constexpr int kLeft = 100;
constexpr int kTop = 60;

class CharaDrawTest : public ::testing::TestWithParam<cMode>
{
protected:
    void SetUp() override
    {
        // The same colours as the 8-bit sheet's own table further down: PALETTEENTRY runs red,
        // green, blue while RGBQUAD runs blue, green, red, so entry 10 is red 10, green 245, blue
        // 5 in both.
        for (int i = 0; i < 256; ++i)
            g_PalBuf[i] =
                PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
        PlatformTest_SetDesktopRefreshRate(60);
        // DirectDraw in a window draws at the desktop's depth, so the simulated desktop has to be
        // switched before DDInit opens the display.
        if (!GetParam().m_bDirect3D && GetParam().m_nWindowMode == 1)
            PlatformTest_SetDesktopDepth(GetParam().m_nBpp);
        ASSERT_TRUE(DDInit(GetParam().m_bDirect3D ? 1 : 0, m_Env.Window(), 640, 480, GetParam().m_nBpp, 1,
                           GetParam().m_nWindowMode, 1, 60, 1, g_Surfaces, g_GraphicTable,
                           GRAPHIC_SLOT_COUNT));
        // Entries run from 16 to 215, so a blend does not yield 0, the transparent colour, and a
        // drawn dot stays distinguishable from a skipped one.
        for (int i = 0; i < kBlendTableBytes; ++i)
            g_BlendTable[i] = static_cast<BYTE>(16 + i % 200);
        // Every pixel of the sheet is a colour of its own place, none the
        // transparent colour 0.
        const int nBits = GetParam().m_nBpp == 8 ? 8 : 24;
        std::vector<DWORD> pixels(256 * 224);
        // At 8 bits the index lies between 16 and 205 and four neighbouring columns share it: the
        // cell's corner (64, 32) gets 16 + (16 + 32) = 64. At 24 bits the same corner is
        // 0x00808020. From x = 192 on the red sum carries out of its byte, but the green 0x80
        // still keeps the pixel from being 0.
        for (int y = 0; y < 224; ++y)
            for (int x = 0; x < 256; ++x)
                pixels[y * 256 + x] = nBits == 8 ? 16 + (x / 4 + y) % 190 : 0x00408000u + (x << 16) + y;
        std::vector<RGBQUAD> colours(256);
        for (int i = 0; i < 256; ++i)
            colours[i] =
                RGBQUAD{static_cast<BYTE>(i / 2), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
        WriteFile("sheet.bmp", BmpBytes(256, 224, nBits, pixels, colours));
        // The same picture goes into two slots, so the pixels cannot tell which one a routine
        // read; the copy test therefore compares the recorded source pointers as well.
        ASSERT_EQ(
            DDCreateSurfaceFromFile(&g_Surfaces[SLOT_CHARA_FIRST], "sheet.bmp", 1, GetParam().m_nBpp, 0), 0);
        ASSERT_EQ(
            DDCreateSurfaceFromFile(&g_Surfaces[SLOT_CHARA_STRETCH], "sheet.bmp", 1, GetParam().m_nBpp, 1),
            0);
        ASSERT_TRUE(DDCreateSurface(&g_Surfaces[SLOT_CHARA_WORK], 1024, 1024, 1, 0, DTMEMORYTYPE_VIDEO_RT));
        ASSERT_TRUE(
            DDCreateSurface(&g_Surfaces[SLOT_CHARA_WORK_PIXELS], 1024, 1024, 1, 1, DTMEMORYTYPE_SYSTEM));
        ASSERT_TRUE(DDCreateSurface(&m_Dst, 320, 240, 0, 0, DTMEMORYTYPE_VIDEO_RT));
        ASSERT_TRUE(DDCreateSurface(&m_Ref, 320, 240, 0, 0, DTMEMORYTYPE_VIDEO_RT));
        // Target and reference start out in the same colour, so any difference between them comes
        // from drawing. The character begins at (100, 60), which leaves pixel (0, 0) as the
        // background sample for the tests.
        DDFillSurface(&m_Dst, 5);
        DDFillSurface(&m_Ref, 5);
        m_Sel.m_lpSurface = m_Sel.m_lpOtherSurface = &g_Surfaces[SLOT_CHARA_FIRST];
        m_Sel.m_lpStretchPair[0] = m_Sel.m_lpStretchPair[1] = &g_Surfaces[SLOT_CHARA_STRETCH];
        m_Sel.m_nSrcX = kCellX;
        m_Sel.m_nSrcY = kCellY;
        SetScale(1);
        // Recording starts last and writes into a member of the fixture, so it has to be switched
        // off again before the fixture goes away.
        DDRecordEffectCopies(&m_Copies);
    }
    // GoogleTest runs this even when an ASSERT ended SetUp early, so it also has to cope with
    // surfaces that were not created. The slots are global and are zeroed so that the next test
    // starts with empty ones.
    void TearDown() override
    {
        DDRecordEffectCopies(nullptr);
        DDReleaseSurface(&m_Dst);
        DDReleaseSurface(&m_Ref);
        for (DDSURFACEDATA& sd : g_Surfaces)
            DDReleaseSurface(&sd);
        for (DDSURFACEDATA& sd : g_Surfaces)
            sd = DDSURFACEDATA{};
    }

    bool D3D() const { return GetParam().m_bDirect3D; }

    // Scales the size on screen only; the base size stays at the 32 dots of the cell. The screen
    // rectangle includes its right and bottom edges: at scale 2 it is 100, 60, 163, 123.
    void SetScale(int s)
    {
        m_Chara.m_Entry.m_cGiant = static_cast<signed char>(s);
        m_Chara.m_nBaseGraphW = m_Chara.m_nBaseGraphH = 32;
        m_Chara.m_nGraphW = m_Chara.m_nGraphH = 32 * s;
        m_Chara.m_rcScreen = RECT{kLeft, kTop, kLeft + 32 * s - 1, kTop + 32 * s - 1};
    }
    // A running effect of the kind at value v; the record's parameters p1..p5.
    void SetEffect(int nKind, std::vector<int> params, double v)
    {
        // Parameters left out become 0. The run's end is fixed at 1000 whatever the parameters
        // say, so a single step finishes an effect only when a test starts it close to that. The
        // effect points at the one record of the fixture, so a later call also changes what
        // earlier copies of the effect refer to.
        m_Rec.m_nKind = nKind;
        for (int i = 0; i < 5; ++i)
            m_Rec.m_nParam[i] = i < static_cast<int>(params.size()) ? params[i] : 0;
        cCharaEffectRun& e = m_Chara.m_Effect;
        e = cCharaEffectRun{};
        e.m_sNo = 1;
        e.m_pRec = &m_Rec;
        e.m_nStart = 0;
        e.m_nEnd = 1000;
        e.m_dValue = v;
        e.m_dSpeed = 1.0;
    }
    // Returns 1 once the effect has finished and 0 while it is running. Holding the step and
    // hiding the picture are separate switches, so either can be tested without the other.
    int Run(int bNoStep = 0, int bDraw = 1)
    {
        return DrawCharaEffect(m_Chara, &m_Dst, m_Sel, bNoStep, bDraw);
    }

    // The copies as (dx, dy, dw, dh, sx, sy, sw, sh); the sources apart.
    tCopies Copies()
    {
        // Reading empties the record, so a second call returns nothing, and a call whose result is
        // dropped serves to discard older copies. m_Sources is refilled in the same order, so
        // index i there belongs to copy i here.
        tCopies v;
        m_Sources.clear();
        for (const DDEFFECTCOPY& c : m_Copies)
        {
            v.push_back({c.m_dx, c.m_dy, c.m_dw, c.m_dh, c.m_sx, c.m_sy, c.m_sw, c.m_sh});
            m_Sources.push_back(c.m_lpSrc);
        }
        m_Copies.clear();
        return v;
    }
    static std::vector<DWORD> Pixels(DDSURFACEDATA* lpSD) { return ReadPixels(lpSD); }
    DDSURFACEDATA* Sheet() { return &g_Surfaces[SLOT_CHARA_FIRST]; }
    DDSURFACEDATA* Work() { return &g_Surfaces[SLOT_CHARA_WORK]; }

    cDrawEnvironment m_Env;
    DDSURFACEDATA m_Dst{};
    DDSURFACEDATA m_Ref{};
    cCharaGraph m_Sel;
    cStageChara m_Chara;
    cEdCharaEffect m_Rec;
    std::vector<DDEFFECTCOPY> m_Copies;
    std::vector<DDSURFACEDATA*> m_Sources;
};

INSTANTIATE_TEST_SUITE_P(Modes, CharaDrawTest, ::testing::ValuesIn(kDrawModes), ModeName);

TEST_P(CharaDrawTest, CopyEffectsTakeTheEffectsParametersFromTheSheetOrScaledFromTheWorkSurface)
{
    struct cCase
    {
        const char* m_pszWhat;
        int m_nScale, m_nKind;
        std::vector<int> m_Params;
        double m_dValue;
        size_t m_nCopies;
        std::vector<int> m_First; // the first copy
        bool m_bFromWork;
    };
    // At value 5 the burst moves its first 16 x 16 quarter from (100, 60) to (95, 55); at scale 2
    // both the distance and the quarter double. Four strips of 32 dots are 8 high, five are
    // rounded up to 7 so that they cover the graphic. A wave roughness of 2 gives 32 / 2 = 16
    // copies. The first wave offset is 2 unscaled but 5 at scale 2, so scaling comes before the
    // rounding to whole dots. Depth takes 5 dots off each side, 32 - 10 = 22 wide, and does not
    // double that distance when scaled: 64 - 10 = 54.
    const cCase cases[] = {
        {"burst", 1, 1, {5, 0, 32}, 5.0, 4, {95, 55, 16, 16, 64, 32, 16, 16}, false},
        {"burst scaled", 2, 1, {5, 0, 32}, 5.0, 4, {90, 50, 32, 32, 0, 0, 32, 32}, true},
        {"strips across", 1, 2, {5, 0, 32, 4}, 3.0, 4, {103, 60, 32, 8, 64, 32, 32, 8}, false},
        {"strips down", 1, 3, {5, 0, 32, 4}, 3.0, 4, {100, 63, 8, 32, 64, 32, 8, 32}, false},
        {"strips rounded up", 1, 2, {5, 0, 32, 5}, 3.0, 4, {103, 60, 32, 7, 64, 32, 32, 7}, false},
        {"strips scaled", 2, 2, {5, 0, 32, 4}, 3.0, 4, {106, 60, 64, 16, 0, 0, 64, 16}, true},
        {"no strip count", 1, 2, {5, 0, 32, 0}, 3.0, 1, {103, 60, 32, 32, 64, 32, 32, 32}, false},
        {"a negative strip count", 1, 3, {5, 0, 32, -7}, 3.0, 1, {100, 63, 32, 32, 64, 32, 32, 32}, false},
        {"waves", 1, 4, {5, 0, 32, 2, 2}, 4.0, 16, {102, 60, 32, 2, 64, 32, 32, 2}, false},
        {"waves down", 1, 5, {5, 0, 32, 2, 2}, 4.0, 16, {100, 62, 2, 32, 64, 32, 2, 32}, false},
        {"waves scaled", 2, 4, {5, 0, 32, 2, 2}, 4.0, 16, {105, 60, 64, 4, 0, 0, 64, 4}, true},
        {"no wave roughness", 1, 4, {5, 0, 32, 2, 0}, 4.0, 0, {}, false},
        {"depth", 1, 9, {5, 0, 256}, 5.0, 1, {105, 60, 22, 32, 64, 32, 32, 32}, false},
        {"depth scaled", 2, 9, {5, 0, 256}, 5.0, 1, {105, 60, 54, 64, 64, 32, 32, 32}, false},
    };
    for (const cCase& c : cases)
    {
        SetScale(c.m_nScale);
        SetEffect(c.m_nKind, c.m_Params, c.m_dValue);
        // Drops whatever the previous case recorded, so that the count below belongs to this case
        // alone.
        Copies();
        EXPECT_EQ(Run(), 0) << c.m_pszWhat;
        const tCopies copies = Copies();
        ASSERT_EQ(copies.size(), c.m_nCopies) << c.m_pszWhat;
        // With no copy there is neither a first copy nor a source to index.
        if (copies.empty())
            continue;
        EXPECT_EQ(copies[0], c.m_First) << c.m_pszWhat;
        // Scaled copies are expected from the work surface, except for depth, which stretches
        // straight from the cell and so reads the stretch sheet at either scale.
        DDSURFACEDATA* lpExpected = c.m_bFromWork    ? Work()
                                    : c.m_nKind == 9 ? m_Sel.m_lpStretchPair[0]
                                                     : Sheet();
        EXPECT_EQ(m_Sources[0], lpExpected) << c.m_pszWhat;
        EXPECT_DOUBLE_EQ(m_Chara.m_Effect.m_dValue, c.m_dValue + 1.0) << c.m_pszWhat << ": stepped";
    }
}

TEST_P(CharaDrawTest, EveryRoutineCopesWithAnyParameterAndValue)
{
    // Damaged records: whatever an int32 holds, scaled or not, every routine draws something or
    // nothing, divides by nothing and returns.
    const int anParams[] = {0, -1, 1, INT_MAX, INT_MIN};
    // 1e12 does not fit in an int, and 2147483647.0 fits only until the effect steps once more.
    const double adValues[] = {0.0, -1.0, 1e12, -1e12, 2147483647.0};
    for (int nScale : {1, 3})
        for (int nKind = 0; nKind < CHARA_EFFECT_KINDS; ++nKind)
            for (int p : anParams)
                for (double v : adValues)
                {
                    SetScale(nScale);
                    SetEffect(nKind, {p, p, p, p, p}, v);
                    const int nResult = Run();
                    EXPECT_TRUE(nResult == 0 || nResult == 1) << nKind;
                    // Only keeps the record from growing over the whole run of combinations; what
                    // was drawn is not checked here.
                    Copies();
                }
}

TEST_P(CharaDrawTest, FrozenOrHiddenRoutinesDrawOrStepAsTold)
{
    SetEffect(4, {5, 0, 32, 2, 2}, 4.0);
    // m_nWork1 holds the wave's phase. One step from 359 has to leave 0 rather than 360 or more,
    // while a frozen frame has to leave 359 alone.
    m_Chara.m_Effect.m_nWork1 = 359;
    EXPECT_EQ(Run(1, 1), 0);
    EXPECT_FALSE(Copies().empty());
    EXPECT_DOUBLE_EQ(m_Chara.m_Effect.m_dValue, 4.0) << "frozen: nothing advances";
    EXPECT_EQ(m_Chara.m_Effect.m_nWork1, 359);
    EXPECT_EQ(Run(0, 0), 0);
    EXPECT_TRUE(Copies().empty()) << "not drawn";
    EXPECT_DOUBLE_EQ(m_Chara.m_Effect.m_dValue, 5.0);
    EXPECT_EQ(m_Chara.m_Effect.m_nWork1, 0) << "the phase wraps at 360";

    // The last step passes the end: finished.
    m_Chara.m_Effect.m_dValue = 999.5;
    // 999.5 + 1 passes the end at 1000, and the finish is reported although nothing is drawn.
    EXPECT_EQ(Run(0, 0), 1);

    // A kind without a routine ends at once instead of never.
    SetEffect(40, {5, 0, 32}, 0.0);
    // Even a kind without a routine does not end while frozen. It ends on the first frame that may
    // step, so a caller that waits for the end, as the death display does, is not held up for
    // good.
    EXPECT_EQ(Run(1, 1), 0);
    EXPECT_EQ(Run(0, 1), 1);
}

TEST_P(CharaDrawTest, BlinkingShowsAndHidesForItsIntervalAndHalfTranslucencyTheOtherWayRound)
{
    // Interval 2: hidden two frames, shown two, as the toggle starts clear.
    for (int nKind : {6, 14})
    {
        SetEffect(nKind, {10, 2}, 0.0);
        std::vector<int> shown;
        // Eight frames cover two full periods of two hidden and two shown. The effect is set up
        // once outside the loop, because its counter and toggle have to survive from frame to
        // frame; only the target is refilled.
        for (int i = 0; i < 8; ++i)
        {
            // (Colour 0 is the transparent one, which a fill under Direct3D leaves see-through.)
            DDFillSurface(&m_Dst, 5);
            Run();
            shown.push_back(PixelAt(&m_Dst, kLeft + 3, kTop + 3) != PixelAt(&m_Dst, 0, 0) ? 1 : 0);
        }
        if (nKind == 6)
            EXPECT_EQ(shown, std::vector<int>({0, 0, 1, 1, 0, 0, 1, 1}));
        else
            EXPECT_EQ(shown, std::vector<int>({1, 1, 0, 0, 1, 1, 0, 0}));
    }
    // A damaged interval flips every frame.
    SetEffect(6, {10, 0}, 0.0);
    Run();
    EXPECT_EQ(m_Chara.m_Effect.m_nWork2, 1);
    Run();
    EXPECT_EQ(m_Chara.m_Effect.m_nWork2, 0);
}

TEST_P(CharaDrawTest, PixelKindsDrawWhatTheirOperationDrawsWithTheEffectsValue)
{
    const int x = kLeft, y = kTop;
    struct cCase
    {
        const char* m_pszWhat;
        int m_nKind;
        std::vector<int> m_Params;
        double m_dValue;
        std::function<void(DDSURFACEDATA*)> m_Expected;
    };
    DDSURFACEDATA* lpSheet = Sheet();
    DDSURFACEDATA* lpStretch = m_Sel.m_lpStretchPair[0];
    // For the zoom the value is the size in dots: 40 is 8 more than 32, so the corner moves back
    // by 4. At 25 the 7 spare dots split into 4 before the picture and 3 after it. For the
    // rotations the value is the angle, for the circle the radius. The half-translucent case uses
    // an interval of 9999 so that its toggle does not flip on the frame compared. Colour 300
    // reaches the operation as 300 - 256 = 44.
    const cCase cases[] = {
        {"zoom",
         11,
         {10, 32, 64},
         40.0,
         [&](DDSURFACEDATA* d)
         { DDBltStretch(d, x - 4, y - 4, 40, 40, lpStretch, kCellX, kCellY, 32, 32, 1); }},
        {"shrink",
         11,
         {10, 32, 64},
         25.0,
         [&](DDSURFACEDATA* d)
         { DDBltStretch(d, x + 4, y + 4, 25, 25, lpStretch, kCellX, kCellY, 32, 32, 1); }},
        {"mosaic",
         15,
         {10, 1, 16},
         4.0,
         [&](DDSURFACEDATA* d) { DDBltMosaic(d, x, y, 32, 32, 4, lpSheet, kCellX, kCellY, 1); }},
        {"rotation",
         8,
         {10, 0, 1440},
         90.0,
         [&](DDSURFACEDATA* d)
         { DDBltRotate(d, x + 16, y + 16, 32, 32, 16, 16, 90, lpSheet, kCellX, kCellY, 1); }},
        {"rotation A, unscaled",
         7,
         {10, 0, 1440},
         45.0,
         [&](DDSURFACEDATA* d)
         { DDBltRotate(d, x + 16, y + 16, 32, 32, 16, 16, 45, lpSheet, kCellX, kCellY, 1); }},
        {"circle",
         10,
         {5, 32, 0, 2},
         12.0,
         [&](DDSURFACEDATA* d)
         { DDBltCircle(d, x + 16, y + 16, 16, 16, 12, 2, lpSheet, kCellX + 16, kCellY + 16, 1); }},
        {"half",
         14,
         {10, 9999},
         0.0,
         [&](DDSURFACEDATA* d)
         { DDBltTranslucentHalf(d, x, y, 32, 32, lpSheet, kCellX, kCellY, 1, g_BlendTable); }},
        {"colour",
         13,
         {10, 1, 4, 300},
         3.0,
         [&](DDSURFACEDATA* d)
         { DDBltColorChange(d, x, y, 32, 32, lpSheet, kCellX, kCellY, 1, g_PalBuf, g_BlendTable, 44, 3); }},
        {"blur",
         16,
         {10, 1, 8},
         2.0,
         [&](DDSURFACEDATA* d)
         {
             // At 8 bits the blur kind is expected to fall back to a colour change with colour 31,
             // at the level the blur would have had; the other depths blur by the value in both
             // directions.
             if (g_DDConfig.m_nBpp == 8)
                 DDBltColorChange(d, x, y, 32, 32, lpSheet, kCellX, kCellY, 1, g_PalBuf, g_BlendTable, 31, 2);
             else
                 DDBltBlur(d, x, y, 32, 32, 2, 2, lpSheet, kCellX, kCellY, 1);
         }},
    };
    for (const cCase& c : cases)
    {
        SetEffect(c.m_nKind, c.m_Params, c.m_dValue);
        DDFillSurface(&m_Dst, 5);
        DDFillSurface(&m_Ref, 5);
        Run();
        c.m_Expected(&m_Ref);
        const std::vector<DWORD> got = Pixels(&m_Dst);
        // The whole surface is compared, so a dot drawn outside the expected area fails as well.
        EXPECT_EQ(got, Pixels(&m_Ref)) << c.m_pszWhat;
        // Two untouched surfaces would also be equal. The dot at the graphic's centre, (116, 76)
        // on a surface 320 wide, proves that the routine drew.
        EXPECT_NE(got[static_cast<size_t>(y + 16) * 320 + x + 16], got[0])
            << c.m_pszWhat << ": something drawn";
    }
}

TEST_P(CharaDrawTest, ScaledPixelKindsWorkFromTheStretchedCopy)
{
    SetScale(2);
    // The scaled copy the routines start from, as the reference sees it.
    DDSURFACEDATA copy{};
    ASSERT_TRUE(DDCreateSurface(&copy, 64, 64, 1, 0, DTMEMORYTYPE_VIDEO_RT));
    // The stretch skips transparent dots, so the copy needs a transparent ground first; otherwise
    // leftovers could show through in the reference.
    DDFillSurface(&copy, 0);
    DDBltStretch(&copy, 0, 0, 64, 64, m_Sel.m_lpStretchPair[0], kCellX, kCellY, 32, 32, 1);

    SetEffect(15, {10, 1, 16}, 4.0);
    Run();
    // The mosaic's block size stays at 4 at scale 2; only the area grows, to 64 x 64. The source
    // starts at (0, 0) because the copy holds nothing but this one cell.
    DDBltMosaic(&m_Ref, kLeft, kTop, 64, 64, 4, &copy, 0, 0, 1);
    EXPECT_EQ(Pixels(&m_Dst), Pixels(&m_Ref)) << "mosaic";

    DDFillSurface(&m_Dst, 5);
    DDFillSurface(&m_Ref, 5);
    SetEffect(11, {10, 32, 64}, 40.0);
    Run();
    // (40 - 32) x 2 halved: grown by 8, moved by 4.
    DDBltStretch(&m_Ref, kLeft - 4, kTop - 4, 72, 72, &copy, 0, 0, 64, 64, 1);
    EXPECT_EQ(Pixels(&m_Dst), Pixels(&m_Ref)) << "zoom";
    // This surface is local to the test, so TearDown does not release it.
    DDReleaseSurface(&copy);
}

TEST_P(CharaDrawTest, TheLensMagnifiesAroundTheGraphicsCentreMovedByItsOffsets)
{
    // No offset: r = trunc(sqrt 2 x 16) = 22; the centre shows the cell's centre, nothing is drawn
    // outside the 2r square.
    for (int nOffset : {0, 4})
    {
        DDFillSurface(&m_Dst, 5);
        SetEffect(12, {10, 100, 5, nOffset, 0}, 5.0);
        Run();
        const int cx = kLeft + 16 + nOffset, cy = kTop + 16;
        // The offset widens the radius: sqrt 2 x (16 + 4) = 28.28, cut to 28.
        const int r = nOffset ? 28 : 22;
        // The lens leaves its own centre in place, so that dot equals the sheet's dot at the same
        // offset from the cell's centre. The next two checks look one dot beyond the radius, to
        // the right and above.
        EXPECT_EQ(PixelAt(&m_Dst, cx, cy), PixelAt(Sheet(), kCellX + 16 + nOffset, kCellY + 16)) << nOffset;
        EXPECT_EQ(PixelAt(&m_Dst, cx + r + 1, cy), PixelAt(&m_Dst, 0, 0)) << nOffset;
        EXPECT_EQ(PixelAt(&m_Dst, cx, cy - r - 1), PixelAt(&m_Dst, 0, 0)) << nOffset;
        EXPECT_NE(PixelAt(&m_Dst, cx + 3, cy + 2), PixelAt(&m_Dst, 0, 0)) << nOffset;
    }
}

TEST_P(CharaDrawTest, TheLensDrawsOnlyFromTheSquareItClearedWhateverItsOffsets)
{
    // The work square still holds an earlier picture. The offsets move the lens 12 dots off the
    // graphic's centre (r = 39), so its window reaches past a square of 2r around the graphic; the
    // square of 4r holds it. DirectDraw with a display other than 16 bits keeps the square of 2r.
    if (!GetParam().m_bDirect3D && GetParam().m_nBpp != 16)
        GTEST_SKIP() << "a square of 2r in this mode";
    // Both pairs give r = 39, since the larger distance counts whatever its sign: sqrt 2 x (16 +
    // 12) = 39.6, cut to 39. The second pair adds a negative offset and a vertical one.
    for (const std::vector<int>& offsets : std::vector<std::vector<int>>{{12, 0}, {-9, 12}})
    {
        DDSURFACEDATA* lpSquare = &g_Surfaces[SLOT_CHARA_WORK_PIXELS];
        DDFillRect(lpSquare, 0, 0, 1024, 1024, 7);
        // Read back from the far corner instead of being written as a constant, because colour 7
        // looks different in each pixel format.
        const DWORD stale = PixelAt(lpSquare, 1023, 1023);
        DDFillSurface(&m_Dst, 5);
        SetEffect(12, {10, 5000, 5, offsets[0], offsets[1]}, 40.0);
        Run();
        const std::vector<DWORD> drawn = Pixels(&m_Dst);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), stale), 0) << offsets[0] << ", " << offsets[1];
        // Without this the check for stale dots would also pass on an empty picture. The unscaled
        // graphic alone has 32 x 32 = 1024 dots.
        EXPECT_GT(drawn.size() - std::count(drawn.begin(), drawn.end(), PixelAt(&m_Dst, 0, 0)), 1000u)
            << "the graphic is drawn";
    }
}

TEST_P(CharaDrawTest, ATransparentCharacterStillStepsItsEffectAndOverlays)
{
    m_Chara.m_Entry.m_bTransparent = 1;
    SetEffect(1, {5, 0, 32}, 0.0);
    AnimFrameList frames(2);
    frames[0].m_nPattern = 3;
    // 100 ticks keep the overlay on its first frame throughout the few draws below, so only its
    // countdown changes.
    frames[0].m_nTicks = 100;
    frames[1].m_nPattern = -4;
    cVector<AnimFrameList> animations;
    animations.push_back(frames);
    m_Chara.m_Overlays.emplace_back();
    m_Chara.m_Overlays.back().m_Anime.SetAnimations(animations);
    m_Chara.m_Overlays.back().m_nCountdown = 10;

    m_Chara.Draw(&m_Dst, 0);
    EXPECT_TRUE(Copies().empty());
    EXPECT_DOUBLE_EQ(m_Chara.m_Effect.m_dValue, 1.0);
    EXPECT_EQ(m_Chara.m_Overlays.front().m_nCountdown, 9);
    m_Chara.Draw(&m_Dst, 1);
    EXPECT_DOUBLE_EQ(m_Chara.m_Effect.m_dValue, 1.0) << "frozen";
    EXPECT_EQ(m_Chara.m_Overlays.front().m_nCountdown, 9);
    // Already past the end at 1000, so this draw has to finish the effect and clear its number
    // even though the character is not shown.
    m_Chara.m_Effect.m_dValue = 1000.5;
    m_Chara.Draw(&m_Dst, 0);
    EXPECT_EQ(m_Chara.m_Effect.m_sNo, 0) << "a finished effect is cleared";
}

TEST_P(CharaDrawTest, TheDeathDisplayOfComputerAndPlayerCharacters)
{
    g_LoadedStage.m_nFrameRate = 60;
    // A computer character without an effect is done at once; with one when it
    // ends.
    m_Chara.m_nControl = 1;
    m_Chara.m_Effect = cCharaEffectRun{};
    EXPECT_EQ(m_Chara.DrawDying(&m_Dst, 0), 1);
    // Two steps from the end: 999.5 after the first call and 1000.5 after the third. The frozen
    // call in between must not count, or the last one would come too late.
    SetEffect(1, {5, 0, 32}, 998.5);
    EXPECT_EQ(m_Chara.DrawDying(&m_Dst, 0), 0);
    EXPECT_EQ(m_Chara.DrawDying(&m_Dst, 1), 0) << "frozen";
    EXPECT_EQ(m_Chara.DrawDying(&m_Dst, 0), 1);
    EXPECT_EQ(m_Chara.m_Effect.m_sNo, 0);

    // A player shows its effect to its end, then one second more.
    cPlayerChara player;
    player.m_nControl = 0;
    player.m_Entry.m_cGiant = 1;
    player.m_Effect = m_Chara.m_Effect;
    SetEffect(1, {5, 0, 32}, 999.5);
    // SetEffect only writes to m_Chara, so the player gets the effect by copying it; the copy
    // still points at the fixture's record.
    player.m_Effect = m_Chara.m_Effect;
    EXPECT_EQ(player.DrawDying(&m_Dst, 0), 0) << "the effect ran this frame";
    EXPECT_EQ(player.m_Effect.m_sNo, 0);
    // Counts the calls that answer "not yet". At 60 frames a second these are 60, and the 61st
    // call answers 1 after raising m_nDeathFrames to 61. The limit of 1000 keeps a display that
    // does not end from hanging the test.
    int nFrames = 0;
    while (!player.DrawDying(&m_Dst, 0) && nFrames < 1000)
        ++nFrames;
    EXPECT_EQ(nFrames, 60);
    EXPECT_EQ(player.m_nDeathFrames, 61);
    player.m_nDeathFrames = 0;
    // 100 frozen frames are more than the 60 that would otherwise have ended the display.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(player.DrawDying(&m_Dst, 1), 0);
    EXPECT_EQ(player.m_nDeathFrames, 0) << "frozen: the second does not run";
}

TEST_P(CharaDrawTest, TheGaugeShowsItsLossShrinkingOverTheFirstSecondOfTwo)
{
    // A system sheet taller than 208 dots: rows from 208 in steps of 2.
    const int nBits = GetParam().m_nBpp == 8 ? 8 : 24;
    // At 8 bits the colour tells only the row, from 20 to 219; at 24 bits green holds the row and
    // blue the column.
    std::vector<DWORD> pixels(128 * 224);
    for (int yy = 0; yy < 224; ++yy)
        for (int xx = 0; xx < 128; ++xx)
            pixels[yy * 128 + xx] =
                nBits == 8 ? 20 + yy % 200 : 0x00200000u + (static_cast<DWORD>(yy) << 8) + xx;
    std::vector<RGBQUAD> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 0};
    WriteFile("system.bmp", BmpBytes(128, 224, nBits, pixels, colours));
    ASSERT_EQ(DDCreateSurfaceFromFile(&g_Surfaces[SLOT_SYSTEM_SHEET], "system.bmp", 1, GetParam().m_nBpp, 0),
              0);
    g_SystemData.m_vStatus.resize(5);
    g_SystemData.m_vStatus[2].m_nBarThreshold = 20;
    g_SystemData.m_vStatus[2].m_nThresholdUnit = 1;

    // 60 of 100 HP after a hit of 25: 30 dots of bar, 12 shown as lost.
    m_Chara.m_nHP = 60;
    m_Chara.m_Entry.m_nHp = 100;
    // The fields are frames left, dots of loss, loss taken off per frame, and dots of bar. The
    // gauge is 50 dots wide: 60 of 100 gives 30, a hit of 25 gives 12.5, cut to 12, and 12 / 60 =
    // 0.2 goes in each frame.
    m_Chara.m_HPShow = cGaugeShow{120, 12.0, 12.0 / 60, 30};
    // Centred on the graphic: 100 + 16 - 25 = 91, three dots above its top at 57.
    const int gx = kLeft + 16 - 25, gy = kTop - 3;
    auto Sheet = [&](int sx, int sy) { return PixelAt(&g_Surfaces[SLOT_SYSTEM_SHEET], sx, sy); };

    m_Chara.DrawHPGauge(&m_Dst);
    EXPECT_EQ(PixelAt(&m_Dst, gx + 40, gy), Sheet(40, 208)) << "the background";
    EXPECT_EQ(PixelAt(&m_Dst, gx + 5, gy + 1), Sheet(5, 211)) << "the bar";
    // The loss covers dots 18 to 29 of the bar and is drawn from the start of its own row, so dot
    // 20 shows column 20 - 18 = 2.
    EXPECT_EQ(PixelAt(&m_Dst, gx + 20, gy), Sheet(2, 216)) << "the loss part, its last 12 dots";
    EXPECT_EQ(PixelAt(&m_Dst, gx + 17, gy), Sheet(17, 210)) << "the bar before it";
    EXPECT_EQ(m_Chara.m_HPShow.m_nTimer, 119);
    for (int i = 2; i <= 60; ++i)
        m_Chara.DrawHPGauge(&m_Dst);
    // 0.2 has no exact binary form, so sixty subtractions may leave a tiny rest; the next draw has
    // to bring it to exactly 0.
    EXPECT_NEAR(m_Chara.m_HPShow.m_dLoss, 0.0, 1e-9) << "shrunk to nothing over the first second";
    m_Chara.DrawHPGauge(&m_Dst);
    EXPECT_EQ(m_Chara.m_HPShow.m_dLoss, 0.0);
    // Ten draws more than the timer lasts, to show that it stops at 0 and does not go negative.
    for (int i = 62; i <= 130; ++i)
        m_Chara.DrawHPGauge(&m_Dst);
    EXPECT_EQ(m_Chara.m_HPShow.m_nTimer, 0) << "two seconds, then nothing";

    // At 20 % or less the warning bar; a gain is drawn after the bar's end; a
    // dead character has none.
    m_Chara.m_nHP = 20;
    // A negative loss is a gain. The bar ends after 10 dots and the gain fills 10 to 15, so dot 13
    // shows column 3 of the gain's row and dot 17 is background again. 20 of 100 lies exactly on
    // the threshold, which still counts as low.
    m_Chara.m_HPShow = cGaugeShow{100, -6.0, 0.0, 10};
    DDFillSurface(&m_Dst, 5);
    m_Chara.DrawHPGauge(&m_Dst);
    EXPECT_EQ(PixelAt(&m_Dst, gx + 2, gy), Sheet(2, 212)) << "the warning bar";
    EXPECT_EQ(PixelAt(&m_Dst, gx + 13, gy), Sheet(3, 214)) << "the gain";
    EXPECT_EQ(PixelAt(&m_Dst, gx + 17, gy), Sheet(17, 208));
    m_Chara.m_bDead = 1;
    m_Chara.DrawHPGauge(&m_Dst);
    // The living draw took the timer from 100 to 99; the draw of the dead character leaves it
    // there.
    EXPECT_EQ(m_Chara.m_HPShow.m_nTimer, 99);

    // A system sheet of 208 dots or less: rows from 128 in steps of 16; the SP gauge four dots higher
    // from column 64.
    DDReleaseSurface(&g_Surfaces[SLOT_SYSTEM_SHEET]);
    WriteFile("short.bmp", BmpBytes(128, 200, nBits,
                                    std::vector<DWORD>(pixels.begin(), pixels.begin() + 128 * 200), colours));
    ASSERT_EQ(DDCreateSurfaceFromFile(&g_Surfaces[SLOT_SYSTEM_SHEET], "short.bmp", 1, GetParam().m_nBpp, 0),
              0);
    m_Chara.m_bDead = 0;
    m_Chara.m_nSP = 50;
    m_Chara.m_Entry.m_nSp = 50;
    // The SP is full, 50 of 50, yet the bar is given as 40 dots. Dot 45 has to show the
    // background, so the width comes from this record and not from the SP.
    m_Chara.m_SPShow = cGaugeShow{30, 0.0, 0.0, 40};
    DDFillSurface(&m_Dst, 5);
    m_Chara.DrawSPGauge(&m_Dst);
    EXPECT_EQ(PixelAt(&m_Dst, gx + 45, gy - 4), Sheet(64 + 45, 128)) << "the background";
    EXPECT_EQ(PixelAt(&m_Dst, gx + 3, gy - 4), Sheet(64 + 3, 144)) << "the bar";
    EXPECT_EQ(PixelAt(&m_Dst, gx + 3, gy - 4 + 1), Sheet(64 + 3, 145));
}

TEST_P(CharaDrawTest, AnInvincibleCharacterIsTintedOnlyUnderDirect3DWithTheEffectSwitchAndAColour)
{
    g_CycleTints[3] = cCycleTint{0xFF112233u, 7};
    m_Chara.m_Entry.m_cInvincible = 1;
    struct cCase
    {
        int m_nSwitch, m_nColour;
        // Colour 0 stands for no tint, and 10 has to be turned down although the switch is on.
        bool m_bTint;
    } cases[] = {{1, 3, true}, {0, 3, false}, {1, 0, false}, {1, 10, false}};
    for (const cCase& c : cases)
    {
        g_SystemData.m_nInvincibleEffect = c.m_nSwitch;
        m_Chara.m_Entry.m_cInvincibleEffect = static_cast<signed char>(c.m_nColour);
        // A new selection for each case, so that a tint from the case before cannot linger.
        cCharaGraph sel;
        GraphicShift(m_Chara, &sel);
        EXPECT_EQ(sel.m_bTint, c.m_bTint && D3D() ? 1 : 0) << c.m_nSwitch << " " << c.m_nColour;
        if (sel.m_bTint)
        {
            EXPECT_EQ(static_cast<DWORD>(sel.m_anTint[0]), 0xFF112233u);
            EXPECT_EQ(sel.m_anTint[1], 7);
        }
    }
    // Both are globals that outlive the fixture, so they are put back for the tests that follow.
    g_SystemData.m_nInvincibleEffect = 0;
    g_CycleTints[3] = cCycleTint{};
}

} // namespace
