// The command numbers of the stage editor window: its menu, its accelerator keys and its tool bar.
// The window acts on the numbers from kFirstCommand to kLastCommand that are named here.
#pragma once

enum
{
    ID_NEW_KEY = 40003,       // Ctrl+N
    ID_OPEN_KEY = 40004,      // Ctrl+O
    ID_SAVE_KEY = 40005,      // Ctrl+S
    ID_TEST_PLAY_KEY = 40006, // Ctrl+T
    ID_REDO_KEY = 40010,      // Ctrl+Y
    ID_UNDO_KEY = 40011,      // Ctrl+Z
    ID_SETTINGS = 40013,
    ID_TB_BLOCK = 40048,
    ID_TB_CHARA = 40049,
    ID_TB_ITEM = 40050,
    ID_UNDO_ITEM = 40052,
    ID_REDO_ITEM = 40053,
    ID_MODE_BLOCK = 40054,
    ID_MODE_CHARA = 40055,
    ID_MODE_ITEM = 40056,
    ID_CLEAR_BLOCKS = 40057,
    ID_CLEAR_CHARAS = 40058,
    ID_CLEAR_ITEMS = 40059,
    ID_TEST_PLAY_ITEM = 40060,
    ID_BMP_CONV = 40061,
    ID_PRJ_OPTION = 40062,
    ID_DATABASE = 40063,
    ID_WORLD_MAP = 40064,
    ID_OPEN = 40074,
    ID_SAVE_AS = 40076,
    ID_SAVE_ITEM = 40077,
    ID_NEW = 40079,
    ID_TB_TEST_PLAY = 40081,
    ID_LOAD_PALETTE = 40083,
    ID_SAVE_PALETTE = 40084,
    ID_STAGE_OPTION = 40085,
    ID_SYSTEM = 40122,
    ID_SAVE_COMMON = 40129,
    ID_CLOSE = 40130,
    ID_TEST_GAME_ITEM = 40131,
    ID_TEST_GAME = 40133, // Ctrl+G, F7
    ID_TB_TEST_GAME = 40134,
    ID_VIEW_COMMON = 40148,
    ID_VIEW_STAGE = 40149,
    ID_VIEW_GROUP = 40150,
    ID_CLEAR_ALL = 40161,
    ID_TEST_PLAY_F5 = 40165,
};

constexpr int kFirstCommand = 40003;
constexpr int kLastCommand = 40165;
