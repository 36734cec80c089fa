// The character-effect draw table: one routine per effect kind (0 none, 1 "破裂" ... 16 "ぼかし"),
// each drawing the selected cell over the character's screen rectangle with its transformation and
// advancing the running effect. Scaled characters are first drawn into a work surface at their
// screen size, and the transformation works from there.
#pragma once

#include "game/play/chara_graph.h"

class cChara;

inline constexpr int CHARA_EFFECT_KINDS = 17;

// Draws when bDraw is set; unless bNoStep advances the effect (cCharaEffectRun::Step). 1 when the
// effect has finished, else 0.
typedef int (*CharaEffectDrawProc)(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep,
                                   int bDraw);
extern const CharaEffectDrawProc CharaEffectDrawTable[CHARA_EFFECT_KINDS];

// The routine for the character's running effect: routine 0 without one. An effect of a kind that
// has no routine (a damaged database) is drawn plainly and ends at its first step.
int DrawCharaEffect(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw);

// The character's scale ("巨大化", 0 counting as 1).
int CharaScale(const cChara& chara);
// Drawn at another size than its cell: scaled, or a special bitmap whose cell multiple differs from
// the scale.
bool IsDrawnScaled(const cChara& chara, const cCharaGraph& sel);

// The general work surface of character effects.
DDSURFACEDATA* CharaWorkSurface();
// The selected cell, unscaled, into the work surface at (x, y), cleared to colour 0 first; with the
// tint when bTint and the selection has one.
void DrawToWork(DDSURFACEDATA* lpWork, int x, int y, const cChara& chara, const cCharaGraph& sel, int bTint);
// The same stretched to the character's graphic size when it is drawn scaled, else DrawToWork.
void DrawScaledToWork(DDSURFACEDATA* lpWork, int x, int y, const cChara& chara, const cCharaGraph& sel,
                      int bTint);
