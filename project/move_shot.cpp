/*
 * Keeps the movement and shot parts of a command: default values, copying, comparison and reading
 * and writing files of different versions. In both classes RegisterMembers lists the members in
 * file order for a given version, and the base record works from that list. Read then gives some
 * members that an older file lacks the values that match its behaviour, and validates last.
 * Objects made or assigned here are registered for the current version. A member added to either
 * class needs a place in CopyFrom and RegisterMembers, and often in Read and SetDefault too.
 */
#include "project/move_shot.h"

#include "project/database.h"
#include "project/list_index.h"
#include "project/record_lists.h"

#include <cstring>

// ---- cEdMove ----

cEdMove::cEdMove()
{
    Register(g_nCurrentVersion);
    // The members have no initializers in the class, so this call gives them their first values.
    SetDefault();
}

cEdMove::cEdMove(const cEdMove& src) : cRecord(src)
{
    CopyFrom(src);
    // The member list refers to addresses inside one object, so the copy must list its own members
    // rather than those of src.
    Register(g_nCurrentVersion);
}

cEdMove& cEdMove::operator=(const cEdMove& src)
{
    if (this != &src)
    {
        CopyFrom(src);
        Register(g_nCurrentVersion);
    }
    return *this;
}

// Shared by the copy constructor and the assignment. It copies values only; both callers register
// afterwards. A member left out here would stay uninitialized in a copy-constructed part and keep
// its old value in an assigned one.
void cEdMove::CopyFrom(const cEdMove& src)
{
    m_cSetType = src.m_cSetType;
    m_cDir = src.m_cDir;
    m_sAngle = src.m_sAngle;
    m_sAngleClone = src.m_sAngleClone;
    m_bMirrorTurn = src.m_bMirrorTurn;
    m_bUseTargetX = src.m_bUseTargetX;
    m_bUseTargetY = src.m_bUseTargetY;
    m_sTargetX = src.m_sTargetX;
    m_sTargetY = src.m_sTargetY;
    m_sTargetDotX = src.m_sTargetDotX;
    m_sTargetDotY = src.m_sTargetDotY;
    m_cTargetType = src.m_cTargetType;
    m_bUntilTarget = src.m_bUntilTarget;
    m_bNoMoveX = src.m_bNoMoveX;
    m_bNoMoveY = src.m_bNoMoveY;
    m_bFlipX = src.m_bFlipX;
    m_bFlipY = src.m_bFlipY;
    m_bReverseOnTurn = src.m_bReverseOnTurn;
    m_bNoShake = src.m_bNoShake;
    m_bKeepFacing = src.m_bKeepFacing;
    m_cSpeedSetType = src.m_cSpeedSetType;
    m_sSpeed = src.m_sSpeed;
    m_sSpeedClone = src.m_sSpeedClone;
    m_sDistance = src.m_sDistance;
    m_sDistanceClone = src.m_sDistanceClone;
    m_cDistUnit = src.m_cDistUnit;
    m_sRadius = src.m_sRadius;
    m_sRadiusClone = src.m_sRadiusClone;
    m_bInertia = src.m_bInertia;
    m_sMaxSpeed = src.m_sMaxSpeed;
    m_dTurnRate = src.m_dTurnRate;
    m_bNoMoveAnime = src.m_bNoMoveAnime;
    m_cTarget = src.m_cTarget;
}

bool cEdMove::operator==(const cEdMove& other) const
{
    return RecordsEqual(*this, other);
}

