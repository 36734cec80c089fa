// Menus as the menu calls, the menu loop and the menu bars share them. Internal to the platform
// layer. Menu objects live under WmLock, like the windows; nothing here is called with a window
// procedure running under the lock.
#pragma once

#include "user/window_manager.h"

#include <string>
#include <vector>

namespace plat
{

struct cMenuItem
{
    UINT m_uFlags = 0;      // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED, MFT_RADIOCHECK, ...
    UINT_PTR m_uId = 0;     // the command
    HMENU m_hSub = nullptr; // MF_POPUP
    std::string m_strText;  // code page 932, with "&" and "\t" as given
};

struct cMenu
{
    HMENU m_hMenu = nullptr;
    bool m_bPopup = false;
    std::vector<cMenuItem> m_vItems;
};

// Under WmLock.
cMenu* FindMenuLocked(HMENU hMenu);
// The item uItem names (MF_BYPOSITION, or MF_BYCOMMAND looking into the popups depth first).
cMenuItem* FindItemLocked(HMENU hMenu, UINT uItem, UINT uFlags, cMenu** ppOwner = nullptr);

// An item's text taken apart: the label with its "&" marks (DrawTextA shows them), the shortcut text
// after "\t", and the mnemonic character (upper case; 0 when none).
struct cMenuText
{
    std::string m_strLabel;
    std::string m_strShortcut;
    char m_cMnemonic = 0;
};
cMenuText SplitMenuText(const std::string& text);

// What the menu loop needs of one item, copied out so the loop can draw and decide without the lock.
struct cItemView
{
    UINT m_uFlags = 0;
    UINT_PTR m_uId = 0;
    HMENU m_hSub = nullptr;
    cMenuText m_Text;
    bool Selectable() const { return !(m_uFlags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }
};
std::vector<cItemView> ViewItems(HMENU hMenu);

// The menu bar's room and drawing (menu_bar.cpp).
HMENU WindowMenu(HWND hWnd);
bool HasMenuBar(HWND hWnd);
// The bar's items in screen coordinates (empty without a bar).
std::vector<RECT> MenuBarItemRects(HWND hWnd);
// Draws the bar with the item nHot highlighted (-1: none).
void PaintMenuBar(HWND hWnd, int nHot);
// The window's menu bar from its creation on (no resizing); null removes it.
void AttachWindowMenu(HWND hWnd, HMENU hMenu);
// A window is going away: its menu goes with it.
void ForgetWindowMenu(HWND hWnd);
// DefWindowProcA's part: WM_NCHITTEST over the bar, the click on it, Alt / F10 and Alt+mnemonic.
// True when the message was the bar's, with *pResult its answer.
bool MenuBarMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

// The menu loop (menu_popup.cpp). For a menu bar, nBarItem is the item to open (-1: the bar takes the
// keyboard with the first item highlighted) and bByMouse whether a click opened it. Returns the
// chosen command, 0 when cancelled.
UINT_PTR RunPopupMenu(HMENU hMenu, UINT uFlags, POINT pt, HWND hOwner);
UINT_PTR RunMenuBar(HWND hWnd, int nBarItem, bool bByMouse, char chMnemonic);

// The system font menus draw with.
HFONT MenuFont();

} // namespace plat
