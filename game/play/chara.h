// The runtime character: the part that players and stage characters share, with the links that
// tie characters to their targets, owners and shots, and the character's own copy of its palette
// entry, whose statuses, graphic, flows and settings play reads at run time.
#pragma once

#include "common/checked_list.h"
#include "common/checked_vector.h"
#include "game/play/effect_run.h"
#include "game/play/flow_inst.h"
#include "game/play/game_obj.h"
#include "project/chara_entry.h"

#include <cstdint>

class cActState;
class cChara;
class cShotObj;
struct BlockCell;

// Link kinds: 0 to 3 target 1 to 4, 4 owner.
inline constexpr int kLinkOwner = 4;
inline constexpr int kTargetSlots = 4;
inline constexpr int kFlowGroups = 27;
inline constexpr int kCharaVars = 9;

// A character that holds this one, and how.
struct cCharaLink
{
    cChara* m_pChara = nullptr;
    int32_t m_nKind = 0;
    bool operator==(const cCharaLink& other) const
    {
        return m_pChara == other.m_pChara && m_nKind == other.m_nKind;
    }
};

// A shot that holds this character: kind 0 as its target, 4 as its owner.
struct cShotLink
{
    cShotObj* m_pShot = nullptr;
    int32_t m_nKind = 0;
    bool operator==(const cShotLink& other) const
    {
        return m_pShot == other.m_pShot && m_nKind == other.m_nKind;
    }
};

// An attacker that cannot hurt the character until the countdown runs out. Attackers are named by
// their stage-unique number, never by address: storage is reused as objects come and go.
struct cImmunity
{
    int32_t m_nAttackerId = 0;
    int32_t m_nCountdown = 0; // sub-steps
};

// An animation started by a command on top of the character's own.
struct cOverlayAnim
{
    cAnimSeq m_Anime;
    int32_t m_bPriority = 0;
    int32_t m_nCountdown = 0; // decremented every step
    int32_t m_nExtra = 0;
    int32_t m_nKey = 0; // the unique number of the flow that started it
    int32_t m_bHold = 0;
};

class cChara : public cGameObj
{
public:
    cChara();
    // The bases, then AssignAll.
    cChara(const cChara& src);
    cChara& operator=(const cChara& src);
    // Leaves every link list of the others first.
    ~cChara() override;

    void SetCentre(int nX, int nY) override;                    // 7
    void SetCentreEnd(int nX, int nY, cCmdInst* pCmd) override; // 8
    void SetCentreX(int nX) override;                           // 9
    void SetCentreXEnd(int nX, cCmdInst* pCmd) override;        // 10
    void SetCentreY(int nY) override;                           // 11
    void SetCentreYEnd(int nY, cCmdInst* pCmd) override;        // 12
    // Slots 13 to 20: characters only.
    virtual void AssignAll(const cChara& other); // 13
    virtual cActState* GetHeldItem();            // 14
    virtual int AfterMoveX();                    // 15
    virtual int AfterMoveY();                    // 16
    virtual int MoveX();                         // 17
    virtual int MoveY();                         // 18
    virtual int Run(int bDeathOnly);             // 19
    virtual void Jump(cCmdInst* pJump);          // 20

    // Every link of the others to this character and of this one to the others is dissolved; a
    // second call does nothing.
    void Unlink();

    // Binds every flow instance to the character's own flow records (index, record, key conditions
    // and commands of record i).
    void RelinkFlows();
    // Copies another character's flow instances and binds them to this character's records.
    void CopyFlowInsts(const cVector<cFlowInst>& src);

    // Motion and queries (the screen rectangle and view tests are the object's, for shots too).
    int GetDirSign() const { return m_bRight ? 1 : -1; }
    // Speeds into the running command that carry the character's graphic centre to the point (or
    // along one axis); arrived and asked to stop there, it is snapped onto the point.
    int MoveToward(cCmdInst* pCmd, cChara* pRef, double dToX, double dToY, int bRefFlag, int bStopCheck);
    int MoveTowardX(cCmdInst* pCmd, cChara* pRef, double dToX, int bRefFlag, int bStopCheck);
    int MoveTowardY(cCmdInst* pCmd, cChara* pRef, double dToY, int bRefFlag, int bStopCheck);
    // The point a relative move aims at: the graphic centre plus the command's two offsets.
    void TargetPoint(double* pX, double* pY, const cCmdInst* pCmd) const;

    cVector<cChara*> m_Targets; // targets 1 to 4
    cChara* m_pOwner;           // the summoner (link kind 4)
    cVector<cCharaLink> m_BackLinks;
    cVector<cShotLink> m_ShotLinks;
    int32_t m_bReportToOwner;
    uint8_t m_byReportKey;
    cEdChara m_Entry;
    int32_t m_nNextFlowId;
    cVector<cFlowInst> m_Flows;
    cVector<uint8_t> m_GroupBusy;
    cVector<uint8_t> m_GroupEnded;
    cVector<uint8_t> m_GroupStarted;
    int32_t m_bGroupEnded;
    int32_t m_bFlowDeleted;
    double m_dHomeX; // centre of the placement cell
    double m_dHomeY;
    int32_t m_bAnimByCmd;
    double m_dForceVX; // impact speed
    double m_dForceVY;
    int32_t m_bCmdJump;
    double m_dPrevForceVY;
    int32_t m_bMoveByCmd;
    int32_t m_nLastBlockSide; // 0 left, 1 right, -1 none
    int32_t m_bFalling;
    int32_t m_bJumping;
    int32_t m_bJumpRising;
    int32_t m_bTouchFlag;
    int32_t m_bHeadBump;
    int32_t m_nNoFloor;
    BlockCell* m_pFloor;
    BlockCell* m_pLastFloor;
    BlockCell* m_pPrevFloor;
    int32_t m_nSafeSteps;
    int32_t m_bPinScreenX;
    int32_t m_bPinScreenY;
    int32_t m_nPinScreenX;
    int32_t m_nPinScreenY;
    int32_t m_bDead;
    int32_t m_nDeathFrames;
    int32_t m_bPushL;
    int32_t m_bPushR;
    int32_t m_bPushU;
    int32_t m_bPushD;
    int32_t m_nWalkWork1;
    int32_t m_bRiding;
    int32_t m_nWalkWork2;
    cRectD m_RideRef;
    cRectD m_PrevPos;
    int32_t m_nHP;
    cGaugeShow m_HPShow;
    int32_t m_nSP;
    cGaugeShow m_SPShow;
    cVector<int32_t> m_Vars;
    int32_t m_nHitImmune;
    cList<cImmunity> m_ImmuneFrom;
    cList<cOverlayAnim> m_Overlays;
    cCharaEffectRun m_Effect;
    int32_t m_bVanish;
    int32_t m_nSightDots;
    cHitBox m_BodyBox;
    cHitBox m_ShotBox;
    // Stage characters: inside the action range this sub-step, and acting this sub-step. A player
    // keeps its input and jump hold in members of its own.
    int32_t m_nActWord;
    int32_t m_bActs;
};
