// The windows the shell opens but cannot link: the palette entries' data windows, and later the
// command editors, the database and the tools. The shell asks a table for the opener of a command
// and kind; the program (and each test that wants the real windows) fills the table once at start-up
// through the installer of the library that holds the windows. A missing row keeps the shell's own
// fallback: a line in the report, and no window, slot or enabling touched.
#pragma once

class cDlg;
class cPropSheet;

// How the shell calls an opener.
enum eOpenerKind
{
    // A data window of the edited entry (the stage document's edit context names it), owned by the
    // owner and held in the owner's slot of its kind.
    OPENER_DATA_WINDOW,
    // A command of the stage editor's menu or tool bar, opening a window held in the slot.
    OPENER_COMMAND,
    // A step of the application's idle time; called with no owner and no slot.
    OPENER_IDLE_STEP,
    // An application window (the owner is the application's window).
    OPENER_APP_WINDOW,
    OPENER_KIND_COUNT
};

// The command ids of the data windows: the project options' buttons of the default entries open the
// same windows as the palettes and the stage view.
enum
{
    OPEN_BLOCK_DATA = 1430,
    OPEN_CHARA_DATA = 1431,
    OPEN_ITEM_DATA = 1432,
};

// rpSlot is the owner's slot (a local null where there is none).
using tWindowOpener = void (*)(cDlg* pOwner, cPropSheet*& rpSlot);

// Sets (or with nullptr removes) the row of a command and kind.
void SetWindowOpener(int nCommandId, int nKind, tWindowOpener pfnOpener);
tWindowOpener FindWindowOpener(int nCommandId, int nKind);
// Empties the table: a test that installed the openers restores the shell's fallbacks.
void ClearWindowOpeners();

// The sheet the holder keeps, if any, is closed and deleted first, and the holder emptied: how an
// opener replaces the window a slot holds.
void DestroyHeldSheet(cPropSheet*& rpHolder);

// Calls the row's opener and returns true; false when the row is missing.
bool RunWindowOpener(int nCommandId, int nKind, cDlg* pOwner, cPropSheet*& rpSlot);
