// The built-in window classes. Each control's file defines its registration function (see
// control_support.h); one line per control goes here, so that every program has them all.
#include "user/window_class.h"

#include <commctrl.h>

namespace plat
{

void RegisterDialogClass();    // dialog.cpp
void RegisterButtonClass();    // button.cpp
void RegisterStaticClass();    // static_ctrl.cpp
void RegisterEditClass();      // edit.cpp
void RegisterScrollBarClass(); // scroll_bar.cpp
void RegisterListBoxClass();   // listbox.cpp
void RegisterComboLBoxClass(); // listbox.cpp
void RegisterComboBoxClass();  // combobox.cpp
void RegisterToolbarClass();   // toolbar.cpp
void RegisterToolTipClass();   // tooltip.cpp
void RegisterStatusBarClass(); // statusbar.cpp
void RegisterTabCtrlClass();   // tab_ctrl.cpp
void RegisterUpDownClass();    // updown.cpp
void RegisterTrackBarClass();  // trackbar.cpp

void RegisterBuiltinClasses()
{
    RegisterDialogClass();
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterScrollBarClass();
    RegisterListBoxClass();
    RegisterComboLBoxClass();
    RegisterComboBoxClass();
    RegisterToolbarClass();
    RegisterToolTipClass();
    RegisterStatusBarClass();
    RegisterTabCtrlClass();
    RegisterUpDownClass();
    RegisterTrackBarClass();
}

} // namespace plat

// The common control classes are among the built-in classes, so there is nothing to register here.
void InitCommonControls() {}
