// The drawing objects behind HDC, HBITMAP, HBRUSH, HPEN, HFONT and HPALETTE values. They are a family
// of their own, apart from the kernel's handles: DeleteObject and SelectObject accept nothing else,
// and CloseHandle does not accept these. Internal to the platform layer.
#pragma once

#include <windows.h>

#include <memory>

namespace plat
{

enum class eGdiKind
{
    Dc,
    Bitmap,
    Brush,
    Pen,
    Font,
    Palette,
};

class cGdiObject
{
public:
    virtual ~cGdiObject() = default;
    virtual eGdiKind Kind() const = 0;

    bool m_bStock = false; // stock objects outlive every DeleteObject
};

// Enters an object and returns its new handle; handle values are never reused within a run.
HGDIOBJ AddGdiObject(std::shared_ptr<cGdiObject> object);

// The live object behind a handle, or null.
std::shared_ptr<cGdiObject> LookupGdiObject(const void* h);

template <class T> std::shared_ptr<T> LookupGdiAs(const void* h)
{
    std::shared_ptr<cGdiObject> object = LookupGdiObject(h);
    if (!object || object->Kind() != T::kKind)
        return nullptr;
    return std::static_pointer_cast<T>(object);
}

// Takes a handle out of the table; false when it was not there. Holders of the object keep it.
bool RemoveGdiObject(const void* h);

} // namespace plat
