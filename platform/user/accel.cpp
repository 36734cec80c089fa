// Accelerator tables: ACCELERATORS resources, tables made by the program, and the translation of
// key messages into commands.
#include "user/menu_internal.h"
#include "user/resource_set.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace plat
{
namespace
{

// Keeps accelerator tables in one store for the whole process and turns key messages into
// WM_COMMAND. Tables read from resources and tables made by the program both enter through
// AddTableLocked, and their handles are plain numbers looked up in m_Tables, so an unknown handle
// is refused and not followed. m_Lock guards all of the store. TranslateAcceleratorA holds it only
// while Match searches the table and lets go before sending messages, because a window procedure
// may call these functions again.
struct cAccelTables
{
    std::mutex m_Lock;
    std::map<HACCEL, std::vector<ACCEL>> m_Tables;
    // A resource loads once, as Windows shares it (keyed by module and entry).
    std::map<std::pair<HINSTANCE, const cResEntry*>, HACCEL> m_Loaded;
    // Moves on by 4 for each table (0x30000, 0x30004) and never goes back, so the handle of a
    // destroyed table is not given out again.
    ULONG_PTR m_nNext = 0x30000;
};

cAccelTables& AccelTables()
{
    static auto* t = new cAccelTables; // used until the last thread ends
    return *t;
}

// The caller must hold t.m_Lock.
HACCEL AddTableLocked(cAccelTables& t, std::vector<ACCEL> entries)
{
    HACCEL h = reinterpret_cast<HACCEL>(t.m_nNext);
    t.m_nNext += 4;
    t.m_Tables[h] = std::move(entries);
    return h;
}

bool AccelKeyDown(int vk)
{
    // The high bit says the key is down; the low bit is only the toggle state.
    return (GetKeyState(vk) & 0x8000) != 0;
}

// The entry the message names, if any.
bool Match(const std::vector<ACCEL>& entries, const MSG& msg, WORD* pCmd)
{
    const bool bKey = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool bChar = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    if (!bKey && !bChar)
        return false;
    const bool bShift = AccelKeyDown(VK_SHIFT);
    const bool bCtrl = AccelKeyDown(VK_CONTROL);
    // Bit 29 of lParam is the message's own record that Alt was held.
    const bool bAlt = AccelKeyDown(VK_MENU) || (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29)));
    for (const ACCEL& a : entries)
    {
        if (a.fVirt & FVIRTKEY)
        {
            if (!bKey || a.key != (msg.wParam & 0xFFFF))
                continue;
            // Modifiers must agree exactly both ways: an entry for Ctrl+S does not answer to
            // Ctrl+Shift+S.
            if (((a.fVirt & FSHIFT) != 0) != bShift || ((a.fVirt & FCONTROL) != 0) != bCtrl ||
                ((a.fVirt & FALT) != 0) != bAlt)
                continue;
        }
        else
        {
            // Character entries compare one byte and ignore Shift and Ctrl, whose effect is
            // already in the character. Alt is told by the message being WM_SYSCHAR.
            if (!bChar || (a.key & 0xFF) != (msg.wParam & 0xFF))
                continue;
            if (((a.fVirt & FALT) != 0) != (msg.message == WM_SYSCHAR))
                continue;
        }
        *pCmd = a.cmd;
        // The first entry that fits wins, so the order of the table matters.
        return true;
    }
    return false;
}

} // namespace
} // namespace plat

using namespace plat;

HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName)
{
    cResId type, name;
    type.m_nId = 9; // RT_ACCELERATOR
    const cResEntry* e = ResIdFromArg(lpTableName, name) ? FindResEntry(hInstance, type, name) : nullptr;
    if (!e)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    cAccelTables& t = AccelTables();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    auto known = t.m_Loaded.find({hInstance, e});
    if (known != t.m_Loaded.end())
        return known->second;
    // Entries of 8 bytes: flags, key, command, padding; the last has flag 0x80.
    std::vector<ACCEL> entries;
    bool bEnded = false;
    // Only whole entries are read: of 20 bytes, those at 0 and 8. Without an end mark among them,
    // or with no data at all, the load fails below.
    for (size_t at = 0; at + 8 <= e->m_cbData && !bEnded; at += 8)
    {
        WORD w[3];
        std::memcpy(w, e->m_pData + at, sizeof w);
        ACCEL a;
        // The mask drops the end mark 0x80, so that it does not show up in copies of the table.
        a.fVirt = static_cast<BYTE>(w[0] & (FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT));
        a.key = w[1];
        a.cmd = w[2];
        entries.push_back(a);
        bEnded = (w[0] & 0x80) != 0;
    }
    if (!bEnded)
    {
        SetLastError(ERROR_INVALID_PARAMETER); // cut short: a damaged table is none
        return nullptr;
    }
    HACCEL h = AddTableLocked(t, std::move(entries));
    t.m_Loaded[{hInstance, e}] = h;
    return h;
}

HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel)
{
    if (!paccel || cAccel <= 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    cAccelTables& t = AccelTables();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    // The entries are copied, so the caller may free its array afterwards.
    return AddTableLocked(t, std::vector<ACCEL>(paccel, paccel + cAccel));
}

BOOL DestroyAcceleratorTable(HACCEL hAccel)
{
    cAccelTables& t = AccelTables();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    auto it = t.m_Tables.find(hAccel);
    if (it == t.m_Tables.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A table loaded from a resource stays: every LoadAcceleratorsA of it gave the same handle.
    for (const auto& [e, h] : t.m_Loaded)
        if (h == hAccel)
            return TRUE;
    t.m_Tables.erase(it);
    return TRUE;
}

int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries)
{
    cAccelTables& t = AccelTables();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    auto it = t.m_Tables.find(hAccelSrc);
    if (it == t.m_Tables.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::vector<ACCEL>& v = it->second;
    // Without a destination the call only asks for the number of entries.
    if (!lpAccelDst)
        return static_cast<int>(v.size());
    int n = std::min(cAccelEntries, static_cast<int>(v.size()));
    for (int i = 0; i < n; ++i)
        lpAccelDst[i] = v[static_cast<size_t>(i)];
    // A negative count copies nothing and must return 0, not itself.
    return std::max(n, 0);
}

int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    if (!lpMsg || !IsWindow(hWnd))
        return 0;
    WORD cmd = 0;
    {
        cAccelTables& t = AccelTables();
        std::lock_guard<std::mutex> guard(t.m_Lock);
        auto it = t.m_Tables.find(hAccTable);
        if (it == t.m_Tables.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        if (!Match(it->second, *lpMsg, &cmd))
            return 0;
    }
    // A command of the window's menu: the menu is brought up to date first, and a greyed item's
    // command is not sent.
    HMENU hMenu = WindowMenu(hWnd);
    // A command that is not in the menu skips this check and is sent as it is.
    if (hMenu && GetMenuState(hMenu, cmd, MF_BYCOMMAND) != static_cast<UINT>(-1))
    {
        SendMessageA(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
        // Read again because the WM_INITMENU handler may have greyed, enabled or removed the item.
        // For a greyed one the result is still 1: the key counts as used.
        UINT state = GetMenuState(hMenu, cmd, MF_BYCOMMAND);
        if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)))
            return 1;
    }
    // The 1 in the high word marks a command from an accelerator: command 100 is sent as 0x10064.
    SendMessageA(hWnd, WM_COMMAND, static_cast<DWORD>(MAKELONG(cmd, 1)), 0);
    return 1;
}
