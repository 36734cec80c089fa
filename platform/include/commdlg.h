// The common dialogs: choosing a file to open or to save.
//
// Both dialogs are drawn by the layer with its own controls and work on the layer's Windows paths
// (code page 932). The dialog shows the folder (a combo box of the folder and the folders above
// it), the folder's subfolders and the files that match the chosen filter, the file name edit, the
// filter combo box, and the OK and Cancel buttons. Folders are listed first as "[name]" and opened by
// a double click or Enter; "[..]" goes up one level. A typed name is taken relative to the folder
// shown; a typed folder opens that folder, a typed name with "*" or "?" filters the list with it.
#pragma once

#include "windows.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

// lStructSize: sizeof(OPENFILENAMEA), or the 32-bit Windows sizes 76 (without the last three
// members) and 88 that the system may write; the fields are laid out naturally for this build.
typedef struct tagOFNA
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs "description\0pattern;pattern\0", ending with an empty description (a second zero).
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter; // not kept: the chosen filter comes back in nFilterIndex only
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // 1-based; 0 or out of range takes the first pair
    LPSTR lpstrFile;    // in: the name proposed (may hold a folder); out: the result
    DWORD nMaxFile;
    LPSTR lpstrFileTitle; // out: the chosen name without its folder, when not null
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;    // where the name starts in lpstrFile
    WORD nFileExtension; // where its extension starts; its end without one, 0 for a name ending in "."
    LPCSTR lpstrDefExt;  // appended (after a ".") to a typed name without an extension
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName; // templates are not supported
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
} OPENFILENAMEA, *LPOPENFILENAMEA;

#define OPENFILENAME_SIZE_VERSION_400A 76

#define OFN_READONLY 0x00000001
// Saving: an existing file is only taken after a Yes to the question whether to replace it.
#define OFN_OVERWRITEPROMPT 0x00000002
// There is no read-only check box, so this changes nothing.
#define OFN_HIDEREADONLY 0x00000004
// Without it, the current folder becomes the chosen file's folder when the dialog ends with OK.
#define OFN_NOCHANGEDIR 0x00000008
// The hook is called as the procedure of an empty child dialog of the file dialog: it gets
// WM_INITDIALOG with lParam the OPENFILENAMEA and the dialog messages after it (no CDN_
// notifications). Without lpfnHook the call fails with CDERR_NOHOOK.
#define OFN_ENABLEHOOK 0x00000020
// Opening: several files may be chosen (shift and control in the list, or names in double quotes
// in the edit, all from one folder). A choice of several is returned as the folder, a zero byte,
// each name with its zero byte, and a final zero byte; a single choice is one full path. That is
// the layout of OFN_EXPLORER, and it is used without the flag too: the older layout (names
// separated by spaces) cannot carry names that hold spaces.
#define OFN_ALLOWMULTISELECT 0x00000200
// A typed name in a folder that does not exist is refused with a message box.
#define OFN_PATHMUSTEXIST 0x00000800
// Opening: a typed name that does not exist is refused with a message box and the dialog stays.
// Includes OFN_PATHMUSTEXIST. The save dialog ignores it, as Windows does.
#define OFN_FILEMUSTEXIST 0x00001000
// There is no network button, so this changes nothing.
#define OFN_NONETWORKBUTTON 0x00020000
// The dialog looks the same with or without it (see OFN_ALLOWMULTISELECT for the result).
#define OFN_EXPLORER 0x00080000

// FALSE when the user cancels (CommDlgExtendedError then gives 0) or on failure (its code).
BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn);
// The save dialog chooses one file: OFN_ALLOWMULTISELECT and OFN_FILEMUSTEXIST are ignored, as
// Windows ignores them there.
BOOL GetSaveFileNameA(LPOPENFILENAMEA lpofn);

// The failure of the calling thread's last common dialog; 0 after success or a cancel.
DWORD CommDlgExtendedError();

#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOHOOK 0x000B
#define FNERR_INVALIDFILENAME 0x3002
// The result did not fit nMaxFile (or nMaxFile-Title): the first two bytes of lpstrFile then hold
// the size needed (a WORD, in bytes), when nMaxFile is at least 2.
#define FNERR_BUFFERTOOSMALL 0x3003

// The dialogs' control ids, which a hook or a test can find with GetDlgItem.
constexpr int stc2 = 0x0441; // "ファイルの種類"
constexpr int stc3 = 0x0442; // "ファイル名"
constexpr int stc4 = 0x0443; // "ファイルの場所"
constexpr int lst1 = 0x0460; // the folders and files
constexpr int cmb1 = 0x0470; // the filters
constexpr int cmb2 = 0x0471; // the folder and the folders above it
constexpr int edt1 = 0x0480; // the file name
