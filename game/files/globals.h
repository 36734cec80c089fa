// The game's global records: every long-lived object of the game, built before the entry point in
// the order of globals.cpp and destroyed after it in reverse.
//
// The project's records keep their own units (they are shared with the editor): the common palette
// g_CommonPalette, the system data g_SystemData, the database g_Database, the world map g_WorldMap
// and the stage g_Stage. The stage that the loader reads is that one: g_LoadedStage names it.
#pragma once

#include "common/anim_seq.h"
#include "common/checked_list.h"
#include "common/checked_vector.h"
#include "common/cursor.h"
#include "common/music.h"
#include "common/thread.h"
#include "common/window_list.h"
#include "common/wnd_base.h"
#include "game/draw/draw.h"
#include "game/draw/font.h"
#include "game/draw/sound.h"
#include "game/files/graphic_table.h"
#include "game/shell/input.h"
#include "game/play/act_state.h"
#include "game/play/block_map.h"
#include "game/play/effect_run.h"
#include "game/play/player_chara.h"
#include "game/play/stage_chara.h"
#include "game/records/option_record.h"
#include "game/records/rank_table.h"
#include "game/records/replay.h"
#include "game/records/save_record.h"
#include "game/records/save_slot_info.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/stage.h"
#include "project/system_data.h"
#include "project/world_map.h"

inline constexpr int STORY_SLOT_COUNT = 99;

extern cWindowList g_WindowList;
extern cTopWnd g_MainWnd;
extern cThread thGame;
extern cThread thPause;
extern cThread g_ResultThread;
extern cThread g_StageLoadThread;
extern cCursor g_Cursor;
extern cVector<cInput> g_Inputs;
extern cVector<DDSURFACEDATA> g_CharaBmpSurfaces;
extern cVector<DDSURFACEDESC_REC> g_CharaBmpDescs;
extern cVector<DDSURFACEDATA> g_SwordSurfaces;
extern cVector<DDSURFACEDESC_REC> g_SwordDescs;
extern cVector<DDSURFACEDATA> g_EffectSurfaces;
extern cVector<DDSURFACEDESC_REC> g_EffectDescs;
extern cVector<DDSURFACEDATA> g_SceneSurfaces;
extern cVector<DDSURFACEDESC_REC> g_SceneDescs;
extern cList<DDSURFACEDATA> g_PictureSurfaces;
extern cList<DDSURFACEDESC_REC> g_PictureDescs;
extern cList<DDSURFACEDATA> g_MsgWinSurfaces;
extern cList<DDSURFACEDESC_REC> g_MsgWinDescs;
extern DDSURFACEDATA g_Surfaces[GRAPHIC_SLOT_COUNT];
extern cFont g_Fonts[GAME_FONT_COUNT];
extern DDSURFACEDATA g_DigitSurfaces[GAME_FONT_COUNT];
extern DDSURFACEDESC_REC g_GraphicTable[GRAPHIC_SLOT_COUNT];
extern FONTDESC g_FontDescs[GAME_FONT_COUNT];
extern DDSURFACEDESC_REC g_DigitDescs[GAME_FONT_COUNT];
extern cVector<cSoundEntry> g_SoundEntries;
extern cVector<cSoundSlot> g_SoundSlots;
extern cMusic g_Music;
// The database's runtime tables (runtime_tables.h), index i of each belonging to entry i of its list.
extern cVector<AnimFrameList> AnimeFrameTables;
extern cVector<AnimFrameList> EffectFrameTables;
extern cVector<cCharaEffectRun> CharaEffectTemplates;
extern cVector<cScrEffectRun> ScrEffectTemplates;
extern cVector<cCharaEffectRun> CharaEffectTemplatesRev;
extern cVector<cScrEffectRun> ScrEffectTemplatesRev;
extern cReplay g_Replay;
extern cReplay g_PrevReplay;
// The runtime lists of stage play: the players (element 0 is player 1) and the stage characters,
// held by value; a list node keeps its character's address while others come and go.
extern cVector<cPlayerChara> g_PlayerCharas;
// The block map of the running stage, one cell per map cell (block_map.h), sized by stage set-up.
extern cVector<BlockCell> g_BlockMap;
extern cStageCharaList g_StageCharas;
// The items lying in the stage, in the order they were placed or released; a list node keeps its
// item's address while others are taken or added.
extern cList<cActState> g_StageItems;
// The stage read by the stage loader: the project's stage g_Stage, whose palette the entries' stage
// references and the item look-up resolve against.
extern cStage& g_LoadedStage;
// The stage settings of the stage being played, copied from the loaded stage.
extern cStage g_PlayStage;
extern cSaveRecord g_Progress;
extern cSaveRecord g_ReplayStartProgress;
extern cSaveRecord g_PrevReplayStartProgress;
extern cOptionRecord g_Option;
extern cVector<cSaveSlotInfo> g_SlotList;
extern cRankTableList g_RankSet;

// The start state of the game's build, before any record file is opened: the record settings of
// the game (data version, carriage-return stripping, g_RecordBuild) and the two stages as the
// game's build constructs a stage (no size, no variable names), which static construction, made
// before the settings existed, could not give them.
void SetGameStartState(bool bStartedByEditor);
