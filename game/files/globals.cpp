// The record unit: the game's globals in the one order in which they are built (and, reversed,
// destroyed). No constructor here reads another global: the project's records are built by their
// own units in no fixed order against these.
#include "game/files/globals.h"

#include "game/files/game_stage.h"
#include "game/records/game_build.h"
#include "project/build_settings.h"

cWindowList g_WindowList;
cTopWnd g_MainWnd;
cThread thGame;
cThread thPause;
cThread g_ResultThread;
cThread g_StageLoadThread;
cCursor g_Cursor;            // one zeroed state, current, no previous
cVector<cInput> g_Inputs(1); // player 1
cVector<DDSURFACEDATA> g_CharaBmpSurfaces;
cVector<DDSURFACEDESC_REC> g_CharaBmpDescs;
cVector<DDSURFACEDATA> g_SwordSurfaces;
cVector<DDSURFACEDESC_REC> g_SwordDescs;
cVector<DDSURFACEDATA> g_EffectSurfaces;
cVector<DDSURFACEDESC_REC> g_EffectDescs;
cVector<DDSURFACEDATA> g_SceneSurfaces;
cVector<DDSURFACEDESC_REC> g_SceneDescs;
cList<DDSURFACEDATA> g_PictureSurfaces;
cList<DDSURFACEDESC_REC> g_PictureDescs;
cList<DDSURFACEDATA> g_MsgWinSurfaces;
cList<DDSURFACEDESC_REC> g_MsgWinDescs;
DDSURFACEDATA g_Surfaces[GRAPHIC_SLOT_COUNT] = {};
cFont g_Fonts[GAME_FONT_COUNT];
DDSURFACEDATA g_DigitSurfaces[GAME_FONT_COUNT] = {};
// Plain data with no destructor, filled by plain stores at this point of the order.
DDSURFACEDESC_REC g_GraphicTable[GRAPHIC_SLOT_COUNT];
FONTDESC g_FontDescs[GAME_FONT_COUNT];
DDSURFACEDESC_REC g_DigitDescs[GAME_FONT_COUNT];
namespace
{
[[maybe_unused]] const bool s_bStartTablesFilled =
    (FillGraphicTable(g_GraphicTable), FillFontDescs(g_FontDescs), FillDigitDescs(g_DigitDescs), true);
}
cVector<cSoundEntry> g_SoundEntries;
cVector<cSoundSlot> g_SoundSlots;
cMusic g_Music;
// Here stand, in their own units, the common palette, the system data and the database.
cVector<AnimFrameList> AnimeFrameTables;
cVector<AnimFrameList> EffectFrameTables;
cVector<cCharaEffectRun> CharaEffectTemplates;
cVector<cScrEffectRun> ScrEffectTemplates;
cVector<cCharaEffectRun> CharaEffectTemplatesRev;
cVector<cScrEffectRun> ScrEffectTemplatesRev;
cReplay g_Replay;
cReplay g_PrevReplay;
cVector<cPlayerChara> g_PlayerCharas;
cVector<BlockCell> g_BlockMap;
cStageCharaList g_StageCharas;
cList<cActState> g_StageItems;
cStage& g_LoadedStage = g_Stage;
cStage g_PlayStage;
// Here stands, in its own unit, the world map.
cSaveRecord g_Progress;
cSaveRecord g_ReplayStartProgress;
cSaveRecord g_PrevReplayStartProgress;
cOptionRecord g_Option;
cVector<cSaveSlotInfo> g_SlotList(STORY_SLOT_COUNT);
cRankTableList g_RankSet;

void SetGameStartState(bool bStartedByEditor)
{
    SetGameRecordSettings(bStartedByEditor);
    // The game's layout of the stage file: placed entries in plain lists, validated against the
    // loaded stage and the database's music list.
    g_RecordBuild.m_pStageLayout = &game::GameStageLayout();
    // What the game's construction of a stage gives: its defaults, no cells and no variable names.
    for (cStage* pStage : {&g_LoadedStage, &g_PlayStage})
    {
        pStage->Reset();
        cVector<cVarName>().swap(pStage->m_vVarName);
    }
}
