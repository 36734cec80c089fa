// The rankings of the places a game can be played in (a world in the story and challenge modes, a
// stage in free mode): their files under "user_data\", the ranking window that the world map, the
// stage select and the play scene's result show, the result window of a finished stage, and the
// number and time texts these draw.
//
// Ranking kinds are the table indices 0 to 4: score, time left, clear time (in 1/100 s), HP left,
// SP left. Their labels are terms 5 to 9 of the system data.
#pragma once

#include "game/draw/draw.h"
#include "game/records/rank_table.h"

#include <string>
#include <vector>

inline constexpr int RANK_KIND_COUNT = cRankTableList::kTableCount;
inline constexpr int RANK_KIND_CLEAR_TIME = 2;

// The ranking file of a place into lpOut (MAX_PATH bytes): the mode's folder (0 story, 1 challenge,
// 2 free), the stem without its folder ("data\vexa\w01." gives "w01."; in story mode with the
// variation flag the variation suffix is added first), then "rkg". 1 when there is a file; 0 with an
// empty lpOut for a mode without ranking files (3, replay) and for a name that would not fit 259
// bytes (a shortened name would be another place's file).
int MakeRankPath(char* lpOut, int nMode, const char* lpStem, int bVariation, int nVar, int nValue);

// Reads the place's ranking into the set: 1 when its file was read whole. A missing, damaged or
// unnamable file leaves the reset set (five empty tables) and gives 0, without a report.
int LoadRanking(cRankTableList& set, int nMode, const char* lpStem, int bVariation, int nVar, int nValue);
// Writes the set as the place's ranking file, replacing the old file only once the new one is
// whole: 1 when written; 0 (nothing written) for a mode without ranking files, a name that does not
// fit or a failed write.
int SaveRanking(cRankTableList& set, int nMode, const char* lpStem, int bVariation, int nVar, int nValue);

// The ranking window of kind nKind of the set: a box of 270 x 350 at (x + 1, y + 1) of the second
// font, the title, the used rows and, when the game mode ranks by two or more kinds, the hint for
// switching them; nMarkedRow (0 to 19, -1 none) gets the mark of "bmp\Accessory.bmp". A kind outside
// 0 to 4 draws nothing.
void DrawRankTable(const cRankTableList& set, DDSURFACEDATA* lpDst, int x, int y, int nKind, int nMarkedRow);
void DrawRanking(const cRankTable& table, DDSURFACEDATA* lpDst, int x, int y, int nKind, int nMarkedRow);

// The result window of a finished stage at (x, y): one row per kind that the loaded stage ranks by
// and the game mode shows (every kind the stage ranks by in test play), with the values of the run
// from g_Progress. lpPositions holds RANK_KIND_COUNT rows, the row each kind's result took in its
// table or -1; a kind that ranked gets the mark on its own row.
void ShowResult(DDSURFACEDATA* lpDst, int x, int y, const int* lpPositions);

// nWidth digits of |nValue| (at least its own digits), leading zeros as blanks unless bZeroFill,
// "-" before a negative value and with bPlus "+" before any other: (7, 3) gives "  7", with zero fill
// "007"; (0, 0) with bPlus "+0".
void FormatNumber(std::string& strOut, int nValue, int nWidth, int bZeroFill, int bPlus);
// Hundredths of a second as "mm:ss.hh", minutes and seconds in at least two digits: 12345 gives
// "02:03.45".
void FormatTime(std::string& strOut, int nHundredths);
// The decimal digits of the value, 1 for 0; the sign does not count.
int CountDigits(int nValue);
// How many entries of the list equal the value.
int CountValue(const std::vector<int>& list, int nValue);
