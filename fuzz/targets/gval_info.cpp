// "data\GValInfo.dat", the common variable names, through the project load's step.
#include "fuzz/fuzz_support.h"
#include "project/project_paths.h"
#include "project/var_names.h"

// Loads the input as a name list, round-trips it if undamaged, then checks the global name table
// whatever the input was.
FUZZ_TARGET(gval_info)
{
    UseEditorSettings();
    const char* pszPath = g_lpszPath[PATH_VAR_NAMES];
    WriteInputFile(pszPath, pData, nSize);
    cVector<cVarName> list;
    if (LoadVarNameList(list, pszPath))
    {
        FILE* fp = OpenRecordFile(pszPath);
        cVector<cVarName> whole;
        ReadRecordVector(whole, fp);
        // The damage state belongs to the open file, so it is taken before the close; a damaged
        // list would not have to match its rewrite.
        const bool bWhole = fp != nullptr && !IsRecordFileDamaged(fp);
        CloseRecordFile(fp);
        if (bWhole)
            CheckListRoundTrip(list);
    }
    FuzzCheck(LoadCommonVarNames(pszPath) == 1, "the names of a file that opens are not taken");
    FuzzCheck(g_vVarName.Count() == kCommonVarCount, "the common names are not exactly 1000");
    RemoveInputFile(pszPath);
    return 0;
}
