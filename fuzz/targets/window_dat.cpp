// "user_data\Window.dat" through the main window's reader.
#include "fuzz/fuzz_support.h"
#include "game/shell/game_window.h"

FUZZ_TARGET(window_dat)
{
    UseGameSettings();
    cCloseCount closes;
    WriteInputFile(kWindowRecordPath, pData, nSize);
    cWindowRecord window;
    if (window.Read(kWindowRecordPath))
    {
        // The placement it takes is held inside the screen and the window's own limits.
        FuzzCheck(window.m_nX >= 0 && window.m_nY >= 0, "a window placed before the screen");
        FuzzCheck(window.m_nWidth >= 100 && window.m_nWidth <= 640 && window.m_nHeight >= 100 &&
                      window.m_nHeight <= 480,
                  "a window size outside its limits");
        CheckRoundTrip(
            window, [](cWindowRecord& r, const char* p) { return r.Save(p); },
            [](cWindowRecord& r, const char* p) { return r.Read(p); });
    }
    FuzzCheck(closes.Requests() == 0, "reading the window record asked the game to close");
    RemoveInputFile(kWindowRecordPath);
    return 0;
}
