// The project load steps of the game's start-up, each returning its result; the start-up runs them
// in its order (data folder, database, runtime tables, system data, ..., world map, common palette)
// and ends the program with its message when one fails.
//
// Every file is read aside: a file that cannot be opened, or that its reader refuses as damaged,
// fails its step and leaves the record as it was.
#pragma once

#include "game/draw/font.h"

#include <windows.h>

// "data\" exists or was made from "default\" after the player agreed, the question asked in a box
// owned by the window (the main window) unless another way of asking is installed.
int EnsureDataFolder(HWND hOwner);
// The game's way of asking: a Yes/No message box.
bool AskDefaultDataQuestion(HWND hOwner, const char* pszText, const char* pszCaption);
// "data\System.dat" into g_SystemData; after the database, whose music list its reader checks
// against.
int LoadSystemData();
// "data\WorldMap.dat" into g_WorldMap.
int LoadWorldMap();
// "data\CommonPalette.cjorp" into g_CommonPalette.
int LoadCommonPalette();

// The face of a font index of the system data; an index outside the font-name table gives the face
// of new projects (FONT_FACE_DEFAULT).
const char* FontFaceName(int nFontIndex);
// The face of the index becomes the face of every descriptor; sizes and cache modes stay.
void SetFontFaces(FONTDESC* lpDescs, int nCount, int nFontIndex);
// Descriptors whose cache mode is 2 (left to the settings) take the settings' mode.
void SetFontCacheModes(FONTDESC* lpDescs, int nCount, int nCacheMode);
