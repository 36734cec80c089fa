/*
 * Builds, copies and rescales the state that every stage object shares, and leaves the behaviour
 * of particular kinds of object to virtual hooks. The constructor gives neutral values, then
 * InitObject fills in identity, graphic, sizes and flight. Sizes are held twice, as an unscaled
 * base and as the scaled value in use, and SetScale derives the second from the first. Copy
 * construction, assignment and Assign all go through one field list, so the three copy the same
 * members.
 */
#include "game/play/game_obj.h"

#include "game/files/globals.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"
#include "project/stage_parts.h"

#include <climits>

cGameObj::cGameObj()
    : m_nId(0), m_nLife(INT_MAX), m_bRight(0), m_sClone(0), m_nGraphic(0),
      m_nGraphicKind(0), m_rcScreen{0, 0, 0, 0}, m_nGraphOfsX(0), m_nGraphOfsY(0), m_nGraphW(0), m_nGraphH(0),
      m_nBaseGraphOfsX(0), m_nBaseGraphOfsY(0), m_nBaseGraphW(0), m_nBaseGraphH(0), m_nControl(0),
      m_nPlayerNo(0), m_nFaction(0), m_dX(0.0), m_dY(0.0), m_dRight(0.0), m_dBottom(0.0), m_nCellL(0),
      m_nCellT(0), m_nCellR(0), m_nCellB(0), m_dVX(0.0), m_dVY(0.0), m_dInertiaX(0.0), m_dInertiaY(0.0),
      m_dFriction(0.0), m_bFrictionX(0), m_bFrictionY(0), m_bScrollSync(0), m_nBoxW(0), m_nBoxH(0),
      m_nBaseBoxW(0), m_nBaseBoxH(0), m_bFlying(0), m_byBlockMode(0), m_bActive(0), m_bOnScreen(0)
{
}

// Delegating to the default constructor first gives each field a defined value before the copy
// overwrites it.
cGameObj::cGameObj(const cGameObj& src) : cGameObj()
{
    CopyObjectPart(src);
}

cGameObj& cGameObj::operator=(const cGameObj& src)
{
    if (this != &src)
        CopyObjectPart(src);
    return *this;
}

cGameObj::~cGameObj() = default;

// Being virtual, this lets a copy made through a base reference reach an override; this version
// transfers the cGameObj members alone.
void cGameObj::Assign(const cGameObj& other)
{
    if (this != &other)
        CopyObjectPart(other);
}

// A field added to the class must be added here too: otherwise a copy-constructed object keeps the
// constructor's default and an assigned one keeps its old value. The id is copied as well, so a
// copy carries the same number as its source.
void cGameObj::CopyObjectPart(const cGameObj& src)
{
    m_nId = src.m_nId;
    m_nLife = src.m_nLife;
    m_bRight = src.m_bRight;
    m_sClone = src.m_sClone;
    m_nGraphic = src.m_nGraphic;
    m_nGraphicKind = src.m_nGraphicKind;
    m_Anime = src.m_Anime;
    m_rcScreen = src.m_rcScreen;
    m_nGraphOfsX = src.m_nGraphOfsX;
    m_nGraphOfsY = src.m_nGraphOfsY;
    m_nGraphW = src.m_nGraphW;
    m_nGraphH = src.m_nGraphH;
    m_nBaseGraphOfsX = src.m_nBaseGraphOfsX;
    m_nBaseGraphOfsY = src.m_nBaseGraphOfsY;
    m_nBaseGraphW = src.m_nBaseGraphW;
    m_nBaseGraphH = src.m_nBaseGraphH;
    m_nControl = src.m_nControl;
    m_nPlayerNo = src.m_nPlayerNo;
    m_nFaction = src.m_nFaction;
    m_dX = src.m_dX;
    m_dY = src.m_dY;
    m_dRight = src.m_dRight;
    m_dBottom = src.m_dBottom;
    m_nCellL = src.m_nCellL;
    m_nCellT = src.m_nCellT;
    m_nCellR = src.m_nCellR;
    m_nCellB = src.m_nCellB;
    m_dVX = src.m_dVX;
    m_dVY = src.m_dVY;
    m_dInertiaX = src.m_dInertiaX;
    m_dInertiaY = src.m_dInertiaY;
    m_dFriction = src.m_dFriction;
    m_bFrictionX = src.m_bFrictionX;
    m_bFrictionY = src.m_bFrictionY;
    // Set from the entry before a built character is copied into its list: a copy without it would
    // stop moving with the automatic scroll.
    m_bScrollSync = src.m_bScrollSync;
    m_nBoxW = src.m_nBoxW;
    m_nBoxH = src.m_nBoxH;
    m_nBaseBoxW = src.m_nBaseBoxW;
    m_nBaseBoxH = src.m_nBaseBoxH;
    m_bFlying = src.m_bFlying;
    m_byBlockMode = src.m_byBlockMode;
    m_bActive = src.m_bActive;
    m_bOnScreen = src.m_bOnScreen;
}

