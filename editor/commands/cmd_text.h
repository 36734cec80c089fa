// The one-line texts of the command lists: one formatter per command type, and the two slot tables
// the flow pages look a command's type up in (the character flow page by character type, the item
// page by item type).
#pragma once

#include "project/command.h"

#include <array>
#include <span>
#include <string>

// Appends the command's line: its time, its name, the separator " ◆" and the details of the type.
using CmdTextFunc = void (*)(std::string& str, const cEdCmd& cmd);

// The formatter of character type nType (1..39). The same formatters serve item types 2..24: the
// name piece reads the command's family.
template <int nType> void CmdText(std::string& str, const cEdCmd& cmd);
// The item command "フローの変更" (item type 1), which has no character twin.
void CmdTextFlowChange(std::string& str, const cEdCmd& cmd);

// Slot t holds the formatter of character type t; slot 0 is empty.
extern const std::array<CmdTextFunc, CMD_CHARA_TYPES> g_CharaCmdTextSlots;
// Slot 1 holds the item flow change, slots 2..24 the formatters of character types 17..39; slot 0 is
// empty.
extern const std::array<CmdTextFunc, ITEMCMD_TYPES> g_ItemCmdTextSlots;

// Appends the line of the command's type from the slots; a type without a slot (an empty slot, a
// type past the table, a damaged negative byte) adds nothing.
void AppendCmdText(std::string& str, const cEdCmd& cmd, std::span<const CmdTextFunc> slots);

// The command lists' line callbacks (cListCtrl<cEdCmd>): the line is emptied, then filled from the
// character or the item slots. A missing command leaves it empty.
void CharaCmdLineText(std::string& str, int nIndex, const cEdCmd* pCmd);
void ItemCmdLineText(std::string& str, int nIndex, const cEdCmd* pCmd);
