// The scenes of the story and challenge maps (world map, world-map menu, stage select) on the front
// end's fixture: their pictures made in code as well (map chips, event marks, the background, the
// symbol sheet, and cursors whose cells tell apart), the display started, and presses of one frame.
#pragma once

#include "game/files/stage_load.h"
#include "game/shell/front_scene.h"
#include "game/shell/tests/support/front_fixture.h"

#include <string>
#include <vector>

namespace maptest
{

// A picture of 32 x 32 cells, each of its own colour.
inline std::string CellBmp(int nColumns, int nRows, DWORD dwSeed)
{
    const int w = 32 * nColumns;
    const int h = 32 * nRows;
    std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const DWORD n = static_cast<DWORD>((y / 32) * nColumns + x / 32 + 1);
            pixels[static_cast<size_t>(y) * w + x] = (dwSeed + n * 0x0B1D2F) & 0xFFFFFF;
        }
    return drawtest::BmpBytes(w, h, 24, pixels);
}

class cMapSceneTest : public fronttest::cFrontEndTest
{
protected:
    void SetUp() override
    {
        // A quit left in this thread's queue by an earlier window (a game window posts one when it is
        // destroyed) would end the stage loads, which pump the queue while they wait.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        cFrontEndTest::SetUp();
        std::filesystem::create_directories("data/vexa");
        std::filesystem::create_directories("user_data/free");
        g_SlotList = MakeSaveSlotList();
        g_RankSet = cRankTableList();
        StartSceneDisplay();
    }
    // DirectDraw in a 32-bit window unless a test asks for another display.
    virtual void StartSceneDisplay() { StartDisplay(); }
    void TearDown() override
    {
        g_SlotList = MakeSaveSlotList();
        g_RankSet = cRankTableList();
        g_StagePath.clear();
        cFrontEndTest::TearDown();
    }
    void WritePictures() override
    {
        cFrontEndTest::WritePictures();
        drawtest::WriteFile("bmp/Accessory.bmp", CellBmp(4, 4, 0x102030));
        drawtest::WriteFile("bmp/WorldMapChip.bmp", CellBmp(5, 2, 0x405060));
        drawtest::WriteFile("bmp/WorldEvent.bmp", CellBmp(2, 4, 0x708090));
        drawtest::WriteFile("bmp/WorldBack.bmp", fronttest::SolidBmp(640, 480, 0x336699));
        drawtest::WriteFile("bmp/Symbol.bmp", CellBmp(4, 4, 0xA0B0C0));
    }

    // A press of one frame and a frame with nothing held, so that the next press counts again.
    static void Press(cScene& scene, WORD wDirection, WORD wButtons = 0)
    {
        Frame(scene, wDirection, wButtons);
        Frame(scene);
    }
    int LastSound() const
    {
        const std::vector<int> sounds = m_Requests.Sounds();
        return sounds.empty() ? -1 : sounds.back();
    }
};

} // namespace maptest
