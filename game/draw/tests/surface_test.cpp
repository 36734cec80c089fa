// Surfaces and textures: sizes on restricted devices, memory types and exhausted video memory on
// both branches, the containers, the slot table with missing files, hostile bitmaps, and the way
// back from a device or surface loss.
#include "support/draw_fixture.h"

#include "testsupport/dlg_support.h"
#include "testsupport/rle_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <cstring>

namespace
{

using drawtest::cDrawEnvironment;
using drawtest::cMode;
using drawtest::PixelAt;

// The fields are the name, Direct3D or DirectDraw, the bits per pixel and the window mode, where 0
// is full screen.
const cMode kD3D32Full{"", true, 32, 0};
const cMode kDD16Full{"", false, 16, 0};

// A record keeps the picture's size apart from its texture's. For 100 x 60 a device without limits
// gives 100 x 60, one that wants powers of two gives 128 x 64, and one that also wants squares
// takes the longer side for both, 128 x 128. The record's own width and height stay 100 x 60 in
// each case.
TEST(DrawSurfaces, TextureSizesFollowTheDevicesRules)
{
    struct
    {
        DWORD m_dwCaps;
        int m_nTexWidth, m_nTexHeight;
    } cases[] = {{0, 100, 60},
                 {D3DPTEXTURECAPS_POW2, 128, 64},
                 {D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY, 128, 128}};
    for (const auto& c : cases)
    {
        // A fresh environment for each case, and the caps go in before Start so that the device is
        // already restricted when it is made.
        cDrawEnvironment env;
        PlatformTest_SetD3DCaps(c.m_dwCaps, 4096, 4096, D3DCAPS2_DYNAMICTEXTURES,
                                D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD);
        ASSERT_EQ(1, env.Start(kD3D32Full));
        DDSURFACEDATA sd{};
        ASSERT_TRUE(DDCreateSurface(&sd, 100, 60, 0, 0, DTMEMORYTYPE_VIDEO_NORT));
        EXPECT_EQ(sd.m_nWidth, 100);
        EXPECT_EQ(sd.m_nHeight, 60);
        EXPECT_EQ(sd.m_nTexWidth, c.m_nTexWidth);
        EXPECT_EQ(sd.m_nTexHeight, c.m_nTexHeight);
        EXPECT_EQ(sd.m_lpDT->m_dwMemoryType, DTMEMORYTYPE_VIDEO_RT)
            << "memory type 2 becomes a render target";
        EXPECT_EQ(sd.m_lpDT->m_bRenderTarget, 1);
        EXPECT_STREQ(sd.m_szFileName, "E");
        DDReleaseSurface(&sd);
    }
}

// The limit is advisory: creation still succeeds, and the report names each side that is too long
// and then warns that drawing may fail.
TEST(DrawSurfaces, ATooLargeTextureIsReportedAndStillMade)
{
    cDrawEnvironment env;
    // The limits differ, 64 wide and 32 high, and the surface passes each by one pixel, so a
    // mix-up of width and height would show in the messages.
    PlatformTest_SetD3DCaps(0, 64, 32, 0, D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD);
    ASSERT_EQ(1, env.Start(kD3D32Full));
    DDSURFACEDATA sd{};
    EXPECT_TRUE(DDCreateSurface(&sd, 65, 33, 0, 0));
    const auto lines = cLogCapture::ReportLines();
    EXPECT_TRUE(
        drawtest::Contains(lines, "このビデオカードでは横幅64を超える画像はサポートされていません！"));
    EXPECT_TRUE(
        drawtest::Contains(lines, "このビデオカードでは縦幅32を超える画像はサポートされていません！"));
    EXPECT_TRUE(drawtest::Contains(lines, "上記の理由でテクスチャの描画が失敗する可能性があります。(空)"));
    DDReleaseSurface(&sd);
}

// Creation succeeds on both branches when video memory runs out. The fallback shows in different
// places: the texture's memory type under Direct3D, the record's own flag under DirectDraw.
TEST(DrawSurfaces, ExhaustedVideoMemoryFallsBackToSystemMemory)
{
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(kD3D32Full));
        // Lowered only after Start, so that the shortage meets this surface and not the ones the
        // environment makes for itself.
        PlatformTest_SetVideoMemoryBudget(1);
        DDSURFACEDATA sd{};
        ASSERT_TRUE(DDCreateSurface(&sd, 32, 32, 0, 0));
        EXPECT_EQ(sd.m_lpDT->m_dwMemoryType, DTMEMORYTYPE_SYSTEM);
        EXPECT_EQ(sd.m_lpDT->m_bRenderTarget, 0);
        EXPECT_EQ(sd.m_lpDT->m_lpSystemSurface, nullptr);
        EXPECT_TRUE(drawtest::Contains(cLogCapture::ReportLines(),
                                       "VRAM不足のためシステムメモリにテクスチャを作成します。(空)"));
        DDReleaseSurface(&sd);
        // Put back to 0 here, or the tiny budget would still hold when the next environment
        // starts.
        PlatformTest_SetVideoMemoryBudget(0);
    }
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(kDD16Full));
        PlatformTest_SetVideoMemoryBudget(1);
        DDSURFACEDATA sd{};
        ASSERT_TRUE(DDCreateSurface(&sd, 32, 32, 0, 0));
        EXPECT_EQ(sd.m_bSystemMemory, 1);
        DDReleaseSurface(&sd);
        PlatformTest_SetVideoMemoryBudget(0);
    }
}

