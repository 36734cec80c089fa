// Lost DirectDraw surfaces rebuilt by the frame's restoring step: the record unit's lists and
// vectors, blank and system-memory surfaces, the digit surfaces, and a picture that cannot be read
// again.
#include "game/shell/surface_restore.h"

#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace drawtest;

namespace
{

// Puts records into the record unit's containers for one test and releases them afterwards.
class SurfaceRestore : public ::testing::Test
{
protected:
    void SetUp() override { m_pEnv = std::make_unique<cDrawEnvironment>(); }
    // The records go before the display does: the layer reports surfaces left behind at its end.
    void TearDown() override
    {
        // The containers are globals that outlive the test, so each is emptied after its surfaces
        // are released; a record left behind would be visited by the next test's RestoreSurfaces.
        // Scene and character records go through the array release, message windows and pictures
        // through the list release.
        for (auto* p : {&g_SceneSurfaces, &g_CharaBmpSurfaces})
        {
            DDReleaseSurfaceArray(*p);
            p->clear();
        }
        DDReleaseSurfaceList(g_MsgWinSurfaces);
        g_MsgWinSurfaces.clear();
        DDReleaseSurfaceList(g_PictureSurfaces);
        g_PictureSurfaces.clear();
        // The digit records are not resized or cleared by these tests, so they are only released,
        // one by one, including those for which the test created no surface.
        for (DDSURFACEDATA& sd : g_DigitSurfaces)
            DDReleaseSurface(&sd);
        m_pEnv.reset();
    }

