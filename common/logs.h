// The two text logs of a program and the system report.
//
// The report file ("Report_Editor.txt", "Report_Game.txt") is always on: emptied at start, it opens
// with the version and a description of the machine and collects error lines. The error log
// ("EC_Editor.txt", "EC_Game.txt") can be switched off; both programs switch it off at start.
// Every line is one open, append and close, so that what was written survives a crash. Lines are
// text-mode lines (carriage return and line feed). Writers on different threads are serialised, so
// each line arrives whole.
#pragma once

#include "common/strings.h"

#include <windows.h>

#include <string>

// Creates or empties the report file and remembers its path. 0 when it cannot be created.
int SetReportFile(const char* pszPath);

// Appends one formatted line to the report file. 0 when the file cannot be opened (it is never
// created here: a report file deleted by hand stays deleted).
int WriteReport(const char* pszFormat, ...) MG_PRINTF_FORMAT(1, 2);

// Writes one formatted line to the report file and the same text to the error log. 0 when the report
// file cannot be opened.
int WriteReportAndLog(const char* pszFormat, ...) MG_PRINTF_FORMAT(1, 2);

// Switches the error log on or off and names its file (relative names stay relative to the current
// folder of each write). A new name starts a new file at its first write.
void SetErrorLog(bool bEnabled, const char* pszFileName);
// Whether the error log is on (the debug box of message_box.h shows only then).
bool IsErrorLogEnabled();

// Appends the text as one line to the error log while it is on; the first line of a run empties the
// file. The text is written as it is (a per-cent sign stays a per-cent sign).
void WriteErrorLog(const char* pszText);
void WriteErrorLogF(const char* pszFormat, ...) MG_PRINTF_FORMAT(1, 2);
// The game's name for WriteErrorLog.
void WriteErrorLogLine(const char* pszText);

// Writes the formatted line to the error log while it is on, then, on or off, posts WM_CLOSE to the
// window: how a condition that cannot go on ends the game.
void WriteErrorLogAndClose(HWND hWnd, const char* pszFormat, ...) MG_PRINTF_FORMAT(2, 3);

// A fatal start-up error: the formatted line (cut at 1023 characters) goes to the report file, the
// error log and an error box captioned "エラー" that shows it unchanged. 0, and nothing else
// happens, when the report file cannot be opened.
int WriteReportLogAndBox(const char* pszFormat, ...) MG_PRINTF_FORMAT(1, 2);

// Appends several lines to the report file in one open, with no other thread's line between them.
// 0 when the file cannot be opened.
int WriteReportLines(const std::string* pLines, int nCount);

// The five start steps of a program's logs: error log off under its name, the report file name made
// absolute (so later changes of the current folder do not move it), the report file emptied, the
// version line and the system report. 0 when the report file cannot be created; the program then
// ends without a message.
int StartLogs(const char* pszReportFile, const char* pszErrorLog);

// Appends the seven lines of the system report (OS, CPU, memory, virtual memory, disk) to the report
// file. Takes a second: the processor clock is measured by busy waiting. 0 when the file cannot be
// opened.
int LogSystemInfo();

// The running Windows version as text ("Windows XP Service Pack 3 PID 2 Build 2600"), with the
// major and minor numbers by which IsWindowsAtLeast compares (either pointer may be null).
std::string GetWindowsVersionName(int* pnMajor, int* pnMinor);
bool IsWindowsAtLeast(int nMajor, int nMinor);

// The memory status of the system (GlobalMemoryStatus; the record length is set here).
void GetMemoryStatus(MEMORYSTATUS* pStatus);

// Available physical memory in bytes (the undo histories size themselves by it).
DWORD GetFreeMemory();

struct cCpuInfo
{
    std::string m_strVendor; // 12 characters from CPUID leaf 0
    std::string m_strBrand;  // 48 characters from the extended leaves, empty without them
    double m_dClock = 0.0;   // cycles per second
};

// Vendor, brand and measured clock rate; takes a second (MeasureCpuClock).
void GetCpuInfo(cCpuInfo& info);

// The processor's clock rate in cycles per second: time-stamp counter cycles over one second of
// busy waiting on the tick count.
double MeasureCpuClock();

// Bytes free on the disk of the folder (the current one when null) for the caller, capped at
// 2147483647; 0 when it cannot be found.
LONG GetDiskFree(const char* pszFolder);
