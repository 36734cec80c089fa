// "e_data\EditConfig.dat", the editor's settings, through the common record load.
#include "fuzz/fuzz_support.h"
#include "project/edit_config.h"
#include "project/project_paths.h"

// Reads the input as an editor settings record and round-trips it only when it was read whole.
FUZZ_TARGET(edit_config)
{
    UseEditorSettings();
    cCloseCount closes;
    const char* pszPath = g_lpszPath[PATH_EDIT_CONFIG];
    WriteInputFile(pszPath, pData, nSize);
    EditConfig config;
    if (ReadWholeRecord(config, pszPath))
        CheckRoundTrip(
            config, [](EditConfig& r, const char* p) { return r.Save(p); },
            [](EditConfig& r, const char* p) { return ReadWholeRecord(r, p); });
    // Checked for refused input as well: a damaged file may fail to read, but it must not ask for
    // a close on the way.
    FuzzCheck(closes.Requests() == 0, "reading the editor settings asked the editor to close");
    RemoveInputFile(pszPath);
    return 0;
}
