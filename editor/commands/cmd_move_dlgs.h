// The dialogs of the movement commands: 直線移動 (208), 地上折り返し移動 (259), 円移動 (260),
// 突撃移動 (261), 誘導移動 (214) and 画面外回避移動 (262). All but the circle share the movement
// block (how time, speed and distance are given, inertia, the animation), whose distance ÷ speed
// is shown while speed and distance are given and must keep clear of zero on OK.
#pragma once

#include "editor/commands/cmd_dlg_base.h"

// The distance in dots (a distance in half blocks, unit 0, is 16 dots each) divided by the speed;
// 0 for a speed of 0.
double DistanceSpeedRatio(int nDistance, int nSpeed, int nUnit);
// At least 0.10 away from zero; never for a speed of 0.
bool IsRatioAcceptable(int nDistance, int nSpeed, int nUnit);

class cCmdMoveBlockDlg : public cCmdDlgBase
{
public:
    cCmdMoveBlockDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                     cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);

    void OnCtrlChanged() override;

protected:
    bool CanApply() override;
    // Before the block's rules: the direction group's own.
    virtual void OnDirectionChanged() {}
    // The defaults of a new command (after its movement part is made) and the block's bindings.
    void SetNewMoveDefaults();
    void BindMoveBlock();
    // The offsets from the target (1135 .. 1145), shared by the straight, rush and homing moves.
    void BindTargetOffsets();

    cEdMove* m_pMove = nullptr;
};

class cCmdStraightMoveDlg : public cCmdMoveBlockDlg
{
public:
    cCmdStraightMoveDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                        cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdStraightMoveDlg() override;
    static inline cCmdStraightMoveDlg* s_pInstance = nullptr;

protected:
    void OnDirectionChanged() override;
};

class cCmdGroundTurnMoveDlg : public cCmdMoveBlockDlg
{
public:
    cCmdGroundTurnMoveDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                          cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdGroundTurnMoveDlg() override;
    static inline cCmdGroundTurnMoveDlg* s_pInstance = nullptr;
};

class cCmdRushMoveDlg : public cCmdMoveBlockDlg
{
public:
    cCmdRushMoveDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                    cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdRushMoveDlg() override;
    static inline cCmdRushMoveDlg* s_pInstance = nullptr;
};

class cCmdHomingMoveDlg : public cCmdMoveBlockDlg
{
public:
    cCmdHomingMoveDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                      cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdHomingMoveDlg() override;
    static inline cCmdHomingMoveDlg* s_pInstance = nullptr;
};

class cCmdAvoidMoveDlg : public cCmdMoveBlockDlg
{
public:
    cCmdAvoidMoveDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                     cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdAvoidMoveDlg() override;
    static inline cCmdAvoidMoveDlg* s_pInstance = nullptr;
};

// Angles instead of a distance: the start and end angles, the angle step as its speed, a radius.
class cCmdCircleMoveDlg : public cCmdDlgBase
{
public:
    cCmdCircleMoveDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                      cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdCircleMoveDlg() override;
    static inline cCmdCircleMoveDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;
};
