// "user_data\Boot.dat" through the start dialog's reader.
#include "fuzz/fuzz_support.h"
#include "game/shell/boot_record.h"

// Feeds the input to the boot record's loader and sends a record that loads through the round trip
// with that same loader; a refused file is no finding.
FUZZ_TARGET(boot_dat)
{
    UseGameSettings();
    cCloseCount closes;
    WriteInputFile(kBootRecordPath, pData, nSize);
    cBootRecord boot;
    if (LoadBootRecord(&boot, kBootRecordPath))
        CheckRoundTrip(
            boot, [](cBootRecord& r, const char* p) { return r.Save(p); },
            [](cBootRecord& r, const char* p) { return LoadBootRecord(&r, p); });
    // Covers the round trip's reads too, as the count began before them.
    FuzzCheck(closes.Requests() == 0, "reading the boot record asked the game to close");
    RemoveInputFile(kBootRecordPath);
    return 0;
}
