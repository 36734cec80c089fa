// Files dropped on a window: the host hands over the names and the point, the window that accepts
// files under that point gets WM_DROPFILES with a drop handle, and the DragQuery calls read it.
#include "host/host.h"
#include "kernel/cp932.h"
#include "kernel/handle_table.h"
#include "kernel/path_map.h"

#include <shellapi.h>
#include <windows.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace plat
{
namespace
{

struct cDrop
{
    std::vector<std::string> m_vFiles; // full Windows paths, CP932
    POINT m_pt{0, 0};                  // client coordinates of the target
    bool m_bInClient = true;
};

// The drops not yet finished. A drop whose message is never handled (its window went first) stays
// here, reachable, until the program ends.
struct cDropTable
{
    std::mutex m_Lock; // held while a DragQuery call reads its drop
    cHandleMap<HDROP, cDrop> m_Drops{cHandleSpace{0x4D470010, 0x10}};
};

cDropTable& Drops()
{
    static cDropTable* t = new cDropTable;
    return *t;
}

template <typename F> auto WithDrop(HDROP h, F f, decltype(f(std::declval<cDrop&>())) otherwise)
{
    cDropTable& t = Drops();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    cDrop* pDrop = t.m_Drops.Find(h);
    return pDrop ? f(*pDrop) : otherwise;
}

// An absolute Linux path for a name the host gives (a relative one is taken from the current
// folder, as a file manager never sends it).
std::string AbsoluteLinux(const std::string& utf8)
{
    if (!utf8.empty() && utf8[0] == '/')
        return utf8;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return utf8;
    return std::string(cwd) + "/" + utf8;
}

} // namespace

void InputDropFiles(POINT ptScreen, const std::vector<std::string>& utf8Paths)
{
    if (utf8Paths.empty())
        return;
    // The window under the point, or the nearest of its parents, that accepts files; a disabled
    // one (the owner of a modal dialog) takes no drop.
    HWND target = WindowFromPoint(ptScreen);
    while (target && !(GetWindowLongPtrA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        target = (GetWindowLongPtrA(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : nullptr;
    if (!target || !IsWindowEnabled(target))
        return;
    cDrop drop;
    for (const std::string& p : utf8Paths)
        drop.m_vFiles.push_back(WinPathFromLinux(AbsoluteLinux(p)));
    drop.m_pt = ptScreen;
    ScreenToClient(target, &drop.m_pt);
    RECT rc;
    GetClientRect(target, &rc);
    drop.m_bInClient =
        drop.m_pt.x >= 0 && drop.m_pt.y >= 0 && drop.m_pt.x < rc.right && drop.m_pt.y < rc.bottom;
    HDROP h;
    {
        cDropTable& t = Drops();
        std::lock_guard<std::mutex> guard(t.m_Lock);
        h = t.m_Drops.Add(std::move(drop));
    }
    if (!PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(h), 0))
        DragFinish(h);
}

} // namespace plat

void DragAcceptFiles(HWND hWnd, BOOL fAccept)
{
    if (!IsWindow(hWnd))
        return;
    const LONG_PTR ex = GetWindowLongPtrA(hWnd, GWL_EXSTYLE);
    SetWindowLongPtrA(hWnd, GWL_EXSTYLE, fAccept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES));
}

UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch)
{
    return plat::WithDrop(
        hDrop,
        [&](plat::cDrop& d) -> UINT
        {
            if (iFile == 0xFFFFFFFFu)
                return static_cast<UINT>(d.m_vFiles.size());
            if (iFile >= d.m_vFiles.size())
                return 0;
            const std::string& name = d.m_vFiles[iFile];
            if (!lpszFile)
                return static_cast<UINT>(name.size());
            if (cch == 0)
                return 0;
            // As many whole characters as fit before the zero byte.
            size_t n = 0;
            while (n < name.size())
            {
                const size_t len =
                    plat::IsCp932LeadByte(static_cast<unsigned char>(name[n])) && n + 1 < name.size() ? 2 : 1;
                if (n + len > cch - 1)
                    break;
                n += len;
            }
            std::memcpy(lpszFile, name.data(), n);
            lpszFile[n] = '\0';
            return static_cast<UINT>(n);
        },
        0u);
}

BOOL DragQueryPoint(HDROP hDrop, POINT* ppt)
{
    return plat::WithDrop(
        hDrop,
        [&](plat::cDrop& d) -> BOOL
        {
            if (ppt)
                *ppt = d.m_pt;
            return d.m_bInClient ? TRUE : FALSE;
        },
        FALSE);
}

void DragFinish(HDROP hDrop)
{
    plat::cDropTable& t = plat::Drops();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    t.m_Drops.Remove(hDrop);
}
