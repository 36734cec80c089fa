// Window classes: registration, lookup by name or atom, the built-in classes.
#include "user/window_class.h"

#include "user/window_manager.h"

#include <algorithm>
#include <cstring>

namespace plat
{
namespace
{

// Keeps the window classes in the window manager's list and answers lookups in it. The public
// Register calls funnel into RegisterLocked, which checks the request, copies it into a shared
// cWindowClass and gives it an atom. FindClassLocked and UnregisterClassA search the same list by
// atom or by name, ignoring ASCII case. State is guarded by WmLock; where a caller needs the
// built-in classes registered, EnsureBuiltinClasses runs before the lock is taken.
bool SameClassName(const std::string& a, LPCSTR b)
{
    // Equal lengths keep b[i] inside the string in the loop below.
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Only a to z fold, so 'b' (98) becomes 66 and equals 'B'; other bytes must match exactly.
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

// Atoms of classes count from 0xC000, as Windows' string atoms do.
ATOM g_NextAtom = 0xC000;

ATOM RegisterLocked(const WNDCLASSEXA& info, bool bSystem)
{
    if (!info.lpszClassName || !info.lpfnWndProc || info.cbClsExtra < 0 || info.cbWndExtra < 0 ||
        info.cbWndExtra > 40000)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A value this small is an atom, not a pointer, and must not be read as a string.
    if (IS_INTRESOURCE(info.lpszClassName))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Built-in names clash only with built-in ones, application names only within one hInstance. A
    // program may thus register its own "Button" beside a built-in one.
    for (const std::shared_ptr<cWindowClass>& c : Wm().m_Classes)
        if (SameClassName(c->m_strName, info.lpszClassName) &&
            (c->m_bSystem == bSystem && (bSystem || c->m_Info.hInstance == info.hInstance)))
        {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    auto c = std::make_shared<cWindowClass>();
    c->m_strName = info.lpszClassName;
    // Brings the caller's string pointers along; they are redirected below to the object's own
    // copies, so the caller may free its buffers. A menu given by number stays in the pointer
    // value itself.
    c->m_Info = info;
    c->m_Info.cbSize = sizeof(WNDCLASSEXA);
    c->m_bSystem = bSystem;
    if (info.lpszMenuName && IS_INTRESOURCE(info.lpszMenuName))
    {
        c->m_bMenuIsId = true;
    }
    else if (info.lpszMenuName)
    {
        c->m_strMenuName = info.lpszMenuName;
        c->m_Info.lpszMenuName = c->m_strMenuName.c_str();
    }
    c->m_Info.lpszClassName = c->m_strName.c_str();
    // Taken only after the checks pass, so a refused registration uses up no atom.
    c->m_Atom = g_NextAtom++;
    Wm().m_Classes.push_back(c);
    return c->m_Atom;
}

} // namespace

std::shared_ptr<cWindowClass> FindClassLocked(LPCSTR lpClassName, HINSTANCE hInstance)
{
    std::shared_ptr<cWindowClass> system;
    for (const std::shared_ptr<cWindowClass>& c : Wm().m_Classes)
    {
        // A null name counts as atom 0 and is not read as a string.
        bool bMatch = IS_INTRESOURCE(lpClassName)
                          ? c->m_Atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(lpClassName))
                          : SameClassName(c->m_strName, lpClassName);
        if (!bMatch)
            continue;
        // The instance's own class first, then a class any instance sees.
        if (!c->m_bSystem && (c->m_Info.hInstance == hInstance || (c->m_Info.style & CS_GLOBALCLASS)))
            return c;
        if (!c->m_bSystem && !system)
            system = c; // Windows finds an application class of another instance of this process too
        // Overrides a class of another instance found earlier, and once set keeps a later one out,
        // so list order does not matter between the two. The search goes on because the instance's
        // own class may still follow.
        if (c->m_bSystem)
            system = c;
    }
    return system;
}

ATOM RegisterControlClass(LPCSTR lpName, WNDPROC pfnProc, UINT uStyle, LPCSTR lpCursor)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = uStyle;
    wc.lpfnWndProc = pfnProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, lpCursor);
    wc.lpszClassName = lpName;
    return RegisterSystemClass(wc);
}

