// What the list box and the combo box share: the messages between a combo box and its list, and the
// text matching both use. Internal to the platform layer.
#pragma once

#include <windows.h>

#include <string>

namespace plat
{

// The list of a combo box ("ComboLBox") is a list box created with the combo box's handle as its
// creation parameter. It tells the combo box what the user did with these (sent to the combo box):
enum : UINT
{
    kCbListSelChanged = 0x01E0, // wParam: the list's new selection after a key (or a click in CBS_SIMPLE)
    kCbListPicked = 0x01E1,     // wParam: the item the mouse button was released on
    kCbListCancel = 0x01E2,     // a click outside the dropped list, or the mouse taken away
    kCbListDblClk = 0x01E3,     // a double click on an item (CBS_SIMPLE)
};
// Sent by the combo box to its list: wParam TRUE while the list is dropped and tracks the mouse
// (lParam TRUE when the button that dropped it is still held), FALSE when it closes.
constexpr UINT kLbComboTracking = 0x01E4;

// Whether text starts with prefix, letters compared without regard to case as lstrcmpiA compares
// them; a prefix never ends inside a double-byte character of text.
bool ListTextStartsWith(const std::string& text, const std::string& prefix);

// The height of a line of text in the font (the default GUI font when null).
int FontLineHeight(HFONT hFont);

} // namespace plat
