// Path, file and number helpers shared by both programs.
//
// Paths are code page 932 byte strings of at most 259 bytes. Functions that take a path buffer change
// it in place and treat it as MAX_PATH (260) bytes long; the "Str" variants do the same on a string.
//
// Over-long paths: a path buffer (or path argument) without its terminating zero within its first
// MAX_PATH bytes, that is a path of 260 bytes or more, is never read or written past those bytes. Such
// a path is refused: functions with a result return 0 and leave their buffers unchanged (an out buffer
// of ChangeExtension is emptied, as no copy of the path fits), functions without one leave the path as
// it is. A result that would not fit into MAX_PATH bytes (a longer relative or absolute form, a longer
// extension, a numbered name) is refused the same way; nothing is ever cut short, because a truncated
// path names another file. StripFolderStr and StripExtensionStr only cut text and take strings of any
// length; the other "Str" variants refuse strings of 260 bytes or more like their buffer forms.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// An absolute path is made relative to the current folder in place; 1 also for a path that is
// relative already. 0, path unchanged, when the current folder cannot be read or no relative path
// exists (another drive).
int MakeRelativePath(char* lpPath);
int MakeRelativePathStr(std::string& strPath);

// A relative path is completed against the current folder in place; 1 also for an absolute path.
// 0, path unchanged, when the current folder cannot be read.
int MakeAbsolutePath(char* lpPath);

// Keeps the part after the last separator; unchanged when there is none.
void StripFolder(char* lpPath);
void StripFolderStr(std::string& strPath);

// Keeps everything up to and including the last separator; a path without one becomes empty.
void StripFileName(char* lpPath);

// Copies the path to lpOut (which may be the path itself), then replaces the text after the last "."
// of the whole text with lpExt, or with a null lpExt removes that "." and what follows; 1. Without a
// "." lpOut holds the unchanged copy and the result is 0.
int ChangeExtension(char* lpOut, const char* lpPath, const char* lpExt);

// Removes the last "." and what follows; 0, unchanged, when there is no ".".
int StripExtension(char* lpPath);
int StripExtensionStr(std::string& strPath);

// The text after the last "." into lpOut (nOutSize bytes, MAX_PATH unless told); 0, lpOut unchanged,
// when there is no "." or the extension does not fit.
int GetExtension(char* lpOut, const char* lpPath, size_t nOutSize = MAX_PATH);

// True when the path's extension equals lpExt exactly; case counts.
bool HasExtension(const char* lpPath, const char* lpExt);

// Appends "folder\name" for every entry matching "folder\*.ext", in the order the system reports them
// (folders whose names match included); the list is not emptied first. 0 when nothing was appended.
// Entries whose joined path would not fit into MAX_PATH bytes are skipped: no caller could use them.
int EnumFiles(std::vector<std::string>& vstrList, const char* lpFolder, const char* lpExt);

// The extension of the path is replaced by lpExt and the names "base_999" down to "base_000" are
// tried; the first that exists is copied to lpOut (1). 0, lpOut unchanged, when none exists. Stage
// files carry the writing version in those digits, so this finds the file of the newest version.
int FindLatestNumbered(char* lpOut, const char* lpPath, const char* lpExt);
int FindLatestNumberedStr(std::string& strOut, const std::string& strPath, const char* lpExt);

// The path with its extension preceded by "_" and the two digits (0 to 9): replay.dat with 1 and 2
// gives replay_12.dat, into lpOut of nOutSize bytes; 1. 0, lpOut unchanged, when the path has no
// ".", its extension is longer than 30 characters, a digit is outside 0 to 9 or the name does not
// fit.
int MakeNumberedName(char* lpOut, size_t nOutSize, const char* lpPath, int nFirst, int nSecond);

// A random integer in the closed range between a and b, in either order, from the system's
// pseudo-random sequence: low + rand() % (high - low + 1).
// Writes the bytes beside the file and puts them in its place only once all were written: true, or
// false with an old file of the name untouched.
bool WriteFileWhole(const char* lpPath, const std::string& strBytes);

int Random(int a, int b);

// Moves the point (dX, dY) towards the target cell along a straight line in ten sub-steps of
// 0.1 * dSpeed on the major axis; true as soon as the truncated point equals the target. Made for
// cells of a stage (never negative): distances are truncated towards zero, so below zero a walk can
// stop short of its target, and callers bound their calls (the line tool makes at most 200).
bool ApproachTarget(double& dX, double& dY, int nTargetX, int nTargetY, double dSpeed);
