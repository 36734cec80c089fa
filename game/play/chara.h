// The runtime character: the part that players and stage characters share, with the links that
// tie characters to their targets, owners and shots, and the character's own copy of its palette
// entry, whose statuses, graphic, flows and settings play reads at run time.
#pragma once

#include "common/checked_list.h"
#include "common/checked_vector.h"
#include "game/play/effect_run.h"
#include "game/play/fixed_vector.h"
#include "game/play/flow_inst.h"
#include "game/play/game_obj.h"
#include "game/play/immunity_list.h"
#include "game/play/link_list.h"
#include "project/chara_entry.h"

#include <cstdint>
#include <functional>

class cActState;
class cChara;
class cShotObj;
struct BlockCell;
struct DDSURFACEDATA;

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

inline size_t LinkHash(const cCharaLink& link)
{
    return std::hash<const void*>()(link.m_pChara) * 8 + static_cast<size_t>(link.m_nKind & 7);
}

inline size_t LinkHash(const cShotLink& link)
{
    return std::hash<const void*>()(link.m_pShot) * 8 + static_cast<size_t>(link.m_nKind & 7);
}

// Where the scene filed the character in its faction's list: the list and its node there, so that
// the character's removal takes it out without searching a list that a crowded stage fills with a
// quarter of a million characters. A copy of a character is filed nowhere, and an assignment leaves
// the character filed where it was.
struct cCharaFiling
{
    cCharaFiling() = default;
    cCharaFiling(const cCharaFiling&) {}
    cCharaFiling& operator=(const cCharaFiling&) { return *this; }
    // Forgets a filing whose list was emptied or replaced as a whole.
    void Forget() { m_pList = nullptr; }

    cList<cChara*>* m_pList = nullptr; // null: not filed
    std::list<cChara*>::iterator m_Node;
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

    // Damage, death and the grace after a hit (attackers are told apart by their stage-unique
    // number). The takes return 1 when the hit brought HP to 0; Die returns 1 when the death ended
    // the stage, the character then staying linked and alive until the stage ends.
    void AddImmunity(const cChara& attacker);
    void CountDownImmunity();
    int IsHitImmune() const;
    int IsImmuneTo(const cChara& attacker) const;
    int TakeBodyHit(const cChara& attacker);
    int TakeShotHit(const cShotObj& shot);
    void ReportBodyHit(cChara& attacker);
    void ReportShotHit(const cShotObj& shot);
    int Die();

    // Binds every flow instance to the character's own flow records (index, record, key conditions
    // and commands of record i).
    void RelinkFlows();
    // Copies another character's flow instances and binds them to this character's records.
    void CopyFlowInsts(const cFlowInstList& src);

    // Motion and queries (the screen rectangle and view tests are the object's, for shots too).
    int GetDirSign() const { return m_bRight ? 1 : -1; }
    // Speeds into the running command that carry the character's graphic centre to the point (or
    // along one axis); arrived and asked to stop there, it is snapped onto the point.
    int MoveToward(cCmdInst* pCmd, cChara* pRef, double dToX, double dToY, int bRefFlag, int bStopCheck);
    int MoveTowardX(cCmdInst* pCmd, cChara* pRef, double dToX, int bRefFlag, int bStopCheck);
    int MoveTowardY(cCmdInst* pCmd, cChara* pRef, double dToY, int bRefFlag, int bStopCheck);
    // The point a relative move aims at: the graphic centre plus the command's two offsets.
    void TargetPoint(double* pX, double* pY, const cCmdInst* pCmd) const;

    // State routines of the flow runtime: the run-time reset at set-up, the animation set, the body
    // box in its cell, the feet kept in place as the character grows, the floor and riding test and
    // the impact speed's vertical step and decay.
    void ResetState(const cEdChara* pEntry, double dHomeX, double dHomeY, int nClone);
    void SetAnimeSet(int nSet, int bForce);
    void SetCellBoxes(int bBottomAligned, int nW, int nH);
    void Reanchor(int nNew, int nOld) override; // 4
    int OnGround() const;
    void StepVerticalImpact();
    void StopRiding(int bTurn);
    void DecayImpactX();
    void DecayImpactY();

