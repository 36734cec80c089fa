// The editor's global objects that its own code owns (the project records are the project's). They
// are all defined in one unit, editor_records.cpp, so that they are built in a fixed order before the
// program starts and destroyed in the reverse order after it ends.
#pragma once

#include "common/anim_seq.h"
#include "common/mci.h"
#include "common/music.h"
#include "common/window_list.h"

// The registry of the editor's windows.
extern cWindowList g_WindowList;
// The animation preview of the database editor.
extern cAnimSeq g_AnimPreview;
// Background music: one channel, "bgm\Free.ogg" or "bgm\Free.mid".
extern cMusic g_Music;
// Sound previews: one "waveaudio" device.
extern cMci g_Mci;

// The colour names of the character page's combo box, ending with an empty string.
const char* const* ColourNames();
