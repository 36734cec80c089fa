// cVector<T>: std::vector with an element access that checks its index (and, for storage that needs
// it, an allocator of its own). A bad index is reported
// ("err V[index] ( count , size )" to both logs), the program is asked to end through its main
// window, and element 0 stands in so that the caller can go on until the message loop ends; an empty
// vector has no element 0, so that access throws std::out_of_range after its report.
#pragma once

#include "common/checked_access.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

template <class T, class TAllocator = std::allocator<T>> class cVector : public std::vector<T, TAllocator>
{
public:
    using std::vector<T, TAllocator>::vector;

    T& At(int nIndex)
    {
        if (IsValid(nIndex))
            return (*this)[nIndex];
        return Fallback(nIndex);
    }

    const T& At(int nIndex) const
    {
        if (IsValid(nIndex))
            return (*this)[nIndex];
        return const_cast<cVector*>(this)->Fallback(nIndex);
    }

    // Inserts a copy of the value before element nIndex; an index past the end (a negative one
    // counts as past the end) appends it.
    void InsertAt(int nIndex, const T& value)
    {
        if (static_cast<unsigned>(nIndex) >= this->size())
            this->push_back(value);
        else
            this->insert(this->begin() + nIndex, value);
    }

    // Removes nCount elements starting at nIndex (one when no count is given). Returns 0 when the
    // index ran past the end before nCount elements were removed (those that were there are
    // removed), else 1; an index at or past the end removes nothing.
    int EraseAt(int nIndex, int nCount = 1)
    {
        if (nCount <= 0)
            return 1;
        if (static_cast<unsigned>(nIndex) >= this->size())
            return 0;
        const std::size_t nAvailable = this->size() - static_cast<std::size_t>(nIndex);
        const std::size_t nErase =
            static_cast<std::size_t>(nCount) < nAvailable ? static_cast<std::size_t>(nCount) : nAvailable;
        this->erase(this->begin() + nIndex, this->begin() + nIndex + static_cast<std::ptrdiff_t>(nErase));
        return nErase == static_cast<std::size_t>(nCount) ? 1 : 0;
    }

    // The address of element nIndex, for walking the elements from there on; the end address for
    // nIndex equal to the count. Any other index has no element to point at and gives null, so a
    // walk from a first element that does not exist never starts.
    T* PtrAt(int nIndex)
    {
        if (nIndex < 0 || static_cast<std::size_t>(nIndex) > this->size())
            return nullptr;
        return this->data() + nIndex;
    }
    const T* PtrAt(int nIndex) const { return const_cast<cVector*>(this)->PtrAt(nIndex); }

    int Count() const { return static_cast<int>(this->size()); }

    // Becomes a copy of src: resized to its count, then its elements copied in order.
    void Assign(const cVector& src)
    {
        if (this == &src)
            return;
        this->resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            (*this)[i] = src[i];
    }

private:
    bool IsValid(int nIndex) const { return nIndex >= 0 && static_cast<std::size_t>(nIndex) < this->size(); }

    T& Fallback(int nIndex)
    {
        ReportBadIndex('V', nIndex, Count(), static_cast<int>(sizeof(T)));
        if (this->empty())
            throw std::out_of_range("invalid vector<T> subscript");
        return this->front();
    }
};

// The list type that holds elements of T: cVector<T>, unless T's own header names another (for code
// that works on lists of any kind of element).
template <class T> struct cListType
{
    using type = cVector<T>;
};
template <class T> using cListOf = typename cListType<T>::type;
