// Command names with their integer-parameter counts, and the option lists of the command dialogs.
// A command record stores its type as a byte, its choices as codes in its integer parameters; these
// tables give each code its text. Where the editor's and the game's code know a table under
// different names, the second name is a reference to the same table.
#pragma once

#include "vocab/text_table.h"

// A command type: its name and the number of integer parameters a command of that type carries.
struct cCmdNameEntry
{
    const char* m_pszName = "";
    int m_nCount = 0;
};

using cCmdNameTable = cRowTable<cCmdNameEntry>;

// Command families as the record's family byte stores them.
enum eCmdFamily
{
    CMD_FAMILY_CHARA = 0,
    CMD_FAMILY_ITEM = 1,
};

// The 40 character command types: row 0 is the empty type, 1 to 39 the commands. No end row.
extern const cCmdNameTable g_CmdNameTable;
inline constexpr const cCmdNameTable& CharaCmdTable = g_CmdNameTable;

// The 25 item command types: row 0 empty, row 1 "フローの変更", rows 2 to 24 the character
// commands 17 to 39 under the same names and counts.
extern const cCmdNameTable g_ItemCmdNameTable;

// An item command of type t runs the character command of type t + 15 (t >= 2).
inline constexpr int ITEM_CMD_TYPE_OFFSET = 15;

// The row of a command's type in its family's table; null for an unknown family or type.
const cCmdNameEntry* FindCmdName(int nFamily, int nType);
// The length a command's integer parameter list is cut or padded to; 0 for an unknown type.
int CmdParamCount(int nFamily, int nType);

// Flow change, item command 1: the mode (parameter 0) and the flow ID it deletes (parameter 1).
extern const cTextTable FlowChangeModeNames;
extern const cTextTable FlowDeleteIdNames;

// Stage clear (command 17): where play goes on, and the player's facing there.
extern const cTextTable g_ClearDestTable;
inline constexpr const cTextTable& StageClearKindNames = g_ClearDestTable;
extern const cTextTable g_ClearFacingTable;
inline constexpr const cTextTable& ClearFacingNames = g_ClearFacingTable;

// Message (command 19): where the window stands and how long it stays.
extern const cTextTable g_MsgPosTable;
inline constexpr const cTextTable& MessagePosNames = g_MsgPosTable;
extern const cTextTable g_MsgTimeTable;
inline constexpr const cTextTable& MessageTimeNames = g_MsgTimeTable;

// Picture (command 32) and effect (command 29): where it is shown; picture: how long.
extern const cTextTable g_ShowPosTable;
inline constexpr const cTextTable& PicturePosNames = g_ShowPosTable;
extern const cTextTable g_ShowTimeTable;
inline constexpr const cTextTable& PictureTimeNames = g_ShowTimeTable;

// Target (command 21): whom a slot receives, where the search looks, what happens when nobody is
// found.
extern const cTextTable g_TargetKindTable;
inline constexpr const cTextTable& TargetSourceNames = g_TargetKindTable;
extern const cTextTable g_TargetRangeTable;
inline constexpr const cTextTable& TargetRangeNames = g_TargetRangeTable;
extern const cTextTable g_TargetMissTable;
inline constexpr const cTextTable& TargetNoneNames = g_TargetMissTable;

// Vanish (command 24): what vanishes, and over which range.
extern const cTextTable g_VanishKindTable;
inline constexpr const cTextTable& VanishKindNames = g_VanishKindTable;
extern const cTextTable g_VanishRangeTable;
inline constexpr const cTextTable& VanishRangeNames = g_VanishRangeTable;

// Get item (command 25): the item's palette; the one-entry list where only the common palette may
// be named (a command of a common-palette entry).
extern const cTextTable g_ItemPaletteTable;
inline constexpr const cTextTable& ItemPaletteNames = g_ItemPaletteTable;
extern const cTextTable g_ItemCommonPaletteTable;
inline constexpr const cTextTable& CommonPaletteOnlyNames = g_ItemCommonPaletteTable;

// Character and screen effects (commands 30, 31, and the character entries' effects): how the
// effect runs.
extern const cTextTable g_PlayModeTable;
inline constexpr const cTextTable& EffectRunNames = g_PlayModeTable;

// Background (command 34).
extern const cTextTable g_ShowHideTable;
inline constexpr const cTextTable& ShowHideNames = g_ShowHideTable;

// Arrange (command 38): where the new value comes from.
extern const cTextTable g_VarScope3Table;
inline constexpr const cTextTable& ArrangeSourceNames = g_VarScope3Table;
