// The arrange item table: for each of the 40 character command types, the settings that the
// command "アレンジ" may change, each with its name, the range the new value is clamped to and the
// field of the command record it stands for.
//
// Reading an item widens its field to a signed 32-bit value (1-byte and 2-byte fields are
// sign-extended, whatever their declared signedness); writing stores the value cut to the field's
// width. The accessors that do so on a command record switch over eArrangeField.
#pragma once

#include "common/checked_vector.h"

#include <span>
#include <string>

// The part of a command record a field lies in.
enum class eArrangeRecord : unsigned char
{
    Param, // an element of m_vnParam
    Move,  // the movement record cEdMove
    Shot,  // the shot record cEdShot
};

// The fields an arrange item can stand for, named after the record member.
enum class eArrangeField : unsigned char
{
    Param, // m_vnParam element m_nIndex (int32)

    MoveTargetXBl,     // cEdMove m_nTargetXBl (int16)
    MoveTargetXDot,    // m_nTargetXDot (int16)
    MoveTargetYBl,     // m_nTargetYBl (int16)
    MoveTargetYDot,    // m_nTargetYDot (int16)
    MoveAngle,         // m_nAngle (int16)
    MoveAngleClone,    // m_nAngleClone (int16)
    MoveRadius,        // m_nRadius (int16)
    MoveRadiusClone,   // m_nRadiusClone (int16)
    MoveDistance,      // m_nDistance (int16)
    MoveDistanceClone, // m_nDistanceClone (int16)

    ShotGraphic,       // cEdShot m_nGraphic (int16)
    ShotZ,             // m_byZ (8 bits)
    ShotFormParam,     // m_nFormParam element m_nIndex (int16)
    ShotShotNum,       // m_byShotNum (8 bits)
    ShotCloneNum,      // m_byCloneNum (8 bits)
    ShotAngle,         // m_nAngle (int16)
    ShotAngleClone,    // m_nAngleClone (int16)
    ShotSpread,        // m_nSpread (int16)
    ShotPosX,          // m_nPosX (int16)
    ShotPosXClone,     // m_nPosXClone (int16)
    ShotPosY,          // m_nPosY (int16)
    ShotPosYClone,     // m_nPosYClone (int16)
    ShotSide,          // m_bySide (8 bits)
    ShotMoveParam,     // m_nMoveParam element m_nIndex (int16)
    ShotSpeed,         // m_nSpeed (int16)
    ShotSpeedClone,    // m_nSpeedClone (int16)
    ShotAccel,         // m_nAccel (int16)
    ShotAccelClone,    // m_nAccelClone (int16)
    ShotDistance,      // m_nDistance (int16; a summon's lifetime too)
    ShotDistanceClone, // m_nDistanceClone (int16)
    ShotLifeTime,      // m_nLifeTime (int16)
    ShotLifeTimeClone, // m_nLifeTimeClone (int16)
    ShotVanishValue,   // m_byVanishValue (8 bits)
    ShotPower,         // m_nPower (int32)
    ShotImpact,        // m_byImpact (int8)
};

// Where an item's value lives: the field and, for the array fields (Param, ShotFormParam,
// ShotMoveParam), the element.
struct cArrangeField
{
    eArrangeField m_eField = eArrangeField::Param;
    int m_nIndex = 0;

    constexpr eArrangeRecord Record() const
    {
        if (m_eField == eArrangeField::Param)
            return eArrangeRecord::Param;
        if (m_eField <= eArrangeField::MoveDistanceClone)
            return eArrangeRecord::Move;
        return eArrangeRecord::Shot;
    }

    // The field's width in bytes: 1, 2 or 4.
    constexpr int Width() const
    {
        switch (m_eField)
        {
            case eArrangeField::Param:
            case eArrangeField::ShotPower:
                return 4;
            case eArrangeField::ShotZ:
            case eArrangeField::ShotShotNum:
            case eArrangeField::ShotCloneNum:
            case eArrangeField::ShotSide:
            case eArrangeField::ShotVanishValue:
            case eArrangeField::ShotImpact:
                return 1;
            default:
                return 2;
        }
    }
};

// One row of the constant item data from which the table is built.
struct cArrangeItemDef
{
    const char* m_pszName = "";
    int m_nLowest = 0;
    int m_nHighest = 0;
    cArrangeField m_Field;
};

// One arrangeable setting.
struct cArrangeItem
{
    std::string m_strName;
    int m_nLowest = 0;
    int m_nHighest = 0;
    cArrangeField m_Field;
};

using cArrangeTable = cVector<cVector<cArrangeItem>>;

inline constexpr int ARRANGE_TYPE_COUNT = 40;

// The item table, indexed by character command type 0..39. It is empty until InitArrangeTable has
// run; it lives in a function so that it exists whenever it is first asked for.
const cArrangeTable& ArrangeItemTable();
inline const cArrangeTable& ArrangeTable()
{
    return ArrangeItemTable();
}

// Builds the table: 40 lists, the items of each type in order. Both programs call it once at
// start-up; calling it again rebuilds the same table.
void InitArrangeTable();
inline void BuildArrangeItems()
{
    InitArrangeTable();
}

// The constant items of a type; empty for a type without items or outside 0..39.
std::span<const cArrangeItemDef> ArrangeItemDefs(int nType);

// The field item nItem of type nType stands for; null when there is no such item.
const cArrangeField* FindArrangeField(int nType, int nItem);
