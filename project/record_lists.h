// List operations that the project records share: equality, copying and the reshaping of lists by
// the fix-ups of old files, plus the plain lists (bytes, integers, texts) that some records append
// after their members.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"
#include "project/flag_list.h"

#include <cstdio>
#include <string>

// Equality of the registered members and strings of two records of one class (the base comparison).
template <class T> bool RecordsEqual(const T& a, const T& b)
{
    return cRecord::Compare(const_cast<T&>(a), const_cast<T&>(b)) != 0;
}

template <class T, class A> bool ListsEqual(const cVector<T, A>& a, const cVector<T, A>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// The target gets the source's length (new entries copied from one default element) and then every
// entry is assigned from the source's entry, so each entry keeps addressing its own members.
template <class T, class A> void CopyRecordList(cVector<T, A>& target, const cVector<T, A>& source)
{
    if (&target == &source)
        return;
    if (target.size() > source.size())
        target.resize(source.size());
    else if (target.size() < source.size())
    {
        // The default element is made only when the list grows: most copied lists are empty.
        const T def;
        target.resize(source.size(), def);
    }
    for (size_t i = 0; i < source.size(); ++i)
        target[i] = source[i];
}

// The list gets exactly nCount entries: surplus entries are dropped, missing ones are added at the
// end as the given default.
template <class T> void ResizeList(cVector<T>& list, int nCount, const T& def = T())
{
    if (nCount < 0)
        nCount = 0;
    list.resize(static_cast<size_t>(nCount), def);
}

// Stores the value at nPos after moving the entries from nPos on one place towards the end; the last
// entry falls off, so the length stays. Old files gain entries this way at a fixed length.
// Any list of the project (a cVector, the inherit flags).
template <class TList, class T> void InsertKeepLength(TList& list, int nPos, const T& value)
{
    if (nPos < 0 || static_cast<size_t>(nPos) >= list.size())
        return;
    for (size_t i = list.size() - 1; i > static_cast<size_t>(nPos); --i)
        list[i] = list[i - 1];
    list[static_cast<size_t>(nPos)] = value;
}

// Plain lists: a 32-bit count, then the values as raw bytes (one byte a flag, four bytes an integer)
// or each text as a record stores its strings. A count that the file cannot hold is read as far as
// the file goes.
void ReadByteList(cVector<unsigned char>& list, FILE* fp);
void WriteByteList(const cVector<unsigned char>& list, FILE* fp);
void ReadByteList(cFlagList& list, FILE* fp);
void WriteByteList(const cFlagList& list, FILE* fp);
void ReadIntList(cVector<int>& list, FILE* fp);
void WriteIntList(const cVector<int>& list, FILE* fp);
void ReadStringList(cVector<std::string>& list, FILE* fp);
void WriteStringList(const cVector<std::string>& list, FILE* fp);
