#include "gdi/gdi_object.h"

#include "kernel/handle_table.h"

namespace plat
{
namespace
{

// Far above the kernel's handle values, so that a handle of one family is never taken for one of the
// other. Never destroyed: objects may be deleted at exit.
cHandleTable<const void*, cGdiObject>& Table()
{
    static auto* pTable = new cHandleTable<const void*, cGdiObject>(cHandleSpace{0x40000000, 4});
    return *pTable;
}

} // namespace

HGDIOBJ AddGdiObject(std::shared_ptr<cGdiObject> object)
{
    return const_cast<HGDIOBJ>(Table().Add(std::move(object)));
}

std::shared_ptr<cGdiObject> LookupGdiObject(const void* h)
{
    if (!h)
        return nullptr;
    return Table().Find(h);
}

bool RemoveGdiObject(const void* h)
{
    return Table().Remove(h);
}

} // namespace plat
