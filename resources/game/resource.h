/* The resource numbers of Game; the dialogs' numbers stand in dialogs.rc. */
#ifndef MG_GAME_RESOURCE_H
#define MG_GAME_RESOURCE_H

#define IDI_GAME 101
#define IDS_GAME 1

#endif
