// cCellLayer<T>: a stage's layer of cells, pitch x height entries of one kind, each cell built the
// first time something writes it.
//
// A layer of 512 x 512 cells is over a hundred megabytes of records, and most stages leave most of
// their cells empty. An empty cell is an entry as T() builds it, so a cell that nothing has written
// needs no object at all: the layer keeps one flag a cell, and a cell whose flag is clear reads as
// that empty entry (one shared object) and is built as T() builds it, equal to that entry, at its
// first non-const access. The entries' constructors give their defaults directly, which costs less
// than a copy of the empty entry (its name, flags and lists): a stage file's read builds every cell
// it reaches this way before reading over it.
// A new or resized layer therefore costs what its cells' storage costs to reserve, not to fill; a
// large layer's storage comes straight from the system's virtual memory, which hands out zero pages
// on their first touch, so the cells a stage file never reaches cost nothing at all.
//
// Everything else is a vector's: the indexes, the checked access of cVector, and a list's
// push_back for the game, whose layout keeps only the placed entries (every one of them built).
// A walk over the cells with an iterator only reads them; one that changes occupied cells goes over
// the built ones (ForEachBuilt).
#pragma once

#include "common/checked_access.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace cell_layer
{
// From this size on a layer's storage is a mapping of its own: its pages are zero and cost nothing
// until a cell is built in them. The C library's allocator maps blocks of this size for itself
// anyway, and an allocator that checks memory (the sanitizers') fills and poisons such a block on
// its way in and holds it back on its way out: a stage's layers, built for every load, cost more
// there than the load's reading.
constexpr std::size_t kLargeBytes = std::size_t{1} << 17;
// From this size on the system layer gives a mapping large pages: one page fault and one zeroing
// for every 2 MB, where storage of small pages costs a fault (far dearer than its zeroing) every 4 KB.
constexpr std::size_t kLargePageBytes = std::size_t{1} << 20;
// A layer of mapped storage about to have at least this many bytes of cells built (a stage read
// filling it) takes storage on large pages of any size: the large pages' zeroing costs less than
// the faults of the small pages the cells would touch.
constexpr std::size_t kFillBytes = std::size_t{512} << 10;
// The bytes of storage for nCells cells of nCellBytes each with their flags.
constexpr std::size_t BlockBytes(std::size_t nCells, std::size_t nCellBytes)
{
    return nCells * nCellBytes + nCells;
}
// Whether a layer of nCapacity cells takes its storage from a mapping of its own.
template <class T> constexpr bool IsMapped(std::size_t nCapacity)
{
    return BlockBytes(nCapacity, sizeof(T)) >= kLargeBytes;
}

// Storage for nCells cells of nCellBytes each (aligned for nAlign) followed by one flag byte a cell,
// the flags cleared; bLargePages asks mapped storage to be on large pages however small it is.
void* Allocate(std::size_t nCells, std::size_t nCellBytes, std::size_t nAlign, bool bLargePages = false);
void Free(void* p, std::size_t nCells, std::size_t nCellBytes, std::size_t nAlign) noexcept;
} // namespace cell_layer

