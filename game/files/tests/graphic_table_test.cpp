// The graphic table, the font and digit descriptors and the callers' slot lists as static
// construction leaves them, the entry set-up, and the link-up of the shared slots.
#include "game/files/graphic_table.h"

#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"

#include "testsupport/dialog_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{

// One row of the table as the descriptor layout reads: slots, names (one per slot, or one for all),
// colour key, memory, shared flag, optional, mirror width, blank width and height, D3D memory type.
struct cRow
{
    // Slots that differ only in their file name share one row; the k-th slot then goes with the
    // k-th name.
    std::vector<int> m_vSlots;
    std::vector<std::string> m_vNames;
    // The rows below fill these by position, so a new member must go in at the same place in each
    // row. m_bShared is only a flag: the descriptor holds a pointer, and the test compares whether
    // it is null.
    int m_bColorKey, m_nMemory, m_bShared, m_bOptional, m_nMirrorWidth, m_nWidth, m_nHeight, m_nMemoryType;
};

// Seven names for the seven slots of a row, paired by position: in the row that starts with slot
// 6, slot 6 gets Character2 and slot 18 gets Character8. Character1 has rows of its own because
// its file is not optional.
std::vector<std::string> Characters()
{
    std::vector<std::string> v;
    for (int i = 2; i <= 8; ++i)
        v.push_back("bmp\\Character" + std::to_string(i) + ".bmp");
    return v;
}

// Eight names for slots 55 to 62, so slot 55 gets number 1 and slot 62 number 8. Unlike the other
// files, these have no folder in front.
std::vector<std::string> Layers()
{
    std::vector<std::string> v;
    for (int i = 1; i <= 8; ++i)
        v.push_back("背景その" + std::to_string(i) + ".bmp");
    return v;
}

