/*
 * Checks the report file, the error log and the system figures, mainly by reading back the bytes
 * that the calls leave on disk. The write calls take no file: SetReportFile, SetErrorLog or
 * StartLogs names it first, and that state lasts from call to call. Calls that write to both logs
 * depend on the report, and return 0 without touching the error log when the report is gone. The
 * tests that write files run in a scratch folder, whose fixture switches the error log off at the
 * end.
 */
#include "common/logs.h"

#include "testsupport/dlg_support.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <cstdlib>
#include <set>
#include <thread>

namespace
{

class Logs : public cTempFolderTest
{
protected:
    void TearDown() override
    {
        // The error log's state belongs to the program, not to the fixture. It is switched off
        // before the scratch folder is torn down, so the next test starts with it off.
        SetErrorLog(false, "");
        cTempFolderTest::TearDown();
    }
};

} // namespace

TEST_F(Logs, ReportLinesAreTextLinesAppendedAsGiven)
{
    // Naming the report empties a file that is already there, so the stale line must be gone
    // before the first write.
    WriteBytes("Report_Test.txt", "stale\r\n");
    ASSERT_EQ(SetReportFile("Report_Test.txt"), 1);
    EXPECT_EQ(ReadBytes("Report_Test.txt"), "");
    EXPECT_EQ(WriteReport("value %d", 12), 1);
    // The text is formatted once only: percent signs that arrive through an argument stay as they
    // are.
    EXPECT_EQ(WriteReport("%s", "100% done %d"), 1);
    EXPECT_EQ(ReadBytes("Report_Test.txt"), "value 12\r\n100% done %d\r\n");
}

TEST_F(Logs, ReportFileDeletedByHandStaysDeleted)
{
    ASSERT_EQ(SetReportFile("Report_Test.txt"), 1);
    std::filesystem::remove("Report_Test.txt");
    // A write does not create the report again; only SetReportFile does. The 0 tells the caller
    // that the line was lost.
    EXPECT_EQ(WriteReport("lost"), 0);
    EXPECT_EQ(WriteReportAndLog("lost too"), 0);
    EXPECT_FALSE(Exists("Report_Test.txt"));

    // Folders are not created on the way, so a path into a missing folder fails at once instead of
    // at the first write.
    EXPECT_EQ(SetReportFile("no_such_folder\\Report_Test.txt"), 0);
}

TEST_F(Logs, ErrorLogIsSilentWhenOffAndStartsAfreshWhenOn)
{
    // While the log is off, neither naming the file nor writing to it creates it.
    SetErrorLog(false, "EC_Test.txt");
    WriteErrorLog("silent");
    WriteErrorLogF("silent %d", 1);
    EXPECT_FALSE(Exists("EC_Test.txt"));

    WriteBytes("EC_Test.txt", "from an earlier run\r\n");
    SetErrorLog(true, "EC_Test.txt");
    // WriteErrorLog takes plain text, so a lone percent sign is allowed here; WriteErrorLogF is
    // the one that formats.
    WriteErrorLog("first 50%");
    WriteErrorLogF("second %d", 2);
    EXPECT_EQ(ReadBytes("EC_Test.txt"), "first 50%\r\nsecond 2\r\n");

    ASSERT_EQ(SetReportFile("Report_Test.txt"), 1);
    EXPECT_EQ(WriteReportAndLog("both %s", "logs"), 1);
    EXPECT_EQ(ReadBytes("Report_Test.txt"), "both logs\r\n");
    EXPECT_EQ(ReadBytes("EC_Test.txt"), "first 50%\r\nsecond 2\r\nboth logs\r\n");

    // Switching off and on again under the same name keeps appending within the run.
    SetErrorLog(false, "EC_Test.txt");
    SetErrorLog(true, "EC_Test.txt");
    WriteErrorLog("third");
    // The four lines are "first 50%", "second 2", "both logs" and "third". Had the second
    // switch-on emptied the file, only "third" would be left.
    EXPECT_EQ(cLogCapture::Lines("EC_Test.txt").size(), 4u);
}