// Each version test names the first version whose files hold the member. A file of version 160,
// for example, has m_bMirrorTurn and m_cDistUnit but not m_bKeepFacing, m_bNoMoveAnime or
// m_cTarget. Nothing in the list marks a member by name, so a changed order or threshold would
// shift the members that follow when an existing file is read.
void cEdMove::RegisterMembers(int nVersion)
{
    ClearMembers();
    AddByte(&m_cSetType);
    AddByte(&m_cDir);
    AddShort(&m_sAngle);
    AddShort(&m_sAngleClone);
    if (nVersion >= 158)
        AddByte(&m_bMirrorTurn);
    AddByte(&m_bUseTargetX);
    AddByte(&m_bUseTargetY);
    AddShort(&m_sTargetX);
    AddShort(&m_sTargetY);
    AddShort(&m_sTargetDotX);
    AddShort(&m_sTargetDotY);
    AddByte(&m_cTargetType);
    AddByte(&m_bUntilTarget);
    AddByte(&m_bNoMoveX);
    AddByte(&m_bNoMoveY);
    AddByte(&m_bFlipX);
    AddByte(&m_bFlipY);
    AddByte(&m_bReverseOnTurn);
    AddByte(&m_bNoShake);
    if (nVersion >= 162)
        AddByte(&m_bKeepFacing);
    AddByte(&m_cSpeedSetType);
    AddShort(&m_sSpeed);
    AddShort(&m_sSpeedClone);
    AddShort(&m_sDistance);
    AddShort(&m_sDistanceClone);
    if (nVersion >= 159)
        AddByte(&m_cDistUnit);
    AddShort(&m_sRadius);
    AddShort(&m_sRadiusClone);
    AddByte(&m_bInertia);
    AddShort(&m_sMaxSpeed);
    AddDouble(&m_dTurnRate);
    if (nVersion >= 162)
        AddByte(&m_bNoMoveAnime);
    if (nVersion >= 767)
        AddByte(&m_cTarget);
}

void cEdMove::Read(FILE* fp)
{
    cRecord::Read(fp);
    // A new part starts with some switches on; a part from a file older than the switch must behave
    // as it did when it was written, so those switches go off.
    if (g_nReadVersion < 779)
    {
        // These limits mirror the ones in RegisterMembers, so a value that came from the file is
        // not overwritten. With version 160 only the last test holds: the two switches from 162 go
        // off, while the mirror switch and distance unit stay as read.
        if (g_nReadVersion < 158)
            m_bMirrorTurn = 0;
        if (g_nReadVersion < 159)
            m_cDistUnit = 0;
        if (g_nReadVersion < 162)
        {
            m_bKeepFacing = 0;
            m_bNoMoveAnime = 0;
        }
    }
    Validate();
}

void cEdMove::Write(FILE* fp)
{
    Validate();
    cRecord::Write(fp);
}

void cEdMove::SetDefault()
{
    // Clear has to come first, or it would undo the settings below.
    Clear();
    m_bMirrorTurn = 1;
    m_bUseTargetX = 1;
    m_bUseTargetY = 1;
    m_bUntilTarget = 1;
    m_bFlipX = 1;
    m_bReverseOnTurn = 1;
    m_sSpeed = 10;
    // This is a factor, so 1.0 leaves the speed unchanged on a change of direction.
    m_dTurnRate = 1.0;
}

// ---- cEdShot ----

cEdShot::cEdShot()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cEdShot::cEdShot(const cEdShot& src) : cRecord(src)
{
    CopyFrom(src);
    Register(g_nCurrentVersion);
}

cEdShot& cEdShot::operator=(const cEdShot& src)
{
    if (this != &src)
    {
        CopyFrom(src);
        Register(g_nCurrentVersion);
    }
    return *this;
}

