// Box texts of the sound and music code, written to the report file until boxes can be shown.
#include "common/sound_notice.h"

#include "common/logs.h"
#include "common/main_window.h"

#include <cstdarg>

int SoundErrorBox(const char* pszFormat, ...)
{
    std::string strText;
    va_list args;
    va_start(args, pszFormat);
    FormatStringV(strText, pszFormat, args);
    va_end(args);
    WriteReportAndLog("%s", strText.c_str());
    return 1;
}

int SoundOutOfMemory()
{
    WriteReportAndLog("%s", "メモリが不足しています！");
    RequestMainWindowClose();
    return 1;
}
