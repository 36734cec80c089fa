/* Resource ids of the editor: the list editing menus and accelerator tables, and the command ids
   they carry. Read by the .rc scripts (windres) and by the editor's code. */
#ifndef MG_EDITOR_RESOURCE_H
#define MG_EDITOR_RESOURCE_H

/* Accelerator tables. 105 is also the stage editor window's and the palette windows' table. */
#define IDR_ACCEL_EDIT 105
#define IDR_ACCEL_EDIT_2 106
#define IDR_ACCEL_EDIT_3 107
#define IDR_ACCEL_LIST 108
#define IDR_ACCEL_KEYCOND 109
#define IDR_ACCEL_LIST_2 110
#define IDR_ACCEL_EDIT_4 111
#define IDR_ACCEL_CMD 112

/* Popup menus of the lists: variant 0 (append and clear) and variant 1 (insert and delete). */
#define IDR_MENU_LIST_CLEAR 112
#define IDR_MENU_LIST_CLEAR_2 113
#define IDR_MENU_LIST_CLEAR_3 114
#define IDR_MENU_LIST_DELETE 115
#define IDR_MENU_LIST_DELETE_2 116
#define IDR_MENU_LIST_DELETE_3 117
#define IDR_MENU_LIST_CLEAR_4 176
#define IDR_MENU_LIST_DELETE_4 177

/* Commands of the editor's windows that the tables above carry beside the list commands. */
#define ID_COPY 40001
#define ID_APPEND 40002
#define ID_NEW_STAGE 40003
#define ID_OPEN_STAGE 40004
#define ID_SAVE 40005
#define ID_TEST_PLAY 40006
#define ID_PASTE 40007
#define ID_CLEAR 40008
#define ID_CUT 40009
#define ID_REDO 40010
#define ID_UNDO 40011
#define ID_DELETE 40032
#define ID_INSERT 40033
#define ID_TEST_GAME 40133
#define ID_PICK_LAYER 40162
#define ID_SPACE_TOOL 40163
#define ID_TEST_PLAY_F5 40165

#endif
