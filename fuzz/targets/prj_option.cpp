// "data\PrjOption.dat" through the editor's project option load.
#include "fuzz/fuzz_support.h"
#include "project/prj_option.h"
#include "project/project_paths.h"

// Runs the input through cPrjOption's own LoadFile, which serves as the reader of the round trip
// too, so the written file must pass the same load as the input did.
FUZZ_TARGET(prj_option)
{
    UseEditorSettings();
    cCloseCount closes;
    const char* pszPath = g_lpszPath[PATH_PRJ_OPTION];
    WriteInputFile(pszPath, pData, nSize);
    cPrjOption option;
    if (option.LoadFile(pszPath))
        CheckRoundTrip(
            option, [](cPrjOption& r, const char* p) { return r.Save(p); },
            [](cPrjOption& r, const char* p) { return r.LoadFile(p); });
    // Stands outside the if, so refused files count too.
    FuzzCheck(closes.Requests() == 0, "reading the project options asked the program to close");
    RemoveInputFile(pszPath);
    return 0;
}
