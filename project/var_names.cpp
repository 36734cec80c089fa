/*
 * Loads and saves lists of variable names as record files. Loading reads a checked count and then
 * name after name until the list is full or damage is found. The global list goes through the same
 * reader and is then brought to its fixed length.
 */
#include "project/var_names.h"

#include "common/record.h"
#include "project/record_lists.h"

#include <cstdio>

cVector<cVarName> g_vVarName(kCommonVarCount);

int LoadVarNameList(cVector<cVarName>& list, const char* pszPath)
{
    FILE* fp = OpenRecordFile(pszPath);
    if (fp == nullptr)
        return 0;
    int nCount = 0;
    // Each name needs at least its two counts and its length.
    if (ReadRecordCount(fp, nCount, kMinRecordBytes + 4))
    {
        list.resize(static_cast<size_t>(nCount));
        for (int i = 0; i < nCount; ++i)
        {
            list[static_cast<size_t>(i)].Read(fp);
            if (IsRecordFileDamaged(fp))
            {
                // What the file did not hold is no name at all.
                list.resize(static_cast<size_t>(i));
                break;
            }
        }
    }
    // Applied after reading, so names kept from a damaged file are treated too.
    if (g_bStripCR)
        for (cVarName& name : list)
            name.StripCR();
    // Damage still gives 1.
    CloseRecordFile(fp);
    return 1;
}

int SaveVarNameList(cVector<cVarName>& list, const char* pszPath)
{
    FILE* fp = BeginSaveRecordFile(pszPath);
    if (fp == nullptr)
        return 0;
    WriteRecordVector(list, fp);
    return EndSaveRecordFile(fp, pszPath);
}

int LoadCommonVarNames(const char* pszPath)
{
    if (!LoadVarNameList(g_vVarName, pszPath))
        return 0;
    ResizeList(g_vVarName, kCommonVarCount);
    return 1;
}
