// Window classes as the window manager and the built-in controls see them. Internal to the platform
// layer; see control_support.h for how the built-in controls join.
#pragma once

#include "user/window_manager.h"

namespace plat
{

// Under WmLock, after EnsureBuiltinClasses. A class of the instance (or CS_GLOBALCLASS), else a built-in
// class; null when none.
std::shared_ptr<cWindowClass> FindClassLocked(LPCSTR lpClassName, HINSTANCE hInstance);

// A built-in class: seen by every instance, never unregistered. 0 with ERROR_CLASS_ALREADY_EXISTS
// for a second one of the name.
ATOM RegisterSystemClass(const WNDCLASSEXA& info);

// The usual built-in control class: its procedure, class styles, one pointer of extra bytes for its
// state, the given cursor and no background brush.
ATOM RegisterControlClass(LPCSTR lpName, WNDPROC pfnProc, UINT uStyle, LPCSTR lpCursor = IDC_ARROW);

// Registers the built-in classes once. Call it before taking WmLock, ahead of a class lookup.
void EnsureBuiltinClasses();
// The list of built-in classes (builtin_classes.cpp).
void RegisterBuiltinClasses();

} // namespace plat
