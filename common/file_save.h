// The one way every file the programs keep is saved: the new bytes go to a temporary file beside the
// target ("<path>.tmp"), reach the disk, and replace the target in one rename. At no moment does the
// target's own path hold anything but a whole file, the old or the new one, whenever the program or
// the machine stops. The record savers (record.h) and WriteFileWhole (path_helpers.h) are built on it.
#pragma once

#include <cstdio>

// Removes what an interrupted save of the path left and creates the temporary file. Null on failure.
FILE* BeginSaveFile(const char* pszPath);
// Closes the temporary file and, when every byte was written and is on the disk, renames it over the
// target: 1. On failure the temporary file is removed and the target left as it was: 0.
int EndSaveFile(FILE* fp, const char* pszPath);
// Gives up a save begun with BeginSaveFile: the temporary file is closed and removed.
void CancelSaveFile(FILE* fp, const char* pszPath);
