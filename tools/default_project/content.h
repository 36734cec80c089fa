// What the default project holds, named once: the tool writes these files and records, and its tests
// check the output against the same lists.
#pragma once

#include "project/system_data.h"

// Stage names without folder and number; each is written as "default\vexa\<name>.vexa_779" and named
// as "data\vexa\<name>.vexa" by the records that point at it.
inline constexpr const char* g_lpszTemplateStage = "Default";
inline constexpr const char* g_lpszStoryStage[] = {"Stage1-1", "Stage1-2", "Stage2-1"};
inline constexpr const char* g_lpszChallengeStage[] = {"c01-1", "c02-1"};
inline constexpr int kChallengeStages = sizeof(g_lpszChallengeStage) / sizeof(g_lpszChallengeStage[0]);
// A free stage of its own, in no world and no challenge: a hero who fires and an enemy who fires a
// scattered spread, so that play draws random numbers (the replay check plays it).
inline constexpr const char* g_lpszShootingStage = "Shooting";

// The front-end sounds, in the order of the system data's sound list.
inline constexpr const char* g_lpszSystemSound[SYS_SOUNDS] = {
    "wave\\Cursor.wav",     "wave\\Decide.wav",    "wave\\Cancel.wav",     "wave\\Error.wav",
    "wave\\Menu.wav",       "wave\\Save.wav",      "wave\\Page.wav",       "wave\\Damage.wav",
    "wave\\PlayerDown.wav", "wave\\EnemyDown.wav", "wave\\BlockJump.wav",  "wave\\Notice.wav",
    "wave\\Message.wav",    "wave\\Warning.wav",   "wave\\StageClear.wav", "wave\\OneUp.wav",
    "wave\\Ranking.wav",
};
// Sounds only stages use; the database lists the front-end sounds first, then these.
inline constexpr const char* g_lpszStageSound[] = {"wave\\Jump.wav", "wave\\Shot.wav", "wave\\Coin.wav",
                                                   "wave\\Hit.wav", "wave\\Sword.wav"};
inline constexpr int kStageSounds = sizeof(g_lpszStageSound) / sizeof(g_lpszStageSound[0]);
// The editor's MCI device file, not a database entry.
inline constexpr const char* g_lpszFreeWave = "wave\\free.wav";

// The music of "bgm\", in the order of the database's music list from entry 1 on.
enum
{
    BGM_TITLE_MID = 1,
    BGM_TITLE_OGG,
    BGM_FREE_MID,
    BGM_FREE_OGG,
    BGM_WORLDMAP,
    BGM_SELECT,
    BGM_OPTION,
    BGM_STAGE1,
    BGM_STAGE2,
    BGM_END
};
inline constexpr const char* g_lpszBgm[BGM_END] = {
    "",
    "bgm\\Title.mid",
    "bgm\\Title.ogg",
    "bgm\\Free.mid",
    "bgm\\Free.ogg",
    "bgm\\WorldMap.mid",
    "bgm\\Select.ogg",
    "bgm\\Option.mid",
    "bgm\\Stage1.mid",
    "bgm\\Stage2.mid",
};

// Pictures the database and the stages name.
inline constexpr const char* g_lpszSwordLeft = "bmp\\sword\\Sword_L.bmp";
inline constexpr const char* g_lpszSwordRight = "bmp\\sword\\Sword_R.bmp";
inline constexpr const char* g_lpszEffect = "bmp\\effect\\Spark.bmp";
inline constexpr const char* g_lpszPicture = "bmp\\picture\\Sign.bmp";
inline constexpr const char* g_lpszBackLayer[] = {"bmp\\back\\Sky.bmp", "bmp\\back\\Hills.bmp"};
inline constexpr const char* g_lpszWorldBack = "bmp\\WorldBack.bmp";

// The game title of the system data.
inline constexpr const char* g_lpszGameTitle = "サンプルゲーム";
