// Firing: the direction a shot record names for a firer, the base angles of the resolved
// directions, the angle from a point to the firer's aim target and the velocity at an angle.
#pragma once

#include "game/play/shot_obj.h"
#include "project/move_shot.h"

class cChara;
class cCmdInst;

// The direction index of a stored direction (0 "前" .. 12 "入力方向") for a firer facing right
// (bRight 1) or left; the input direction is that of the flow running the command.
int ResolveShotDir(int nStored, int bRight, int nInputDir);
// The base angle of a resolved direction in degrees (0 left, 90 up, 180 right, 270 down); 0 for an
// index without one. The integer table and the double table hold the same values.
int ShotBaseAngle(int nDir);
double ShotBaseAngleD(int nDir);
// The degrees from the point (stage dots) to the graphic centre of the firer's target in the aim
// slot; straight ahead without a target. When the view scrolls by itself, the target moves with it
// and the shot does not, the angle leads the target and the context's speed becomes the speed
// that reaches it.
int AimAngle(int nX, int nY, cChara& firer, cEdShot& rec, cShotSpawn& spawn);
// The context's velocity at the angle with its speed: (-cos a, -sin a) x speed.
void SetVelocityAtAngle(cShotSpawn& spawn, double dAngle);

// One volley of the shot command into the scene's shots: every clone runs the record's formation.
void FireShots(cChara& firer, cCmdInst* pCmd, cEdShot& rec);

// The three summon commands: one formation of the record's palette entry (nothing for an entry
// number past the palette, or a character entry that is not computer-controlled), each place handed
// to the play scene's spawners.
void SummonBlocks(cChara& firer, cCmdInst* pCmd, cEdShot& rec);
void SummonCharas(cChara& firer, cCmdInst* pCmd, cEdShot& rec);
void SummonItems(cChara& firer, cCmdInst* pCmd, cEdShot& rec);
// One place of a summon's formation (command type 13 block, 14 character, 15 item) handed to the
// spawner of its kind.
void SpawnSummoned(int nType, const cShotSpawn& spawn, cChara& firer, cEdShot& rec);

// The formations, by "フォーメーション"; without a list (the summons) the spawners take the places.
typedef void (*FormationProc)(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec,
                              cShotSpawn& spawn);
void FormationStraightA(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn);
void FormationStraightB(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn);
void FormationSpread(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn);
void FormationLightning(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn);
void FormationBurst(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn);
void FormationSurround(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn);
extern const FormationProc kFormationTable[6];

// The placements: the first object's place (m_nBaseX, m_nBaseY, the firing offsets included), the
// step to the next and, for most, the velocity.
void PlaceLineA(cShotSpawn& spawn, cEdShot& rec, cChara& firer);
void PlaceLineAByAngle(cShotSpawn& spawn, cEdShot& rec, cChara& firer);
void PlaceLineB(cShotSpawn& spawn, cEdShot& rec, cChara& firer);
void PlaceLineBByAngle(cShotSpawn& spawn, cEdShot& rec, cChara& firer);
void PlaceSingle(cShotSpawn& spawn, cEdShot& rec, cChara& firer);
void PlaceSingleByAngle(cShotSpawn& spawn, cEdShot& rec, cChara& firer);
void PlaceLightning(cShotSpawn& spawn, cEdShot& rec, cChara& firer, cChara& ref);
void PlaceLightningByAngle(cShotSpawn& spawn, cEdShot& rec, cChara& firer, cChara& ref);
void PlaceCentre(cShotSpawn& spawn, cEdShot& rec, cChara& firer);
// Against the firer's graphic in the direction of the angle; the offsets are the caller's.
void PlaceAroundChara(cShotSpawn& spawn, cChara& firer, double dAngle);