// The records and their descriptions are two lists kept in step by index, so each insertion or
// removal must change both at the same place.
TEST(DrawSurfaces, ContainersInsertRemoveAndRelease)
{
    cDrawEnvironment env;
    ASSERT_EQ(1, env.Start(kD3D32Full));
    cList<DDSURFACEDATA> records;
    cList<DDSURFACEDESC_REC> descs;
    ASSERT_TRUE(DDCreateSurfaceList(records, descs, 8, 8, 0, 0));
    // The widths run from {8} to {16, 8} after the insertion at 0, and to {16, 8, 24} after the
    // one at 2. An index equal to the count appends, while -1 is refused and leaves both lists as
    // they were.
    ASSERT_TRUE(DDInsertSurfaceList(records, descs, 0, 16, 16, 1, 0));
    ASSERT_TRUE(DDInsertSurfaceList(records, descs, 2, 24, 24, 0, 0));
    EXPECT_FALSE(DDInsertSurfaceList(records, descs, -1, 24, 24, 0, 0));
    ASSERT_EQ(records.Count(), 3);
    ASSERT_EQ(descs.Count(), 3);
    EXPECT_EQ(records.At(0).m_nWidth, 16);
    EXPECT_EQ(descs.At(0).m_bColorKey, 1);
    EXPECT_EQ(records.At(1).m_nWidth, 8);
    EXPECT_EQ(records.At(2).m_nWidth, 24);
    DDSURFACEDATA stranger{};
    // A record is found by its address, so one that is not an element of the list removes nothing
    // and gives 0.
    EXPECT_EQ(DDRemoveSurfaceList(records, descs, &stranger), 0);
    EXPECT_EQ(DDRemoveSurfaceList(records, descs, &records.At(1)), 1);
    EXPECT_EQ(records.Count(), 2);
    // Entry 1 is now the one of width 24, moved down from 2 in both lists.
    EXPECT_EQ(descs.At(1).m_bColorKey, 0);
    EXPECT_EQ(records.At(1).m_nWidth, 24);
    // Every record with a texture is listed in g_TextureList, so releasing the two that remain
    // must shorten it by exactly two, and the second release must find nothing left to take out.
    const size_t nListed = g_TextureList.size();
    DDReleaseSurfaceList(records);
    EXPECT_EQ(g_TextureList.size(), nListed - 2);
    DDReleaseSurfaceList(records); // twice is harmless
    EXPECT_EQ(records.Count(), 2) << "the elements stay";
}

TEST(DrawSurfaces, TheSlotTableSkipsMissingOptionalFilesAndStopsAtRequiredOnes)
{
    cDrawEnvironment env;
    ASSERT_EQ(1, env.Start(kD3D32Full));
    // The name "E" stands for no file: the slot gets a blank surface of the size in its
    // description, the same name that DDCreateSurface gives a blank record.
    std::strcpy(env.m_Descs[0].m_szFileName, "E");
    env.m_Descs[0].m_nWidth = 16;
    env.m_Descs[0].m_nHeight = 16;
    std::strcpy(env.m_Descs[1].m_szFileName, "bmp\\missing.bmp");
    env.m_Descs[1].m_bOptional = 1;
    std::strcpy(env.m_Descs[2].m_szFileName, "E");
    env.m_Descs[2].m_nWidth = 8;
    env.m_Descs[2].m_nHeight = 8;
    // Slots load in the order of this list, with the missing optional file in the middle, so slot
    // 2 gets a texture only if the load goes on past slot 1.
    const int first[] = {0, 1, 2};
    EXPECT_TRUE(DDLoadBitmap(env.m_Table, first, 3));
    EXPECT_NE(env.m_Table[2].m_lpDT, nullptr) << "went on after the optional slot";
    env.m_Descs[1].m_bOptional = 0;
    std::string strShown;
    {
        // A missing required file brings up a modal message box inside DDLoadBitmap, so the steps
        // that answer it must be in place before the call. Without EndDialog the call would not
        // return.
        cScript script({[] {},
                        [&]
                        {
                            char buf[512] = "";
                            // 0xFFFF is the control id of the text in a system message box.
                            GetWindowTextA(GetDlgItem(GetActiveWindow(), 0xFFFF), buf, sizeof buf);
                            strShown = buf;
                            EndDialog(GetActiveWindow(), IDOK);
                        }});
        const int second[] = {1};
        EXPECT_FALSE(DDLoadBitmap(env.m_Table, second, 1));
    }
    EXPECT_EQ(strShown, "bmp\\missing.bmp の読み込みに失敗！");
}

