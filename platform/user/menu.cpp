// Menu objects: creating and destroying them, their items and item states, and MENU / MENUEX
// resources.
#include "kernel/cp932.h"
#include "user/menu_internal.h"
#include "user/resource_set.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

namespace plat
{
namespace
{

// Owns every menu by handle. Each cMenu sits behind its own unique_ptr, so a pointer to one stays
// good while other menus are added or erased. Callers hold WmLock for the lookup and for as long
// as they use what it returned.
std::map<HMENU, std::unique_ptr<cMenu>>& Menus()
{
    static auto* menus = new std::map<HMENU, std::unique_ptr<cMenu>>; // used until the last thread ends
    return *menus;
}

// The caller holds WmLock. The new menu is empty and belongs to no other menu, so whoever asked
// for it must attach or destroy it.
HMENU NewMenuLocked(bool bPopup)
{
    HMENU h = reinterpret_cast<HMENU>(NewHandle());
    auto m = std::make_unique<cMenu>();
    m->m_hMenu = h;
    m->m_bPopup = bPopup;
    Menus()[h] = std::move(m);
    return h;
}

// Destroys the menu and, through its popup items, the whole tree below it. An unknown handle is
// ignored.
void DestroyMenuLocked(HMENU hMenu)
{
    auto it = Menus().find(hMenu);
    if (it == Menus().end())
        return;
    // The menu leaves the map before the recursion, while m keeps its items alive for the loop. A
    // handle met a second time is then no longer found, and the recursion stops there.
    std::unique_ptr<cMenu> m = std::move(it->second);
    Menus().erase(it);
    for (const cMenuItem& item : m->m_vItems)
        if (item.m_hSub)
            DestroyMenuLocked(item.m_hSub);
}

// Whether hSub is hMenu or lies below it (a popup may not be put inside itself).
bool ContainsLocked(HMENU hMenu, HMENU hSub)
{
    // Comparing before the lookup makes a menu contain itself, which is how putting a popup
    // directly into itself is caught.
    if (hMenu == hSub)
        return true;
    cMenu* m = FindMenuLocked(hMenu);
    if (!m)
        return false;
    for (const cMenuItem& item : m->m_vItems)
        if (item.m_hSub && ContainsLocked(item.m_hSub, hSub))
            return true;
    return false;
}

// The item an Append/Insert describes; false for a popup handle that is no menu or would loop.
bool MakeItemLocked(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem, cMenuItem& out)
{
    out = cMenuItem{};
    // Only type and state bits are stored. Lookup flags such as MF_BYPOSITION belong to the call,
    // not to the item.
    out.m_uFlags = uFlags & (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK |
                             MF_MENUBARBREAK | MF_HELP | MF_DEFAULT | MFT_RADIOCHECK);
    if (uFlags & MF_POPUP)
    {
        HMENU hSub = reinterpret_cast<HMENU>(uIDNewItem);
        // Asks whether hMenu lies in hSub, not the other way round: a popup that already holds
        // hMenu would close a circle, and the recursive walks over submenus would never end.
        if (!FindMenuLocked(hSub) || ContainsLocked(hSub, hMenu))
            return false;
        out.m_hSub = hSub;
        out.m_uId = uIDNewItem;
    }
    else if (!(uFlags & MF_SEPARATOR))
    {
        // Command ids keep their low 16 bits, so 0x12345 is stored as 0x2345. A separator keeps id
        // 0, and a popup keeps its full handle as its id.
        out.m_uId = uIDNewItem & 0xFFFF;
    }
    // With MF_BITMAP or MF_OWNERDRAW the argument is not a string and must not be read as one. A
    // null text leaves the item's text empty.
    if (!(uFlags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && lpNewItem)
        out.m_strText = lpNewItem;
    return true;
}

// Shared by AppendMenuA and InsertMenuA. The item is built and checked before any menu changes, so
// a failure leaves the menus as they were and only sets the last error.
bool InsertLocked(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem,
                  bool bAppend)
{
    cMenu* m = FindMenuLocked(hMenu);
    if (!m)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    cMenuItem item;
    if (!MakeItemLocked(hMenu, uFlags, uIDNewItem, lpNewItem, item))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    cMenu* target = m;
    // The end of hMenu is the default place: it serves appending and also an insert by command
    // whose id is not found.
    size_t at = m->m_vItems.size();
    if (!bAppend)
    {
        // A position past the end is clamped: position 10 in a menu of 3 items gives 3, which
        // appends.
        if (uFlags & MF_BYPOSITION)
            at = std::min<size_t>(uPosition, m->m_vItems.size());
        else
        {
            cMenu* owner = nullptr;
            cMenuItem* found = FindItemLocked(hMenu, uPosition, MF_BYCOMMAND, &owner);
            if (found)
            {
                // The id may belong to an item of a submenu. The new item then goes in front of it
                // in that submenu, not in hMenu.
                target = owner;
                at = static_cast<size_t>(found - owner->m_vItems.data());
            }
        }
    }
    // Inserting may move the vector's storage, so cMenuItem pointers into this menu taken earlier,
    // found included, are invalid from here on.
    target->m_vItems.insert(target->m_vItems.begin() + static_cast<long>(at), std::move(item));
    return true;
}

// bDestroySub is the whole difference between DeleteMenu and RemoveMenu: without it a popup taken
// out stays a live menu under its own handle.
bool RemoveLocked(HMENU hMenu, UINT uPosition, UINT uFlags, bool bDestroySub)
{
    cMenu* owner = nullptr;
    cMenuItem* item = FindItemLocked(hMenu, uPosition, uFlags, &owner);
    if (!item)
    {
        // FindItemLocked returns null both for an unknown menu and for a missing item; the second
        // lookup tells which error to report.
        SetLastError(FindMenuLocked(hMenu) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return false;
    }
    // The handle is copied first because the erase below leaves item pointing at another element
    // or past the end.
    HMENU hSub = item->m_hSub;
    owner->m_vItems.erase(owner->m_vItems.begin() + (item - owner->m_vItems.data()));
    if (bDestroySub && hSub)
        DestroyMenuLocked(hSub);
    return true;
}

// ---- Resources ------------------------------------------------------------------------------------

class cTemplateReader
{
public:
    // The reader borrows the bytes, which must outlive it. A read that does not fit returns false
    // and leaves the position where it was.
    cTemplateReader(const BYTE* p, size_t n) : m_p(p), m_n(n) {}
    bool Word(WORD& v) { return Read(&v, 2); }
    bool Dword(DWORD& v) { return Read(&v, 4); }
    // Reads 16-bit units up to a zero and converts them to CP932. If the data ends before the
    // zero, out is left untouched, but the units already read stay consumed.
    bool Text(std::string& out)
    {
        std::u16string s;
        for (;;)
        {
            WORD c;
            if (!Word(c))
                return false;
            if (!c)
                break;
            s.push_back(static_cast<char16_t>(c));
        }
        out = Utf16ToCp932(s);
        return true;
    }
    // Alignment counts from the start of the template, not from the memory address: position 6
    // becomes 8, and 8 stays. The limit to m_n keeps the position inside the data when the padding
    // after the last item is missing.
    void AlignDword() { m_at = std::min(m_n, (m_at + 3) & ~size_t(3)); }
    bool Skip(size_t n)
    {
        // Compared by subtraction, because m_at + n could wrap round. This relies on m_at never
        // exceeding m_n, which AlignDword, Skip and Read all preserve.
        if (n > m_n - m_at)
            return false;
        m_at += n;
        return true;
    }

private:
    bool Read(void* v, size_t n)
    {
        if (n > m_n - m_at)
            return false;
        // Copied bytewise, since a field may lie at an address not aligned for its type.
        std::memcpy(v, m_p + m_at, n);
        m_at += n;
        return true;
    }
    const BYTE* m_p;
    size_t m_n;
    size_t m_at = 0;
};

constexpr int kMaxDepth = 32; // deeper nesting is a damaged template

// The items of one level of a MENU template, up to the one marked MF_END.
bool ReadMenuLevelLocked(cTemplateReader& r, HMENU hMenu, int nDepth)
{
    // The top level is depth 0, so depths 0 to 32 are read. The limit also bounds the recursion,
    // whose depth the template's data decides.
    if (nDepth > kMaxDepth)
        return false;
    for (;;)
    {
        WORD flags;
        // Running out of data before an item marked MF_END fails the whole template.
        if (!r.Word(flags))
            return false;
        cMenuItem item;
        item.m_uFlags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK |
                                 MF_HELP | MF_SEPARATOR | MF_POPUP);
        if (flags & MF_POPUP)
        {
            if (!r.Text(item.m_strText))
                return false;
            // The submenu must exist before its items are read, because the recursive call adds
            // them through its handle.
            item.m_hSub = NewMenuLocked(true);
            item.m_uId = reinterpret_cast<UINT_PTR>(item.m_hSub);
            if (!ReadMenuLevelLocked(r, item.m_hSub, nDepth + 1))
            {
                // The submenu is not yet in its parent's items, so destroying the parent later
                // would not reach it. It has to be destroyed here.
                DestroyMenuLocked(item.m_hSub);
                return false;
            }
        }
        else
        {
            WORD id;
            if (!r.Word(id) || !r.Text(item.m_strText))
                return false;
            item.m_uId = id;
            // "MENUITEM SEPARATOR" is an item without id and text.
            if (id == 0 && item.m_strText.empty())
                item.m_uFlags |= MF_SEPARATOR;
        }
        FindMenuLocked(hMenu)->m_vItems.push_back(std::move(item));
        // Tested on the raw flags, because the mask above does not carry MF_END into the item.
        if (flags & MF_END)
            return true;
    }
}

// One level of a MENUEX template: each item on a DWORD boundary, type, state, id, resource flags
// (0x80 the last item, 0x01 a popup), text; a popup's help id and its items follow.
bool ReadMenuExLevelLocked(cTemplateReader& r, HMENU hMenu, int nDepth)
{
    if (nDepth > kMaxDepth)
        return false;
    for (;;)
    {
        // Texts vary in length, so an item can end between two DWORD boundaries; the next one
        // starts after the padding.
        r.AlignDword();
        DWORD type, state, id;
        WORD res;
        cMenuItem item;
        // The || chain reads from left to right, so the order of the calls is the order of the
        // fields in the template.
        if (!r.Dword(type) || !r.Dword(state) || !r.Dword(id) || !r.Word(res) || !r.Text(item.m_strText))
            return false;
        // Type and state bits do not overlap and share one flags word. MFS_GRAYED covers both
        // MF_GRAYED and MF_DISABLED, which is why no separate disabled bit is taken.
        item.m_uFlags =
            (type & (MFT_SEPARATOR | MFT_RADIOCHECK | MFT_MENUBREAK | MFT_MENUBARBREAK | MFT_RIGHTJUSTIFY)) |
            (state & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT));
        item.m_uId = id;
        if (res & 0x01)
        {
            // The help id is not kept, but it must be read to bring the position to the submenu's
            // first item.
            r.AlignDword();
            DWORD help;
            if (!r.Dword(help))
                return false;
            // The template marks a popup in the resource flags, not in the type, so MF_POPUP is
            // added by hand. The item keeps its own id from the template, whereas a MENU popup
            // gets its handle as id.
            item.m_uFlags |= MF_POPUP;
            item.m_hSub = NewMenuLocked(true);
            if (!ReadMenuExLevelLocked(r, item.m_hSub, nDepth + 1))
            {
                DestroyMenuLocked(item.m_hSub);
                return false;
            }
        }
        FindMenuLocked(hMenu)->m_vItems.push_back(std::move(item));
        if (res & 0x80)
            return true;
    }
}

// Version 0 is read as MENU and 1 as MENUEX; any other fails. The menu is created before the items
// are read, so on failure destroying it also removes the submenus already attached.
HMENU MenuFromTemplateLocked(const BYTE* p, size_t n)
{
    cTemplateReader r(p, n);
    WORD version, offset;
    if (!r.Word(version) || !r.Word(offset))
        return nullptr;
    HMENU h = NewMenuLocked(false);
    bool bOk;
    if (version == 1)
    {
        // MENUEX: the items start wOffset bytes after the offset field.
        bOk = r.Skip(offset) && ReadMenuExLevelLocked(r, h, 0);
    }
    else
    {
        // The 4 is the size of the two header words. A template of just 4 bytes with offset 0
        // gives a valid menu without items.
        bOk = version == 0 && r.Skip(offset);
        // An empty menu has no items at all.
        if (bOk && n > 4 + size_t(offset))
            bOk = ReadMenuLevelLocked(r, h, 0);
    }
    if (!bOk)
    {
        DestroyMenuLocked(h);
        return nullptr;
    }
    return h;
}

} // namespace

// Null for an unknown handle. The pointer is good only under WmLock and until the menu is
// destroyed.
cMenu* FindMenuLocked(HMENU hMenu)
{
    auto it = Menus().find(hMenu);
    return it == Menus().end() ? nullptr : it->second.get();
}

// By position, looks only in hMenu itself; by command, goes depth first through the submenus too.
// ppOwner receives the menu that directly holds the item and is left untouched when nothing is
// found. The result points into that menu's vector, so adding or removing items there invalidates
// it.
cMenuItem* FindItemLocked(HMENU hMenu, UINT uItem, UINT uFlags, cMenu** ppOwner)
{
    cMenu* m = FindMenuLocked(hMenu);
    if (!m)
        return nullptr;
    if (uFlags & MF_BYPOSITION)
    {
        if (uItem >= m->m_vItems.size())
            return nullptr;
        if (ppOwner)
            *ppOwner = m;
        return &m->m_vItems[uItem];
    }
    // A popup whose own id matches is only a fallback: a match inside a submenu or an ordinary
    // item further on in this menu wins over it.
    cMenuItem* popupWithId = nullptr;
    cMenu* popupOwner = nullptr;
    for (cMenuItem& item : m->m_vItems)
    {
        if (item.m_hSub)
        {
            if (cMenuItem* inner = FindItemLocked(item.m_hSub, uItem, uFlags, ppOwner))
                return inner;
            if (!popupWithId && item.m_uId == uItem)
            {
                popupWithId = &item;
                popupOwner = m;
            }
        }
        else if (!(item.m_uFlags & MF_SEPARATOR) && item.m_uId == uItem)
        {
            if (ppOwner)
                *ppOwner = m;
            return &item;
        }
    }
    if (popupWithId && ppOwner)
        *ppOwner = popupOwner;
    return popupWithId;
}

// "&Open\tCtrl+O" gives the label "&Open", the shortcut "Ctrl+O" and the mnemonic 'O'. The '&'
// stays in the label for the drawing code. Without a tab the whole text is the label.
cMenuText SplitMenuText(const std::string& text)
{
    cMenuText out;
    size_t tab = text.find('\t');
    out.m_strLabel = text.substr(0, tab);
    if (tab != std::string::npos)
        out.m_strShortcut = text.substr(tab + 1);
    for (size_t i = 0; i < out.m_strLabel.size(); ++i)
    {
        unsigned char b = static_cast<unsigned char>(out.m_strLabel[i]);
        if (IsCp932LeadByte(b))
        {
            // The trail byte is skipped because it can have the value of a lead byte; read as one,
            // it would make the loop jump over a '&' that follows it.
            ++i;
            continue;
        }
        if (b == '&' && i + 1 < out.m_strLabel.size())
        {
            if (out.m_strLabel[i + 1] == '&')
            {
                // "&&" is a literal ampersand, not a mnemonic: in "A&&B&C" the pair is passed over
                // and the mnemonic is 'C'.
                ++i;
                continue;
            }
            unsigned char c = static_cast<unsigned char>(out.m_strLabel[i + 1]);
            // A double-byte character cannot be a mnemonic. The search ends at the first single
            // '&' either way.
            if (!IsCp932LeadByte(c))
                out.m_cMnemonic = static_cast<char>(std::toupper(c));
            break;
        }
    }
    return out;
}

// Copies the items under the lock, so that callers can measure and draw after it is released. An
// unknown or null handle gives an empty list. The copies are a snapshot and do not follow later
// changes to the menu.
std::vector<cItemView> ViewItems(HMENU hMenu)
{
    std::vector<cItemView> out;
    cWmGuard guard(WmLock());
    cMenu* m = FindMenuLocked(hMenu);
    if (!m)
        return out;
    for (const cMenuItem& item : m->m_vItems)
    {
        cItemView v;
        v.m_uFlags = item.m_uFlags;
        v.m_uId = item.m_uId;
        v.m_hSub = item.m_hSub;
        v.m_Text = SplitMenuText(item.m_strText);
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace plat

using namespace plat;

HMENU CreateMenu()
{
    cWmGuard guard(WmLock());
    return NewMenuLocked(false);
}

HMENU CreatePopupMenu()
{
    cWmGuard guard(WmLock());
    return NewMenuLocked(true);
}

BOOL DestroyMenu(HMENU hMenu)
{
    cWmGuard guard(WmLock());
    if (!FindMenuLocked(hMenu))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A popup still inside another menu leaves it.
    for (auto& [h, m] : Menus())
        for (size_t i = 0; i < m->m_vItems.size(); ++i)
            if (m->m_vItems[i].m_hSub == hMenu)
            {
                m->m_vItems.erase(m->m_vItems.begin() + static_cast<long>(i));
                break;
            }
    // Destroys the submenus along with the menu, so their handles become invalid too.
    DestroyMenuLocked(hMenu);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    cWmGuard guard(WmLock());
    return FindMenuLocked(hMenu) != nullptr;
}

// Each call builds a new menu tree with handles of its own, so changing one loaded copy does not
// affect another.
HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName)
{
    cResId type, name;
    type.m_nId = 4; // RT_MENU
    if (!ResIdFromArg(lpMenuName, name))
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const cResEntry* e = FindResEntry(hInstance, type, name);
    if (!e)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    cWmGuard guard(WmLock());
    HMENU h = MenuFromTemplateLocked(e->m_pData, e->m_cbData);
    if (!h)
        SetLastError(ERROR_INVALID_PARAMETER);
    return h;
}

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    cWmGuard guard(WmLock());
    return InsertLocked(hMenu, 0, uFlags, uIDNewItem, lpNewItem, true);
}

BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    cWmGuard guard(WmLock());
    return InsertLocked(hMenu, uPosition, uFlags, uIDNewItem, lpNewItem, false);
}

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    cWmGuard guard(WmLock());
    return RemoveLocked(hMenu, uPosition, uFlags, false);
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    cWmGuard guard(WmLock());
    return RemoveLocked(hMenu, uPosition, uFlags, true);
}

