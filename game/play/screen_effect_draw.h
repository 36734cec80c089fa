// The screen-effect draw table: one routine per screen-effect kind (0 none, 1 "移動" ... 13
// "モザイク"), each taking the frame as it stands on the back buffer, drawing it back transformed
// and advancing the scene's running screen effect.
#pragma once

class cGameScene;

inline constexpr int SCR_EFFECT_KINDS = 14;

// bFrozen draws without advancing (and then reports 0). 1 when the effect has ended.
typedef int (*ScrEffectDrawProc)(cGameScene& scene, int bFrozen);
extern const ScrEffectDrawProc ScrEffectDrawTable[SCR_EFFECT_KINDS];

// The work surfaces: the plain one, the one the per-pixel effects read, and the one the zoom
// stretches from (the plain one when the DirectDraw back end stretches in video memory).
inline constexpr int SLOT_SCREEN_WORK = 67;
inline constexpr int SLOT_SCREEN_WORK_PIXELS = 68;
int ScreenStretchSlot();
