// Shots and swords at run time: the object that flies (or follows its owner), the placement context
// of one clone of a volley, the scene's shot lists and the links between shots and the characters
// that fired them or that they home on.
//
// Units: positions in stage dots, velocities in dots per sub-step (the context's in dots per frame),
// times in sub-steps.
#pragma once

#include "common/checked_list.h"
#include "common/checked_vector.h"
#include "game/play/game_obj.h"
#include "game/play/hit_list.h"
#include "game/play/link_list.h"

#include <list>
#include "project/move_shot.h"

#include <cstdint>

class cChara;
class cCmdInst;
class cShotObj;

// Where AddShot filed a stored shot: its node in the scene's list of shots and in its faction's
// list, so that its removal takes it out of both without searching either (a busy stage keeps
// hundreds of shots in the air and removes dozens a frame). A copy of a shot is filed nowhere, and
// an assignment leaves the shot filed where it was.
struct cShotFiling
{
    cShotFiling() = default;
    cShotFiling(const cShotFiling&) {}
    cShotFiling& operator=(const cShotFiling&) { return *this; }

    bool m_bFiled = false;
    std::list<cShotObj>::iterator m_Node;
    cList<cShotObj*>* m_pFaction = nullptr;
    std::list<cShotObj*>::iterator m_FactionNode;
};
struct cShotLink;
struct DDSURFACEDATA;

// Command types that make shot objects.
inline constexpr int kCmdShot = 11;
inline constexpr int kCmdSword = 12;
inline constexpr int kCmdSummonBlock = 13;
inline constexpr int kCmdSummonChara = 14;
inline constexpr int kCmdSummonItem = 15;

// The placement of one clone of a formation, passed from step to step of a volley.
struct cShotSpawn
{
    int32_t m_nClone = 0;
    double m_dSpeed = 0.0; // dots per frame
    int32_t m_nAngle = 0;  // this clone's angle offset, degrees
    int32_t m_nRange = 0;  // half blocks
    int32_t m_nLife = 0;   // tenths of a second
    double m_dVX = 0.0;    // dots per frame
    double m_dVY = 0.0;
    int32_t m_nX = 0; // top-left of the object being placed
    int32_t m_nY = 0;
    int32_t m_nBaseX = 0; // top-left of the formation's first object
    int32_t m_nBaseY = 0;
    int32_t m_nStepX = 0; // from one object of the formation to the next
    int32_t m_nStepY = 0;
    int32_t m_nRowStepX = 0; // from one row to the next
    int32_t m_nRowStepY = 0;
    int32_t m_nW = 0; // size of the object being placed
    int32_t m_nH = 0;
    int32_t m_nOfsX = 0; // this clone's firing offsets
    int32_t m_nOfsY = 0;
    int32_t m_nDir = 0; // resolved direction index
};

class cShotObj : public cGameObj
{
public:
    cShotObj();
    // Every member, the owner and target pointers too; the copy is not registered with them.
    cShotObj(const cShotObj& src);
    cShotObj& operator=(const cShotObj& src);
    // Leaves the links of its owner and target first.
    ~cShotObj() override;

    void ScaleBoxes(int nScale) override; // 3
    // Slot 4: a scale change keeps the shot's vertical centre.
    void Reanchor(int nNew, int nOld) override; // 4
    void PlaceBoxesX() override;                // 5
    void PlaceBoxesY() override;                // 6

    // A shot (command type 11) or sword (12) of the firer from the command's record at the
    // context's place. A stored scale of 0 or less is corrected in the command's record itself.
    void SetUp(int nId, cChara& firer, int nCmdType, cEdShot& rec, const cShotSpawn& spawn);
    // Removes the shot from its target's and owner's link lists and forgets both.
    void Unlink();

    // Held inside the block map horizontally: 3 when the position was corrected, else 0. The
    // damage box and the cells follow.
    int ClampX();
    // The acceleration m_dAccel split along the direction (vx, vy), per sub-step of a second.
    void SetAccelDir(double* pAX, double* pAY, double dVX, double dVY) const;

    // One sub-step before the motion: a sword follows its owner, a shot takes the scroll's part of
    // its motion, steers by its guidance mode, accelerates and counts its lifetime and range. 1 when
    // the object is finished and is to be removed.
    int Step();
    // Asks the processor for the members Step reads first, ahead of the step.
    void PrefetchStep() const
    {
        __builtin_prefetch(&m_bShot);
        __builtin_prefetch(&m_bScrollSync);
        __builtin_prefetch(&m_Shot.m_cMoveType);
        __builtin_prefetch(&m_bAccel);
    }
    // The shot's own motion on each axis (in place of StepX and StepY); 0.
    int MoveX();
    int MoveY();
    // 1 when a block that stops the shot's faction lies under its block box ("ブロックを貫通" never).
    int HitsBlock();
    // The sword's frame in its sword type beside its owner; 1 when the owner is gone or the last
    // frame has been shown.
    int SwordStep();
    // One homing correction towards the character.
    void HomeOn(cChara& target);
    // The guidance steps of the modes that steer (modes 5 and 7 share GuideHomeNearest).
    void GuideAimHero();
    void GuideAimNearest();
    void GuideAimTarget();
    void GuideHomeHero();
    void GuideHomeNearest();
    void GuideHomeTarget();
    void GuideWave();
    void GuideFall();
    // Draws the shot's cell or the sword's frame at the object's screen position; bFrozen keeps the
    // animation where it stands.
    void Draw(DDSURFACEDATA* lpDst, int bFrozen);

    int32_t m_nOwnerId;
    int32_t m_bShot; // 0: a sword
    int32_t m_nRangeLeft;
    int32_t m_nLifeLeft;
    int32_t m_nTick;
    int32_t m_nStep;
    double m_dAccel;
    double m_dSpeed;
    double m_dShotVX;
    double m_dShotVY;
    int32_t m_bAccel;
    int32_t m_nTurnStep;
    int32_t m_nGuideEndStep;
    int32_t m_bGuideDone;
    double m_dWavePhase;
    double m_dWaveSin;
    double m_dWaveCos;
    cHitBox m_DamageBox;
    // Characters already hit, by their stage-unique number: storage is reused as characters go.
    cHitList m_HitList;
    cEdShot m_Shot;
    cChara* m_pTarget;
    cChara* m_pOwner;
    int32_t m_bSpent;
    int32_t m_bAttack;
    uint8_t m_byFlowId;
    cShotFiling m_Filing;

private:
    void CopyShotPart(const cShotObj& src);
};

typedef cList<cShotObj> cShotList;

// Appends a copy of the shot to the list and the stored copy's address to the scene's faction list
// of its faction; the stored copy.
cShotObj& AddShot(cShotList& shots, const cShotObj& shot);
// Takes the shot out of its faction list and out of the list (destroying it); the node after it.
cShotList::iterator RemoveShot(cShotList& shots, cShotList::iterator node);
// The same for a shot that AddShot stored in the list; nothing for any other.
void RemoveShot(cShotList& shots, cShotObj* pShot);
bool HasShotLink(const cLinkList<cShotLink>& links, const cShotLink& link);
// Registers the stored shot with its owner and, for the modes that home on or aim at the target,
// with its target (each pair once); a shot of any other mode forgets its target.
void RegisterShotLinks(cShotObj& shot);
// One object of a formation at the context's place, by the running command's type: a shot goes
// into the list and is registered with its owner and target.
void SpawnShot(cShotList* pShots, cShotSpawn& spawn, cChara& firer, cCmdInst* pCmd, cEdShot& rec);