// Null for a position out of range as well as for an item that opens no popup.
HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    cWmGuard guard(WmLock());
    cMenuItem* item = nPos < 0 ? nullptr : FindItemLocked(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
    return item ? item->m_hSub : nullptr;
}

int GetMenuItemCount(HMENU hMenu)
{
    cWmGuard guard(WmLock());
    cMenu* m = FindMenuLocked(hMenu);
    if (!m)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return static_cast<int>(m->m_vItems.size());
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    cWmGuard guard(WmLock());
    cMenuItem* item = nPos < 0 ? nullptr : FindItemLocked(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
    // A popup item has no command id to report, so it gives the same -1 as a missing item.
    if (!item || item->m_hSub)
        return static_cast<UINT>(-1);
    return static_cast<UINT>(item->m_uId);
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    cWmGuard guard(WmLock());
    cMenuItem* item = FindItemLocked(hMenu, uId, uFlags);
    if (!item)
        return static_cast<UINT>(-1);
    UINT state = item->m_uFlags & 0xFF;
    if (item->m_hSub)
    {
        cMenu* sub = FindMenuLocked(item->m_hSub);
        // For a popup the second byte carries its item count, capped at 255 to fit: state 0x18
        // (checked popup) with 3 items becomes 0x0318.
        state =
            (state & 0xFF) | (static_cast<UINT>(std::min<size_t>(sub ? sub->m_vItems.size() : 0, 0xFF)) << 8);
    }
    return state | (item->m_uFlags & (MF_SEPARATOR | MF_DEFAULT | MF_HELP | MFT_RADIOCHECK));
}

// uCheck holds both the lookup mode and the new state. The previous state comes back as MF_CHECKED
// or 0, and -1 means no such item.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    cWmGuard guard(WmLock());
    cMenuItem* item = FindItemLocked(hMenu, uIDCheckItem, uCheck);
    if (!item)
        return static_cast<DWORD>(-1);
    DWORD old = item->m_uFlags & MF_CHECKED;
    item->m_uFlags = (item->m_uFlags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    cWmGuard guard(WmLock());
    cMenuItem* item = FindItemLocked(hMenu, uIDEnableItem, uEnable);
    if (!item)
        return -1;
    // The result is the old pair of bits, not a success flag: 0 means the item was enabled before,
    // and a missing item gives -1, which is also nonzero.
    BOOL old = static_cast<BOOL>(item->m_uFlags & (MF_GRAYED | MF_DISABLED));
    item->m_uFlags = (item->m_uFlags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL CheckMenuRadioItem(HMENU hMenu, UINT uIDFirst, UINT uIDLast, UINT uIDCheck, UINT uFlags)
{
    cWmGuard guard(WmLock());
    cMenu* owner = nullptr;
    cMenuItem* first = FindItemLocked(hMenu, uIDFirst, uFlags, &owner);
    cMenu* lastOwner = nullptr;
    cMenuItem* last = FindItemLocked(hMenu, uIDLast, uFlags, &lastOwner);
    // The range is walked as indexes into one vector, so both ends must lie directly in the same
    // menu.
    if (!first || !last || owner != lastOwner)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t a = static_cast<size_t>(first - owner->m_vItems.data());
    size_t b = static_cast<size_t>(last - owner->m_vItems.data());
    if (a > b)
        std::swap(a, b);
    bool bChecked = false;
    for (size_t i = a; i <= b; ++i)
    {
        cMenuItem& item = owner->m_vItems[i];
        if (item.m_uFlags & MF_SEPARATOR)
            continue;
        // uIDCheck is read the same way as the two ends, as an index or as an id. If it matches
        // nothing in the range, the checks are still cleared and the result is FALSE.
        bool bThis = (uFlags & MF_BYPOSITION) ? i == uIDCheck : item.m_uId == uIDCheck;
        if (bThis)
        {
            item.m_uFlags |= MF_CHECKED | MFT_RADIOCHECK;
            bChecked = true;
        }
        else
        {
            item.m_uFlags &= ~MF_CHECKED;
        }
    }
    return bChecked;
}

// With a null buffer, returns the length of the full text without the final zero; otherwise the
// number of bytes copied, also without it. A missing item leaves an empty string in the buffer.
int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT uFlags)
{
    cWmGuard guard(WmLock());
    cMenuItem* item = FindItemLocked(hMenu, uIDItem, uFlags);
    if (!item)
    {
        if (lpString && cchMax > 0)
            lpString[0] = 0;
        return 0;
    }
    const std::string& s = item->m_strText;
    if (!lpString)
        return static_cast<int>(s.size());
    if (cchMax <= 0)
        return 0;
    size_t keep = 0;
    while (keep < s.size())
    {
        // Copies whole characters only. With cchMax 4, a single-byte character followed by two
        // double-byte ones gives 1, then 3; the next step would reach 5, over the 3 bytes left
        // beside the final zero, so 3 are copied.
        size_t step = IsCp932LeadByte(static_cast<unsigned char>(s[keep])) && keep + 1 < s.size() ? 2 : 1;
        if (keep + step > static_cast<size_t>(cchMax) - 1)
            break;
        keep += step;
    }
    std::memcpy(lpString, s.data(), keep);
    lpString[keep] = 0;
    return static_cast<int>(keep);
}
