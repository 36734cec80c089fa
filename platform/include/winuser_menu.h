// Menus and accelerator tables.
//
// A menu is a row of items: commands (an id and a text), separators and popups (an item that opens
// another menu). Texts are code page 932; "&" marks the next character as the item's mnemonic
// ("&&" is one "&"), and a "\t" separates the label from the shortcut text drawn right-aligned.
// Menus are the calling process's and may be used from any thread; a popup menu in use by a menu
// loop must not be destroyed from inside it.
#pragma once

#include "windef.h"

// ---- Item flags ----------------------------------------------------------------------------------

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L
#define MF_END 0x00000080L // resource templates: the last item of its level

#define MFT_STRING MF_STRING
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_RADIOCHECK 0x00000200L
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_DEFAULT MF_DEFAULT

// ---- Menus ---------------------------------------------------------------------------------------

// A menu bar (items side by side) and a popup menu (items one above the other).
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and every popup of its items.
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);

// MENU and MENUEX resources of the module (null: the program).
HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);

// uFlags: MF_STRING (lpNewItem the text), MF_SEPARATOR, MF_POPUP (uIDNewItem the popup's HMENU,
// which the menu then owns), with MF_GRAYED / MF_DISABLED / MF_CHECKED / MF_MENUBREAK. InsertMenuA
// inserts before the item uPosition names (MF_BYCOMMAND or MF_BYPOSITION; a position past the end
// appends).
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// RemoveMenu keeps an item's popup alive (the caller has its handle); DeleteMenu destroys it.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);

// The popup of the item at nPos, or null.
HMENU GetSubMenu(HMENU hMenu, int nPos);
// -1 for an invalid menu.
int GetMenuItemCount(HMENU hMenu);
// The item's command id; 0 for a separator, (UINT)-1 for a popup or no such item.
UINT GetMenuItemID(HMENU hMenu, int nPos);

// MF_BYCOMMAND looks into the popups too (the first item with the id, depth first). The state of a
// popup item has its item count in bits 8 to 15. (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
// MF_CHECKED or MF_UNCHECKED; returns the previous check state, or (DWORD)-1 without the item.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
// MF_ENABLED, MF_GRAYED or MF_DISABLED; returns the previous state, or -1 without the item.
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
// Checks uIDCheck with a radio mark and unchecks the rest of the items from uIDFirst to uIDLast.
BOOL CheckMenuRadioItem(HMENU hMenu, UINT uIDFirst, UINT uIDLast, UINT uIDCheck, UINT uFlags);
// The item's text as it was given ("&" and "\t" included). With lpString null, the length. Copies at
// most cchMax - 1 bytes, never half a double-byte character.
int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT uFlags);

// ---- Popup menus ---------------------------------------------------------------------------------

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

// WM_ENTERIDLE's wParam while a menu loop waits.
#define MSGF_MENU 2

// Shows the popup at the point (screen coordinates, kept on the screen) and tracks it until the user
// chooses or cancels, servicing messages meanwhile; the owner (a window of the calling thread) gets
// WM_ENTERMENULOOP, WM_INITMENUPOPUP before each popup opens, WM_MENUSELECT, WM_ENTERIDLE while the
// loop waits and WM_EXITMENULOOP (none of them with TPM_NONOTIFY). The chosen command is posted to
// the owner as WM_COMMAND (HIWORD 0) once the menu has closed; with TPM_RETURNCMD it is returned
// instead (0 when cancelled). Without TPM_RETURNCMD, nonzero unless the call failed. Only the left
// button chooses unless TPM_RIGHTBUTTON; a click outside the menu cancels it. A second menu loop on
// a thread that runs one fails.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);

// ---- Menu bars -----------------------------------------------------------------------------------

// WM_NCHITTEST over a menu bar.
#ifndef HTMENU
#define HTMENU 5
#endif

// The menu bar of a top-level window (the hMenu of CreateWindowExA, a dialog template's menu, or
// SetMenu): an SM_CYMENU high row above the client area, opened by a click, by Alt or F10 then the
// arrows, or by Alt and an item's mnemonic. The window's menu is destroyed with it; SetMenu leaves
// the previous one to the caller.
BOOL SetMenu(HWND hWnd, HMENU hMenu);
HMENU GetMenu(HWND hWnd);
// Redraws the bar after its items changed.
BOOL DrawMenuBar(HWND hWnd);

// ---- Accelerators --------------------------------------------------------------------------------

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL
{
    BYTE fVirt; // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
    WORD key;   // a virtual key with FVIRTKEY, else a character (code page 932 byte)
    WORD cmd;
} ACCEL, *LPACCEL;

// ACCELERATORS resources of the module (null: the program).
HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// With lpAccelDst null, the number of entries; else copies at most cAccelEntries and returns how many.
int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// A WM_KEYDOWN / WM_SYSKEYDOWN whose key and Shift, Ctrl and Alt state (GetKeyState) match a
// FVIRTKEY entry exactly, or a WM_CHAR / WM_SYSCHAR whose character matches another entry (FALT:
// only WM_SYSCHAR), sends WM_COMMAND (MAKELONG (cmd, 1), 0) to hWnd and returns nonzero. When the
// command is an item of hWnd's menu, the menu first gets WM_INITMENU, and a greyed or disabled item
// sends nothing (the key is still taken: nonzero). 0 when nothing matched.
int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
#define TranslateAccelerator TranslateAcceleratorA
