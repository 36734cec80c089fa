// The default project: a complete project folder ("default\" with its records, the pictures, sounds
// and music both programs load, "System.ini") made from this tool's sources alone, the same bytes on
// every run.
#pragma once

#include "common/path_helpers.h"

#include <string>

// Writes the project into strFolder (a Linux path), replacing what is there only once the new folder
// is whole. On failure strError names the file that could not be written and the folder is left as
// it was.
bool WriteDefaultProject(const std::string& strFolder, std::string& strError);

// The parts, each run in the current folder, the project folder being built; each returns the empty
// text or the path of the first file it could not write.

// The records under "data\" (where the record classes put them; the caller renames the folder).
std::string WriteRecords();
// "System.ini" from the key table of the system data.
std::string WriteSystemIni();
// The pictures of "bmp\" and "e_bmp\", the palettes and the blend tables.
std::string WritePictures();
// The sounds of "wave\" and the music of "bgm\".
std::string WriteSounds();

// The path records use for a stage: "data\vexa\<name>.vexa" (the readers add the newest number).
std::string StageStem(const char* lpName);
