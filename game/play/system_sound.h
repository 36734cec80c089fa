// The system sounds of the game (1 confirm, 2 cancel, 3 refused, 4 world-map menu, 5 slot written,
// 6 ranking switched, and the others of the sound table's first entries): played by the main window
// on its thread.
#pragma once

// Sends the sound number to the main window, which plays it; nothing without a main window.
void PlaySystemSound(int nSound);
