/*
 * Registers one function per editor window under an id and an opener kind, so the shell can reach
 * these windows through its table without including their headers.
 */
#include "editor/palette/window_install.h"

#include "editor/database/database_wnd.h"
#include "editor/palette/block_data_wnd.h"
#include "editor/palette/chara_data_wnd.h"
#include "editor/palette/item_data_wnd.h"
#include "editor/shell/window_openers.h"
#include "editor/tools/bmp_conv_dlg.h"
#include "editor/tools/stage_sheet.h"
#include "editor/tools/system_sheet.h"
#include "editor/tools/world_map_wnd.h"

// WinMain runs this before InitApp, so the entries are in place when start-up begins.
void InstallEditorWindows()
{
    SetWindowOpener(OPEN_BLOCK_DATA, OPENER_DATA_WINDOW, &OpenBlockWindow);
    SetWindowOpener(OPEN_CHARA_DATA, OPENER_DATA_WINDOW, &OpenCharaWindow);
    SetWindowOpener(OPEN_ITEM_DATA, OPENER_DATA_WINDOW, &OpenItemWindow);
    SetWindowOpener(IDM_TOOL_BMP_CONV, OPENER_COMMAND, &OpenBmpConvDlg);
    SetWindowOpener(IDM_TOOL_STAGE_SETTINGS, OPENER_COMMAND, &OpenStageSheet);
    SetWindowOpener(IDM_TOOL_SYSTEM_SETTINGS, OPENER_COMMAND, &OpenSystemSheet);
    SetWindowOpener(IDM_DATABASE, OPENER_COMMAND, &OpenDatabaseWnd);
    // The database id is registered a second time, under the idle-step kind: the command entry
    // opens the window, this one draws it.
    SetWindowOpener(IDM_DATABASE, OPENER_IDLE_STEP, &DrawDatabaseWnd);
    SetWindowOpener(IDM_TOOL_WORLD_MAP, OPENER_COMMAND, &OpenWorldMapWnd);
}
