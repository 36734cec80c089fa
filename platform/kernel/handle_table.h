// The objects behind one family of handles (kernel objects, drawing objects, MIDI streams, MCI
// devices, drops, icons, dialogs, ...). Internal to the platform layer.
//
// Each family has its own table and its own handle space. A family that makes its own handle values
// hands them out from m_nFirst by m_nStep and never gives one out twice within a run, so a handle
// kept after its close is refused rather than taken for a newer object; the families' spaces lie
// apart, so that a handle of one family is not taken for one of another. A family keyed by handles
// made elsewhere (windows, loaded modules) enters them with Set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace plat
{

struct cHandleSpace
{
    uintptr_t m_nFirst = 0;
    uintptr_t m_nStep = 0; // 0: the family makes no handles of its own
};

// The map alone, for a family that guards it together with other state under a lock of its own.
// H is the handle type (a pointer type or an integer), V what the table keeps for each handle.
template <class H, class V> class cHandleMap
{
public:
    cHandleMap() = default;
    explicit cHandleMap(cHandleSpace space) : m_nNext(space.m_nFirst), m_nStep(space.m_nStep) {}

    // Enters a value under the family's next handle.
    H Add(V value)
    {
        return Add(std::move(value), [](H, V&) {});
    }
    // The same, telling the value its handle (through named(h, value)) before anyone can find it.
    template <class F> H Add(V value, F named)
    {
        const uintptr_t nValue = m_nNext;
        m_nNext += m_nStep;
        named(FromKey(nValue), value);
        m_Objects.emplace(nValue, std::move(value));
        return FromKey(nValue);
    }

    // Enters (or replaces) the value of a handle made elsewhere.
    V& Set(H h, V value) { return m_Objects.insert_or_assign(Key(h), std::move(value)).first->second; }

    // The value of a handle, or null when the handle is not in the table.
    V* Find(H h)
    {
        auto it = m_Objects.find(Key(h));
        return it == m_Objects.end() ? nullptr : &it->second;
    }
    const V* Find(H h) const
    {
        auto it = m_Objects.find(Key(h));
        return it == m_Objects.end() ? nullptr : &it->second;
    }
    bool Contains(H h) const { return m_Objects.count(Key(h)) != 0; }

    // Takes a handle out, moving its value to out; false when it was not there.
    bool Take(H h, V& out)
    {
        auto it = m_Objects.find(Key(h));
        if (it == m_Objects.end())
            return false;
        out = std::move(it->second);
        m_Objects.erase(it);
        return true;
    }
    bool Remove(H h) { return m_Objects.erase(Key(h)) != 0; }

    // The lowest handle whose value satisfies pred, or a null handle; the lowest, so that the
    // answer does not depend on the map's order.
    template <class F> H FindHandle(F pred) const
    {
        bool bFound = false;
        uintptr_t nBest = 0;
        for (const auto& [nKey, value] : m_Objects)
            if ((!bFound || nKey < nBest) && pred(value))
            {
                bFound = true;
                nBest = nKey;
            }
        return bFound ? FromKey(nBest) : H{};
    }

    size_t Size() const { return m_Objects.size(); }

private:
    static uintptr_t Key(H h)
    {
        if constexpr (std::is_pointer_v<H>)
            return reinterpret_cast<uintptr_t>(h);
        else
            return static_cast<uintptr_t>(h);
    }
    static H FromKey(uintptr_t nKey)
    {
        if constexpr (std::is_pointer_v<H>)
            return reinterpret_cast<H>(nKey);
        else
            return static_cast<H>(nKey);
    }

    std::unordered_map<uintptr_t, V> m_Objects;
    uintptr_t m_nNext = 0;
    uintptr_t m_nStep = 0;
};

// A family of shared objects with a lock of its own, held only inside these calls: a lookup hands
// out a reference that keeps the object alive through a concurrent close.
template <class H, class T> class cHandleTable
{
public:
    cHandleTable() = default;
    explicit cHandleTable(cHandleSpace space) : m_Map(space) {}

    H Add(std::shared_ptr<T> pObject)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Map.Add(std::move(pObject));
    }
    // Tells the object its handle (named(h, object), under the lock) before anyone can find it.
    template <class F> H Add(std::shared_ptr<T> pObject, F named)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Map.Add(std::move(pObject), [&](H h, std::shared_ptr<T>& p) { named(h, *p); });
    }
    void Set(H h, std::shared_ptr<T> pObject)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Map.Set(h, std::move(pObject));
    }
    // The live object behind a handle, or null.
    std::shared_ptr<T> Find(H h) const
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        const std::shared_ptr<T>* p = m_Map.Find(h);
        return p ? *p : nullptr;
    }
    // Takes a handle out and hands back its object (null when it was not there). The table's
    // reference goes outside the lock: a destructor may close other handles of the same family.
    std::shared_ptr<T> Take(H h)
    {
        std::shared_ptr<T> pObject;
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Map.Take(h, pObject);
        return pObject;
    }
    // Takes a handle out; false when it was not there. Holders of the object keep it.
    bool Remove(H h)
    {
        std::shared_ptr<T> pVictim; // released after the guard, outside the lock
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Map.Take(h, pVictim);
    }

private:
    mutable std::mutex m_Lock;
    cHandleMap<H, std::shared_ptr<T>> m_Map;
};

} // namespace plat
