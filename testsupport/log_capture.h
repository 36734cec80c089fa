// Points both logs at files of the current folder and replaces the main window's closer, so that a
// test can read back the lines a fault wrote and see the closing request it made.
#pragma once

#include "common/logs.h"
#include "common/main_window.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class cLogCapture
{
public:
    cLogCapture()
    {
        s_nCloseRequests = 0;
        s_hClosed = nullptr;
        SetReportFile("Report_Test.txt");
        SetErrorLog(true, "EC_Test.txt");
        m_hOldMain = GetMainWindow();
        SetMainWindow(FakeMainWindow());
        m_pfnOldCloser = SetMainWindowCloser(&RecordClose);
    }

    ~cLogCapture()
    {
        SetMainWindowCloser(m_pfnOldCloser);
        SetMainWindow(m_hOldMain);
        SetErrorLog(false, "");
    }

    static HWND FakeMainWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4d47)); }

    // The lines of a log file without their line breaks.
    static std::vector<std::string> Lines(const char* pszFile)
    {
        std::ifstream in(pszFile, std::ios::binary);
        const std::string strAll((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> lines;
        size_t nStart = 0;
        while (nStart < strAll.size())
        {
            size_t nEnd = strAll.find('\n', nStart);
            if (nEnd == std::string::npos)
                nEnd = strAll.size();
            std::string strLine = strAll.substr(nStart, nEnd - nStart);
            if (!strLine.empty() && strLine.back() == '\r')
                strLine.pop_back();
            lines.push_back(strLine);
            nStart = nEnd + 1;
        }
        return lines;
    }

    static std::vector<std::string> ReportLines() { return Lines("Report_Test.txt"); }
    static std::vector<std::string> ErrorLogLines() { return Lines("EC_Test.txt"); }

    static int CloseRequests() { return s_nCloseRequests; }
    static HWND ClosedWindow() { return s_hClosed; }

private:
    static void RecordClose(HWND hWnd)
    {
        s_hClosed = hWnd;
        ++s_nCloseRequests;
    }

    static inline std::atomic<int> s_nCloseRequests{0};
    static inline std::atomic<HWND> s_hClosed{nullptr};

    HWND m_hOldMain;
    MainWindowCloser m_pfnOldCloser;
};

// Counts the requests to close the main window while it lives, the main window left as it is: a
// control id that a dialog's tables miss ends the program that way.
class cCloseRequestCount
{
public:
    cCloseRequestCount() : m_pfnOld(SetMainWindowCloser(&Count)) { s_nCount = 0; }
    ~cCloseRequestCount() { SetMainWindowCloser(m_pfnOld); }
    cCloseRequestCount(const cCloseRequestCount&) = delete;
    cCloseRequestCount& operator=(const cCloseRequestCount&) = delete;
    static int Requests() { return s_nCount; }

private:
    static void Count(HWND) { ++s_nCount; }
    static inline std::atomic<int> s_nCount{0};
    MainWindowCloser m_pfnOld;
};