TEST(DrawSurfaces, HostileBitmapsAreRefused)
{
    for (const cMode& mode : {kD3D32Full, kDD16Full})
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(mode));
        std::string bytes = drawtest::BmpBytes(16, 16, 24, std::vector<DWORD>(256, 0x102030));
        // With the usual 54 bytes of headers, 80 bytes leave 26 of the 768 pixel bytes: the
        // headers read well and the pixels run out.
        drawtest::WriteFile("short.bmp", bytes.substr(0, 80));
        std::string huge = bytes;
        // Bytes 18 to 21 are the width, low byte first, which becomes 0x0FFFFFFF. A 24-bit row
        // then takes 0x30000000 bytes, and sixteen rows take 0x300000000, which no longer fits in
        // 32 bits.
        huge[18] = '\xFF';
        huge[19] = '\xFF';
        huge[20] = '\xFF';
        huge[21] = '\x0F';
        drawtest::WriteFile("huge.bmp", huge);
        drawtest::WriteFile("text.bmp", "not a picture at all");
        for (const char* file : {"short.bmp", "huge.bmp", "text.bmp", "absent.bmp"})
        {
            DDSURFACEDATA sd{};
            // The result is 0 for success and 8 for a file that cannot be loaded. The record is
            // released after the failure too, so a failed load must leave it in a state that
            // DDReleaseSurface accepts.
            EXPECT_EQ(DDCreateSurfaceFromFile(&sd, file, 0, mode.m_nBpp, 0), 8) << file;
            DDReleaseSurface(&sd);
        }
        // The 7 is a value the check does not write, which shows whether the flag was touched:
        // Direct3D answers 1 and leaves it alone, DirectDraw answers 0 for the short file and
        // clears it.
        int bLarger = 7;
        EXPECT_EQ(DDCheckBitmapSize(&bLarger, "short.bmp", 8, 8), mode.m_bDirect3D ? 1 : 0);
        EXPECT_EQ(bLarger, mode.m_bDirect3D ? 7 : 0);
    }
}

// The result says whether the file could be read, and the flag whether the picture exceeds the
// size. An equal size is not larger: 20 against 20 gives 0, 20 against 19 gives 1.
TEST(DrawSurfaces, CheckBitmapSizeUnderDirectDraw)
{
    cDrawEnvironment env;
    ASSERT_EQ(1, env.Start(kDD16Full));
    drawtest::WriteFile("pic.bmp", drawtest::BmpBytes(20, 10, 24, std::vector<DWORD>(200, 0)));
    int bLarger = -1;
    EXPECT_EQ(DDCheckBitmapSize(&bLarger, "pic.bmp", 20, 10), 1);
    EXPECT_EQ(bLarger, 0);
    EXPECT_EQ(DDCheckBitmapSize(&bLarger, "pic.bmp", 19, 10), 1);
    EXPECT_EQ(bLarger, 1);
}

