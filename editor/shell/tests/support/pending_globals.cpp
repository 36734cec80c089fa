// The editor globals that the shell's record unit defines, for the tests until that unit is in.
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"

cStageDoc g_StageDoc;
cMapCursor g_MapCursor;
int g_bTestPlayRunning = 0;
cStageEditWnd* g_pMainWnd = nullptr;
