// The two optional parts of a command: the movement settings of the movement commands and the warp
// (cEdMove), and the settings of the shot, sword and summon commands (cEdShot). Several members mean
// different things for different commands; the comments name each use.
#pragma once

#include "common/record.h"

class cEdMove : public cRecord
{
public:
    unsigned char m_cSetType;    // straight move: 0 by direction, 1 by target; warp: 0..5
    unsigned char m_cDir;        // direction 0..12; circle move: rotation 0..3
    short m_sAngle;              // -7200..7200; circle move: start angle
    short m_sAngleClone;         // added per clone value
    unsigned char m_bMirrorTurn; // reverse the rotation when placed facing right (from 158)
    unsigned char m_bUseTargetX;
    unsigned char m_bUseTargetY;
    short m_sTargetX; // blocks; charge and guided moves: target offset
    short m_sTargetY;
    short m_sTargetDotX; // dots added to the target
    short m_sTargetDotY;
    unsigned char m_cTargetType; // straight move 0..3; warp 0..2
    unsigned char m_bUntilTarget;
    unsigned char m_bNoMoveX;
    unsigned char m_bNoMoveY;
    unsigned char m_bFlipX;
    unsigned char m_bFlipY;
    unsigned char m_bReverseOnTurn;
    unsigned char m_bNoShake;
    unsigned char m_bKeepFacing;   // from 162
    unsigned char m_cSpeedSetType; // 0 time and speed, 1 time and distance, 2 speed and distance
    short m_sSpeed;                // -200..200; circle move: added angle -180..180
    short m_sSpeedClone;
    short m_sDistance; // 1..64 (warp 0..64); circle move: end angle
    short m_sDistanceClone;
    unsigned char m_cDistUnit; // 0 half blocks, 1 dots (from 159)
    short m_sRadius;           // circle move: radius; guided move: homing inaccuracy
    short m_sRadiusClone;
    unsigned char m_bInertia;
    short m_sMaxSpeed;
    double m_dTurnRate;           // speed factor on a change of direction
    unsigned char m_bNoMoveAnime; // from 162
    unsigned char m_cTarget;      // charge and guided moves: target 1..4 as 0..3 (from 767)

    cEdMove();
    cEdMove(const cEdMove& src);
    cEdMove& operator=(const cEdMove& src);
    bool operator==(const cEdMove& other) const;
    bool operator!=(const cEdMove& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();
    void Validate() {}

private:
    void CopyFrom(const cEdMove& src);
};

// Signedness of the 8-bit members: the count, formation, clones, Z, faction, enlargement, vanish value
// and impact are signed bytes as the game reads them (the impact holds -20..20, an enlargement of 0 or
// below counts as 1). The move type is unsigned: for a sword it is an index into the sword types and
// must not turn negative past 127. Everything else is an unsigned code or flag.
class cEdShot : public cRecord
{
public:
    signed char m_cCount;      // shots 1..127; summons: number
    signed char m_cFormation;  // 0..5
    short m_asFormParam[3];    // the formation's own values
    unsigned char m_cFormBase; // 0 target, 1 hero, 2 self (from 671)
    unsigned char m_cDir;      // the 13 directions of cEdMove
    unsigned char m_bAimTarget;
    unsigned char m_cAimTarget; // target 1..4 as 0..3 (from 767)
    short m_sAngle;
    short m_sAngleClone;
    unsigned char m_bMirrorTurn; // from 158
    short m_sSpread;
    unsigned char m_bPosByAngle;
    signed char m_cClones; // 0..20
    short m_sOffsetX;      // firing or summon position offset in dots
    short m_sOffsetXClone;
    short m_sOffsetY;
    short m_sOffsetYClone;
    unsigned char m_bFlipX;
    unsigned char m_bFlipY;
    short m_sGraphic; // 1..120
    signed char m_cZ; // 0..7
    unsigned char m_bTransparent;
    unsigned char m_bUserFaction;
    signed char m_cFaction; // 0..7 (chara summon 0..8)
    unsigned char m_cReserved1;
    signed char m_cEnlarge; // n means n x n, 1..10
    unsigned char m_cReserved2;
    unsigned char m_cMoveType; // shot: 0..9; sword: sword type index
    short m_asMoveParam[3];
    unsigned char m_cMoveTarget; // from 767
    unsigned char m_bSyncScroll; // from 211
    short m_sSpeed;
    short m_sSpeedClone;
    unsigned char m_bUseAccel; // from 213, with the two below
    short m_sAccel;
    short m_sAccelClone;
    unsigned char m_bUseRange; // chara and item summon: the lifetime is used
    short m_sRange;            // half blocks; chara and item summon: lifetime in tenths of a second
    short m_sRangeClone;
    unsigned char m_bNoVanishAtEnd;
    unsigned char m_bUseLife;
    short m_sLife;
    short m_sLifeClone;
    unsigned char m_bPierceBlock;
    unsigned char m_bPierceChara;
    unsigned char m_bPierceBlockChara; // from 636
    unsigned char m_bVanishOnShot;
    signed char m_cVanishValue; // 1..9
    int m_nPower;
    short m_sReserved3;
    signed char m_cImpact;        // -20..20
    short m_sEffect;              // index into the database's effects, 0 none
    unsigned char m_cItemPalette; // item given: 0 none, 1 common palette, 2 stage palette
    short m_sItem;
    unsigned char m_cSummonMode;    // block summon: 0 summon, 1 erase, 2 toggle
    unsigned char m_cSummonPalette; // 0 common, 1 stage palette
    short m_sSummonEntry;
    unsigned char m_cFactionMode; // chara summon: 0 palette, 1 user, 2 by number
    unsigned char m_bFailOnHero;
    unsigned char m_bFailOnEnemy; // from 197
    unsigned char m_bNoScore;
    unsigned char m_bReverseFacing;
    unsigned char m_bAttack;     // from 762, with the flow filter below
    unsigned char m_cAttackFlow; // 0 all, 1..26 "A".."Z"

    cEdShot();
    cEdShot(const cEdShot& src);
    cEdShot& operator=(const cEdShot& src);
    bool operator==(const cEdShot& other) const;
    bool operator!=(const cEdShot& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();
    // Against the global database.
    void Validate();

private:
    void CopyFrom(const cEdShot& src);
};
