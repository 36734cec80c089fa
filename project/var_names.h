// The names of the project's 1000 common variables ("data\GValInfo.dat"). Only the editor uses them:
// they label the variable choices of its condition, command and event dialogs.
#pragma once

#include "common/checked_vector.h"
#include "project/stage_parts.h"

// After the project load the list holds exactly this many names.
constexpr int kCommonVarCount = 1000;

// The common variable names.
extern cVector<cVarName> g_vVarName;

// Reads the list; 0, the list unchanged, when the file cannot be opened. The list takes the file's
// count; a damaged file keeps the names read whole before the damage.
int LoadVarNameList(cVector<cVarName>& list, const char* pszPath);
// The project load's step: the names of "data\GValInfo.dat" (or the given path) into the global
// list, which then holds exactly kCommonVarCount names. 0 when the file cannot be opened.
int LoadCommonVarNames(const char* pszPath = "data\\GValInfo.dat");
// Writes the version, the count and the names; the old file stays until the new one is whole. 1 on
// success.
int SaveVarNameList(cVector<cVarName>& list, const char* pszPath);
