// A character's whole frame in a running stage: drawn at its screen place as the scroll puts it
// (or where a move pinned it), its mark over it, and its finished effect cleared; the held-item
// sign's small cell.
#include "game/play/chara_effect_draw.h"

#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/files/graphic_table.h"
#include "support/play_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace drawtest;
using playtest::cCharaSpec;

const cMode kFrameModes[] = {
    {"D3D32Window", true, 32, 1},
    {"DD16Window", false, 16, 1},
};

// Picture pixels that tell their place apart: never 0, the transparent colour.
DWORD Code(int x, int y)
{
    return 0x00400000u + (static_cast<DWORD>(x) << 8) + static_cast<DWORD>(y) + 1;
}

class cCharaFrameTest : public playtest::cPlaySceneTest
{
protected:
    // The display in the mode with the character sheet, the mark sheet (transparent but for one dot
    // in mark 16's cell) and the work surfaces; the destination filled with colour 5.
    void Start(const cMode& mode)
    {
        PlatformTest_SetDesktopRefreshRate(60);
        if (!mode.m_bDirect3D)
            PlatformTest_SetDesktopDepth(mode.m_nBpp);
        ASSERT_TRUE(DDInit(mode.m_bDirect3D ? 1 : 0, m_Env.Window(), 640, 480, mode.m_nBpp, 1,
                           mode.m_nWindowMode, 1, 60, 1, g_Surfaces, g_GraphicTable, GRAPHIC_SLOT_COUNT));
        std::vector<DWORD> sheet(256 * 224), marks(64 * 64, 0);
        for (int y = 0; y < 224; ++y)
            for (int x = 0; x < 256; ++x)
                sheet[y * 256 + x] = Code(x, y);
        marks[33 * 64 + 33] = 0x00FFFFFFu;
        WriteFile("sheet.bmp", BmpBytes(256, 224, 24, sheet));
        WriteFile("mark.bmp", BmpBytes(64, 64, 24, marks));
        ASSERT_EQ(DDCreateSurfaceFromFile(&g_Surfaces[SLOT_CHARA_FIRST], "sheet.bmp", 1, mode.m_nBpp, 0), 0);
        ASSERT_EQ(DDCreateSurfaceFromFile(&g_Surfaces[SLOT_CHARA_STRETCH], "sheet.bmp", 1, mode.m_nBpp, 1),
                  0);
        ASSERT_EQ(DDCreateSurfaceFromFile(&g_Surfaces[SLOT_MARK], "mark.bmp", 1, mode.m_nBpp, 0), 0);
        ASSERT_TRUE(DDCreateSurface(&g_Surfaces[SLOT_CHARA_WORK], 1024, 1024, 1, 0, DTMEMORYTYPE_VIDEO_RT));
        ASSERT_TRUE(DDCreateSurface(&m_Dst, 640, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT));
        DDFillSurface(&m_Dst, 5);
    }
    void Stop()
    {
        DDReleaseSurface(&m_Dst);
        for (DDSURFACEDATA& sd : g_Surfaces)
            DDReleaseSurface(&sd);
        for (DDSURFACEDATA& sd : g_Surfaces)
            sd = DDSURFACEDATA{};
        DDRelease();
    }
    // The character's picture: graphic 0 of sheet 0, which is the cell at (0, 0).
    static DWORD Cell(int x, int y) { return Code(x, y); }
    DWORD Screen(int x, int y) { return PixelAt(&m_Dst, x, y); }
    DWORD SheetPixel(int x, int y) { return PixelAt(&g_Surfaces[SLOT_CHARA_FIRST], x, y); }

    cDrawEnvironment m_Env;
    DDSURFACEDATA m_Dst{};
};