// The expected table, written out apart from the code that fills g_GraphicTable, so a change to a
// descriptor has to be made here as well. Many sheets take a plain slot followed by a mirrored one
// with a cell width of 32 or 16, such as 4 and 5. The slots from 63 on have no picture file and
// give a blank size instead.
const std::vector<cRow>& Rows()
{
    static const std::vector<cRow> rows = {
        {{0}, {"bmp\\plt\\Palette.bmp"}, 0, 1, 0, 0, 0, 0, 0, 0},
        {{1}, {"bmp\\Debug.bmp"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{2}, {"bmp\\Block.bmp"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{3}, {"bmp\\Block.bmp"}, 1, 1, 1, 0, 0, 0, 0, 0},
        {{4}, {"bmp\\Character1.bmp"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{5}, {"bmp\\Character1.bmp"}, 1, 0, 1, 0, 32, 0, 0, 0},
        {{6, 8, 10, 12, 14, 16, 18}, Characters(), 1, 0, 0, 1, 0, 0, 0, 0},
        {{7, 9, 11, 13, 15, 17, 19}, Characters(), 1, 0, 1, 1, 32, 0, 0, 0},
        {{20}, {"bmp\\Shot.bmp"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{21}, {"bmp\\Shot.bmp"}, 1, 0, 1, 0, 16, 0, 0, 0},
        {{22}, {"bmp\\Character1.bmp"}, 1, 1, 1, 0, 0, 0, 0, 0},
        {{23}, {"bmp\\Character1.bmp"}, 1, 1, 1, 0, 32, 0, 0, 0},
        {{24, 26, 28, 30, 32, 34, 36}, Characters(), 1, 1, 1, 1, 0, 0, 0, 0},
        {{25, 27, 29, 31, 33, 35, 37}, Characters(), 1, 1, 1, 1, 32, 0, 0, 0},
        {{38}, {"bmp\\Shot.bmp"}, 1, 1, 1, 0, 0, 0, 0, 0},
        {{39}, {"bmp\\Shot.bmp"}, 1, 1, 1, 0, 16, 0, 0, 0},
        {{40}, {"bmp\\Item.bmp"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{41}, {"bmp\\Item.bmp"}, 1, 1, 1, 0, 0, 0, 0, 0},
        {{42}, {"bmp\\Item_Mini.bmp"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{43}, {"bmp\\Mark.bmp"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{44}, {"bmp\\Mark.bmp"}, 1, 1, 1, 0, 0, 0, 0, 0},
        {{45}, {"bmp\\Window.bmp"}, 0, 0, 0, 0, 0, 0, 0, 0},
        {{46}, {"bmp\\StatusWindow.bmp"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{47}, {"bmp\\Title.bmp"}, 0, 0, 0, 0, 0, 0, 0, 0},
        {{48}, {"bmp\\GameMode.bmp"}, 1, 0, 0, 1, 0, 0, 0, 0},
        {{49}, {"bmp\\Accessory.bmp"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{50}, {"bmp\\Symbol.bmp"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{51}, {"bmp\\Word.bmp"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{52}, {"bmp\\WorldMapChip.bmp"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{53}, {"bmp\\WorldEvent.bmp"}, 1, 1, 0, 0, 0, 0, 0, 0},
        {{54}, {"bmp\\WorldBack.bmp"}, 0, 1, 0, 1, 0, 0, 0, 0},
        {{55, 56, 57, 58, 59, 60, 61, 62}, Layers(), 1, 0, 0, 1, 0, 0, 0, 0},
        {{63, 64}, {"E"}, 1, 1, 0, 0, 0, 256, 960, 0},
        {{65}, {"E"}, 1, 1, 0, 0, 0, 640, 480, 0},
        {{66}, {"E"}, 0, 1, 0, 0, 0, 640, 480, 0},
        {{67}, {"E"}, 1, 0, 0, 0, 0, 640, 480, 0},
        {{68}, {"E"}, 1, 1, 1, 0, 0, 640, 480, 0},
        {{69}, {"E"}, 1, 0, 0, 0, 0, 1024, 1024, 2},
        {{70}, {"E"}, 1, 1, 0, 0, 0, 1024, 1024, 1},
    };
    return rows;
}

// Compares each slot with its row and collects the slot numbers on the way, so that a slot which
// no row mentions fails the test too.
TEST(GraphicTable, EverySlotHoldsItsDescriptor)
{
    std::set<int> seen;
    for (const cRow& row : Rows())
        for (size_t k = 0; k < row.m_vSlots.size(); ++k)
        {
            const int nSlot = row.m_vSlots[k];
            SCOPED_TRACE("slot " + std::to_string(nSlot));
            seen.insert(nSlot);
            const DDSURFACEDESC_REC& d = g_GraphicTable[nSlot];
            EXPECT_EQ(std::string(d.m_szFileName),
                      row.m_vNames.size() == 1 ? row.m_vNames[0] : row.m_vNames[k]);
            EXPECT_EQ(d.m_bColorKey, row.m_bColorKey);
            EXPECT_EQ(d.m_nMemory, row.m_nMemory);
            EXPECT_EQ(d.m_nMemoryType, row.m_nMemoryType);
            EXPECT_EQ(d.m_lpShared != nullptr, row.m_bShared != 0);
            // This member and the mirror height have no column in the rows, because they are 0 in
            // every slot.
            EXPECT_EQ(d.m_bPalIndex, 0);
            EXPECT_EQ(d.m_bOptional, row.m_bOptional);
            EXPECT_EQ(d.m_nMirrorWidth, row.m_nMirrorWidth);
            EXPECT_EQ(d.m_nMirrorHeight, 0);
            EXPECT_EQ(d.m_nWidth, row.m_nWidth);
            EXPECT_EQ(d.m_nHeight, row.m_nHeight);
            // The shared slots are exactly those the link-up gives a source.
            EXPECT_EQ(SharedSlotSource(nSlot) >= 0, row.m_bShared != 0);
        }
    // The rows name the slots 0 to 70, which makes 71 different numbers. A slot added to the table
    // without a row here makes the two sizes differ.
    EXPECT_EQ(seen.size(), static_cast<size_t>(GRAPHIC_SLOT_COUNT));
}

TEST(GraphicTable, FontAndDigitDescriptors)
{
    // Entry i of each array belongs to font i. The pitch is used twice below, for the characters
    // and for the lines.
    const int anHeight[] = {9, 16, 30}, anPitch[] = {10, 16, 32}, anCache[] = {2, 2, 0};
    for (int i = 0; i < GAME_FONT_COUNT; ++i)
    {
        const FONTDESC& f = g_FontDescs[i];
        EXPECT_STREQ(f.m_szFaceName, "ＭＳ ゴシック");
        EXPECT_EQ(f.m_nCharWidth, 0);
        EXPECT_EQ(f.m_nCharHeight, anHeight[i]);
        EXPECT_EQ(f.m_nPitch, anPitch[i]);
        EXPECT_EQ(f.m_nLinePitch, anPitch[i]);
        EXPECT_EQ(f.m_nColor, 241);
        // Surface 45 and letter sheet 50 are slots of the graphic table, the window and symbol
        // pictures in the rows above. Renumbering those slots means changing the font descriptors
        // too.
        EXPECT_EQ(f.m_nBoxSurface, 45);
        EXPECT_EQ(f.m_nFrameThickness, 1);
        EXPECT_EQ(f.m_nFrameColor, 240);
        EXPECT_EQ(f.m_nLetterSheet, 50);
        EXPECT_EQ(f.m_nCacheMode, anCache[i]);

        DDSURFACEDESC_REC expected{};
        expected.m_bColorKey = 1;
        // Comparing the bytes covers every member at once, so a digit descriptor with anything set
        // besides the colour key fails without a check of its own.
        EXPECT_EQ(std::memcmp(&g_DigitDescs[i], &expected, sizeof expected), 0);
    }
}

// The vectors are compared element by element, so the order of the slots in a list counts as well
// as which slots are in it.
TEST(GraphicTable, CallersSlotLists)
{
    // Copies the pointer and count pair into a vector, which makes a wrong count show up as a
    // difference in length.
    auto slots = [](const cSlotList& list)
    { return std::vector<int>(list.m_pnSlots, list.m_pnSlots + list.m_nCount); };
    // Slots 2 to 70 are 69 numbers; without 48, 52, 53 and 54, which belong to the title and world
    // map scenes, 65 are left.
    std::vector<int> play;
    for (int i = 2; i <= 70; ++i)
        if (i != 48 && (i < 52 || i > 54))
            play.push_back(i);
    EXPECT_EQ(slots(g_StartupSlots), std::vector<int>({1}));
    EXPECT_EQ(slots(g_PlaySceneSlots), play);
    EXPECT_EQ(play.size(), 65u);
    EXPECT_EQ(slots(PlaySceneSlots(false)), play);
    // With true, only the eight background layers are listed; with false, the whole play scene.
    EXPECT_EQ(slots(PlaySceneSlots(true)), std::vector<int>({55, 56, 57, 58, 59, 60, 61, 62}));
    EXPECT_EQ(slots(g_OptionSceneSlots), std::vector<int>({49, 45}));
    EXPECT_EQ(slots(g_MapMenuSceneSlots), std::vector<int>({45, 50, 49}));
    EXPECT_EQ(slots(g_StageSelectSlots), std::vector<int>({49, 45}));
    EXPECT_EQ(slots(g_TitleSceneSlots), std::vector<int>({47, 48, 49, 45}));
    EXPECT_EQ(slots(g_WorldMapSceneSlots), std::vector<int>({54, 52, 53, 49, 45, 67}));
}

// Runs the link-up under both drawing systems, since the surfaces are shared under Direct3D only.
// No source in the list is itself a linked slot, so one step from a linked slot always reaches the
// surface that holds the picture.
TEST(GraphicTable, LinkSharedSlotsPointsEachFlaggedSlotAtItsSourceUnderDirect3D)
{
    // Each pair is a slot and its source. A plain and a mirrored slot may share one source: 22 and
    // 23 both lead to 4, and 24 and 25 both lead to 6.
    const std::vector<std::pair<int, int>> links = {
        {3, 2},   {5, 4},   {7, 6},   {9, 8},   {11, 10}, {13, 12}, {15, 14}, {17, 16},
        {19, 18}, {21, 20}, {22, 4},  {23, 4},  {24, 6},  {25, 6},  {26, 8},  {27, 8},
        {28, 10}, {29, 10}, {30, 12}, {31, 12}, {32, 14}, {33, 14}, {34, 16}, {35, 16},
        {36, 18}, {37, 18}, {38, 20}, {39, 20}, {41, 40}, {44, 43}, {68, 67}};
    // g_Surfaces is global and outlives each test, so links left from elsewhere would spoil the
    // check that none are made under DirectDraw.
    for (DDSURFACEDATA& sd : g_Surfaces)
        sd.m_lpMirrorSD = nullptr;
    drawtest::cDrawEnvironment env;
    // Under DirectDraw every slot keeps a surface of its own.
    ASSERT_EQ(
        DDInit(0, env.Window(), 640, 480, 32, 1, 1, 1, 60, 1, g_Surfaces, g_GraphicTable, GRAPHIC_SLOT_COUNT),
        1);
    LinkSharedSlots();
    for (const DDSURFACEDATA& sd : g_Surfaces)
        EXPECT_EQ(sd.m_lpMirrorSD, nullptr);
    // The first drawing system is released before the same surfaces and table are handed to the
    // second.
    DDRelease();
    ASSERT_EQ(
        DDInit(1, env.Window(), 640, 480, 32, 1, 1, 1, 60, 1, g_Surfaces, g_GraphicTable, GRAPHIC_SLOT_COUNT),
        1);
    LinkSharedSlots();
    std::set<int> linked;
    for (const auto& [nSlot, nSource] : links)
    {
        EXPECT_EQ(g_Surfaces[nSlot].m_lpMirrorSD, &g_Surfaces[nSource]) << nSlot;
        linked.insert(nSlot);
    }
    // The slots outside the list must stay unlinked, so a link too many fails as surely as a
    // missing one.
    for (int i = 0; i < GRAPHIC_SLOT_COUNT; ++i)
    {
        if (!linked.count(i))
        {
            EXPECT_EQ(g_Surfaces[i].m_lpMirrorSD, nullptr) << i;
        }
    }
    // Takes the links out of the global surfaces again, so that a later test starts without them.
    for (DDSURFACEDATA& sd : g_Surfaces)
        sd.m_lpMirrorSD = nullptr;
}

TEST(GraphicTable, EntrySetUpCopiesTheNameWholeOrRefusesIt)
{
    DDSURFACEDESC_REC d{};
    // Most of the numbers differ from one another, so two swapped arguments show up in the checks.
    // The fourth number is the shared flag, which the entry keeps as a pointer that is not null.
    EXPECT_TRUE(SetGraphicEntry(d, "bmp\\X.bmp", 1, 2, 3, 1, 5, 6, 7, 8, 9, 10));
    EXPECT_STREQ(d.m_szFileName, "bmp\\X.bmp");
    EXPECT_EQ(d.m_bColorKey, 1);
    EXPECT_EQ(d.m_nMemory, 2);
    EXPECT_EQ(d.m_nMemoryType, 3);
    EXPECT_NE(d.m_lpShared, nullptr);
    EXPECT_EQ(d.m_bPalIndex, 5);
    EXPECT_EQ(d.m_bOptional, 6);
    EXPECT_EQ(d.m_nMirrorWidth, 7);
    EXPECT_EQ(d.m_nMirrorHeight, 8);
    EXPECT_EQ(d.m_nWidth, 9);
    EXPECT_EQ(d.m_nHeight, 10);

    // 259 characters and the closing zero fill 260 bytes, the longest name that is taken.
    const std::string strLongest(259, 'a');
    EXPECT_TRUE(SetGraphicFileName(d, strLongest.c_str()));
    EXPECT_EQ(std::string(d.m_szFileName), strLongest);
    const std::string strTooLong(260, 'b');
    EXPECT_FALSE(SetGraphicFileName(d, strTooLong.c_str()));
    // A refused name leaves an empty one, neither the previous name nor a shortened form that
    // could point to another file.
    EXPECT_STREQ(d.m_szFileName, "");
    // Only the name is refused: the other members are still filled in, as the optional flag below
    // shows. A caller that ignores the result therefore has a usable entry without a file.
    EXPECT_FALSE(SetGraphicEntry(d, std::string(1000, 'c').c_str(), 1, 0, 0, 0, 0, 1, 0, 0, 0, 0));
    EXPECT_STREQ(d.m_szFileName, "");
    EXPECT_EQ(d.m_bOptional, 1);
    // A null name counts as no file and succeeds, unlike one that is too long.
    EXPECT_TRUE(SetGraphicFileName(d, nullptr));
    EXPECT_STREQ(d.m_szFileName, "");
}

} // namespace

namespace
{

// A slot that was never loaded, or whose optional file was missing, may have no drawing object at
// all, so that pointer is tested before the surface inside it.
bool HasSurface(const DDSURFACEDATA& sd)
{
    return sd.m_lpDD != nullptr && sd.m_lpDD->m_lpSurface != nullptr;
}

// The table's optional flags as the drawing layer's loader reads them: an optional file that is
// missing leaves its slot empty, a required one stops the load with its message; a name refused for
// its length is an optional slot without a file.
TEST(GraphicTable, ScenesLoadTheirSlotsWithTheTablesOptionalFlags)
{
    // Declared first and so destroyed last: the window outlives the surfaces, which are released
    // at the end of the test.
    drawtest::cDrawEnvironment env;
    ASSERT_EQ(
        DDInit(0, env.Window(), 640, 480, 32, 1, 1, 1, 60, 1, g_Surfaces, g_GraphicTable, GRAPHIC_SLOT_COUNT),
        1);
    CreateDirectoryA("bmp", nullptr);
    const std::string strBmp = drawtest::BmpBytes(8, 8, 24, std::vector<DWORD>(64, 0x102030));
    // GameMode and WorldBack are left out on purpose, as the two optional pictures of these
    // scenes. Window and Accessory serve both the title and the world map list.
    for (const char* pszName : {"Title", "Accessory", "Window", "WorldMapChip", "WorldEvent"})
        drawtest::WriteFile(std::string("bmp/") + pszName + ".bmp", strBmp);

    EXPECT_TRUE(DDLoadBitmap(g_Surfaces, g_TitleSceneSlots.m_pnSlots, g_TitleSceneSlots.m_nCount));
    EXPECT_TRUE(HasSurface(g_Surfaces[47]));
    EXPECT_FALSE(HasSurface(g_Surfaces[48])) << "bmp\\GameMode.bmp is optional and missing";
    EXPECT_TRUE(HasSurface(g_Surfaces[45]));

    // 300 characters are too many, so the name becomes empty while the slot keeps its optional
    // flag. The load below then passes over slot 54 and still succeeds.
    EXPECT_FALSE(SetGraphicFileName(g_GraphicTable[GRAPHIC_SLOT_WORLD_BACK], std::string(300, 'w').c_str()));
    EXPECT_TRUE(DDLoadBitmap(g_Surfaces, g_WorldMapSceneSlots.m_pnSlots, g_WorldMapSceneSlots.m_nCount));
    EXPECT_FALSE(HasSurface(g_Surfaces[GRAPHIC_SLOT_WORLD_BACK]));
    EXPECT_TRUE(HasSurface(g_Surfaces[67])) << "the blank work surface";

    // Title.bmp is not optional, so the same list that loaded above must now fail.
    DeleteFileA("bmp\\Title.bmp");
    std::vector<std::string> texts;
    {
        cErrorBoxAnswer answer;
        EXPECT_FALSE(DDLoadBitmap(g_Surfaces, g_TitleSceneSlots.m_pnSlots, g_TitleSceneSlots.m_nCount));
        // Copied out while the answer object still exists; it is gone at the end of this block.
        texts = answer.m_vTexts;
    }
    // Exactly one message: slot 48 is still missing its file as well, but an optional file is not
    // reported.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("bmp\\Title.bmp の読み込みに失敗！"), std::string::npos) << texts[0];

    for (DDSURFACEDATA& sd : g_Surfaces)
        DDReleaseSurface(&sd);
    // The world map background lost its name in the global table above. Without this refill, the
    // descriptor test would fail if it ran after this one.
    FillGraphicTable(g_GraphicTable);
}

} // namespace
