// Box texts of the sound and music code: the library's boxes, with the text also kept in the report
// file (a box is gone once answered; the report tells afterwards what went wrong with the sound).
#include "common/sound_notice.h"

#include "common/logs.h"
#include "common/message_box.h"

#include <cstdarg>

int SoundErrorBox(const char* pszFormat, ...)
{
    std::string strText;
    va_list args;
    va_start(args, pszFormat);
    FormatStringV(strText, pszFormat, args);
    va_end(args);
    WriteReportAndLog("%s", strText.c_str());
    ErrorBox("%s", strText.c_str());
    return 1;
}

int SoundOutOfMemory()
{
    WriteReportAndLog("%s", "メモリが不足しています！");
    OutOfMemory();
    return 1;
}