// A sheet and its mirrored copy, loaded in slot order as the game loads them (under Direct3D the
// copy is linked to the sheet and shares its texture): the sheet draws as stored and the copy with
// every cell reversed, under both implementations.
TEST(DrawSurfaces, TheMirroredSlotDrawsTheCellsReversedAndTheSheetAsStored)
{
    // Eight different colours in two cells of four, so that a wrong pixel tells which place it
    // came from.
    const std::vector<DWORD> stored = {0x100000, 0x200000, 0x300000, 0x400000,
                                       0x001000, 0x002000, 0x003000, 0x004000};
    for (const cMode& mode : {kD3D32Full, cMode{"", false, 32, 0}})
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(mode));
        drawtest::WriteFile("sheet.bmp", drawtest::BmpBytes(8, 1, 24, stored));
        for (int i = 0; i < 2; ++i)
        {
            DDSURFACEDESC_REC& d = env.m_Descs[i];
            std::strcpy(d.m_szFileName, "sheet.bmp");
            d.m_nMirrorWidth = i == 1 ? 4 : 0;
            // Address 1 belongs to no object: the loader may test this pointer but must not follow
            // it.
            d.m_lpShared = i == 1 ? reinterpret_cast<void*>(std::uintptr_t{1}) : nullptr;
        }
        if (mode.m_bDirect3D)
            env.m_Table[1].m_lpMirrorSD = &env.m_Table[0];
        // The sheet comes first, because the copy takes its texture from the slot it is linked to.
        const int slots[] = {0, 1};
        ASSERT_TRUE(DDLoadBitmap(env.m_Table, slots, 2));
        DDSURFACEDATA dst{};
        ASSERT_TRUE(DDCreateSurface(&dst, 8, 1, 0, 0));
        for (int nSlot = 0; nSlot < 2; ++nSlot)
        {
            for (int nCell = 0; nCell < 2; ++nCell) // cell by cell, as characters are drawn
                DDBlt(&dst, 4 * nCell, 0, 4, 1, &env.m_Table[nSlot], 4 * nCell, 0, 0);
            // Blits may still be waiting in the draw list, so they are flushed before the pixels
            // are read.
            DDFlushDrawList();
            for (int x = 0; x < 8; ++x)
            {
                // The copy is reversed within each cell, not across the sheet: x 0 shows stored
                // pixel 3, and x 5 shows 4 + 3 - 1 = 6.
                const int nFrom = nSlot == 0 ? x : 4 * (x / 4) + 3 - x % 4;
                // The top byte is masked off, as it holds alpha under Direct3D and is no part of
                // the 24-bit colours.
                EXPECT_EQ(PixelAt(&dst, x, 0) & 0xFFFFFF, stored[nFrom])
                    << (mode.m_bDirect3D ? "Direct3D" : "DirectDraw") << " slot " << nSlot << " x " << x;
            }
        }
        DDReleaseSurface(&dst);
    }
}

// The game's pictures from run-length encoded files: under each implementation and depth the same
// surface as from the uncompressed twin, and a damaged file is the load failure the slots report.
TEST(DrawSurfaces, RunLengthEncodedFilesMakeTheSurfacesOfTheirTwins)
{
    for (const cMode& mode : {kD3D32Full, cMode{"", false, 32, 0}, cMode{"", false, 8, 0}, kDD16Full})
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(mode));
        rletest::CopyTwins(std::filesystem::current_path());
        for (const rletest::cTwin& twin : rletest::kTwins)
        {
            DDSURFACEDATA rle{}, plain{};
            ASSERT_EQ(DDCreateSurfaceFromFile(&rle, twin.m_pszRle, 1, mode.m_nBpp, 0), 0) << twin.m_pszRle;
            ASSERT_EQ(DDCreateSurfaceFromFile(&plain, twin.m_pszPlain, 1, mode.m_nBpp, 0), 0);
            EXPECT_EQ(rle.m_nWidth, plain.m_nWidth);
            EXPECT_EQ(rle.m_nHeight, plain.m_nHeight);
            // Compared as one truth value, so a failure prints the picture and depth and not the
            // pixels.
            EXPECT_TRUE(drawtest::ReadPixels(&rle) == drawtest::ReadPixels(&plain))
                << twin.m_pszRle << " at " << mode.m_nBpp << " bits"
                << (mode.m_bDirect3D ? ", Direct3D" : "");
            DDReleaseSurface(&rle);
            DDReleaseSurface(&plain);
        }
        // Each damaged picture overwrites the same file, so the record is released before the next
        // one is written.
        for (const rletest::cDamage& damage : rletest::DamagedRuns())
        {
            drawtest::WriteFile("damaged.bmp", damage.m_strFile);
            DDSURFACEDATA sd{};
            EXPECT_EQ(DDCreateSurfaceFromFile(&sd, "damaged.bmp", 1, mode.m_nBpp, 0), 8) << damage.m_pszWhat;
            DDReleaseSurface(&sd);
        }
    }
}

// ---- Loss ---------------------------------------------------------------------------------------

