// Fills the shell's opener table (editor/shell/window_openers.h) with the windows of the palette,
// command, database and tool editors. The program calls it once beside InstallEditorRoutes; a test
// that opens these windows through the shell calls it and empties the table afterwards.
#pragma once

void InstallEditorWindows();
