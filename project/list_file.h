// Files that hold one list of records: the version word, a 32-bit count and the entries.
#pragma once

#include "common/checked_vector.h"
#include "common/logs.h"
#include "common/record.h"

// What reading a list file found.
enum
{
    LISTFILE_MISSING, // the file cannot be opened
    LISTFILE_READ,    // read whole
    LISTFILE_DAMAGED  // ends early or is damaged
};

// Reads the list aside, so that the list keeps what it held unless the file gives it something: a
// file read whole replaces the list; a damaged file replaces it with the entries read whole before
// the damage when bKeepDamaged, else leaves it as it was. The report file notes a damaged file, since
// nothing else would tell why entries are missing. Carriage returns are stripped while g_bStripCR is
// on. Returns LISTFILE_*.
template <class T> int ReadRecordListFile(cVector<T>& list, const char* pszPath, bool bKeepDamaged)
{
    FILE* fp = OpenRecordFile(pszPath);
    if (fp == nullptr)
        return LISTFILE_MISSING;
    cVector<T> read;
    ReadRecordVector(read, fp);
    const bool bDamaged = IsRecordFileDamaged(fp);
    CloseRecordFile(fp);
    if (bDamaged)
        WriteReport("%s : damaged list file, %d entries read", pszPath, read.Count());
    if (bDamaged && !bKeepDamaged)
        return LISTFILE_DAMAGED;
    if (g_bStripCR)
        for (T& entry : read)
            entry.StripCR();
    list.swap(read);
    return bDamaged ? LISTFILE_DAMAGED : LISTFILE_READ;
}

// Reads the list from the file; 0 when the file cannot be opened (the list is then unchanged). A file
// that ends early or is damaged keeps the entries read whole before the damage (see above).
template <class T> int LoadRecordListFile(cVector<T>& list, const char* pszPath)
{
    return ReadRecordListFile(list, pszPath, true) != LISTFILE_MISSING ? 1 : 0;
}

// Writes the list aside and puts it in place of the old file only once it was written whole; 0 on
// any failure, with the old file untouched.
template <class T> int SaveRecordListFile(cVector<T>& list, const char* pszPath)
{
    FILE* fp = BeginSaveRecordFile(pszPath);
    if (fp == nullptr)
        return 0;
    WriteRecordVector(list, fp);
    return EndSaveRecordFile(fp, pszPath);
}
