// Shots and swords drawn on both back ends: the shot's 16-dot cell from the sheet of its facing,
// plain or stretched from the stretching copy (from the plain one under DirectDraw with video
// stretching), its animation held while frozen; a sword's frame from the bitmap of its facing; a
// transparent shot draws nothing.
#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/files/graphic_table.h"
#include "game/play/shot_obj.h"
#include "game/play/tests/support/play_fixture.h"
#include "game/shell/ini_settings.h"
#include "project/database.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using namespace drawtest;

// Each row runs the whole suite once: Direct3D in 32 bits and DirectDraw in 16, both windowed. The
// bit depth also becomes the desktop depth of the DirectDraw run.
const cMode kShotDrawModes[] = {
    {"D3D32Window", true, 32, 1},
    {"DD16Window", false, 16, 1},
};

// Where the drawn cell must appear on the screen. With the view at 320 this is stage position
// (420, 380).
constexpr int kLeft = 100;
constexpr int kTop = 60;

class ShotDrawTest : public playtest::cPlaySceneTest, public ::testing::WithParamInterface<cMode>
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        m_SavedSwords = g_Database.m_vSwordType;
        // The desktop's refresh rate and depth have to stand before DDInit, which is asked for the
        // same 60 Hz and the same depth.
        PlatformTest_SetDesktopRefreshRate(60);
        if (!GetParam().m_bDirect3D)
            PlatformTest_SetDesktopDepth(GetParam().m_nBpp);
        for (int i = 0; i < 256; ++i)
            g_PalBuf[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        ASSERT_TRUE(DDInit(GetParam().m_bDirect3D ? 1 : 0, m_Env.Window(), 640, 480, GetParam().m_nBpp, 1,
                           GetParam().m_nWindowMode, 1, 60, 1, g_Surfaces, g_GraphicTable,
                           GRAPHIC_SLOT_COUNT));
        // Four shot sheets and four sword bitmaps, each picture its own.
        int nPicture = 0;
        // Slots 20 and 21 hold the plain sheets and 38 and 39 the stretching copies, left facing
        // first in each pair. The last argument puts only the copies in the other kind of memory.
        for (int nSlot : {20, 21, 38, 39})
            MakePicture(&g_Surfaces[nSlot], nPicture++, nSlot >= 38);
        g_SwordSurfaces.clear();
        g_SwordSurfaces.resize(4);
        // The same layout as the sheets: 0 and 1 plain, 2 and 3 for stretching. Picture numbers go
        // on from 4 to 7, so a sword taken from a wrong bitmap shows in its blue value.
        for (int k = 0; k < 4; ++k)
            MakePicture(&g_SwordSurfaces[k], nPicture++, k >= 2);
        ASSERT_TRUE(DDCreateSurface(&m_Dst, 320, 240, 0, 0, DTMEMORYTYPE_VIDEO_RT));
        ASSERT_TRUE(DDCreateSurface(&m_Ref, 320, 240, 0, 0, DTMEMORYTYPE_VIDEO_RT));

        // The only sword type left has one position, a 24 x 12 cell at (8, 4), so the frame cannot
        // change between draws. The type's own list is emptied first to make that position number
        // 0.
        g_Database.m_vSwordType.clear();
        cEdSwordType type;
        type.m_vPos.clear();
        cEdSwordPos pos;
        pos.m_nSrcX = 8;
        pos.m_nSrcY = 4;
        pos.m_nWidth = 24;
        pos.m_nHeight = 12;
        pos.m_nTime = 5;
        type.m_vPos.push_back(pos);
        g_Database.m_vSwordType.push_back(type);
    }
    void TearDown() override
    {
        // The tests switch this global on for single cases, so it is put back here even when an
        // assertion ended a test early.
        g_IniSettings.m_nDD_VideoStretch = 0;
        DDReleaseSurface(&m_Dst);
        DDReleaseSurface(&m_Ref);
        DDReleaseSurfaceArray(g_SwordSurfaces);
        g_SwordSurfaces.clear();
        for (DDSURFACEDATA& sd : g_Surfaces)
            DDReleaseSurface(&sd);
        // Releasing comes first and the reset second, because the reset overwrites the data that
        // the release works from.
        for (DDSURFACEDATA& sd : g_Surfaces)
            sd = DDSURFACEDATA{};
        g_Database.m_vSwordType = m_SavedSwords;
        cPlaySceneTest::TearDown();
    }

    // A 64 x 64 picture whose every pixel tells its place and its picture; colour 0 nowhere.
    void MakePicture(DDSURFACEDATA* lpSD, int nPicture, int nMemory)
    {
        const int nBits = GetParam().m_nBpp == 8 ? 8 : 24;
        std::vector<DWORD> pixels(64 * 64);
        // Red tells the column and green the row, each from 3 to 255 in steps of 4. Blue tells the
        // picture, from 20 to 230; its steps of 30 stay distinct in the five bits that a 16-bit
        // surface keeps.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                pixels[y * 64 + x] =
                    static_cast<DWORD>(((4 * x + 3) << 16) | ((4 * y + 3) << 8) | (30 * nPicture + 20));
        std::vector<RGBQUAD> colours(256);
        const std::string strName = "pic" + std::to_string(nPicture) + ".bmp";
        WriteFile(strName, BmpBytes(64, 64, nBits, pixels, colours));
        // A failed ASSERT leaves only this helper, not the test that called it; the same goes for
        // the one in MakeShot.
        ASSERT_EQ(DDCreateSurfaceFromFile(lpSD, strName.c_str(), 1, GetParam().m_nBpp, nMemory), 0);
    }

    // A shot of graphic 31 (cells column 2, row 1) standing at the screen position.
    void MakeShot(cShotObj& shot, int nScale, int bRight, int nCmdType = kCmdShot)
    {
        playtest::cCharaSpec spec;
        spec.m_nColumn = 3;
        spec.m_nRow = 5;
        spec.m_bFacesRight = bRight;
        cStageChara& firer = AddStageChara(spec);
        cEdShot rec;
        rec.m_sGraphic = 31;
        rec.m_cEnlarge = static_cast<signed char>(nScale);
        cShotSpawn spawn;
        spawn.m_nX = 0;
        spawn.m_nY = 0;
        shot.SetUp(1, firer, nCmdType, rec, spawn);
        // The stage positions below are built on a view at 320, so a different scroll has to stop
        // here and not show up as a wrong picture.
        ASSERT_EQ(Scene().m_ScrollX.m_dPos, 320.0);
        // Set after SetUp, which has placed the shot at the spawn point (0, 0). Stage 420 less the
        // view's 320 gives 100 on the screen.
        shot.m_dX = 320.0 + kLeft;
        shot.m_dY = 320.0 + kTop;
    }

    std::vector<DWORD> Drawn(cShotObj& shot, int bFrozen)
    {
        // The same fill as in Expected and Blank, so the comparison covers the whole surface and
        // also catches dots drawn outside the cell.
        DDFillSurface(&m_Dst, 5);
        shot.Draw(&m_Dst, bFrozen);
        return ReadPixels(&m_Dst);
    }

    // What a copy of the cell gives, plain or stretched to the size.
    std::vector<DWORD> Expected(DDSURFACEDATA* lpSrc, int sx, int sy, int sw, int sh, int dw, int dh)
    {
        DDFillSurface(&m_Ref, 5);
        // At equal size the plain copy serves as the reference, otherwise the stretching one. Both
        // run on the back end under test, so its own rounding of colours and stretching is in both
        // pictures.
        if (dw == sw && dh == sh)
            DDBlt(&m_Ref, kLeft, kTop, sw, sh, lpSrc, sx, sy, 1);
        else
            DDBltStretch(&m_Ref, kLeft, kTop, dw, dh, lpSrc, sx, sy, sw, sh, 1);
        return ReadPixels(&m_Ref);
    }

    // This and Expected reuse m_Ref, but the pixels come back as a vector, so earlier results stay
    // valid.
    std::vector<DWORD> Blank()
    {
        DDFillSurface(&m_Ref, 5);
        return ReadPixels(&m_Ref);
    }

    cDrawEnvironment m_Env;
    DDSURFACEDATA m_Dst{};
    DDSURFACEDATA m_Ref{};
    cVector<cEdSwordType> m_SavedSwords;
};

