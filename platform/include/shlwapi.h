// Path helpers of the shell's light-weight library, on code page 932 paths.
#pragma once

#include "windef.h"

// Writes into pszPath (MAX_PATH bytes) the path from pszFrom to pszTo, such as "..\data\a.txt" or
// ".\a.txt"; pszFrom counts as a folder when dwAttrFrom has FILE_ATTRIBUTE_DIRECTORY, else its last
// component is its file name. FALSE, with an empty result, when the two share no root (another
// drive) or the result would not fit.
BOOL PathRelativePathToA(LPSTR pszPath, LPCSTR pszFrom, DWORD dwAttrFrom, LPCSTR pszTo, DWORD dwAttrTo);

// FALSE for paths that start with "\" or a drive "X:", TRUE for all others (the empty path too).
BOOL PathIsRelativeA(LPCSTR pszPath);
