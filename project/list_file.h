// Files that hold one list of records: the version word, a 32-bit count and the entries.
#pragma once

#include "common/checked_vector.h"
#include "common/logs.h"
#include "common/record.h"

// Reads the list from the file; 0 when the file cannot be opened (the list is then unchanged). A file
// that ends early or is damaged keeps the entries read whole before the damage; the report file
// notes it, since nothing else would tell why entries are missing.
template <class T> int LoadRecordListFile(cVector<T>& list, const char* pszPath)
{
    FILE* fp = OpenRecordFile(pszPath);
    if (fp == nullptr)
        return 0;
    ReadRecordVector(list, fp);
    if (IsRecordFileDamaged(fp))
        WriteReport("%s : damaged list file, %d entries read", pszPath, list.Count());
    if (g_bStripCR)
        for (T& entry : list)
            entry.StripCR();
    CloseRecordFile(fp);
    return 1;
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