TEST(DrawLoss, TexturesOfAGrownVectorComeBackAfterADeviceReset)
{
    cDrawEnvironment env;
    ASSERT_EQ(1, env.Start(kD3D32Full));
    drawtest::WriteFile("pic.bmp", drawtest::BmpBytes(8, 8, 24, std::vector<DWORD>(64, 0x336699)));
    DDSURFACEDATA fromFile{};
    ASSERT_EQ(DDCreateSurfaceFromFile(&fromFile, "pic.bmp", 0, 32, 0), 0);
    DDSURFACEDATA system{};
    ASSERT_TRUE(DDCreateSurface(&system, 8, 8, 0, 1, DTMEMORYTYPE_SYSTEM));
    drawtest::SetPixelAt(&system, 1, 1, 0xFF123456u);
    cVector<DDSURFACEDATA> records;
    cVector<DDSURFACEDESC_REC> descs;
    // g_TextureList holds the addresses of records, so each time the vector grows and moves them
    // the list must follow, or it would point into freed memory. The loop after this one reads
    // through every listed address to prove it.
    for (int i = 0; i < 9; ++i) // the vector moves its records several times
        ASSERT_TRUE(DDCreateSurfaceArray(records, descs, 8 + i, 8, 0, 0));
    for (DDSURFACEDATA* p : g_TextureList)
        EXPECT_NE(p->m_lpDT, nullptr) << "every listed record is alive";

    // While the display is away both the flip and the restore give 0, and the caller has to try
    // again later. Only after it is regained does the restore give 1, and flips work again after
    // that.
    PlatformTest_DisplayLost(env.Window());
    EXPECT_EQ(DDFlip(60, 0, nullptr), 0);
    EXPECT_EQ(DDRestoreSurface(), 0) << "not yet resettable";
    PlatformTest_DisplayRegained(env.Window());
    ASSERT_EQ(DDRestoreSurface(), 1);
    for (DDSURFACEDATA& sd : records)
    {
        ASSERT_NE(sd.m_lpDT->m_lpTexture, nullptr);
        // The flag stays set to tell the owner that the picture must be drawn again, since there
        // is no file to reload it from.
        EXPECT_EQ(sd.m_bLost, 1) << "a blank texture comes back cleared";
    }
    EXPECT_EQ(fromFile.m_bLost, 0);
    EXPECT_EQ(PixelAt(&fromFile, 3, 3) & 0xFFFFFF, 0x336699u) << "a file texture comes back with its pixels";
    EXPECT_EQ(PixelAt(&system, 1, 1), 0xFF123456u) << "system memory survives the reset";
    EXPECT_EQ(DDFlip(60, 0, nullptr), 1);
    DDReleaseSurfaceArray(records);
    DDReleaseSurface(&fromFile);
    DDReleaseSurface(&system);
}

// One restore call walks the slot table and treats each slot by its kind: 0 is from a file, 1 a
// blank video surface, 2 a system memory surface.
TEST(DrawLoss, DirectDrawRestoresLostSlots)
{
    cDrawEnvironment env;
    drawtest::WriteFile("pic.bmp", drawtest::BmpBytes(8, 8, 24, std::vector<DWORD>(64, 0xFF0000)));
    ASSERT_EQ(1, env.Start(cMode{"", false, 32, 0}));
    // With nothing lost the restore already counts as done and gives 1, so that result alone does
    // not show that anything was reloaded.
    EXPECT_EQ(DDRestore(), 1) << "nothing lost";
    ASSERT_EQ(DDCreateSurfaceFromFile(&env.m_Table[0], "pic.bmp", 0, 32, 0), 0);
    ASSERT_TRUE(DDCreateSurface(&env.m_Table[1], 8, 8, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&env.m_Table[2], 8, 8, 0, 1));
    drawtest::SetPixelAt(&env.m_Table[2], 0, 0, 0x00ABCDEFu);
    // The display is back before the restore is asked for, so a single call is enough here.
    PlatformTest_DisplayLost(env.Window());
    PlatformTest_DisplayRegained(env.Window());
    EXPECT_EQ(DDRestore(), 1);
    EXPECT_EQ(PixelAt(&env.m_Table[0], 2, 2) & 0xFFFFFF, 0xFF0000u) << "copied again from its file";
    EXPECT_EQ(env.m_Table[0].m_bLost, 0);
    EXPECT_EQ(env.m_Table[1].m_bLost, 1) << "a blank video slot is redrawn by its owner";
    EXPECT_EQ(env.m_Table[2].m_bLost, 0) << "system memory is neither reloaded nor marked";
}

} // namespace
