// The stage file ("data\vexa\<name>.vexa_779"): its name, the check of its end mark, its repair from
// the backup that saving leaves in "data\work\", and the loads and saves of the one stage.
#pragma once

#include "project/stage.h"

#include <string>

// 123456789: the last four bytes of every complete stage file from version 173 on.
constexpr int kStageEndMark = 123456789;

// "vexa_" and the writing version in three digits ("vexa_779").
std::string StageFileExtension();

// 0 when the file is a stage file of version 174 or later whose last four bytes are not the end
// mark; 1 otherwise (also when it cannot be opened: the load that follows reports that).
int HasStageEndMark(const char* pszPath);

// Puts the backup "data\work\<file name>", when it is whole, in the place of a damaged or missing
// stage file and tells the user; without a whole backup the file is left as it is. Always 1.
int RepairStageFile(const char* pszPath);

// The newest numbered file of the stage name ("<name with the extension vexa>_NNN", 999 down to 000,
// as FindLatestNumbered finds it), where a number whose file is gone while its whole backup waits in
// "data\work\" counts as there: the load's repair (RepairStageFile) puts it back. 0 when neither the
// folder nor the backups hold one.
int FindLatestStageFile(std::string& strOut, const std::string& strName);

// Puts back every stage of "data\vexa\" that is gone while its whole backup is in "data\work\"
// (RepairStageFile, with its message), so that the open dialog lists it again.
void RestoreMissingStages();

// The global stage's threaded load (cStage::LoadThreaded).
int LoadStageThreaded(const char* pszName, int bFindNewest, cStage* pTarget);

// Saves the stage over an existing file: a copy of the old file goes to "data\work\" first, the new
// file replaces the old one whole (record.h's save), and then the copy is deleted. 1 when the stage
// was written; else 0, with the old file as it was and its copy beside.
int SaveStageFile(cStage& stage, const char* pszPath);
