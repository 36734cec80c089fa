// Statuses and states: the objects a condition or a status command names, the sides and operands of
// a status operation, the status lists with their value ranges, the state lists with their choices.
#pragma once

#include "vocab/text_table.h"

// The object index that names the game itself (system values, the scroll axes) rather than a
// character; 0 is the entry's own character (or the hero), 1 to 4 the target slots.
inline constexpr int STATUS_OWNER_SYSTEM = 5;

// Object lists. A character's flow uses those that begin with "自分"; an item's or a block's
// those that begin with "主人公"; the "Sys" variants where a system value may be chosen.
extern const cTextTable g_SelfTargetTable;
inline constexpr const cTextTable& CharaObjectNames = g_SelfTargetTable;
extern const cTextTable g_SelfTargetSysTable;
inline constexpr const cTextTable& CharaObjectSysNames = g_SelfTargetSysTable;
extern const cTextTable g_HeroTargetTable;
inline constexpr const cTextTable& ItemObjectNames = g_HeroTargetTable;
extern const cTextTable g_HeroTargetSysTable;
inline constexpr const cTextTable& ItemObjectSysNames = g_HeroTargetSysTable;

// Status operation and status condition: what the left side names, what the right side is, which
// variables, how the operand is applied.
extern const cTextTable g_LeftKindTable;
inline constexpr const cTextTable& StatusSideNames = g_LeftKindTable;
extern const cTextTable g_OperandKindTable;
inline constexpr const cTextTable& OperandKindNames = g_OperandKindTable;
extern const cTextTable g_VarScopeTable;
inline constexpr const cTextTable& VarKindNames = g_VarScopeTable;
extern const cTextTable g_CalcModeTable;
inline constexpr const cTextTable& StatusCalcNames = g_CalcModeTable;
// The operators of a calculation: "＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％".
extern const cTextTable g_OperatorTable;
inline constexpr const cTextTable& CalcOpNames = g_OperatorTable;

// A status: the range of the status itself, the range a constant or random operand may take, and
// where "％で指定" is offered. The value range travels with the row; the ranges the game clamps to
// are its own (Z order, for one, stops at 7).
struct cStatusEntry
{
    const char* m_pszName = "";
    int m_nLow = 0;
    int m_nHigh = 0;
    int m_nOperandLow = 0;
    int m_nOperandHigh = 0;
    int m_nReserved = 0;
    // "％で指定" of the status condition (a percentage of the maximum: HP and SP only).
    int m_bPercentInCond = 0;
    // "％で指定" of the status operation.
    int m_bPercentInOp = 0;
};

using cStatusTable = cRowTable<cStatusEntry>;

// The 15 statuses of a character and the 5 system values, index = status number.
extern const cStatusTable g_CharaStatusTable;
inline constexpr const cStatusTable& StatusKindTable = g_CharaStatusTable;
extern const cStatusTable g_SystemStatusTable;
inline constexpr const cStatusTable& SystemValueTable = g_SystemStatusTable;

// The statuses a status number stored with this object names: the system values for the system
// object, a character's statuses for every other object.
const cStatusTable& StatusList(int nObject);

// A state with its values: value lowest + i is shown as choice i. The choices are the text table
// the row was set from (tables never change after start-up, so a view is as good as a copy).
class cChoiceEntry
{
public:
    constexpr cChoiceEntry() = default;
    constexpr cChoiceEntry(const char* pszName, int nLowest, int nHighest, const cTextTable& choices)
    {
        Set(pszName, nLowest, nHighest, choices);
    }

    constexpr void Set(const char* pszName, int nLowest, int nHighest, const cTextTable& choices)
    {
        m_pszName = pszName != nullptr ? pszName : "";
        m_nLowest = nLowest;
        m_nHighest = nHighest;
        m_pChoices = &choices;
        m_nSpare = nLowest;
    }

    constexpr const char* Name() const { return m_pszName; }
    constexpr int Lowest() const { return m_nLowest; }
    constexpr int Highest() const { return m_nHighest; }
    // The number of choices: the texts of the source table before its empty end.
    constexpr int ChoiceCount() const { return m_pChoices != nullptr ? m_pChoices->Count() : 0; }
    // Choice i; empty outside the choices.
    constexpr const char* Choice(int nIndex) const
    {
        return nIndex >= 0 && nIndex < ChoiceCount() ? m_pChoices->At(nIndex) : "";
    }
    // The text of a stored value; empty for a value without a choice.
    constexpr const char* ChoiceOfValue(int nValue) const { return Choice(nValue - m_nLowest); }
    // The source table, for a combo binding (with Lowest() as the binding's lowest value).
    constexpr const cTextTable& Choices() const { return m_pChoices != nullptr ? *m_pChoices : s_None; }
    // Kept equal to the lowest value; nothing reads it.
    constexpr int Spare() const { return m_nSpare; }

private:
    static constexpr cTextTable s_None{};

    const char* m_pszName = "";
    int m_nLowest = 0;
    int m_nHighest = 0;
    const cTextTable* m_pChoices = nullptr;
    int m_nSpare = 0;
};

using cChoiceTable = cRowTable<cChoiceEntry>;

// "ON" alone: the one value of the state "消滅".
extern const cTextTable g_OnOnlyTable;
inline constexpr const cTextTable& OnOnlyNames = g_OnOnlyTable;

// The 7 states of a character, index = state number.
extern const cChoiceTable g_CharaStateTable;
inline constexpr const cChoiceTable& CharaStateTable = g_CharaStateTable;

// How a stage scrolls along one axis.
extern const cTextTable g_ScrollModeTable;

// The two states of the system, built empty and set by InitScrollAxisTable during start-up.
extern cChoiceEntry g_ScrollAxisTable[2];
// Sets row 0 to "横スクロール" and row 1 to "縦スクロール", each 0..1 with the scroll modes.
void InitScrollAxisTable(cChoiceEntry* pRows);

// The states a state number stored with this object names.
cChoiceTable StateList(int nObject);

// Status condition 3: what is asked of the object.
extern const cTextTable g_CharaSituationTable;
inline constexpr const cTextTable& CharaStateCondNames = g_CharaSituationTable;