    // The flow runtime. A scan starts every flow of the trigger that passes its tests; the involved
    // character (may be null) becomes the target a flow names, and a flow ID of 1 or more limits the
    // scan to the flows of that ID.
    void TriggerFlows(int nTrigger);
    void ScanFlows(int nTrigger, cChara* pInvolved, int nId);
    // The flow part of the character's run: 1 when the run has to end at once (the character
    // vanished, or a flow brought its HP to 0), else 0. Dead mode steps only the flows of death.
    // A player's run does not look at the vanish request.
    int StepFlows(int bDeadMode, bool bStopOnVanish = true);
    void ResetFlowFrameFlags();
    // The flow's key conditions against player 1's input, with the press latch.
    bool CheckKeyConds(cFlowInst& flow);
    // Mode 0 builds the flows from the character's own records; mode 1 adds copies of the records
    // at the index (appended when it lies outside the character's list).
    void SetFlows(const cFlowList& flows, int nMode, int nIndex);
    // The first removed index, -1 when none; an ID of 0 removes every flow and gives 0.
    int DeleteFlow(int nIndex);
    int DeleteFlowsById(int nId);
    void StartFlowAnimes();
    // A flow change ("フローの変更") applied now: 0 adds its flows, 1 replaces the flows of its ID
    // with them, 2 deletes the flows of its ID. The index of the removal or set-up.
    int ApplyFlowChange(const cEdCmd& change);
    // An item's command list run on the character in one go: 0 go on, 1 stage clear, 2 its HP reached 0.
    int RunCmdList(cVector<cEdCmd>& cmds);

    // Target 1 is player 1 and the owner the summoner, each told of the link once.
    void InitTargets(cChara* pOwner);
    // Placement on a block cell of the stage (columns and rows without the map margin).
    void SetBlockPos(int nColumn, int nRow);
    void SetBlockX(int nColumn);
    void SetBlockY(int nRow);
    // Per sub-step motion state.
    void ClearPushWords();
    void SavePosition();
    void RestorePosition();
    void ApplyCharaGravity();
    // The vertical block collision's responses: the feet set on the floor cell's top, the head
    // under the ceiling cell's bottom, each firing the block triggers.
    void Land();
    void HitCeiling();
    // Knock-back of nAmount half blocks along (dx, dy), less the character's impact resistance.
    void ApplyImpact(int8_t cAmount, double dDX, double dDY);
    void ImpactFromAttacker(const cChara& attacker);
    // The knock-back of a shot along its flight, or of a sword along its facing.
    void ImpactFromShot(const cShotObj& shot);

    // HP and SP changes (damage, healing, the status operation). ChangeHP returns 1 when HP has
    // reached 0; an invincible character loses nothing unless forced. The gauges show a change of
    // nDelta over the next two seconds.
    int ChangeHP(int nDelta, int bForced, int bGauge);
    void ChangeSP(int nDelta, int bGauge);
    void StartHPGauge(int nDelta);
    void StartSPGauge(int nDelta);

    // Drawing (chara_draw.cpp). bNoStep is the scene's frozen flag: with it nothing advances.
    // The frame's drawing of a living character: its cell, its running effect, its mark.
    void Draw(DDSURFACEDATA* lpDst, int bNoStep);
    // The death display; 1 once it has ended.
    int DrawDying(DDSURFACEDATA* lpDst, int bNoStep);
    // The running effect advanced without drawing (a character not drawn); 1 when it ended.
    int StepEffectOnly(int bNoStep);
    void DrawHPGauge(DDSURFACEDATA* lpDst);
    void DrawSPGauge(DDSURFACEDATA* lpDst);
    // The overlay animations that the flow of the key started: removed; removed when their time is up
    // and held otherwise; taken off hold.
    void RemoveQueuedByKey(int nKey);
    void EndQueuedByKey(int nKey);
    void ReleaseQueuedByKey(int nKey);
    // The item pick-up's icon of the graphic, rising over this character for 30 frames of play.
    void PopupAt(int nKind, int nNumber, int nShift);

    cFixedVector<cChara*, kTargetSlots> m_Targets; // targets 1 to 4
    cChara* m_pOwner;                              // the summoner (link kind 4)
    cLinkList<cCharaLink> m_BackLinks;
    cLinkList<cShotLink> m_ShotLinks;
    int32_t m_bReportToOwner;
    uint8_t m_byReportKey;
    cEdChara m_Entry;
    int32_t m_nNextFlowId;
    cFlowInstList m_Flows;
    cFixedVector<uint8_t, kFlowGroups> m_GroupBusy;
    cFixedVector<uint8_t, kFlowGroups> m_GroupEnded;
    cFixedVector<uint8_t, kFlowGroups> m_GroupStarted;
    int32_t m_bGroupEnded;
    int32_t m_bFlowDeleted;
    // Flow changes that reached the character while its flows were being stepped; applied in
    // request order at the end of its flow pass, so that no flow list changes while it is walked.
    cVector<cEdCmd> m_FlowChanges;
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
    cFixedVector<int32_t, kCharaVars> m_Vars;
    int32_t m_nHitImmune;
    cImmunityList m_ImmuneFrom;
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
    cCharaFiling m_Filing;
};