TEST_F(Logs, LinesFromConcurrentWritersArriveWhole)
{
    ASSERT_EQ(SetReportFile("Report_Test.txt"), 1);
    SetErrorLog(true, "EC_Test.txt");
    constexpr int kThreads = 4;
    constexpr int kLines = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t]
            {
                // Each thread repeats its own letter 300 times, so a line mixed from two writers
                // matches no expected line.
                const std::string strPayload(300, static_cast<char>('a' + t));
                for (int i = 0; i < kLines; ++i)
                {
                    // Odd lines go to the report only and even ones to both files. That is 75 of
                    // each thread's 150, so the error log ends with 300 lines and the report with
                    // 600.
                    if (i % 2)
                        WriteReport("%d:%d:%s", t, i, strPayload.c_str());
                    else
                        WriteReportAndLog("%d:%d:%s", t, i, strPayload.c_str());
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    // The thread and line numbers make each expected line unique, so the set holds exactly 4 * 150
    // = 600 entries.
    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i)
            expected.insert(std::to_string(t) + ":" + std::to_string(i) + ":" +
                            std::string(300, static_cast<char>('a' + t)));
    const std::vector<std::string> report = cLogCapture::ReportLines();
    EXPECT_EQ(report.size(), expected.size());
    size_t nBroken = 0;
    for (const std::string& strLine : report)
        nBroken += expected.count(strLine) ? 0 : 1;
    EXPECT_EQ(nBroken, 0u) << "lines cut or mixed by another writer";
    // Equal totals could still hide one line written twice and another lost; comparing the number
    // of distinct lines rules that out.
    EXPECT_EQ(std::set<std::string>(report.begin(), report.end()).size(), expected.size());
    EXPECT_EQ(cLogCapture::ErrorLogLines().size(), expected.size() / 2);
    size_t nBytes = 0;
    // The 2 is the CR LF that ends a line: "0:0:" and its 300 letters take 304 + 2 = 306 bytes.
    for (const std::string& strLine : expected)
        nBytes += strLine.size() + 2;
    EXPECT_EQ(ReadBytes("Report_Test.txt").size(), nBytes);
}

// One start of the logs, as each program does it; the only test that spends the second of the clock
// measurement.
TEST_F(Logs, StartLogsEmptiesTheReportAndWritesVersionAndSystemReport)
{
    WriteBytes("Report_Test.txt", "from the last run\r\n");
    WriteBytes("EC_Test.txt", "kept\r\n");
    ASSERT_EQ(StartLogs("Report_Test.txt", "EC_Test.txt"), 1);

    const std::vector<std::string> lines = cLogCapture::ReportLines();
    // One version line and seven system figures. The indexing below relies on this count, so the
    // test stops here if it is wrong.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "App : ver 779");
    const char* prefixes[] = {
        "OS : ", "CPU : ", "Mem Total : ", "Mem Free : ", "Vir Total : ", "Vir Free : ", "HD Free : "};
    // rfind with position 0 can match only at the start, which makes it a prefix test. Prefix i
    // belongs to line i + 1, after the version line.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(lines[static_cast<size_t>(i + 1)].rfind(prefixes[i], 0), 0u)
            << lines[static_cast<size_t>(i + 1)];
    for (size_t i = 3; i < 8; ++i)
        EXPECT_EQ(lines[i].substr(lines[i].size() - 2), "MB") << lines[i];

    // The clock rate is a measured figure: some hundreds of MHz at least on any machine we run on.
    const std::string& strCpu = lines[2];
    // The rate is the last word of the line. atoi stops at the first character that is no digit,
    // so a unit directly after the number does no harm.
    const int nMHz = std::atoi(strCpu.substr(strCpu.find_last_of(' ') + 1).c_str());
    EXPECT_GT(nMHz, 100) << strCpu;

    // The disk figure is capped at 2147483647 bytes, so never above 2048 MB.
    const double dDiskMB = std::atof(lines[7].substr(std::string("HD Free : ").size()).c_str());
    EXPECT_GE(dDiskMB, 0.0);
    EXPECT_LE(dDiskMB, 2048.0);

    // The error log is off: nothing written to it, its old file untouched.
    WriteErrorLog("silent");
    EXPECT_EQ(ReadBytes("EC_Test.txt"), "kept\r\n");

    // The report's path was made absolute: a change of the current folder does not move it.
    std::filesystem::create_directory("elsewhere");
    std::filesystem::current_path("elsewhere");
    EXPECT_EQ(WriteReport("after cd"), 1);
    std::filesystem::current_path("..");
    EXPECT_FALSE(Exists("elsewhere/Report_Test.txt"));
    EXPECT_EQ(cLogCapture::ReportLines().back(), "after cd");
}

