// cFlagList: the inherit flags of a palette entry, a list of bytes that keeps up to 40 of them
// inside the entry itself.
//
// Every cell of a stage holds an entry, and every entry holds one flag per member group of its kind
// (11, 37 or 13). A stage of 512 x 512 cells has three quarters of a million of these lists, nearly
// all of them the zeros of an empty cell; as heap lists they would cost one allocation each whenever
// a stage is built, copied or read. A list longer than the inline room (an entry of a later version,
// a damaged file) moves to the heap and keeps every byte.
#pragma once

#include "common/checked_vector.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

class cFlagList
{
public:
    using value_type = unsigned char;
    using size_type = std::size_t;
    using iterator = unsigned char*;
    using const_iterator = const unsigned char*;
    using reference = unsigned char&;
    using const_reference = const unsigned char&;

    static constexpr std::size_t kInline = 40;

    cFlagList() = default;
    cFlagList(std::size_t nCount, unsigned char cValue) { assign(nCount, cValue); }
    cFlagList(const cFlagList& src) { CopyIn(src.data(), src.size()); }
    cFlagList(cFlagList&& src) noexcept { Take(src); }
    explicit cFlagList(const std::vector<unsigned char>& src) { CopyIn(src.data(), src.size()); }
    ~cFlagList() { Release(); }

    cFlagList& operator=(const cFlagList& src)
    {
        if (this != &src)
            Replace(src.data(), src.size());
        return *this;
    }
    cFlagList& operator=(cFlagList&& src) noexcept
    {
        if (this != &src)
        {
            Release();
            Take(src);
        }
        return *this;
    }
    cFlagList& operator=(const std::vector<unsigned char>& src)
    {
        Replace(src.data(), src.size());
        return *this;
    }

    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    int Count() const { return static_cast<int>(m_nSize); }
    std::size_t capacity() const { return IsInline() ? kInline : m_nCapacity; }

    unsigned char* data() { return IsInline() ? m_u.m_acInline : m_u.m_pHeap; }
    const unsigned char* data() const { return IsInline() ? m_u.m_acInline : m_u.m_pHeap; }
    unsigned char* begin() { return data(); }
    unsigned char* end() { return data() + m_nSize; }
    const unsigned char* begin() const { return data(); }
    const unsigned char* end() const { return data() + m_nSize; }
    unsigned char& operator[](std::size_t i) { return data()[i]; }
    const unsigned char& operator[](std::size_t i) const { return data()[i]; }

    void clear() { m_nSize = 0; }
    void assign(std::size_t nCount, unsigned char cValue)
    {
        Reserve(nCount);
        std::memset(data(), cValue, nCount);
        m_nSize = static_cast<std::uint32_t>(nCount);
    }
    // The bytes, which are none of the list's own.
    void assign(const unsigned char* p, std::size_t nCount) { Replace(p, nCount); }
    void resize(std::size_t nCount, unsigned char cValue = 0)
    {
        Reserve(nCount);
        if (nCount > m_nSize)
            std::memset(data() + m_nSize, cValue, nCount - m_nSize);
        m_nSize = static_cast<std::uint32_t>(nCount);
    }
    void push_back(unsigned char cValue)
    {
        if (m_nSize == capacity())
            Reserve(std::max<std::size_t>(2 * capacity(), kInline));
        data()[m_nSize++] = cValue;
    }
    void reserve(std::size_t nCount) { Reserve(nCount); }
    // The bytes change places whether inline or not: nothing in the list points into itself.
    friend void swap(cFlagList& a, cFlagList& b) noexcept
    {
        std::swap(a.m_u, b.m_u);
        std::swap(a.m_nSize, b.m_nSize);
        std::swap(a.m_nCapacity, b.m_nCapacity);
    }

    friend bool operator==(const cFlagList& a, const cFlagList& b) { return Same(a, b.data(), b.size()); }
    friend bool operator==(const cFlagList& a, const std::vector<unsigned char>& b)
    {
        return Same(a, b.data(), b.size());
    }

private:
    bool IsInline() const { return m_nCapacity <= kInline; }

    static bool Same(const cFlagList& a, const unsigned char* p, std::size_t n)
    {
        return a.size() == n && (n == 0 || std::memcmp(a.data(), p, n) == 0);
    }

    // Room for nCount bytes, the present ones kept.
    void Reserve(std::size_t nCount)
    {
        if (nCount <= capacity())
            return;
        unsigned char* pNew = new unsigned char[nCount];
        if (m_nSize)
            std::memcpy(pNew, data(), m_nSize);
        Release();
        m_u.m_pHeap = pNew;
        m_nCapacity = static_cast<std::uint32_t>(nCount);
    }

    void Release()
    {
        if (!IsInline())
            delete[] m_u.m_pHeap;
        m_nCapacity = 0;
    }

    void CopyIn(const unsigned char* p, std::size_t n)
    {
        Reserve(n);
        if (n)
            std::memcpy(data(), p, n);
        m_nSize = static_cast<std::uint32_t>(n);
    }

    // Never called with the list's own bytes: assignment from itself returns early.
    void Replace(const unsigned char* p, std::size_t n)
    {
        m_nSize = 0;
        CopyIn(p, n);
    }

    void Take(cFlagList& src)
    {
        m_nSize = src.m_nSize;
        m_nCapacity = src.m_nCapacity;
        if (src.IsInline())
            std::memcpy(m_u.m_acInline, src.m_u.m_acInline, src.m_nSize);
        else
            m_u.m_pHeap = src.m_u.m_pHeap;
        src.m_nSize = 0;
        src.m_nCapacity = 0;
    }

    union
    {
        unsigned char m_acInline[kInline];
        unsigned char* m_pHeap;
    } m_u;
    std::uint32_t m_nSize = 0;
    // Above kInline only while the bytes are on the heap.
    std::uint32_t m_nCapacity = 0;
};
