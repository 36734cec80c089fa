/*
 * Fills the descriptors from which the game's surfaces and fonts are created and holds the slot
 * list each scene loads. The Fill functions run while the globals are being built, so they may not
 * rely on a global that is built later; graphic and digit entries go through SetGraphicEntry.
 * Scenes rename single slots with SetGraphicFileName before loading them. For slots flagged as
 * shared, SharedSlotSource names the source slot and LinkSharedSlots stores the link in
 * g_Surfaces. Lists, table and mapping all write slot numbers out, so renumbering a slot means
 * changing all three.
 */
#include "game/files/graphic_table.h"

#include "game/files/globals.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// The table's shared-record field is a flag; the surface creation only tests it for null.
void* SharedFlag(int bShared)
{
    // The value 1 only makes the pointer non-null; it is no address and must not be dereferenced.
    return bShared ? reinterpret_cast<void*>(std::uintptr_t{1}) : nullptr;
}

// A null name counts as an empty one and succeeds, so true does not promise that there is a name.
// The longest name that fits has 259 bytes plus its zero; at 260 the target is emptied rather than
// cut short, so a shortened name never reaches the loader.
bool CopyFileName(char (&szTarget)[260], const char* lpFileName)
{
    const char* lpName = lpFileName != nullptr ? lpFileName : "";
    const size_t nLength = std::strlen(lpName);
    if (nLength >= sizeof szTarget)
    {
        szTarget[0] = '\0';
        return false;
    }
    std::memcpy(szTarget, lpName, nLength + 1);
    return true;
}

constexpr int kStartup[] = {1};
// Slots 2 to 70 without 48, 52, 53 and 54, which the title and world map lists load.
constexpr int kPlayScene[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                              19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                              36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 50, 51, 55, 56,
                              57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70};
// The same slots as the layer constants give, 55 to 55 + 8 - 1 = 62, but written out: changing a
// constant does not change this list or kPlayScene.
constexpr int kPlaySceneAgain[] = {55, 56, 57, 58, 59, 60, 61, 62};
constexpr int kOptionScene[] = {49, 45};
constexpr int kMapMenuScene[] = {45, 50, 49};
constexpr int kStageSelect[] = {49, 45};
constexpr int kTitleScene[] = {47, 48, 49, 45};
constexpr int kWorldMapScene[] = {54, 52, 53, 49, 45, 67};

// N is deduced from the array, so the count follows when a slot is added. The list keeps only a
// pointer, so the array must outlive it, as the constant arrays above do.
template <size_t N> constexpr cSlotList List(const int (&anSlots)[N])
{
    return cSlotList{anSlots, static_cast<int>(N)};
}

// The character sheets 2 to 8 take two slots each, the sheet and its mirrored copy.
constexpr int kSheetPairs = 7;
} // namespace

// These lists are constant-initialised, so they are ready before any global's constructor runs.
const cSlotList g_StartupSlots = List(kStartup);
const cSlotList g_PlaySceneSlots = List(kPlayScene);
const cSlotList g_PlaySceneAgainSlots = List(kPlaySceneAgain);
const cSlotList g_OptionSceneSlots = List(kOptionScene);
const cSlotList g_MapMenuSceneSlots = List(kMapMenuScene);
const cSlotList g_StageSelectSlots = List(kStageSelect);
const cSlotList g_TitleSceneSlots = List(kTitleScene);
const cSlotList g_WorldMapSceneSlots = List(kWorldMapScene);

// Pass true only while the other play scene slots are still loaded, since the short list brings in
// nothing but 55 to 62.
const cSlotList& PlaySceneSlots(bool bAfterPlayScene)
{
    return bAfterPlayScene ? g_PlaySceneAgainSlots : g_PlaySceneSlots;
}

