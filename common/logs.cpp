#include "common/logs.h"

#include "common/message_box.h"

#include <wincrt.h>

#include <cstdio>
#include <mutex>

namespace
{

// One lock for both logs: WriteReportAndLog and the system report write several lines that belong
// together, and no line may be interleaved with another thread's.
std::mutex g_logMutex;

std::string g_strReportPath;

bool g_bErrorLogEnabled = false;
std::string g_strErrorLogName;
bool g_bErrorLogWritten = false;

// Appends one line to an existing text file. Called with the lock held.
bool AppendLineLocked(const std::string& strPath, const char* pszText)
{
    FILE* fp = win_fopen(strPath.c_str(), "rt+");
    if (!fp)
        return false;
    std::fseek(fp, 0, SEEK_END);
    std::fputs(pszText, fp);
    std::fputs("\n", fp);
    std::fclose(fp);
    return true;
}

void WriteErrorLogLocked(const char* pszText)
{
    if (!g_bErrorLogEnabled)
        return;
    FILE* fp = win_fopen(g_strErrorLogName.c_str(), g_bErrorLogWritten ? "rt+" : "wt");
    if (!fp)
        return;
    std::fseek(fp, 0, SEEK_END);
    std::fputs(pszText, fp);
    std::fputs("\n", fp);
    std::fclose(fp);
    g_bErrorLogWritten = true;
}

} // namespace

int SetReportFile(const char* pszPath)
{
    if (!pszPath)
        return 0;
    std::lock_guard<std::mutex> lock(g_logMutex);
    FILE* fp = win_fopen(pszPath, "wt");
    if (!fp)
        return 0;
    std::fclose(fp);
    g_strReportPath = pszPath;
    return 1;
}

int WriteReport(const char* pszFormat, ...)
{
    // Without a report file there is nothing to open (an empty path names no file): a damaged file
    // can report thousands of lines, each formatted for nothing.
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        if (g_strReportPath.empty())
            return 0;
    }
    std::string strLine;
    va_list args;
    va_start(args, pszFormat);
    FormatStringV(strLine, pszFormat, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(g_logMutex);
    return AppendLineLocked(g_strReportPath, strLine.c_str()) ? 1 : 0;
}

int WriteReportAndLog(const char* pszFormat, ...)
{
    std::string strLine;
    va_list args;
    va_start(args, pszFormat);
    FormatStringV(strLine, pszFormat, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(g_logMutex);
    const bool bReported = AppendLineLocked(g_strReportPath, strLine.c_str());
    WriteErrorLogLocked(strLine.c_str());
    return bReported ? 1 : 0;
}

void SetErrorLog(bool bEnabled, const char* pszFileName)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    const std::string strName = pszFileName ? pszFileName : "";
    if (strName != g_strErrorLogName)
        g_bErrorLogWritten = false;
    g_bErrorLogEnabled = bEnabled;
    g_strErrorLogName = strName;
}

bool IsErrorLogEnabled()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_bErrorLogEnabled;
}

void WriteErrorLog(const char* pszText)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    WriteErrorLogLocked(pszText ? pszText : "");
}

void WriteErrorLogF(const char* pszFormat, ...)
{
    std::string strLine;
    va_list args;
    va_start(args, pszFormat);
    FormatStringV(strLine, pszFormat, args);
    va_end(args);
    WriteErrorLog(strLine.c_str());
}

void WriteErrorLogLine(const char* pszText)
{
    WriteErrorLog(pszText);
}

void WriteErrorLogAndClose(HWND hWnd, const char* pszFormat, ...)
{
    if (IsErrorLogEnabled())
    {
        std::string strLine;
        va_list args;
        va_start(args, pszFormat);
        FormatStringV(strLine, pszFormat, args);
        va_end(args);
        WriteErrorLog(strLine.c_str());
    }
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
}

int WriteReportLogAndBox(const char* pszFormat, ...)
{
    std::string strLine;
    va_list args;
    va_start(args, pszFormat);
    FormatStringV(strLine, pszFormat, args);
    va_end(args);
    if (strLine.size() > 1023)
    {
        // Cut at a character's start, as the boxes cut their texts.
        size_t i = 0;
        while (i < 1023)
        {
            const size_t nStep = IsDBCSLeadByte(static_cast<BYTE>(strLine[i])) ? 2 : 1;
            if (i + nStep > 1023)
                break;
            i += nStep;
        }
        strLine.resize(i);
    }

    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        if (!AppendLineLocked(g_strReportPath, strLine.c_str()))
            return 0;
        WriteErrorLogLocked(strLine.c_str());
    }
    // The box waits for the user: no log lock is held while it shows.
    ErrorMessage(strLine.c_str());
    return 1;
}

int StartLogs(const char* pszReportFile, const char* pszErrorLog)
{
    SetErrorLog(false, pszErrorLog);

    char szFullPath[MAX_PATH];
    const DWORD dwLength = GetFullPathNameA(pszReportFile, MAX_PATH, szFullPath, nullptr);
    const char* pszReportPath = (dwLength > 0 && dwLength < MAX_PATH) ? szFullPath : pszReportFile;
    if (!SetReportFile(pszReportPath))
        return 0;

    // The data format version this build writes; the record files carry the same number.
    WriteReport("App : ver %s", "779");
    LogSystemInfo();
    return 1;
}

// The system report's lines are written here so that they share the report file's lock.
int WriteReportLines(const std::string* pLines, int nCount)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    FILE* fp = win_fopen(g_strReportPath.c_str(), "rt+");
    if (!fp)
        return 0;
    std::fseek(fp, 0, SEEK_END);
    for (int i = 0; i < nCount; ++i)
    {
        std::fputs(pLines[i].c_str(), fp);
        std::fputs("\n", fp);
    }
    std::fclose(fp);
    return 1;
}