// Leaves EnsureBuiltinClasses uncalled: a registration made from inside its call_once would wait
// on itself.
ATOM RegisterSystemClass(const WNDCLASSEXA& info)
{
    EnsureWindowManager();
    cWmGuard guard(WmLock());
    return RegisterLocked(info, true);
}

void EnsureBuiltinClasses()
{
    static std::once_flag once;
    // Other threads wait here until the first has finished. One that held WmLock would deadlock
    // with the registering thread, which needs that lock.
    std::call_once(once, [] { RegisterBuiltinClasses(); });
}

} // namespace plat

ATOM RegisterClassExA(const WNDCLASSEXA* lpWndClass)
{
    plat::EnsureWindowManager();
    if (!lpWndClass || lpWndClass->cbSize != sizeof(WNDCLASSEXA))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    plat::EnsureBuiltinClasses();
    plat::cWmGuard guard(plat::WmLock());
    return plat::RegisterLocked(*lpWndClass, false);
}

ATOM RegisterClassA(const WNDCLASSA* lpWndClass)
{
    if (!lpWndClass)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Zeroed, so hIconSm, which WNDCLASSA lacks, stays null.
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof(ex);
    ex.style = lpWndClass->style;
    ex.lpfnWndProc = lpWndClass->lpfnWndProc;
    ex.cbClsExtra = lpWndClass->cbClsExtra;
    ex.cbWndExtra = lpWndClass->cbWndExtra;
    ex.hInstance = lpWndClass->hInstance;
    ex.hIcon = lpWndClass->hIcon;
    ex.hCursor = lpWndClass->hCursor;
    ex.hbrBackground = lpWndClass->hbrBackground;
    ex.lpszMenuName = lpWndClass->lpszMenuName;
    ex.lpszClassName = lpWndClass->lpszClassName;
    return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance)
{
    plat::EnsureWindowManager();
    plat::cWmGuard guard(plat::WmLock());
    auto& classes = plat::Wm().m_Classes;
    for (auto it = classes.begin(); it != classes.end(); ++it)
    {
        const plat::cWindowClass& c = **it;
        bool bMatch = IS_INTRESOURCE(lpClassName)
                          ? c.m_Atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(lpClassName))
                          : plat::SameClassName(c.m_strName, lpClassName);
        // The instance must match exactly; CS_GLOBALCLASS widens lookup, not removal.
        if (!bMatch || c.m_bSystem || c.m_Info.hInstance != hInstance)
            continue;
        if (c.m_nWindows > 0)
        {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
        // Invalidates the iterator and may free c, so neither is used afterwards.
        classes.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass)
{
    plat::EnsureWindowManager();
    plat::EnsureBuiltinClasses();
    plat::cWmGuard guard(plat::WmLock());
    std::shared_ptr<plat::cWindowClass> c = plat::FindClassLocked(lpClassName, hInstance);
    if (!c || !lpWndClass)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // The two strings handed out point into the class object and last only as long as it does.
    const WNDCLASSEXA& i = c->m_Info;
    *lpWndClass = WNDCLASSA{i.style, i.lpfnWndProc, i.cbClsExtra,    i.cbWndExtra,   i.hInstance,
                            i.hIcon, i.hCursor,     i.hbrBackground, i.lpszMenuName, i.lpszClassName};
    return TRUE;
}

int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    plat::cWmGuard guard(plat::WmLock());
    plat::cWindow* w = plat::FindWnd(hWnd);
    // Ruling out counts below 1 matters: nMaxCount - 1 would turn into a huge size_t.
    if (!w || !lpClassName || nMaxCount <= 0)
    {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Leaves room for the terminator: "Button" with nMaxCount 4 gives "But" and returns 3.
    size_t n = std::min(w->m_pClass->m_strName.size(), static_cast<size_t>(nMaxCount - 1));
    std::memcpy(lpClassName, w->m_pClass->m_strName.data(), n);
    lpClassName[n] = 0;
    return static_cast<int>(n);
}
