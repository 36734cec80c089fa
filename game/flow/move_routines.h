// The move routines' unit conversions and jump arithmetic, shared by the flow set-up, the status
// operation and the characters' own jumps.
#pragma once

class cChara;

// Half blocks to dots.
int HblToDots(int nHbl);
// The "stop" status (0..200) as the friction taken off an inertia speed per sub-step.
double StopToFriction(int nStop);
// The start speed (dots per sub-step, negative is upwards) of a jump nHeight half blocks high under
// the stage's gravity; a player-controlled character jumps a little lower the stronger the gravity.
double JumpSpeed(const cChara& chara, int nHeight);
// The duration in tenths of a second of a jump nHeight half blocks high.
int JumpTime(const cChara& chara, int nHeight);

class cCmdInst;
class cEdMove;

// Move direction codes of a movement record; the resolved ones are 2, 3 and 6 to 11.
enum MoveDir
{
    MOVEDIR_FRONT = 0,
    MOVEDIR_BACK = 1,
    MOVEDIR_LEFT = 2,
    MOVEDIR_RIGHT = 3,
    MOVEDIR_FRONT_Y = 4,
    MOVEDIR_BACK_Y = 5,
    MOVEDIR_UP = 6,
    MOVEDIR_DOWN = 7,
    MOVEDIR_LEFT_UP = 8,
    MOVEDIR_LEFT_DOWN = 9,
    MOVEDIR_RIGHT_UP = 10,
    MOVEDIR_RIGHT_DOWN = 11,
    MOVEDIR_INPUT = 12,
};

// The direction setting of a movement turned into one of the resolved codes by the character's
// facing. nInputDir is the input direction code that "入力方向" takes (player 1's present input or
// the one the flow started with, as the caller chooses); a walking character cannot take a diagonal.
// An unknown setting stays as it is.
int ResolveMoveDir(const cChara& chara, int nSetting, int nInputDir, int bFlying);
// The command's angle and target offset from its movement, with the character's clone value and the
// mirror flags of a character placed facing right.
void ComputeMoveAngle(cCmdInst& cmd, const cEdMove& move, const cChara& chara);
void ComputeTargetOffset(cCmdInst& cmd, const cEdMove& move, const cChara& chara);

// The velocity of a resolved direction code (and an angle in degrees) at speed dSpeed, and the
// facing it asks for (0 none, 1 left, 2 right; none while the facing is fixed). A walking character
// gets no vertical part.
void VelocityByDirection(const cChara& chara, double dSpeed, int nDir, double* pVX, double* pVY, int* pFace);
void VelocityByDirectionAndAngle(const cChara& chara, double dSpeed, int nDir, int nAngle, double* pVX,
                                 double* pVY, int* pFace);
// Applies a move's velocity for one sub-step: the facing, then the inertia speeds (bounded by the
// command's maximum) or the plain speeds, then the move animation.
void MoveStep(cChara& chara, double dVX, double dVY, int nFace, const cCmdInst& cmd, const cEdMove& move,
              int bForceFacing);

// The velocity from the character's centre to the command's target point (m_nTargetX, m_nTargetY
// read by the movement's target type) at the command's speed, with its facing request. A move that
// runs until the target has its remaining sub-steps cut to the steps the distance takes.
void VelocityToPoint(const cChara& chara, cCmdInst& cmd, const cEdMove& move, double* pVX, double* pVY,
                     int* pFace);
// The command's speeds towards a point of another character (the point as seen on screen), on the
// axes the movement leaves enabled; 1 when it has arrived.
int VelocityTowardsChara(cChara& chara, cCmdInst& cmd, const cEdMove& move, cChara* pTarget, double dToX,
                         double dToY);
// The ground turn-back move's velocity into the command: ahead at its speed, turned round by a
// pending turn request (a wall, or the end of a ride with turning).
void GroundTurnSetup(cChara& chara, cCmdInst& cmd, const cEdMove& move);
// The off-screen avoidance move's velocity into the command: back towards the view when the
// character has left it on the side it moves to, keeping up with a scrolling view.
void AvoidScreenEdge(const cChara& chara, cCmdInst& cmd, const cEdMove& move);
