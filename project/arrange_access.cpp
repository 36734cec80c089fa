/*
 * Turns an item number into the place in a command where its value lives, then reads or writes
 * that place by its width. Both entry points take the same path: the command's type and the item
 * number select a table entry, the entry is resolved to an address and a byte size inside the
 * command, and a switch on that size does the access. Nothing is kept between calls. A failure at
 * any step along the way becomes a return of 0.
 */
#include "project/arrange_access.h"

#include "project/command.h"
#include "vocab/arrange_table.h"

namespace
{

// An address inside the command with the width to use there. Size 0 means no field, and callers
// test the size, not the pointer. The address belongs to the command, so it is used at once and
// not stored.
struct cFieldRef
{
    void* m_pAddress = nullptr;
    int m_nSize = 0;
};

// Takes the size from the member's declared type, so changing a member from 16 to 32 bits needs no
// edit here. The assertion admits just the widths that the switches in ArrangeGet and ArrangeSet
// handle; another width stops the build instead of failing at run time.
template <class T> cFieldRef Ref(T& member)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
    return {&member, static_cast<int>(sizeof(T))};
}

// The item's field in the command, or none when the command does not hold it. The size comes from
// the member itself, so a write never reaches past it.
cFieldRef FieldOf(const cArrangeField& field, const cEdCmd& cmd)
{
    cEdMove* pMove = cmd.Move();
    cEdShot* pShot = cmd.Shot();
    // This switch must come before the one on the field: it returns early when the part is null,
    // and the cases below dereference pMove and pShot without testing them again.
    switch (field.Record())
    {
        case eArrangeRecord::Param:
            // The slot is checked against this command's own count: with 4 parameters, indexes 0
            // to 3 pass and 4 gives no field.
            if (field.m_nIndex < 0 || field.m_nIndex >= cmd.m_vnParam.Count())
                return cFieldRef();
            // The const is dropped so that one lookup serves both directions. ArrangeGet only
            // reads through the address, and ArrangeSet was given a command it may change.
            return Ref(const_cast<int&>(cmd.m_vnParam[static_cast<size_t>(field.m_nIndex)]));
        case eArrangeRecord::Move:
            if (pMove == nullptr)
                return cFieldRef();
            break;
        case eArrangeRecord::Shot:
            if (pShot == nullptr)
                return cFieldRef();
            break;
    }
    // Matters only for the two array members, ShotFormParam and ShotMoveParam, where indexes 0 to
    // 2 are accepted; the other cases ignore it.
    const bool bElementOk = field.m_nIndex >= 0 && field.m_nIndex < 3;
    switch (field.m_eField)
    {
        case eArrangeField::Param:
            return cFieldRef();
        case eArrangeField::MoveTargetXBl:
            return Ref(pMove->m_sTargetX);
        case eArrangeField::MoveTargetXDot:
            return Ref(pMove->m_sTargetDotX);
        case eArrangeField::MoveTargetYBl:
            return Ref(pMove->m_sTargetY);
        case eArrangeField::MoveTargetYDot:
            return Ref(pMove->m_sTargetDotY);
        case eArrangeField::MoveAngle:
            return Ref(pMove->m_sAngle);
        case eArrangeField::MoveAngleClone:
            return Ref(pMove->m_sAngleClone);
        case eArrangeField::MoveRadius:
            return Ref(pMove->m_sRadius);
        case eArrangeField::MoveRadiusClone:
            return Ref(pMove->m_sRadiusClone);
        case eArrangeField::MoveDistance:
            return Ref(pMove->m_sDistance);
        case eArrangeField::MoveDistanceClone:
            return Ref(pMove->m_sDistanceClone);
        case eArrangeField::ShotGraphic:
            return Ref(pShot->m_sGraphic);
        case eArrangeField::ShotZ:
            return Ref(pShot->m_cZ);
        case eArrangeField::ShotFormParam:
            return bElementOk ? Ref(pShot->m_asFormParam[field.m_nIndex]) : cFieldRef();
        case eArrangeField::ShotShotNum:
            return Ref(pShot->m_cCount);
        case eArrangeField::ShotCloneNum:
            return Ref(pShot->m_cClones);
        case eArrangeField::ShotAngle:
            return Ref(pShot->m_sAngle);
        case eArrangeField::ShotAngleClone:
            return Ref(pShot->m_sAngleClone);
        case eArrangeField::ShotSpread:
            return Ref(pShot->m_sSpread);
        case eArrangeField::ShotPosX:
            return Ref(pShot->m_sOffsetX);
        case eArrangeField::ShotPosXClone:
            return Ref(pShot->m_sOffsetXClone);
        case eArrangeField::ShotPosY:
            return Ref(pShot->m_sOffsetY);
        case eArrangeField::ShotPosYClone:
            return Ref(pShot->m_sOffsetYClone);
        case eArrangeField::ShotSide:
            return Ref(pShot->m_cFaction);
        case eArrangeField::ShotMoveParam:
            return bElementOk ? Ref(pShot->m_asMoveParam[field.m_nIndex]) : cFieldRef();
        case eArrangeField::ShotSpeed:
            return Ref(pShot->m_sSpeed);
        case eArrangeField::ShotSpeedClone:
            return Ref(pShot->m_sSpeedClone);
        case eArrangeField::ShotAccel:
            return Ref(pShot->m_sAccel);
        case eArrangeField::ShotAccelClone:
            return Ref(pShot->m_sAccelClone);
        case eArrangeField::ShotDistance:
            return Ref(pShot->m_sRange);
        case eArrangeField::ShotDistanceClone:
            return Ref(pShot->m_sRangeClone);
        case eArrangeField::ShotLifeTime:
            return Ref(pShot->m_sLife);
        case eArrangeField::ShotLifeTimeClone:
            return Ref(pShot->m_sLifeClone);
        case eArrangeField::ShotVanishValue:
            return Ref(pShot->m_cVanishValue);
        case eArrangeField::ShotPower:
            return Ref(pShot->m_nPower);
        case eArrangeField::ShotImpact:
            return Ref(pShot->m_cImpact);
    }
    return cFieldRef();
}