TEST_F(Logs, ErrorLogLineAndCloseWriteOnlyWhileOnButCloseAlways)
{
    ASSERT_EQ(SetReportFile("Report_Test.txt"), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MgLogsTest";
    RegisterClassA(&wc);
    HWND hWnd =
        CreateWindowExA(0, "MgLogsTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    // Takes one posted WM_CLOSE off the queue without dispatching it. DefWindowProcA would destroy
    // the window on WM_CLOSE, and the later calls still need it.
    auto TakeClose = [&]
    {
        MSG msg;
        return PeekMessageA(&msg, hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
    };

    SetErrorLog(false, "EC_Test.txt");
    WriteErrorLogLine("off 100%");
    WriteErrorLogAndClose(hWnd, "caught %s", "off");
    EXPECT_TRUE(TakeClose()) << "posted with the log off";
    EXPECT_FALSE(std::filesystem::exists("EC_Test.txt"));

    SetErrorLog(true, "EC_Test.txt");
    WriteErrorLogLine("on 100%d");
    WriteErrorLogAndClose(hWnd, "caught %s", "on");
    EXPECT_TRUE(TakeClose());
    EXPECT_FALSE(TakeClose()) << "one request a call";
    EXPECT_EQ(ReadBytes("EC_Test.txt"), "on 100%d\r\ncaught on\r\n");
    // These two calls write to the error log alone; the report that was opened stays empty.
    EXPECT_EQ(ReadBytes("Report_Test.txt"), "");
    DestroyWindow(hWnd);
}

TEST_F(Logs, ReportLogAndBoxShowsTheTextUnchangedAndNeedsTheReport)
{
    ASSERT_EQ(SetReportFile("Report_Test.txt"), 1);
    SetErrorLog(true, "EC_Test.txt");
    std::string strCaption, strText;
    int nResult = -1;
    {
        cScript script({[] {},
                        [&]
                        {
                            HWND hBox = GetActiveWindow();
                            char buf[2048] = "";
                            GetWindowTextA(hBox, buf, sizeof buf);
                            // The caption is copied out before the same buffer is reused for the
                            // message text.
                            strCaption = buf;
                            GetWindowTextA(GetDlgItem(hBox, 0xFFFF), buf, sizeof buf);
                            strText = buf;
                            // Ends the modal loop; otherwise WriteReportLogAndBox would not
                            // return.
                            EndDialog(hBox, IDOK);
                        }});
        nResult = WriteReportLogAndBox("%s の初期化に失敗 %s", "DS", "100%s%d");
    }
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(strCaption, "エラー");
    // The box and both files carry the same text, formatted once: "%s%d" from the argument is not
    // expanded again.
    EXPECT_EQ(strText, "DS の初期化に失敗 100%s%d");
    EXPECT_EQ(ReadBytes("Report_Test.txt"), "DS の初期化に失敗 100%s%d\r\n");
    EXPECT_EQ(ReadBytes("EC_Test.txt"), "DS の初期化に失敗 100%s%d\r\n");

    // Without the report nothing is written and no box shows (a box would wait for an answer).
    std::filesystem::remove("Report_Test.txt");
    EXPECT_EQ(WriteReportLogAndBox("gone"), 0);
    EXPECT_EQ(ReadBytes("EC_Test.txt"), "DS の初期化に失敗 100%s%d\r\n");
}

TEST(SystemFigures, VersionNameAndIsWindowsAtLeastAgree)
{
    int nMajor = -1;
    int nMinor = -1;
    const std::string strName = GetWindowsVersionName(&nMajor, &nMinor);
    EXPECT_NE(strName.find(" PID "), std::string::npos) << strName;
    EXPECT_NE(strName.find(" Build "), std::string::npos) << strName;
    EXPECT_GE(nMajor, 1);
    EXPECT_TRUE(IsWindowsAtLeast(nMajor, nMinor));
    // The major number decides first. On version 10.0, asking for 9.5 succeeds although 5 is above
    // 0, while 10.1 and 11.0 fail.
    EXPECT_TRUE(IsWindowsAtLeast(nMajor - 1, nMinor + 5));
    EXPECT_FALSE(IsWindowsAtLeast(nMajor, nMinor + 1));
    EXPECT_FALSE(IsWindowsAtLeast(nMajor + 1, 0));
}

TEST(SystemFigures, MemoryAndDiskFigures)
{
    MEMORYSTATUS status;
    GetMemoryStatus(&status);
    // The structure is passed in uninitialised, so GetMemoryStatus has to set dwLength itself. 32
    // is eight fields of four bytes.
    EXPECT_EQ(status.dwLength, 32u);
    EXPECT_GT(status.dwTotalPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_GT(GetFreeMemory(), 0u);

    const LONG nFree = GetDiskFree(nullptr);
    EXPECT_GT(nFree, 0);
    // This is the largest value a LONG holds; a disk with more free space must report the cap and
    // not wrap to a negative number.
    EXPECT_LE(nFree, 2147483647);
    EXPECT_EQ(GetDiskFree("no_such_folder\\deeper"), 0);
}
