// Where a project keeps its files: the editor's path table, the file-name extensions and the folders
// made at every start.
//
// A project is the program's working folder, so every path here is relative to it. The table is made
// of constants, so it is ready before any global record is built (the editor settings take their
// default template stage from it).
#pragma once

// Entries of the path table, in table order. Each database list is followed by its twin under
// "default\".
enum
{
    PATH_DATA,
    PATH_DEFAULT,
    PATH_OLD_VER_STAGE,
    PATH_WORK,
    PATH_EDIT_CONFIG,
    PATH_PRJ_OPTION,
    PATH_DEFAULT_PRJ_OPTION,
    PATH_COMMON_PALETTE,
    PATH_DEFAULT_COMMON_PALETTE,
    PATH_VAR_NAMES,
    PATH_DEFAULT_VAR_NAMES,
    PATH_DEFAULT_STAGE,
    PATH_DEFAULT_DEFAULT_STAGE,
    PATH_WORLD_MAP,
    PATH_DEFAULT_WORLD_MAP,
    PATH_ANIME_SET,
    PATH_DEFAULT_ANIME_SET,
    PATH_ANIME,
    PATH_DEFAULT_ANIME,
    PATH_BMP_CHARA_EXC,
    PATH_DEFAULT_BMP_CHARA_EXC,
    PATH_SWORD_TYPE,
    PATH_DEFAULT_SWORD_TYPE,
    PATH_EFFECT,
    PATH_DEFAULT_EFFECT,
    PATH_CHARA_EFFECT,
    PATH_DEFAULT_CHARA_EFFECT,
    PATH_SCR_EFFECT,
    PATH_DEFAULT_SCR_EFFECT,
    PATH_PICTURE,
    PATH_DEFAULT_PICTURE,
    PATH_SOUND,
    PATH_DEFAULT_SOUND,
    PATH_BGM,
    PATH_DEFAULT_BGM,
    PATH_SYSTEM,
    PATH_DEFAULT_SYSTEM,
    PATH_VEXA_C, // in the table, used by nobody
    PATH_STORY,
    PATH_CHALLENGE,
    PATH_FREE,
    PATH_STORY_PREFIX,
    PATH_CHALLENGE_FILE,
    PATH_OPTION,
    PATH_USER_DATA,
    PATH_KEY_CONFIG,
    PATH_BOOT,
    PATH_WINDOW,
    PATH_COUNT
};

// "***" in the default stage paths stands for the three version digits of a stage file name; readers
// look for the newest with FindLatestNumbered.
inline constexpr const char* g_lpszPath[PATH_COUNT] = {
    "data\\",
    "default\\",
    "data\\vexa\\old_ver\\",
    "data\\work\\",
    "e_data\\EditConfig.dat",
    "data\\PrjOption.dat",
    "default\\PrjOption.dat",
    "data\\CommonPalette.cjorp",
    "default\\CommonPalette.cjorp",
    "data\\GValInfo.dat",
    "default\\GValInfo.dat",
    "data\\vexa\\Default.vexa_***",
    "default\\vexa\\Default.vexa_***",
    "data\\WorldMap.dat",
    "default\\WorldMap.dat",
    "data\\database\\AnimeSet.dat",
    "default\\database\\AnimeSet.dat",
    "data\\database\\Anime.dat",
    "default\\database\\Anime.dat",
    "data\\database\\Bmp_CharaExc.dat",
    "default\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat",
    "default\\database\\SwordType.dat",
    "data\\database\\Effect.dat",
    "default\\database\\Effect.dat",
    "data\\database\\CharaEffect.dat",
    "default\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat",
    "default\\database\\ScrEffect.dat",
    "data\\database\\Picture.dat",
    "default\\database\\Picture.dat",
    "data\\database\\Sound.dat",
    "default\\database\\Sound.dat",
    "data\\database\\Bgm.dat",
    "default\\database\\Bgm.dat",
    "data\\System.dat",
    "default\\System.dat",
    "data\\vexa\\c",
    "user_data\\story\\",
    "user_data\\challenge\\",
    "user_data\\free\\",
    "user_data\\story\\Story",
    "user_data\\challenge\\Challenge.dat",
    "user_data\\Option.dat",
    "user_data\\",
    "user_data\\KeyConfig.dat",
    "user_data\\Boot.dat",
    "user_data\\Window.dat",
};
static_assert(PATH_COUNT == 48, "the path table has 48 entries");

// File-name extensions. A stage file's name ends in the stage extension, "_" and the three digits of
// the version that wrote it.
enum
{
    EXT_COMMON_PALETTE,
    EXT_STAGE,
    EXT_STAGE_PALETTE,
    EXT_RKG,
    EXT_COUNT
};

inline constexpr const char* g_lpszExt[EXT_COUNT] = {"cjorp", "vexa", "jorp", "rkg"};

// The folders only the editor uses, made first.
inline constexpr int EDITOR_FOLDER_COUNT = 2;
inline constexpr const char* g_lpszEditorFolder[EDITOR_FOLDER_COUNT] = {"e_data", "e_bmp"};

// The folders of a project, in the order both programs make them.
inline constexpr int PROJECT_FOLDER_COUNT = 22;
inline constexpr const char* g_lpszProjectFolder[PROJECT_FOLDER_COUNT] = {
    "user_data",
    "user_data\\story",
    "user_data\\challenge",
    "user_data\\free",
    "user_data\\quib",
    "data",
    "data\\database",
    "data\\vexa",
    "data\\vexa\\old_ver",
    "data\\work",
    "data\\jorp",
    "bmp",
    "bmp\\back",
    "bmp\\chara_sp",
    "bmp\\effect",
    "bmp\\picture",
    "bmp\\sword",
    "bmp\\convert",
    "bmp\\plt",
    "bmp\\hbt",
    "wave",
    "bgm",
};

// Makes the 22 project folders. A folder that exists stays as it is; a folder that cannot be made is
// passed over (the load that needs it says which file is missing).
void CreateProjectFolders();

// The editor's start: its own two folders, then the project folders.
void CreateEditorFolders();