// The same item number can mean different fields for different command types, so the type is part
// of the lookup. A command of type CMD_NONE has no items and is turned away before the table is
// asked.
const cArrangeField* ItemField(int nItem, const cEdCmd& cmd)
{
    const int nType = cmd.GetCharaType();
    if (nType == CMD_NONE)
        return nullptr;
    return FindArrangeField(nType, nItem);
}

} // namespace

int ArrangeGet(int* pnValue, int nItem, const cEdCmd& cmd)
{
    const cArrangeField* pField = ItemField(nItem, cmd);
    if (pField == nullptr || pnValue == nullptr)
        return 0;
    const cFieldRef ref = FieldOf(*pField, cmd);
    switch (ref.m_nSize)
    {
        // Narrow fields are read as signed whatever the member's own type: a stored byte of 0xC8
        // gives -56, not 200.
        case 1:
            *pnValue = *static_cast<const signed char*>(ref.m_pAddress);
            break;
        case 2:
            *pnValue = *static_cast<const short*>(ref.m_pAddress);
            break;
        case 4:
            *pnValue = *static_cast<const int*>(ref.m_pAddress);
            break;
        // Size 0 from FieldOf ends here, so its null address is never dereferenced.
        default:
            return 0;
    }
    return 1;
}

// Does no range check, so a caller that needs the exact value must keep it within the field's
// width: 300 written to an 8-bit field is stored as 44, and the call still returns 1.
int ArrangeSet(int nValue, int nItem, cEdCmd& cmd)
{
    const cArrangeField* pField = ItemField(nItem, cmd);
    if (pField == nullptr)
        return 0;
    const cFieldRef ref = FieldOf(*pField, cmd);
    switch (ref.m_nSize)
    {
        case 1:
            *static_cast<signed char*>(ref.m_pAddress) = static_cast<signed char>(nValue);
            break;
        case 2:
            *static_cast<short*>(ref.m_pAddress) = static_cast<short>(nValue);
            break;
        case 4:
            *static_cast<int*>(ref.m_pAddress) = nValue;
            break;
        default:
            return 0;
    }
    return 1;
}
