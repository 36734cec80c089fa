// The runtime objects of a running stage: the base of every object (characters, shots, items), its
// contact boxes and the gauges drawn over characters.
//
// Units: positions and sizes in dots of stage space (the block map's top-left at 0, 0, one block 32
// dots, a margin of 10 blocks around the stage), speeds in dots per sub-step, times in sub-steps.
#pragma once

#include "common/anim_seq.h"
#include "game/play/rect_d.h"

#include <windows.h>

#include <cstdint>

class cCmdInst;
class cStageSubRec;

// A contact box that follows its object: its edges in stage dots (right and bottom inclusive), then
// its offset from the object's block box and its size, scaled and unscaled.
struct cHitBox : cRectD
{
    int32_t m_nOfsX = 0;
    int32_t m_nOfsY = 0;
    int32_t m_nW = 0;
    int32_t m_nH = 0;
    int32_t m_nBaseOfsX = 0;
    int32_t m_nBaseOfsY = 0;
    int32_t m_nBaseW = 0;
    int32_t m_nBaseH = 0;
};

// The display state of an HP or SP gauge over a character.
struct cGaugeShow
{
    int32_t m_nTimer = 0;     // frames the loss is still shown
    double m_dLoss = 0.0;     // dots of bar shown as lost
    double m_dLossStep = 0.0; // dots removed from the shown loss per frame
    int32_t m_nLength = 0;    // dots of bar standing for the current value
};

class cGameObj
{
public:
    cGameObj();
    cGameObj(const cGameObj& src);
    cGameObj& operator=(const cGameObj& src);

    // The table of operations through which the play frame, the commands and the scale changes drive
    // every object, in its fixed order (slots 0 to 12; characters add 13 to 20).
    virtual ~cGameObj();                                       // 0
    virtual void Assign(const cGameObj& other);                // 1
    virtual void SetScale(int nNew, int nOld);                 // 2
    virtual void ScaleBoxes(int nScale);                       // 3
    virtual void Reanchor(int nNew, int nOld);                 // 4
    virtual void PlaceBoxesX();                                // 5
    virtual void PlaceBoxesY();                                // 6
    virtual void SetCentre(int nX, int nY);                    // 7
    virtual void SetCentreEnd(int nX, int nY, cCmdInst* pCmd); // 8
    virtual void SetCentreX(int nX);                           // 9
    virtual void SetCentreXEnd(int nX, cCmdInst* pCmd);        // 10
    virtual void SetCentreY(int nY);                           // 11
    virtual void SetCentreYEnd(int nY, cCmdInst* pCmd);        // 12

    // Flight 0..3 of a palette entry: (flying, block mode) = (0, 1), (1, 0), (1, 1), (1, 2); any other
    // value changes neither.
    void ApplyFlight(int nFlight);
    // The set-up of the object part. pAnimTable is a null-terminated table of frame arrays, or null.
    void InitObject(int nId, int nControl, int nPlayerNo, int nFaction, int nGraphic,
                    const AnimFrameTriple* const* pAnimTable, int nAnim, int nGraphOfsX, int nGraphOfsY,
                    int nBoxW, int nBoxH, int nGraphW, int nGraphH, int bFacesRight, int nFlight, int nClone);

    // Motion against the play area of the scene's two scroll axes and the stage. The clamps return
    // the code of the limit they met: mode 0 the scroll range (flying players), mode 1 the stage with
    // the scroll range reported (walking players), mode 2 the map with the stage and the scroll range
    // reported (characters, shots, items).
    int ClampX(int nMode);
    int ClampY(int nMode);
    int StepX(int nMode);
    int StepY(int nMode);
    void ApplyGravity();
    // Moves an inertia speed towards 0 by the friction, never past it.
    void ApplyFriction(double& dSpeed, int bOn);
    void UpdateScreenRect();
    // The screen rectangle of a character (and of a shot that aims like one): walking, flying with
    // the view scrolling (with or without scroll sync) and flying with the view standing round
    // differently.
    void UpdateCharaScreenRect();
    // 1 when the block box overlaps the view; IsInView leaves out either axis.
    int IsOnScreen() const;
    int IsInView(int bSkipX, int bSkipY) const;
    // The graphic's centre on screen, from the last screen rectangle.
    int ScreenCentreX() const;
    int ScreenCentreY() const;
    // bWholeMap 1: inside the block map; 0: inside the stage.
    int IsInStage(int bWholeMap) const;
    // 1 when a block that stops the object's faction (its hit kind is not 0) lies at one of the
    // corner cells of its cell coordinates, or of the given cells; the corners in the order
    // (left, top), (left, bottom), (right, top), (right, bottom), the first found deciding. The
    // hit kind may latch a block's conditions.
    int BlockAtCorners() const;
    int BlockAtCells(int nLeft, int nTop, int nRight, int nBottom) const;
    // 1 when the object has left the removal area (never while it is on screen).
    int OutsideArea(const cStageSubRec& area) const;

    int32_t m_nId;
    int32_t m_nLife; // sub-steps; 2147483647 = unlimited
    int32_t m_bRight;
    int16_t m_sClone;
    int32_t m_nGraphic;
    int32_t m_nGraphicKind;
    cAnimSeq m_Anime;
    RECT m_rcScreen; // screen dots, right and bottom inclusive
    int32_t m_nGraphOfsX;
    int32_t m_nGraphOfsY;
    int32_t m_nGraphW;
    int32_t m_nGraphH;
    int32_t m_nBaseGraphOfsX;
    int32_t m_nBaseGraphOfsY;
    int32_t m_nBaseGraphW;
    int32_t m_nBaseGraphH;
    int32_t m_nControl; // 0 player, 1 computer
    int32_t m_nPlayerNo;
    int32_t m_nFaction;
    double m_dX; // top-left of the block box
    double m_dY;
    double m_dRight; // m_dX + width - 1
    double m_dBottom;
    int32_t m_nCellL;
    int32_t m_nCellT;
    int32_t m_nCellR;
    int32_t m_nCellB;
    double m_dVX;
    double m_dVY;
    double m_dInertiaX;
    double m_dInertiaY;
    double m_dFriction;
    int32_t m_bFrictionX;
    int32_t m_bFrictionY;
    int32_t m_bScrollSync;
    int32_t m_nBoxW;
    int32_t m_nBoxH;
    int32_t m_nBaseBoxW;
    int32_t m_nBaseBoxH;
    int32_t m_bFlying;
    uint8_t m_byBlockMode; // 0 passes through blocks, 1 stopped by them, 2 killed by them
    int32_t m_bActive;
    int32_t m_bOnScreen;

private:
    void CopyObjectPart(const cGameObj& src);
};
