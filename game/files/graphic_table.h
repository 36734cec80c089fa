// The graphic table: the creation descriptors of the game's 71 global surface slots, whose numbers
// every scene and the play scene share, the three font descriptors and the three digit-surface
// descriptors, and the slot lists that each caller hands to DDLoadBitmap.
#pragma once

#include "game/draw/draw.h"
#include "game/draw/font.h"

inline constexpr int GRAPHIC_SLOT_COUNT = 71;
inline constexpr int GAME_FONT_COUNT = 3;

// Slots whose file names are set before they are loaded: the world map's background and the eight
// background layers of a stage.
inline constexpr int GRAPHIC_SLOT_WORLD_BACK = 54;
inline constexpr int GRAPHIC_SLOT_FIRST_BACK_LAYER = 55;
inline constexpr int GRAPHIC_BACK_LAYER_COUNT = 8;

// The slot lists the callers load, in the order they load them.
struct cSlotList
{
    const int* m_pnSlots;
    int m_nCount;
};
extern const cSlotList g_StartupSlots;        // after the display exists: "bmp\Debug.bmp"
extern const cSlotList g_PlaySceneSlots;      // the play scene's start
extern const cSlotList g_PlaySceneAgainSlots; // the play scene after the play scene: the layers only
extern const cSlotList g_OptionSceneSlots;
extern const cSlotList g_MapMenuSceneSlots;
extern const cSlotList g_StageSelectSlots;
extern const cSlotList g_TitleSceneSlots;
extern const cSlotList g_WorldMapSceneSlots;

// The play scene's list: the whole list when it starts from another scene, the background layers
// alone when it follows itself (the next stage, a replay restart).
const cSlotList& PlaySceneSlots(bool bAfterPlayScene);

// Sets one entry: the name copied whole with its terminating zero, then the ten fields in the order
// of the record. A name that does not fit 260 bytes is refused: the entry keeps an empty name (its
// load reports it missing) and false is returned.
bool SetGraphicEntry(DDSURFACEDESC_REC& entry, const char* lpFileName, int bColorKey, int nMemory,
                     int nMemoryType, int bShared, int bPalIndex, int bOptional, int nMirrorWidth,
                     int nMirrorHeight, int nWidth, int nHeight);
// Only the file name (the scenes' renaming of slots 54 to 62); the same refusal.
bool SetGraphicFileName(DDSURFACEDESC_REC& entry, const char* lpFileName);

// The start-up contents of the three tables.
void FillGraphicTable(DDSURFACEDESC_REC* lpTable);
void FillFontDescs(FONTDESC* lpDescs);
void FillDigitDescs(DDSURFACEDESC_REC* lpDescs);

// The slot whose surface record a flagged slot draws under Direct3D; -1 for a slot of its own.
int SharedSlotSource(int nSlot);
// Under Direct3D, right after DDInit: each flagged slot of g_Surfaces draws its source's texture.
void LinkSharedSlots();