TEST_F(cCharaFrameTest, DrawsTheCharacterWhereTheScrollPutsItWithItsMark)
{
    for (const cMode& mode : kFrameModes)
    {
        Start(mode);
        SetUpScrollAxes(MapX(3), MapY(2));
        cCharaSpec spec;
        spec.m_nColumn = 6;
        spec.m_nRow = 5;
        cStageChara& chara = AddStageChara(spec);
        chara.m_Entry.m_cGraphicKind = 1;
        chara.m_nGraphic = 0;
        chara.m_Entry.m_cMarkMode = 1;
        chara.m_Entry.m_sMark = 16; // the mark sheet's cell (32, 32)
        chara.m_rcScreen = RECT{};

        chara.Draw(&m_Dst, 0);
        // Column 6 of a view at column 3: three blocks in; the box's offset back to the graphic.
        EXPECT_EQ(chara.m_rcScreen.left, 96) << mode.m_pszName;
        EXPECT_EQ(chara.m_rcScreen.top, 96) << mode.m_pszName;
        EXPECT_EQ(Screen(96 + 5, 96 + 7), SheetPixel(5, 7)) << mode.m_pszName;
        EXPECT_EQ(Screen(96 + 31, 96 + 31), SheetPixel(31, 31)) << mode.m_pszName;
        EXPECT_NE(Screen(96 + 1, 96 + 1), SheetPixel(1, 1)) << mode.m_pszName << ": the mark's dot";
        EXPECT_EQ(Screen(96 + 32, 96 + 5), Screen(0, 0)) << mode.m_pszName;

        // Pinned across, and a finished effect cleared.
        DDFillSurface(&m_Dst, 5);
        chara.m_bPinScreenX = 1;
        chara.m_nPinScreenX = 300;
        cEdCharaEffect rec;
        rec.m_nKind = 1;
        chara.m_Effect.m_sNo = 2;
        chara.m_Effect.m_pRec = &rec;
        chara.m_Effect.m_nStart = 0;
        chara.m_Effect.m_nEnd = 10;
        chara.m_Effect.m_dValue = 10.5;
        chara.m_Effect.m_dSpeed = 1.0;
        chara.Draw(&m_Dst, 0);
        EXPECT_EQ(chara.m_rcScreen.left, 300) << mode.m_pszName;
        EXPECT_EQ(chara.m_rcScreen.right, 331) << mode.m_pszName;
        EXPECT_EQ(chara.m_Effect.m_sNo, 0) << mode.m_pszName;
        // The burst's last frame: the quarters 10 dots apart.
        EXPECT_EQ(Screen(290 + 2, 86 + 3), SheetPixel(2, 3)) << mode.m_pszName;
        EXPECT_EQ(Screen(300 + 16, 96 + 16), Screen(0, 0)) << mode.m_pszName;

        g_StageCharas.clear();
        Stop();
    }
}

TEST_F(cCharaFrameTest, TheSmallSignShrinksACellTo16Dots)
{
    for (const cMode& mode : kFrameModes)
    {
        Start(mode);
        // Character graphic 1 (row 1) at frame 2: the cell at (64, 32), every other pixel of it.
        DrawCharaGraph(&m_Dst, 40, 50, 1, 1, 2);
        for (int j : {0, 7, 15})
            for (int i : {0, 9, 15})
                EXPECT_EQ(Screen(40 + i, 50 + j), SheetPixel(64 + 2 * i + 1, 32 + 2 * j + 1))
                    << mode.m_pszName;
        EXPECT_EQ(Screen(56, 50), Screen(0, 0)) << mode.m_pszName << ": 16 dots wide";
        EXPECT_EQ(Screen(40, 66), Screen(0, 0)) << mode.m_pszName;
        Stop();
    }
}

TEST_F(cCharaFrameTest, TheAlternativeSheetStandsInForAMissingOne)
{
    for (DDSURFACEDATA& sd : g_Surfaces)
        sd = DDSURFACEDATA{};
    EXPECT_EQ(AltGraphicIndex(20, 0), 38) << "Shot.bmp missing";
    EXPECT_EQ(AltGraphicIndex(20, 1), 20) << "its system-memory copy missing too";
    g_Surfaces[38].m_lpDD = reinterpret_cast<DDDATA*>(&g_Surfaces[0]);
    EXPECT_EQ(AltGraphicIndex(20, 1), 38);
    g_Surfaces[20].m_lpDD = reinterpret_cast<DDDATA*>(&g_Surfaces[0]);
    EXPECT_EQ(AltGraphicIndex(20, 0), 20);
    EXPECT_EQ(AltGraphicIndex(40, 0), 40) << "slots without a copy 18 on";
    EXPECT_EQ(AltGraphicIndex(3, 1), 3);
    for (DDSURFACEDATA& sd : g_Surfaces)
        sd = DDSURFACEDATA{};
}

} // namespace
