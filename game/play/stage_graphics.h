// The stage's graphics that depend on the database or are composed at run time: the two shot sheets,
// the character special bitmaps, the sword bitmaps and the effect bitmaps. The play scene's start
// runs the four in this order when it is entered from another scene; the surface restore remakes
// the three vectors from their creation records.
#pragma once

// Graphic slots 63 and 64 from the 16-dot shot cells of slots 20 and 21 (the other facing): each
// shot centred in a 32 x 32 cell, 8 columns of 30 rows. Runs again whenever a sheet was lost.
void BuildShotSheets();

// Each releases its vector and rebuilds it and its creation records from the database's list:
// four surfaces per special bitmap from entry 1 on (g_CharaBmpSurfaces, 4(n - 1) + k), four per
// sword type from type 0 on (g_SwordSurfaces, 4t + k), two per effect from entry 1 on
// (g_EffectSurfaces, 2(n - 1) + k). Under Direct3D the repeats of a file share the first surface's
// texture. A bitmap that cannot be loaded is logged and leaves its surfaces empty.
void LoadSpecialBitmaps();
void LoadSwordGraphics();
void LoadEffectGraphics();