    // Held by pointer so that TearDown can end the display at a chosen point, after the releases.
    std::unique_ptr<cDrawEnvironment> m_pEnv;
};

// Runs the restoring step twice: once with nothing lost, where painted pixels must survive, and
// once after a loss, where they must give way to the file's colour.
TEST_F(SurfaceRestore, LostSurfacesComeBackFromTheirFilesOrMarkedForTheirOwners)
{
    cDrawEnvironment& env = *m_pEnv;
    // Green in all 8 * 8 = 64 pixels, so the black painted at (2, 2) later shows whether the file
    // was read again.
    drawtest::WriteFile("pic.bmp", BmpBytes(8, 8, 24, std::vector<DWORD>(64, 0x00FF00)));
    ASSERT_EQ(env.Start(cMode{"DD32Full", false, 32, 0}), 1);

    g_SceneSurfaces.resize(2);
    ASSERT_EQ(DDCreateSurfaceFromFile(&g_SceneSurfaces[0], "pic.bmp", 0, 32, 0), 0);
    ASSERT_TRUE(DDCreateSurface(&g_SceneSurfaces[1], 8, 8, 0, 1)); // system memory
    SetPixelAt(&g_SceneSurfaces[1], 0, 0, 0x00ABCDEFu);
    g_PictureSurfaces.resize(1);
    ASSERT_EQ(DDCreateSurfaceFromFile(&g_PictureSurfaces.front(), "pic.bmp", 0, 32, 0), 0);
    g_MsgWinSurfaces.resize(2);
    for (DDSURFACEDATA& sd : g_MsgWinSurfaces)
        ASSERT_TRUE(DDCreateSurface(&sd, 16, 16, 0, 0));
    // The first window keeps the name DDCreateSurface left it, the last gets the mark. No file "E"
    // is written here, and a failed reading would make RestoreSurfaces return 0, as the next test
    // shows.
    std::strcpy(g_MsgWinSurfaces.back().m_szFileName, "E"); // the blank mark of the tables
    for (DDSURFACEDATA* lpSD : {&g_SceneSurfaces[0], &g_PictureSurfaces.front()})
        SetPixelAt(lpSD, 2, 2, 0);

    EXPECT_EQ(RestoreSurfaces(), 1) << "nothing lost";
    EXPECT_EQ(PixelAt(&g_SceneSurfaces[0], 2, 2) & 0xFFFFFF, 0u) << "nothing reloaded";

    PlatformTest_DisplayLost(env.Window());
    PlatformTest_DisplayRegained(env.Window());
    EXPECT_EQ(RestoreSurfaces(), 1);
    EXPECT_EQ(PixelAt(&g_SceneSurfaces[0], 2, 2) & 0xFFFFFF, 0x00FF00u) << "a scene surface from its file";
    EXPECT_EQ(PixelAt(&g_PictureSurfaces.front(), 2, 2) & 0xFFFFFF, 0x00FF00u) << "the picture list too";
    // The flag is 1 although the picture is already back: it records that the surface was lost,
    // not that it still is.
    EXPECT_EQ(g_SceneSurfaces[0].m_bLost, 1);
    EXPECT_EQ(g_SceneSurfaces[1].m_bLost, 0) << "system memory is neither reloaded nor marked";
    EXPECT_EQ(PixelAt(&g_SceneSurfaces[1], 0, 0) & 0xFFFFFF, 0xABCDEFu);
    for (const DDSURFACEDATA& sd : g_MsgWinSurfaces)
        EXPECT_EQ(sd.m_bLost, 1) << "a blank message window is redrawn by its owner";
    EXPECT_EQ(g_PrimarySD.m_lpDD->m_lpSurface->IsLost(), DD_OK);
}

TEST_F(SurfaceRestore, APictureThatCannotBeReadAgainEndsTheGameAndLaterListsWait)
{
    cDrawEnvironment& env = *m_pEnv;
    drawtest::WriteFile("pic.bmp", BmpBytes(8, 8, 24, std::vector<DWORD>(64, 0x0000FF)));
    drawtest::WriteFile("keep.bmp", BmpBytes(8, 8, 24, std::vector<DWORD>(64, 0x0000FF)));
    ASSERT_EQ(env.Start(cMode{"DD16Full", false, 16, 0}), 1);
    g_CharaBmpSurfaces.resize(1);
    ASSERT_EQ(DDCreateSurfaceFromFile(&g_CharaBmpSurfaces[0], "pic.bmp", 0, 16, 0), 0);
    g_SceneSurfaces.resize(1);
    ASSERT_EQ(DDCreateSurfaceFromFile(&g_SceneSurfaces[0], "keep.bmp", 0, 16, 0), 0);
    // Removed only after the surface was created from it, so the first load succeeds and the
    // reload fails.
    std::filesystem::remove("pic.bmp");

    PlatformTest_DisplayLost(env.Window());
    PlatformTest_DisplayRegained(env.Window());
    EXPECT_EQ(RestoreSurfaces(), 0);
    // keep.bmp still exists, so reaching this record would have reloaded and marked it; 0 shows
    // that the step stopped at the character's failure.
    EXPECT_EQ(g_SceneSurfaces[0].m_bLost, 0) << "the scene surfaces come after the characters";
}

TEST_F(SurfaceRestore, DigitSurfacesAreDrawnAgainWithTheirFonts)
{
    cDrawEnvironment& env = *m_pEnv;
    ASSERT_EQ(env.Start(cMode{"DD32Window", false, 32, 1}), 1);
    DDSURFACEDATA* lpDigits = &g_DigitSurfaces[0];
    ASSERT_TRUE(DDCreateSurface(lpDigits, 80, 16, 0, 0));
    DDFillSurface(lpDigits, 5);
    // Read back instead of written as a constant, because colour 5 becomes a pixel value that
    // depends on the display's format.
    const DWORD dwFilled = PixelAt(lpDigits, 0, 0);
    PlatformTest_DisplayLost(env.Window());
    PlatformTest_DisplayRegained(env.Window());
    EXPECT_TRUE(RestoreSurface(g_DigitSurfaces, g_Fonts, 1));
    EXPECT_NE(PixelAt(lpDigits, 0, 0), dwFilled) << "cleared and drawn again with the font";
    EXPECT_EQ(lpDigits->m_lpDD->m_lpSurface->IsLost(), DD_OK);
}

TEST_F(SurfaceRestore, UnderDirect3DThereIsNothingToRestore)
{
    cDrawEnvironment& env = *m_pEnv;
    ASSERT_EQ(env.Start(cMode{"D3D32Window", true, 32, 1}), 1);
    g_SceneSurfaces.resize(1);
    ASSERT_TRUE(DDCreateSurface(&g_SceneSurfaces[0], 8, 8, 0, 0));
    EXPECT_EQ(RestoreSurfaces(), 1);
    EXPECT_TRUE(RestoreSurface(&g_SceneSurfaces[0])) << "a record without a DirectDraw surface";
    // Unmarked, so an owner that redraws on this flag has nothing to do.
    EXPECT_EQ(g_SceneSurfaces[0].m_bLost, 0);
}

} // namespace
