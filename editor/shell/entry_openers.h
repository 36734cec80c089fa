// The openers of the palette entries' data windows (blocks, characters, items). Each opens the
// window of its kind for the entry that the stage document's edit context names (its edit target
// and context are set first), owned by pOwner and held in rpSlot, the owner's slot of that kind:
// the window disables the others, the slot's previous window goes, and the new one is made, paged
// and shown.
//
// The windows live in a library the shell does not link: each opener runs its row of the opener
// table (window_openers.h). Without the row, or without an owner to hold the window, it records
// the request in the report file and touches neither the windows nor the slot.
#pragma once

class cDlg;
class cPropSheet;

void OpenBlockDataWnd(cDlg* pOwner, cPropSheet*& rpSlot);
void OpenCharaDataWnd(cDlg* pOwner, cPropSheet*& rpSlot);
void OpenItemDataWnd(cDlg* pOwner, cPropSheet*& rpSlot);