// nNew and nOld are whole-number factors of the base sizes, not steps on the current ones, so
// repeated changes accumulate no error. An equal pair returns before the clamp and the hooks run.
void cGameObj::SetScale(int nNew, int nOld)
{
    if (nNew == nOld)
        return;
    m_nBoxW = nNew * m_nBaseBoxW;
    m_nBoxH = nNew * m_nBaseBoxH;
    m_nGraphOfsX = nNew * m_nBaseGraphOfsX;
    m_nGraphOfsY = nNew * m_nBaseGraphOfsY;
    m_nGraphW = nNew * m_nBaseGraphW;
    m_nGraphH = nNew * m_nBaseGraphH;
    // Grown about the centre of its old box.
    m_dX -= static_cast<double>((nNew - nOld) * HalfOf(m_nBaseBoxW));
    // Widening may push the box past a limit, so x is clamped before the hooks see it.
    ClampX(2);
    Reanchor(nNew, nOld);
    ScaleBoxes(nNew);
}

// Empty defaults: an object without contact boxes or commands can be driven through the same calls
// with no effect.
void cGameObj::ScaleBoxes(int) {}
void cGameObj::Reanchor(int, int) {}
void cGameObj::PlaceBoxesX() {}
void cGameObj::PlaceBoxesY() {}
void cGameObj::SetCentre(int, int) {}
void cGameObj::SetCentreEnd(int, int, cCmdInst*) {}
void cGameObj::SetCentreX(int) {}
void cGameObj::SetCentreXEnd(int, cCmdInst*) {}
void cGameObj::SetCentreY(int) {}
void cGameObj::SetCentreYEnd(int, cCmdInst*) {}

void cGameObj::ApplyFlight(int nFlight)
{
    switch (nFlight)
    {
        case 0:
            m_bFlying = 0;
            m_byBlockMode = 1;
            break;
        case 1:
            m_bFlying = 1;
            m_byBlockMode = 0;
            break;
        case 2:
            m_bFlying = 1;
            m_byBlockMode = 1;
            break;
        case 3:
            m_bFlying = 1;
            m_byBlockMode = 2;
            break;
        default:
            break;
    }
}

// Position, cells, friction, scroll sync and graphic kind are not set here and keep their earlier
// values.
void cGameObj::InitObject(int nId, int nControl, int nPlayerNo, int nFaction, int nGraphic,
                          const AnimFrameTriple* const* pAnimTable, int nAnim, int nGraphOfsX, int nGraphOfsY,
                          int nBoxW, int nBoxH, int nGraphW, int nGraphH, int bFacesRight, int nFlight,
                          int nClone)
{
    m_nId = nId;
    m_nControl = nControl;
    m_nPlayerNo = nPlayerNo;
    m_nFaction = nFaction;
    m_nGraphic = nGraphic;
    m_nLife = INT_MAX;
    // With a null table the animation stays as it was and nAnim is ignored.
    if (pAnimTable)
    {
        m_Anime.LoadFrames(pAnimTable);
        m_Anime.Set(nAnim, true);
    }
    // Base and current values start equal, which is scale 1, so a first SetScale should pass 1 as
    // nOld.
    m_nGraphOfsX = m_nBaseGraphOfsX = nGraphOfsX;
    m_nGraphOfsY = m_nBaseGraphOfsY = nGraphOfsY;
    m_nGraphW = m_nBaseGraphW = nGraphW;
    m_nGraphH = m_nBaseGraphH = nGraphH;
    m_nBoxW = m_nBaseBoxW = nBoxW;
    m_nBoxH = m_nBaseBoxH = nBoxH;
    m_sClone = static_cast<int16_t>(nClone);
    m_bRight = bFacesRight;
    m_dVX = m_dVY = 0.0;
    m_dInertiaX = m_dInertiaY = 0.0;
    m_bActive = 0;
    m_bOnScreen = 0;
    // An nFlight outside 0 to 3 leaves the earlier flight and block mode; on a fresh object that
    // is not flying and passing through blocks.
    ApplyFlight(nFlight);
}
