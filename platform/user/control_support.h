// How the built-in controls (and the dialog manager) join the window manager. Internal to the
// platform layer.
//
// Classes. Each control's file defines a registration function that fills a WNDCLASSEXA (class
// name such as "BUTTON", its window procedure, CS_DBLCLKS / CS_PARENTDC as the control needs, the
// extra bytes it keeps, hCursor from LoadCursorA (null, IDC_ARROW or IDC_IBEAM), hbrBackground
// null or a COLOR_ index + 1) and calls RegisterSystemClass (RegisterControlClass of window_class.h
// does the usual case in one call). builtin_classes.cpp lists those
// functions: add one line there per control. The list runs once, before the first class lookup of
// CreateWindowExA, GetClassInfoA or RegisterClass(Ex)A, so a program never sees a class missing.
// Built-in classes are seen by every instance and cannot be unregistered; a program may register its
// own class of the same name for its instance, which wins for that instance.
//
// Window procedures of controls are ordinary WNDPROCs: they get every message through the public
// calls (SendMessageA from any thread is serviced on the control's thread), keep their state in
// their extra bytes or a property, and pass what they do not handle to DefWindowProcA, which
// provides WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH (the window text), WM_NCPAINT (WS_BORDER,
// WS_EX_CLIENTEDGE, WS_EX_STATICEDGE and WS_DLGFRAME borders of child windows, drawn in the window's
// non-client part, which WM_NCCALCSIZE sets aside), WM_ERASEBKGND (the class brush), WM_CTLCOLOR*
// (sent to the parent by the control: default text and background colours and the brush
// COLOR_WINDOW for edits and list boxes, COLOR_BTNFACE otherwise), WM_SETREDRAW, WM_NCHITTEST,
// WM_SETCURSOR (the class cursor), WM_IME_COMPOSITION / WM_IME_CHAR (a result becomes WM_CHAR in
// code page 932, a double-byte character as two messages, lead byte first).
//
// Painting: BeginPaint / EndPaint or GetDC / ReleaseDC give a DC (wingdi.h drawing) on the
// control's client area in its top-level window's pixels, clipped to the control and its ancestors;
// GetWindowDC one on the whole control (for borders). InvalidateRect / UpdateWindow / RedrawWindow
// as on Windows; a parent paints before its children. GetSysColor / GetSysColorBrush give the
// classic colours. A static control whose area should let clicks through returns HTTRANSPARENT from
// WM_NCHITTEST (group boxes do): the mouse then goes to the window below it.
//
// Focus and keys: SetFocus / GetFocus are per thread (WM_KILLFOCUS then WM_SETFOCUS); key messages
// go to the focus window (WM_KEYDOWN / WM_KEYUP / WM_CHAR after TranslateMessage / WM_SYSKEYDOWN
// with Alt); the keyboard hooks of the thread see each key message before it is retrieved. The
// dialog manager's IsDialogMessageA works on retrieved messages; it asks controls with
// WM_GETDLGCODE. The caret (CreateCaret, SetCaretPos, ShowCaret, HideCaret) is drawn by the host
// over the pixels, never into them, so painting need not hide it. Mouse capture (SetCapture /
// ReleaseCapture) keeps the mouse with a pressed button; WM_CAPTURECHANGED tells the loser. Clicks
// on a disabled window are dropped; disabled windows take no focus.
//
// Input method: the focus window gets WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION (GCS_COMPSTR |
// GCS_CURSORPOS while composing, GCS_RESULTSTR at the end) and WM_IME_ENDCOMPOSITION; an edit that
// draws the composition itself reads it with ImmGetCompositionStringA (imm.h) and places the host's
// candidate list with ImmSetCompositionWindow. Not handling GCS_RESULTSTR (passing the message to
// DefWindowProcA) turns the result into WM_CHAR messages.
//
// Modal loops: a loop of GetMessageA / IsDialogMessageA / TranslateMessage / DispatchMessageA
// services messages sent from other threads as it waits; a loop that waits any other way calls
// plat::ServiceSentMessages (kernel/message_queue.h). EnableWindow (FALSE) of the owner keeps the
// mouse away from it; the host keeps an owned window over its owner.
#pragma once

#include "user/window_class.h"
