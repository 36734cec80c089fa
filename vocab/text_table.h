// The two shapes every vocabulary table takes: a text table (texts in code order, ended by an empty
// text) and a row table (records indexed by code). Both are views over constant arrays, so a table
// is complete before any code runs, whatever order the program's objects are built in, and a code
// read from a file can never index past the end of its table.
#pragma once

#include <cstddef>
#include <cstring>

class cTextTable
{
public:
    constexpr cTextTable() = default;

    template <std::size_t N>
    constexpr cTextTable(const char* const (&apszTexts)[N])
        : m_ppszTexts(apszTexts), m_nSize(static_cast<int>(N))
    {
    }

    // The texts before the first empty one: what a combo offers and a walk visits.
    constexpr int Count() const
    {
        int n = 0;
        while (n < m_nSize && m_ppszTexts[n] != nullptr && m_ppszTexts[n][0] != '\0')
            ++n;
        return n;
    }

    // Every stored entry, the closing empty text included. A table of fixed positions whose first
    // entry is empty (the condition kinds) is indexed up to here, not up to Count().
    constexpr int Size() const { return m_nSize; }

    // The text of a code; an empty text for a code outside the table.
    constexpr const char* At(int nCode) const
    {
        if (nCode < 0 || nCode >= m_nSize || m_ppszTexts[nCode] == nullptr)
            return "";
        return m_ppszTexts[nCode];
    }
    constexpr const char* operator[](int nCode) const { return At(nCode); }

    // The code of a text among the listed ones (exact bytes, case included); -1 when it is not there.
    int Find(const char* pszText) const
    {
        if (pszText == nullptr || pszText[0] == '\0')
            return -1;
        const int nCount = Count();
        for (int i = 0; i < nCount; ++i)
            if (std::strcmp(m_ppszTexts[i], pszText) == 0)
                return i;
        return -1;
    }

    // The whole array, for a combo binding that adds texts until it meets the empty one.
    constexpr const char* const* Data() const { return m_ppszTexts; }

    // The listed texts for range-for.
    constexpr const char* const* begin() const { return m_ppszTexts; }
    constexpr const char* const* end() const { return m_ppszTexts + Count(); }

private:
    static constexpr const char* s_apszNone[1] = {""};

    const char* const* m_ppszTexts = s_apszNone;
    int m_nSize = 0;
};

// Rows indexed by code. At gives an empty row for a code outside the table (empty texts, zeros), Find
// gives null, so a caller can choose between "an empty text" and "no entry".
template <class T> class cRowTable
{
public:
    constexpr cRowTable() = default;

    template <std::size_t N>
    constexpr cRowTable(const T (&aRows)[N]) : m_pRows(aRows), m_nSize(static_cast<int>(N))
    {
    }

    constexpr int Size() const { return m_nSize; }

    constexpr const T* Find(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nSize)
            return nullptr;
        return &m_pRows[nIndex];
    }

    constexpr const T& At(int nIndex) const
    {
        const T* pRow = Find(nIndex);
        return pRow != nullptr ? *pRow : s_Empty;
    }
    constexpr const T& operator[](int nIndex) const { return At(nIndex); }

    constexpr const T* begin() const { return m_pRows; }
    constexpr const T* end() const { return m_pRows + m_nSize; }

private:
    static constexpr T s_Empty{};

    const T* m_pRows = nullptr;
    int m_nSize = 0;
};

// A labelled numeric item of a kind (an effect parameter, a formation or guidance item): label,
// lowest, highest and default value. An empty label marks an item the kind does not use.
struct cParamLabel
{
    const char* m_pszLabel = "";
    short m_nMin = 0;
    short m_nMax = 0;
    short m_nDefault = 0;
};

using cParamTable = cRowTable<cParamLabel>;

// An item a kind does not use: empty label, range and default 0.
inline constexpr cParamLabel s_UnusedParam{};

// Item p of kind k in a table that keeps nPerKind items per kind, kinds in code order; an empty item
// for a kind or item number outside the table, never the item of a neighbouring kind.
constexpr const cParamLabel& ParamOfKind(const cParamTable& table, int nPerKind, int nKind, int nItem)
{
    if (nItem < 0 || nItem >= nPerKind || nKind < 0)
        return table.At(-1);
    return table.At(nKind * nPerKind + nItem);
}
