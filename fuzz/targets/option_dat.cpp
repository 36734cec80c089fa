// "user_data\Option.dat" as the start-up reads it: aside, taken only when read whole.
#include "fuzz/fuzz_support.h"
#include "game/records/option_record.h"

FUZZ_TARGET(option_dat)
{
    UseGameSettings();
    cCloseCount closes;
    const char* const pszPath = "user_data\\Option.dat";
    WriteInputFile(pszPath, pData, nSize);
    cOptionRecord option;
    if (ReadWholeRecord(option, pszPath))
    {
        // The option screen and the start-up index their tables by these.
        FuzzCheck(option.m_nSoundVolume >= 0 && option.m_nSoundVolume <= 10,
                  "a sound volume outside its table");
        FuzzCheck(option.m_nPalette >= 0 && option.m_nPalette <= 23, "a palette outside its files");
        FuzzCheck(option.m_nRankMode >= 0 && option.m_nRankMode <= 3,
                  "a ranking name mode outside its choices");
        CheckRoundTrip(
            option, [](cOptionRecord& r, const char* p) { return r.Save(p); },
            [](cOptionRecord& r, const char* p) { return ReadWholeRecord(r, p); });
    }
    FuzzCheck(closes.Requests() == 0, "reading the options asked the game to close");
    RemoveInputFile(pszPath);
    return 0;
}
