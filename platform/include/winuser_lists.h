// List boxes and combo boxes: the "ListBox" and "ComboBox" classes (and "ComboLBox", the list a
// drop-down combo box shows), their messages, styles and notifications.
//
// Items are code page 932 texts with a pointer-sized value each. Sorted lists (LBS_SORT, CBS_SORT)
// order them as lstrcmpiA does; LB_FINDSTRING and friends ignore case the same way. The item height
// is the height of the control's font (WM_SETFONT; the default GUI font without one) until
// LB_SETITEMHEIGHT sets another. The selection, the caret and the anchor change with the user's
// clicks and keys as on Windows: a plain click selects one item, Shift extends from the anchor,
// Ctrl toggles (LBS_EXTENDEDSEL); a click toggles (LBS_MULTIPLESEL). LBN_SELCHANGE, LBN_DBLCLK and
// LBN_SELCANCEL need LBS_NOTIFY and come only from what the user does, never from a message. A list
// box with WS_VSCROLL keeps its window scroll bar (SB_VERT) at range 0 .. count - 1, page = the lines
// that fit, position = the top index, and scrolls on the WM_VSCROLL the bar sends it; the bar stays
// in place when every item fits. LBS_HASSTRINGS and CBS_HASSTRINGS change nothing: the items always
// keep their texts.
//
// A combo box takes the height it is created with (a dialog template's height) as the height of
// the dropped list and makes itself as tall as its selection field. The list drops below it (above
// when the screen has no room) as a top-level window that keeps the mouse while it is open; a click
// outside closes it. The field is the font's height + 8 pixels tall. CBS_DROPDOWN has an edit control
// (id 1001) in the field; CBS_SIMPLE shows its list under the edit all the time.
#pragma once

#include "windef.h"

// ---- List boxes ----------------------------------------------------------------------------------

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_HASSTRINGS 0x0040L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_NOSEL 0x4000L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// wParam / lParam as on Windows. Indexes out of range give LB_ERR; the selection messages that
// belong to the other selection kind (LB_SETCURSEL on a multiple-selection list, LB_SETSEL,
// LB_GETSELCOUNT and LB_GETSELITEMS on a single-selection one) give LB_ERR too.
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181 // wParam -1 appends; never sorts
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185    // wParam select or not, lParam the item (-1: all)
#define LB_SETCURSEL 0x0186 // -1 clears (and returns LB_ERR)
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188 // a multiple-selection list answers its caret
#define LB_GETTEXT 0x0189   // lParam a buffer of LB_GETTEXTLEN + 1 bytes
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C // wParam the item to search after (-1: from the start)
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F // a prefix, without regard to case, from after wParam, wrapping round
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191 // wParam the room, lParam an int array
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198 // lParam a RECT (client coordinates)
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A // wParam -1: every item
#define LB_SETANCHORINDEX 0x019C
#define LB_GETANCHORINDEX 0x019D
#define LB_SETCARETINDEX 0x019E // scrolls the item into view
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0 // lParam 1 .. 255
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
// lParam a client point; the item nearest it, with 1 in the high word when the point lies outside
// the client area.
#define LB_ITEMFROMPOINT 0x01A9

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3 // a mouse selection ended by losing the mouse: the old selection is back
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---- Combo boxes ---------------------------------------------------------------------------------

#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L

#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

#define CB_LIMITTEXT 0x0141 // the edit's limit (CBS_DROPDOWN)
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E // an index it does not have (-1 too) clears the selection: CB_ERR
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152 // lParam a RECT: the dropped list on the screen
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160 // the least width of the dropped list

#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10