INSTANTIATE_TEST_SUITE_P(Modes, ShotDrawTest, ::testing::ValuesIn(kShotDrawModes), ModeName);

TEST_P(ShotDrawTest, AShotShowsItsCellOfTheSheetForItsFacing)
{
    const bool bDD = !GetParam().m_bDirect3D;
    struct Case
    {
        int m_nScale, m_bRight, m_bVideoStretch;
        int m_nSlot; // the sheet drawn from
    };
    // Scale 1 reads the plain sheets, a larger scale the stretching copies, and the odd slot of
    // each pair is the one for facing right.
    const Case cases[] = {
        {1, 0, 0, 20},
        {1, 1, 0, 21},
        {2, 0, 0, 38},
        {3, 1, 0, 39},
        {2, 1, 1, bDD ? 21 : 39}, // video stretching stretches the plain sheet, under DirectDraw only
    };
    for (const Case& c : cases)
    {
        // The trace number reads as scale, facing and video stretching: 211 is scale 2, facing
        // right, stretching on.
        SCOPED_TRACE(c.m_nScale * 100 + c.m_bRight * 10 + c.m_bVideoStretch);
        g_IniSettings.m_nDD_VideoStretch = c.m_bVideoStretch;
        cShotObj shot;
        MakeShot(shot, c.m_nScale, c.m_bRight);
        ASSERT_EQ(shot.m_bRight, c.m_bRight);
        const int n = 16 * c.m_nScale;
        // Frozen, so the first animation frame is certain. The cell at column 2, row 1 starts at
        // (32, 16), and scale 3 makes it 48 x 48.
        EXPECT_EQ(Drawn(shot, 1), Expected(&g_Surfaces[c.m_nSlot], 32, 16, 16, 16, n, n));
        // The position was changed by hand after SetUp and only Draw has run since, so Draw itself
        // must bring the screen rectangle up to date.
        EXPECT_EQ(shot.m_rcScreen.left, kLeft);
        EXPECT_EQ(shot.m_rcScreen.top, kTop);
    }
}

