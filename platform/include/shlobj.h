// The shell: choosing a folder.
//
// SHBrowseForFolderA shows a modal dialog drawn by the layer: the title text, a status line and the
// folders as a tree of one open branch (the computer, the drive, the folders down to the selected
// one, and its subfolders, indented). A click selects a folder, a double click or Enter opens it.
#pragma once

#include "windows.h"

// An item id list: SHITEMIDs one after the other, ended by a cb of 0. The layer's lists hold one
// item naming a folder by its Windows path; they are allocated with CoTaskMemAlloc.
typedef struct _SHITEMID
{
    USHORT cb; // the size of this item, cb included
    BYTE abID[1];
} SHITEMID;

typedef struct _ITEMIDLIST
{
    SHITEMID mkid;
} ITEMIDLIST, *LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef LPITEMIDLIST PIDLIST_ABSOLUTE;
typedef LPCITEMIDLIST PCIDLIST_ABSOLUTE;

// The lParam of BFFM_SELCHANGED is the selected item; the callback may send BFFM_SETSELECTIONA and
// BFFM_SETSTATUSTEXTA to hwnd. Its result is ignored.
typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

typedef struct _browseinfoA
{
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot; // must be null: the tree starts at the computer
    LPSTR pszDisplayName;       // out (MAX_PATH bytes, may be null): the chosen folder's name
    LPCSTR lpszTitle;           // shown above the tree
    UINT ulFlags;
    BFFCALLBACK lpfn; // may be null
    LPARAM lParam;    // handed to the callback as lpData
    int iImage;       // out: always 0
} BROWSEINFOA, *PBROWSEINFOA, *LPBROWSEINFOA;

// Only folders of the file system can be chosen: OK is disabled while the computer is selected.
#define BIF_RETURNONLYFSDIRS 0x00000001

// Callback messages.
#define BFFM_INITIALIZED 1 // the dialog is shown and nothing is selected yet
#define BFFM_SELCHANGED 2  // the selection changed to lParam (also by BFFM_SETSELECTIONA)

// Messages to the browser. The status line shows every BFFM_SETSTATUSTEXTA (lParam the text,
// code page 932), with or without a status flag. BFFM_SETSELECTIONA selects and opens the folder:
// wParam TRUE, lParam its path (relative paths are taken from the current folder); wParam FALSE,
// lParam an item id list. A folder that does not exist leaves the selection as it is.
#define BFFM_SETSTATUSTEXTA (WM_USER + 100)
#define BFFM_SETSELECTIONA (WM_USER + 102)

// The chosen folder's item id list, or null when the user cancels. The caller frees it with
// CoTaskMemFree (or ILFree).
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA lpbi);
// The path of a folder's item id list (pszPath of MAX_PATH bytes); FALSE, with an empty text, for
// the computer, a damaged list or a null one.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath);
void ILFree(PIDLIST_ABSOLUTE pidl);

// The task allocator: memory the shell hands out and the caller frees. Null is ignored.
LPVOID CoTaskMemAlloc(SIZE_T cb);
void CoTaskMemFree(LPVOID pv);