void cEdShot::CopyFrom(const cEdShot& src)
{
    m_cCount = src.m_cCount;
    m_cFormation = src.m_cFormation;
    // The formation values are an array inside the object, so sizeof covers all three shorts. It
    // would no longer do so if the member became a pointer.
    std::memcpy(m_asFormParam, src.m_asFormParam, sizeof(m_asFormParam));
    m_cFormBase = src.m_cFormBase;
    m_cDir = src.m_cDir;
    m_bAimTarget = src.m_bAimTarget;
    m_cAimTarget = src.m_cAimTarget;
    m_sAngle = src.m_sAngle;
    m_sAngleClone = src.m_sAngleClone;
    m_bMirrorTurn = src.m_bMirrorTurn;
    m_sSpread = src.m_sSpread;
    m_bPosByAngle = src.m_bPosByAngle;
    m_cClones = src.m_cClones;
    m_sOffsetX = src.m_sOffsetX;
    m_sOffsetXClone = src.m_sOffsetXClone;
    m_sOffsetY = src.m_sOffsetY;
    m_sOffsetYClone = src.m_sOffsetYClone;
    m_bFlipX = src.m_bFlipX;
    m_bFlipY = src.m_bFlipY;
    m_sGraphic = src.m_sGraphic;
    m_cZ = src.m_cZ;
    m_bTransparent = src.m_bTransparent;
    m_bUserFaction = src.m_bUserFaction;
    m_cFaction = src.m_cFaction;
    m_cReserved1 = src.m_cReserved1;
    m_cEnlarge = src.m_cEnlarge;
    m_cReserved2 = src.m_cReserved2;
    m_cMoveType = src.m_cMoveType;
    std::memcpy(m_asMoveParam, src.m_asMoveParam, sizeof(m_asMoveParam));
    m_cMoveTarget = src.m_cMoveTarget;
    m_bSyncScroll = src.m_bSyncScroll;
    m_sSpeed = src.m_sSpeed;
    m_sSpeedClone = src.m_sSpeedClone;
    m_bUseAccel = src.m_bUseAccel;
    m_sAccel = src.m_sAccel;
    m_sAccelClone = src.m_sAccelClone;
    m_bUseRange = src.m_bUseRange;
    m_sRange = src.m_sRange;
    m_sRangeClone = src.m_sRangeClone;
    m_bNoVanishAtEnd = src.m_bNoVanishAtEnd;
    m_bUseLife = src.m_bUseLife;
    m_sLife = src.m_sLife;
    m_sLifeClone = src.m_sLifeClone;
    m_bPierceBlock = src.m_bPierceBlock;
    m_bPierceChara = src.m_bPierceChara;
    m_bPierceBlockChara = src.m_bPierceBlockChara;
    m_bVanishOnShot = src.m_bVanishOnShot;
    m_cVanishValue = src.m_cVanishValue;
    m_nPower = src.m_nPower;
    m_sReserved3 = src.m_sReserved3;
    m_cImpact = src.m_cImpact;
    m_sEffect = src.m_sEffect;
    m_cItemPalette = src.m_cItemPalette;
    m_sItem = src.m_sItem;
    m_cSummonMode = src.m_cSummonMode;
    m_cSummonPalette = src.m_cSummonPalette;
    m_sSummonEntry = src.m_sSummonEntry;
    m_cFactionMode = src.m_cFactionMode;
    m_bFailOnHero = src.m_bFailOnHero;
    m_bFailOnEnemy = src.m_bFailOnEnemy;
    m_bNoScore = src.m_bNoScore;
    m_bReverseFacing = src.m_bReverseFacing;
    m_bAttack = src.m_bAttack;
    m_cAttackFlow = src.m_cAttackFlow;
}

bool cEdShot::operator==(const cEdShot& other) const
{
    return RecordsEqual(*this, other);
}

