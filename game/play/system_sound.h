// The system sounds of the game (1 confirm, 2 cancel, 3 refused, 4 world-map menu, 5 slot written,
// 6 ranking switched, and the others of the sound table's first entries) and the database's sound
// effects, which follow them in the sound table: played by the main window on its thread.
#pragma once

class cChara;
class cEdCmd;

// Sends the sound number to the main window, which plays it in its turn among what is sent to it;
// the caller does not wait for it. Nothing without a main window.
void PlaySystemSound(int nSound);

// Database sound nSound (its low 16 bits, signed, as the records store it), which the sound table
// holds after the 16 system sounds. 0 is no sound; so is a negative number, which names no sound
// of the database and would otherwise reach a system sound.
void PlayDbSound(int nSound);

// A command's own sound "効果音", unless the command asks for silence while the character using it
// is off screen ("使用者が画面外なら再生しない"); nothing without a command.
void PlayCmdSound(const cChara& chara, const cEdCmd* pCmd);

// Background music nMusic of the database (0 stops the stage's music) with nValue, which the main
// window's music handler reads from the progress record as the song's loop setting: stored there
// first, then the request sent.
void PostMusicAction(int nMusic, int nValue);