TEST_P(ShotDrawTest, TheAnimationStandsWhileFrozenAndRunsOtherwise)
{
    cShotObj shot;
    MakeShot(shot, 1, 0);
    const std::vector<DWORD> first = Expected(&g_Surfaces[20], 32, 16, 16, 16, 16, 16);
    // The second frame is the next cell to the right, 16 dots on.
    const std::vector<DWORD> second = Expected(&g_Surfaces[20], 48, 16, 16, 16, 16, 16);
    // Twenty draws are more than a full cycle of 16 ticks, so an animation that ran on would show
    // its second frame.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Drawn(shot, 1), first) << i;
    // Two frames of 8 ticks each, in turn.
    std::vector<int> shown;
    for (int i = 0; i < 24; ++i)
    {
        const std::vector<DWORD> v = Drawn(shot, 0);
        ASSERT_TRUE(v == first || v == second) << i;
        shown.push_back(v == first ? 0 : 1);
    }
    // Changes come 8 draws apart, and 24 draws have 23 neighbouring pairs. If the first frame
    // stood for a full 8 draws there would be changes at 8 and 16 only; three changes mean that
    // the first run is shorter.
    int nChanges = 0;
    for (size_t i = 1; i < shown.size(); ++i)
        nChanges += shown[i] != shown[i - 1];
    EXPECT_EQ(nChanges, 3);

    // The flag is read from the shot's own copy of the record at draw time, so it works after
    // SetUp too.
    shot.m_Shot.m_bTransparent = 1;
    EXPECT_EQ(Drawn(shot, 0), Blank());
}

TEST_P(ShotDrawTest, ASwordShowsItsFrameFromTheBitmapOfItsFacing)
{
    const bool bDD = !GetParam().m_bDirect3D;
    struct Case
    {
        int m_nScale, m_bRight, m_bVideoStretch;
        int m_nSurface;
    };
    const Case cases[] = {
        {1, 0, 0, 0}, {1, 1, 0, 1}, {2, 0, 0, 2}, {2, 1, 0, 3}, {2, 1, 1, bDD ? 1 : 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_nScale * 100 + c.m_bRight * 10 + c.m_bVideoStretch);
        g_IniSettings.m_nDD_VideoStretch = c.m_bVideoStretch;
        cShotObj sword;
        MakeShot(sword, c.m_nScale, c.m_bRight, kCmdSword);
        ASSERT_EQ(sword.m_bShot, 0);
        // Its sub-step gives it the frame's size; then it is put back at the place drawn.
        ASSERT_EQ(sword.Step(), 0);
        sword.m_dX = 320.0 + kLeft;
        sword.m_dY = 320.0 + kTop;
        ASSERT_EQ(sword.m_bRight, c.m_bRight);
        // Drawn unfrozen, which is harmless with a single frame. At scale 2 the 24 x 12 cell must
        // fill 48 x 24 dots.
        EXPECT_EQ(Drawn(sword, 0),
                  Expected(&g_SwordSurfaces[c.m_nSurface], 8, 4, 24, 12, 24 * c.m_nScale, 12 * c.m_nScale));
    }
}

} // namespace