template <class T> class cCellLayer
{
public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;

    template <bool bConst> class cIterator
    {
        static_assert(bConst, "a walk over a layer's cells reads them: see ForEachBuilt");

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<bConst, const T*, T*>;
        using reference = std::conditional_t<bConst, const T&, T&>;
        using layer_type = std::conditional_t<bConst, const cCellLayer, cCellLayer>;

        cIterator() = default;
        cIterator(layer_type* pLayer, std::size_t nIndex) : m_pLayer(pLayer), m_nIndex(nIndex) {}
        reference operator*() const { return (*m_pLayer)[m_nIndex]; }
        pointer operator->() const { return &(*m_pLayer)[m_nIndex]; }
        cIterator& operator++()
        {
            ++m_nIndex;
            return *this;
        }
        cIterator operator++(int)
        {
            cIterator old = *this;
            ++m_nIndex;
            return old;
        }
        bool operator==(const cIterator& other) const { return m_nIndex == other.m_nIndex; }
        bool operator!=(const cIterator& other) const { return m_nIndex != other.m_nIndex; }

    private:
        layer_type* m_pLayer = nullptr;
        std::size_t m_nIndex = 0;
    };
    using iterator = cIterator<false>;
    using const_iterator = cIterator<true>;

    cCellLayer() noexcept = default;
    // nCount empty cells.
    explicit cCellLayer(std::size_t nCount) { resize(nCount); }
    // The copy builds the cells that are built in the source, and only those.
    cCellLayer(const cCellLayer& src)
    {
        Reallocate(src.m_nSize);
        m_nSize = src.m_nSize;
        try
        {
            for (std::size_t i = 0; i < src.m_nSize; ++i)
                if (src.m_pBuilt[i])
                    BuildAt(i, src.m_pCells[i]);
        }
        catch (...)
        {
            // No destructor runs for a copy that never finished: the cells built so far go here.
            Release();
            throw;
        }
    }
    cCellLayer(cCellLayer&& src) noexcept { Take(src); }
    // Afterwards the layer's cells are built where the source's are, each a copy of the source's.
    // Storage that holds the source's cells is kept and its built cells are assigned to, as a vector
    // assigns: no fresh pages for a layer of the same size. Should a cell's copy throw there, the
    // layer is left whole (every cell a valid entry, some of them already the source's). Only a layer
    // that needs more storage is copied beside and swapped in, leaving it as it was on a throw.
    cCellLayer& operator=(const cCellLayer& src)
    {
        if (this == &src)
            return *this;
        if (src.m_nSize > m_nCapacity)
        {
            cCellLayer copy(src);
            swap(copy);
            return *this;
        }
        DestroyFrom(src.m_nSize);
        // Cells beyond the old size are unbuilt: with the size taken first, a copy that throws leaves
        // every built cell inside the layer.
        m_nSize = src.m_nSize;
        for (std::size_t i = 0; i < m_nSize; ++i)
        {
            if (src.m_pBuilt[i])
            {
                if (m_pBuilt[i])
                    m_pCells[i] = src.m_pCells[i];
                else
                    BuildAt(i, src.m_pCells[i]);
            }
            else if (m_pBuilt[i])
                DestroyAt(i);
        }
        return *this;
    }
    cCellLayer& operator=(cCellLayer&& src) noexcept
    {
        if (this != &src)
        {
            Release();
            Take(src);
        }
        return *this;
    }
    ~cCellLayer() { Release(); }

    // The entry an empty cell reads as.
    static const T& Empty()
    {
        static const T s_Empty{};
        return s_Empty;
    }

    std::size_t size() const { return m_nSize; }
    int Count() const { return static_cast<int>(m_nSize); }
    bool empty() const { return m_nSize == 0; }
    std::size_t capacity() const { return m_nCapacity; }
    bool IsBuilt(std::size_t i) const { return m_pBuilt[i] != 0; }
    // The cells' storage (null before the layer has any).
    const T* data() const { return m_pCells; }

    T& operator[](std::size_t i) { return m_pBuilt[i] ? m_pCells[i] : BuildAt(i); }
    const T& operator[](std::size_t i) const { return m_pBuilt[i] ? m_pCells[i] : Empty(); }

    // cVector's checked access: a bad index is reported and cell 0 stands in; an empty layer has no
    // cell 0, so that access throws after its report.
    T& At(int nIndex)
    {
        if (IsValid(nIndex))
            return (*this)[static_cast<std::size_t>(nIndex)];
        ReportBad(nIndex);
        return (*this)[0];
    }
    const T& At(int nIndex) const
    {
        if (IsValid(nIndex))
            return (*this)[static_cast<std::size_t>(nIndex)];
        ReportBad(nIndex);
        return (*this)[0];
    }

    T& back() { return (*this)[m_nSize - 1]; }
    const T& back() const { return (*this)[m_nSize - 1]; }

    // A walk over every cell reads them, built or not, and builds none: one that changes cells goes
    // over the built ones (ForEachBuilt) or builds the cells it means by their index.
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_nSize); }

    // f(cell) for every built cell, in index order; f(index, cell) with the index.
    template <class F> void ForEachBuilt(F f)
    {
        for (std::size_t i = 0; i < m_nSize; ++i)
            if (m_pBuilt[i])
                Call(f, i, m_pCells[i]);
    }
    template <class F> void ForEachBuilt(F f) const
    {
        for (std::size_t i = 0; i < m_nSize; ++i)
            if (m_pBuilt[i])
                Call(f, i, static_cast<const T&>(m_pCells[i]));
    }

    // Every cell empty again (as T() builds it), and none of them built.
    void clear() noexcept
    {
        DestroyFrom(0);
        m_nSize = 0;
    }
    // nCount cells: those beyond it go, new ones are empty.
    void resize(std::size_t nCount)
    {
        if (nCount < m_nSize)
        {
            DestroyFrom(nCount);
            m_nSize = nCount;
            return;
        }
        if (nCount > m_nCapacity)
            Reallocate(nCount);
        m_nSize = nCount;
    }
    // nCount cells, each a copy of the value (every one of them built).
    void assign(std::size_t nCount, const T& value)
    {
        // The value may be a cell of this layer.
        const T copy(value);
        clear();
        if (nCount > m_nCapacity)
            Reallocate(nCount);
        // The size first: a copy that throws leaves the cells built so far inside the layer.
        m_nSize = nCount;
        for (std::size_t i = 0; i < nCount; ++i)
            BuildAt(i, copy);
    }
    void reserve(std::size_t nCount)
    {
        if (nCount > m_nCapacity)
            Reallocate(nCount);
    }
    // The caller is about to build nCount of the cells (a read filling the layer): mapped storage on
    // small pages that they would fill by the large page's worth moves to storage on large pages,
    // with the cells built so far. Anything else stays as it is.
    void PrepareFill(std::size_t nCount)
    {
        if (!m_bLargePages && cell_layer::IsMapped<T>(m_nCapacity) &&
            std::min(nCount, m_nSize) * sizeof(T) >= cell_layer::kFillBytes)
            Reallocate(m_nCapacity, true);
    }
    // Whether the storage is on large pages (mapped storage of a large page's size, or a fill's).
    bool HasLargePages() const { return m_bLargePages; }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <class... TArgs> T& emplace_back(TArgs&&... args)
    {
        if (m_nSize == m_nCapacity)
        {
            // The value may be a cell of this layer: built beside the new storage first.
            T value(std::forward<TArgs>(args)...);
            Reallocate(m_nCapacity < 8 ? 8 : m_nCapacity * 2);
            return BuildEnd(std::move(value));
        }
        return BuildEnd(std::forward<TArgs>(args)...);
    }
    void pop_back()
    {
        DestroyFrom(m_nSize - 1);
        --m_nSize;
    }
    void swap(cCellLayer& other) noexcept
    {
        std::swap(m_pCells, other.m_pCells);
        std::swap(m_pBuilt, other.m_pBuilt);
        std::swap(m_nSize, other.m_nSize);
        std::swap(m_nCapacity, other.m_nCapacity);
        std::swap(m_bLargePages, other.m_bLargePages);
    }
    friend void swap(cCellLayer& a, cCellLayer& b) noexcept { a.swap(b); }