// False concerns the name alone: the ten fields are set even when the name is refused. They are
// nearly all plain ints, so swapped arguments compile without complaint.
bool SetGraphicEntry(DDSURFACEDESC_REC& entry, const char* lpFileName, int bColorKey, int nMemory,
                     int nMemoryType, int bShared, int bPalIndex, int bOptional, int nMirrorWidth,
                     int nMirrorHeight, int nWidth, int nHeight)
{
    const bool bFits = CopyFileName(entry.m_szFileName, lpFileName);
    entry.m_bColorKey = bColorKey;
    entry.m_nMemory = nMemory;
    entry.m_nMemoryType = nMemoryType;
    entry.m_lpShared = SharedFlag(bShared);
    entry.m_bPalIndex = bPalIndex;
    entry.m_bOptional = bOptional;
    entry.m_nMirrorWidth = nMirrorWidth;
    entry.m_nMirrorHeight = nMirrorHeight;
    entry.m_nWidth = nWidth;
    entry.m_nHeight = nHeight;
    return bFits;
}

// A refused name also wipes the one the entry had; the other fields keep their values.
bool SetGraphicFileName(DDSURFACEDESC_REC& entry, const char* lpFileName)
{
    return CopyFileName(entry.m_szFileName, lpFileName);
}

// Needs room for GRAPHIC_SLOT_COUNT entries and writes every one. The slots given the shared flag
// here must be exactly those for which SharedSlotSource returns a source.
void FillGraphicTable(DDSURFACEDESC_REC* t)
{
    // name, colour key, memory, D3D memory type, shared, palette index, optional, mirror w, mirror h,
    // blank w, blank h
    SetGraphicEntry(t[0], "bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[1], "bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[2], "bmp\\Block.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[3], "bmp\\Block.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[4], "bmp\\Character1.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[5], "bmp\\Character1.bmp", 1, 0, 0, 1, 0, 0, 32, 0, 0, 0);
    char szName[32];
    // Round 0 puts Character2 in slots 6 and 7, round 6 puts Character8 in 18 and 19, just below
    // the shot sheet at 20. One name buffer serves all rounds because SetGraphicEntry copies the
    // name.
    for (int i = 0; i < kSheetPairs; ++i)
    {
        std::snprintf(szName, sizeof szName, "bmp\\Character%d.bmp", i + 2);
        SetGraphicEntry(t[6 + 2 * i], szName, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0);
        SetGraphicEntry(t[7 + 2 * i], szName, 1, 0, 0, 1, 0, 1, 32, 0, 0, 0);
    }
    SetGraphicEntry(t[20], "bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[21], "bmp\\Shot.bmp", 1, 0, 0, 1, 0, 0, 16, 0, 0, 0);
    // 22 to 39: 4 to 21 again in system memory.
    SetGraphicEntry(t[22], "bmp\\Character1.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[23], "bmp\\Character1.bmp", 1, 1, 0, 1, 0, 0, 32, 0, 0, 0);
    // Each slot here is its counterpart above plus 18: Character2 goes to 24 and 25, Character8 to
    // 36 and 37.
    for (int i = 0; i < kSheetPairs; ++i)
    {
        std::snprintf(szName, sizeof szName, "bmp\\Character%d.bmp", i + 2);
        SetGraphicEntry(t[24 + 2 * i], szName, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0);
        SetGraphicEntry(t[25 + 2 * i], szName, 1, 1, 0, 1, 0, 1, 32, 0, 0, 0);
    }
    SetGraphicEntry(t[38], "bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[39], "bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0, 16, 0, 0, 0);
    SetGraphicEntry(t[40], "bmp\\Item.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[41], "bmp\\Item.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[42], "bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[43], "bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[44], "bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[45], "bmp\\Window.bmp", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[46], "bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[47], "bmp\\Title.bmp", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[48], "bmp\\GameMode.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0);
    SetGraphicEntry(t[49], "bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[50], "bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[51], "bmp\\Word.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[52], "bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[53], "bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    SetGraphicEntry(t[54], "bmp\\WorldBack.bmp", 0, 1, 0, 0, 0, 1, 0, 0, 0, 0);
    for (int i = 0; i < GRAPHIC_BACK_LAYER_COUNT; ++i)
    {
        std::snprintf(szName, sizeof szName, "背景その%d.bmp", i + 1);
        SetGraphicEntry(t[GRAPHIC_SLOT_FIRST_BACK_LAYER + i], szName, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0);
    }
    // From here on the entries carry a blank width and height; all earlier ones pass 0 for both.
    SetGraphicEntry(t[63], "E", 1, 1, 0, 0, 0, 0, 0, 0, 256, 960);
    SetGraphicEntry(t[64], "E", 1, 1, 0, 0, 0, 0, 0, 0, 256, 960);
    SetGraphicEntry(t[65], "E", 1, 1, 0, 0, 0, 0, 0, 0, 640, 480);
    SetGraphicEntry(t[66], "E", 0, 1, 0, 0, 0, 0, 0, 0, 640, 480);
    SetGraphicEntry(t[67], "E", 1, 0, 0, 0, 0, 0, 0, 0, 640, 480);
    SetGraphicEntry(t[68], "E", 1, 1, 0, 1, 0, 0, 0, 0, 640, 480);
    SetGraphicEntry(t[69], "E", 1, 0, 2, 0, 0, 0, 0, 0, 1024, 1024);
    SetGraphicEntry(t[70], "E", 1, 1, 1, 0, 0, 0, 0, 0, 1024, 1024);
}

// The first two fonts get cache mode 2, which SetFontCacheModes later replaces with the chosen
// mode; the third has 0 and keeps it. SetFontFaces can overwrite the face name set here.
void FillFontDescs(FONTDESC* lpDescs)
{
    struct cSize
    {
        int m_nHeight, m_nPitch, m_nLinePitch, m_nCacheMode;
    };
    static constexpr cSize kSizes[GAME_FONT_COUNT] = {{9, 10, 10, 2}, {16, 16, 16, 2}, {30, 32, 32, 0}};
    for (int i = 0; i < GAME_FONT_COUNT; ++i)
    {
        FONTDESC& d = lpDescs[i];
        std::memset(&d, 0, sizeof d);
        std::snprintf(d.m_szFaceName, sizeof d.m_szFaceName, "%s", "ＭＳ ゴシック");
        d.m_nCharWidth = 0;
        d.m_nCharHeight = kSizes[i].m_nHeight;
        d.m_nPitch = kSizes[i].m_nPitch;
        d.m_nLinePitch = kSizes[i].m_nLinePitch;
        d.m_nColor = 241;
        d.m_nBoxSurface = 45;
        d.m_nFrameThickness = 1;
        d.m_nFrameColor = 240;
        d.m_nLetterSheet = 50;
        d.m_nCacheMode = kSizes[i].m_nCacheMode;
    }
}

void FillDigitDescs(DDSURFACEDESC_REC* lpDescs)
{
    for (int i = 0; i < GAME_FONT_COUNT; ++i)
        SetGraphicEntry(lpDescs[i], "", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// An odd slot from 5 to 21 draws the even one below it, so 21 gives 20. In 22 to 39 the mask drops
// the lowest bit: 22 and 23 both give 4, and 39 gives 4 + 16 = 20. No source is itself a shared
// slot, so a link never leads to a second link.
int SharedSlotSource(int nSlot)
{
    if (nSlot == 3 || (nSlot >= 5 && nSlot <= 21 && nSlot % 2 == 1))
        return nSlot - 1;
    // 22 to 39 repeat 4 to 21 in system memory and draw the sheets of the even slots there.
    if (nSlot >= 22 && nSlot <= 39)
        return 4 + ((nSlot - 22) & ~1);
    switch (nSlot)
    {
        case 41:
            return 40;
        case 44:
            return 43;
        case 68:
            return 67;
        default:
            return -1;
    }
}

void LinkSharedSlots()
{
    // DirectDraw gives every slot a surface of its own; only Direct3D draws one record's texture in
    // another's place.
    if (lpDTCon == nullptr)
        return;
    // The link is the address of the source's record in the global array, so it stays valid as
    // long as g_Surfaces does. Slots without a source are left as they are.
    for (int i = 0; i < GRAPHIC_SLOT_COUNT; ++i)
    {
        const int nSource = SharedSlotSource(i);
        if (nSource >= 0)
            g_Surfaces[i].m_lpMirrorSD = &g_Surfaces[nSource];
    }
}
