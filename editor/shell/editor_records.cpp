// The editor's global objects, in the order in which they are built (and destroyed in reverse). The
// project records between them (editor settings, project options, variable names, world-map editing
// state, stage, world map, common palette, system data, database) are the project library's own
// globals, which the game links as well; they are built with the library before this unit's objects
// are used.
#include "editor/shell/editor_records.h"

#include "editor/shell/app_wnd.h"
#include "editor/shell/editor_app.h"
#include "editor/shell/project_load.h"
#include "editor/shell/stage_doc.h"

#include <string>

// 1: filled by the start-up.
std::string g_strCurrentFolder;
// 2-3: the stage editing document and the map cursor of its views.
cMapCursor g_MapCursor;
cStageDoc g_StageDoc;
// 8-11
cWindowList g_WindowList;
cAppWnd g_AppWnd;
cEditorState g_EditorState;
cEditorApp g_EditorApp;
// 17-20
cBitmapList g_CharaSpBitmap;
cBitmap g_Bitmap[PIC_COUNT];
cAnimSeq g_AnimPreview;
cMusic g_Music;
// Not a record: the sound previews' device table, empty until the start-up opens it.
cMci g_Mci;

const char* const* ColourNames()
{
    static const char* const names[] = {"なし", "白",   "黒",   "赤",  "緑", "青",
                                        "黄",   "赤紫", "青紫", "4色", ""};
    return names;
}
