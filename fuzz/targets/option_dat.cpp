// "user_data\Option.dat" as the start-up reads it: aside, taken only when read whole.
#include "fuzz/fuzz_support.h"
#include "game/records/option_record.h"

FUZZ_TARGET(option_dat)
{
    UseGameSettings();
    const char* const pszPath = "user_data\\Option.dat";
    WriteInputFile(pszPath, pData, nSize);
    cOptionRecord option;
    if (ReadWholeRecord(option, pszPath))
        CheckRoundTrip(
            option, [](cOptionRecord& r, const char* p) { return r.Save(p); },
            [](cOptionRecord& r, const char* p) { return ReadWholeRecord(r, p); });
    RemoveInputFile(pszPath);
    return 0;
}
