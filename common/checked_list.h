// cList<T, A>: std::list (with the node allocator A) with an element access by position that checks
// its index. A bad index is reported ("err L[index] ( count , size )" to both logs), the program is
// asked to end through its main window, and one default element shared by all lists of T stands in,
// so that the caller can go on until the message loop ends.
#pragma once

#include "common/checked_access.h"

#include <cstddef>
#include <list>
#include <memory>

template <class T, class A = std::allocator<T>> class cList : public std::list<T, A>
{
public:
    using std::list<T, A>::list;

    T& At(int nIndex)
    {
        if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < this->size())
        {
            auto it = this->begin();
            for (int i = 0; i < nIndex; ++i)
                ++it;
            return *it;
        }
        ReportBadIndex('L', nIndex, Count(), static_cast<int>(sizeof(T)));
        return SharedDefault();
    }

    const T& At(int nIndex) const { return const_cast<cList*>(this)->At(nIndex); }

    int Count() const { return static_cast<int>(this->size()); }

private:
    // Built the first time an access fails, destroyed at program end.
    static T& SharedDefault()
    {
        static T s_Default;
        return s_Default;
    }
};
