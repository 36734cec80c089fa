// Creating a missing "data\" from the default project in "default\".
#pragma once

#include <windows.h>

// Asks the user a yes/no question (text and caption as the question box shows them); true for yes.
// The owner may be null: at the point of the start-up that asks, the editor has no window yet.
typedef bool (*DefaultDataQuestion)(HWND hOwner, const char* pszText, const char* pszCaption);

// Installs the way the question is asked (the program's message box); null removes it. Returns the
// one installed before, so that a caller (a test) can put it back. Without one nothing can be asked,
// and CreateDefaultData takes that as no.
DefaultDataQuestion SetDefaultDataQuestion(DefaultDataQuestion pfnQuestion);

// Makes sure that "data\" exists: 1 when it is a folder already or was created from "default\",
// 0 when there is no "default\" folder, the user said no or the copy failed. The copy is made in a
// folder beside the project data and renamed to "data" only once it is whole, so a failed copy
// leaves no "data\" behind (the next start asks again) and what was copied is removed.
int CreateDefaultData(HWND hOwner);
