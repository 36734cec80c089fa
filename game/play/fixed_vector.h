// cFixedVector<T, N>: N elements held in the object itself, with the checked element access of
// cVector. A character keeps its target slots and its flow-group marks this way: they never change
// their count, and a crowded stage made a heap allocation for each list of each of a quarter of a
// million characters.
#pragma once

#include "common/checked_access.h"

#include <array>
#include <cstddef>

template <class T, int N> class cFixedVector
{
public:
    static_assert(N > 0, "a fixed vector has an element 0 to stand in for a bad index");

    // Every element value-initialised.
    cFixedVector() : m_aElements{} {}

    // A bad index is reported ("err V[index] ( count , size )"), and element 0 stands in, as
    // cVector::At does.
    T& At(int nIndex)
    {
        if (nIndex >= 0 && nIndex < N)
            return m_aElements[static_cast<std::size_t>(nIndex)];
        ReportBadIndex('V', nIndex, N, static_cast<int>(sizeof(T)));
        return m_aElements[0];
    }
    const T& At(int nIndex) const { return const_cast<cFixedVector*>(this)->At(nIndex); }

    T& operator[](std::size_t nIndex) { return m_aElements[nIndex]; }
    const T& operator[](std::size_t nIndex) const { return m_aElements[nIndex]; }

    int Count() const { return N; }
    std::size_t size() const { return N; }
    bool empty() const { return false; }

    // Every element set to the value.
    void Fill(const T& value) { m_aElements.fill(value); }
    void Assign(const cFixedVector& src) { m_aElements = src.m_aElements; }

    T* begin() { return m_aElements.data(); }
    T* end() { return m_aElements.data() + N; }
    const T* begin() const { return m_aElements.data(); }
    const T* end() const { return m_aElements.data() + N; }

    bool operator==(const cFixedVector& other) const { return m_aElements == other.m_aElements; }
    bool operator!=(const cFixedVector& other) const { return !(*this == other); }

private:
    std::array<T, N> m_aElements;
};