private:
    bool IsValid(int nIndex) const { return nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_nSize; }
    void ReportBad(int nIndex) const
    {
        ReportBadIndex('V', nIndex, Count(), static_cast<int>(sizeof(T)));
        if (m_nSize == 0)
            throw std::out_of_range("invalid vector<T> subscript");
    }

    template <class F> static void Call(F& f, std::size_t i, auto& cell)
    {
        if constexpr (std::is_invocable_v<F&, std::size_t, decltype(cell)>)
            f(i, cell);
        else
            f(cell);
    }

    template <class... TArgs> T& BuildAt(std::size_t i, TArgs&&... args)
    {
        T* p = new (m_pCells + i) T(std::forward<TArgs>(args)...);
        m_pBuilt[i] = 1;
        return *p;
    }
    template <class... TArgs> T& BuildEnd(TArgs&&... args)
    {
        T& cell = BuildAt(m_nSize, std::forward<TArgs>(args)...);
        ++m_nSize;
        return cell;
    }
    void DestroyAt(std::size_t i) noexcept
    {
        m_pCells[i].~T();
        m_pBuilt[i] = 0;
    }
    // Destroys the built cells from nFirst to the end and clears their flags.
    void DestroyFrom(std::size_t nFirst) noexcept
    {
        for (std::size_t i = nFirst; i < m_nSize; ++i)
            if (m_pBuilt[i])
                DestroyAt(i);
    }
    // New storage for nCapacity cells; the built cells move over, the rest stay unbuilt.
    void Reallocate(std::size_t nCapacity, bool bLargePages = false)
    {
        if (nCapacity == 0)
            return;
        if (nCapacity > static_cast<std::size_t>(-1) / 2 / (sizeof(T) + 1))
            throw std::bad_array_new_length();
        void* p = cell_layer::Allocate(nCapacity, sizeof(T), alignof(T), bLargePages);
        T* pCells = static_cast<T*>(p);
        unsigned char* pBuilt = reinterpret_cast<unsigned char*>(pCells + nCapacity);
        for (std::size_t i = 0; i < m_nSize; ++i)
            if (m_pBuilt[i])
            {
                new (pCells + i) T(std::move(m_pCells[i]));
                pBuilt[i] = 1;
            }
        const std::size_t nSize = m_nSize;
        Release();
        m_pCells = pCells;
        m_pBuilt = pBuilt;
        m_nSize = nSize;
        m_nCapacity = nCapacity;
        m_bLargePages =
            cell_layer::IsMapped<T>(nCapacity) &&
            (bLargePages || cell_layer::BlockBytes(nCapacity, sizeof(T)) >= cell_layer::kLargePageBytes);
    }
    void Release() noexcept
    {
        DestroyFrom(0);
        if (m_pCells != nullptr)
            cell_layer::Free(m_pCells, m_nCapacity, sizeof(T), alignof(T));
        m_pCells = nullptr;
        m_pBuilt = nullptr;
        m_nSize = m_nCapacity = 0;
        m_bLargePages = false;
    }
    void Take(cCellLayer& src) noexcept
    {
        m_pCells = std::exchange(src.m_pCells, nullptr);
        m_pBuilt = std::exchange(src.m_pBuilt, nullptr);
        m_nSize = std::exchange(src.m_nSize, 0);
        m_nCapacity = std::exchange(src.m_nCapacity, 0);
        m_bLargePages = std::exchange(src.m_bLargePages, false);
    }

    T* m_pCells = nullptr;
    unsigned char* m_pBuilt = nullptr; // one flag a cell of the capacity
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
    bool m_bLargePages = false;
};