// The file order is not the declaration order: the range value comes before its flag and the summon
// palette after the two fail switches.
void cEdShot::RegisterMembers(int nVersion)
{
    // Registration is repeated on the same object, for instance by an assignment, so the list is
    // started afresh each time.
    ClearMembers();
    AddByte(&m_cCount);
    AddByte(&m_cFormation);
    AddShort(m_asFormParam, 3);
    if (nVersion >= 671)
        AddByte(&m_cFormBase);
    AddByte(&m_cDir);
    AddByte(&m_bAimTarget);
    if (nVersion >= 767)
        AddByte(&m_cAimTarget);
    AddShort(&m_sAngle);
    AddShort(&m_sAngleClone);
    if (nVersion >= 158)
        AddByte(&m_bMirrorTurn);
    AddShort(&m_sSpread);
    AddByte(&m_bPosByAngle);
    AddByte(&m_cClones);
    AddShort(&m_sOffsetX);
    AddShort(&m_sOffsetXClone);
    AddShort(&m_sOffsetY);
    AddShort(&m_sOffsetYClone);
    AddByte(&m_bFlipX);
    AddByte(&m_bFlipY);
    AddShort(&m_sGraphic);
    AddByte(&m_cZ);
    AddByte(&m_bTransparent);
    AddByte(&m_bUserFaction);
    AddByte(&m_cFaction);
    AddByte(&m_cReserved1);
    AddByte(&m_cEnlarge);
    AddByte(&m_cReserved2);
    AddByte(&m_cMoveType);
    AddShort(m_asMoveParam, 3);
    if (nVersion >= 767)
        AddByte(&m_cMoveTarget);
    if (nVersion >= 211)
        AddByte(&m_bSyncScroll);
    AddShort(&m_sSpeed);
    AddShort(&m_sSpeedClone);
    // The acceleration switch and its two values entered the format together; Read resets the same
    // three for files before 213.
    if (nVersion >= 213)
    {
        AddByte(&m_bUseAccel);
        AddShort(&m_sAccel);
        AddShort(&m_sAccelClone);
    }
    AddShort(&m_sRange);
    AddByte(&m_bUseRange);
    AddShort(&m_sRangeClone);
    AddByte(&m_bNoVanishAtEnd);
    AddByte(&m_bUseLife);
    AddShort(&m_sLife);
    AddShort(&m_sLifeClone);
    AddByte(&m_bPierceBlock);
    AddByte(&m_bPierceChara);
    if (nVersion >= 636)
        AddByte(&m_bPierceBlockChara);
    AddByte(&m_bVanishOnShot);
    AddByte(&m_cVanishValue);
    AddInt(&m_nPower);
    AddShort(&m_sReserved3);
    AddByte(&m_cImpact);
    AddShort(&m_sEffect);
    AddByte(&m_cItemPalette);
    AddShort(&m_sItem);
    AddByte(&m_cSummonMode);
    AddByte(&m_bFailOnHero);
    if (nVersion >= 197)
        AddByte(&m_bFailOnEnemy);
    AddByte(&m_cSummonPalette);
    AddShort(&m_sSummonEntry);
    AddByte(&m_cFactionMode);
    AddByte(&m_bNoScore);
    AddByte(&m_bReverseFacing);
    if (nVersion >= 762)
    {
        AddByte(&m_bAttack);
        AddByte(&m_cAttackFlow);
    }
}

void cEdShot::Read(FILE* fp)
{
    cRecord::Read(fp);
    // Members newer than the file take the behaviour the shot had before they existed.
    if (g_nReadVersion < 779)
    {
        // The limits below are all under 779, so the outer test merely spares newer files these
        // checks.
        const int nVersion = g_nReadVersion;
        if (nVersion < 158)
            m_bMirrorTurn = 0;
        // Older files hold a single fail switch, which is taken for enemies as well: a version 190
        // shot with m_bFailOnHero at 1 gets m_bFailOnEnemy at 1. This needs the value just read,
        // so it must follow the base read.
        if (nVersion < 197)
            m_bFailOnEnemy = m_bFailOnHero;
        if (nVersion < 212)
            m_bSyncScroll = (m_cMoveType >= 4 && m_cMoveType <= 7) ? 1 : 0; // the homing types
        if (nVersion < 213)
        {
            m_bUseAccel = 0;
            m_sAccel = 0;
            m_sAccelClone = 0;
        }
        // The character piercing switch stands in for the newer one, so an old shot treats both
        // cases alike.
        if (nVersion < 636)
            m_bPierceBlockChara = m_bPierceChara;
        // Complements the test for 671 in RegisterMembers; 0 bases the formation on the target.
        if (nVersion <= 670)
            m_cFormBase = 0;
    }
    // Runs after the version fixes, so the checks see the final values.
    Validate();
}

void cEdShot::Write(FILE* fp)
{
    // Repairs the object itself before it is written, so an effect index past the end of the list
    // does not reach the file.
    Validate();
    cRecord::Write(fp);
}

void cEdShot::SetDefault()
{
    Clear();
    m_bMirrorTurn = 1;
    m_bFlipX = 1;
    m_bUserFaction = 1;
    // The enlargement is a count of cells per side, so its neutral value is 1, not 0.
    m_cEnlarge = 1;
}

void cEdShot::Validate()
{
    // The member is a signed byte, so a stored byte of 200 arrives as -56 and becomes 1, just as 0
    // does.
    if (m_cEnlarge <= 0)
        m_cEnlarge = 1;
    // With 5 effects, 0 to 4 are kept, while 5 and -1 both become 0, which means no effect. The
    // effects must be in g_Database before shots are read or written: with an empty list every
    // index is reset to 0.
    if (!IsListIndex(m_sEffect, g_Database.m_vEffect.size()))
        m_sEffect = 0;
}
