#include "editor/palette/window_install.h"

#include "editor/shell/window_openers.h"

void InstallEditorWindows() {}
