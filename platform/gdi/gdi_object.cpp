#include "gdi/gdi_object.h"

#include <mutex>
#include <unordered_map>

namespace plat
{
namespace
{

struct cGdiTable
{
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<cGdiObject>> objects;
    // Far above the kernel's handle values, so that a handle of one family is never taken for one of
    // the other.
    uintptr_t next = 0x40000000;
};

cGdiTable& Table()
{
    static cGdiTable* table = new cGdiTable; // never destroyed: objects may be deleted at exit
    return *table;
}

} // namespace

HGDIOBJ AddGdiObject(std::shared_ptr<cGdiObject> object)
{
    cGdiTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    uintptr_t value = t.next;
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HGDIOBJ>(value);
}

std::shared_ptr<cGdiObject> LookupGdiObject(const void* h)
{
    if (!h)
        return nullptr;
    cGdiTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveGdiObject(const void* h)
{
    std::shared_ptr<cGdiObject> victim; // released outside the lock
    cGdiTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.objects.end())
        return false;
    victim = std::move(it->second);
    t.objects.erase(it);
    return true;
}

} // namespace plat
