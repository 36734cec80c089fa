#include "editor/palette/window_install.h"

#include "editor/palette/block_data_wnd.h"
#include "editor/palette/chara_data_wnd.h"
#include "editor/palette/item_data_wnd.h"
#include "editor/shell/window_openers.h"
#include "editor/tools/bmp_conv_dlg.h"

void InstallEditorWindows()
{
    SetWindowOpener(OPEN_BLOCK_DATA, OPENER_DATA_WINDOW, &OpenBlockWindow);
    SetWindowOpener(OPEN_CHARA_DATA, OPENER_DATA_WINDOW, &OpenCharaWindow);
    SetWindowOpener(OPEN_ITEM_DATA, OPENER_DATA_WINDOW, &OpenItemWindow);
    SetWindowOpener(IDM_TOOL_BMP_CONV, OPENER_COMMAND, &OpenBmpConvDlg);
}
