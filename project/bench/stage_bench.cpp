// Stage file timing: writes and reads stages whose three layers are full and compares each with a
// raw write and a page-cached read of the same file's bytes in 64 KB blocks.
//
// Every figure is taken in a process of its own (the program starts itself once per measurement),
// so that no measurement runs on a heap or a page cache state another one left: the raw baseline
// never sees memory the stage grew, and the stage never sees memory the baseline touched. Each
// figure is the median of the repetitions. One line per figure:
//
//     stage 512x512 write: 1234.0 ms, raw 40.0 ms, ratio 30.8x, goal <=10x (3x)
//
// Usage: project_stage_bench [repetitions]   (5 by default; pin it to one core with taskset)
#include "common/record.h"
#include "project/bench/bench_clock.h"
#include "project/bench/full_stage.h"
#include "project/stage_file.h"

#include <windows.h>
#include <wincrt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr size_t kBlockBytes = 65536;

bool ReadWhole(const char* pszPath, std::vector<char>& bytes)
{
    bytes.clear();
    FILE* fp = win_fopen(pszPath, "rb");
    if (fp == nullptr)
        return false;
    std::vector<char> block(kBlockBytes);
    size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), fp)) > 0)
        bytes.insert(bytes.end(), block.data(), block.data() + n);
    const bool bOk = !std::ferror(fp);
    std::fclose(fp);
    return bOk;
}

bool WriteResult(const char* pszResult, const std::string& strText)
{
    FILE* fp = win_fopen(pszResult, "wb");
    if (fp == nullptr)
        return false;
    const bool bOk = std::fwrite(strText.data(), 1, strText.size(), fp) == strText.size();
    return std::fclose(fp) == 0 && bOk;
}

// ---- the measurements, each run in a fresh process ----

// The first path a process maps builds the layer's code page tables, a one-time cost of every
// program. The raw baseline maps its path before it starts its clock, so the stage figures do too.
void MapPathOnce(const char* pszPath)
{
    GetFileAttributesA(pszPath);
}

// Builds the stage and times its save.
int MeasureWrite(int nWidth, int nHeight, const char* pszPath, const char* pszResult)
{
    cStage* pStage = new cStage;
    if (!pStage->SetSize(nWidth, nHeight, 0, 0))
        return 1;
    FillFullStage(*pStage);
    MapPathOnce(pszPath);
    const double dStart = Milliseconds();
    const int bSaved = pStage->Save(pszPath);
    const double dTime = Milliseconds() - dStart;
    delete pStage;
    if (!bSaved)
    {
        std::printf("cannot write %s\n", pszPath);
        return 1;
    }
    char szText[64];
    std::snprintf(szText, sizeof szText, "%.4f\n", dTime);
    return WriteResult(pszResult, szText) ? 0 : 1;
}

// Times the load, then checks (untimed) that writing the loaded stage gives the same bytes.
int MeasureRead(const char* pszPath, const char* pszResult)
{
    cStage* pStage = new cStage(cStage::cForRead{});
    MapPathOnce(pszPath);
    const double dStart = Milliseconds();
    const int bLoaded = pStage->Load(pszPath);
    const double dTime = Milliseconds() - dStart;
    const std::string strAgain = std::string(pszPath) + ".again";
    const int bSaved = bLoaded ? pStage->Save(strAgain.c_str()) : 0;
    delete pStage;
    std::vector<char> original, again;
    const bool bSame =
        bSaved && ReadWhole(pszPath, original) && ReadWhole(strAgain.c_str(), again) && original == again;
    win_remove(strAgain.c_str());
    if (!bSame)
    {
        std::printf("%s did not read back to the same bytes\n", pszPath);
        return 1;
    }
    char szText[64];
    std::snprintf(szText, sizeof szText, "%.4f\n", dTime);
    return WriteResult(pszResult, szText) ? 0 : 1;
}

// Times a raw read of the file and a raw write of its bytes to another file, both in 64 KB blocks
// through unbuffered streams (one system call a block), the write including its close. The read is
// of the page-cached file into one block used again and again: what reading the bytes costs, with
// no memory of the file's size to fill (the file is read whole first, untimed, which puts it in the
// page cache and gives the bytes the write and the checksum need).
int MeasureRaw(const char* pszPath, const char* pszResult)
{
    std::vector<char> bytes;
    if (!ReadWhole(pszPath, bytes) || bytes.empty())
        return 1;
    const long nSize = static_cast<long>(bytes.size());

    std::vector<char> block(kBlockBytes);
    const double dRead0 = Milliseconds();
    FILE* fp = win_fopen(pszPath, "rb");
    if (fp == nullptr)
        return 1;
    std::setvbuf(fp, nullptr, _IONBF, 0);
    size_t nDone = 0, n;
    while ((n = std::fread(block.data(), 1, block.size(), fp)) > 0)
        nDone += n;
    std::fclose(fp);
    const double dRead = Milliseconds() - dRead0;
    if (nDone != bytes.size())
        return 1;

    const std::string strCopy = std::string(pszPath) + ".raw";
    const double dWrite0 = Milliseconds();
    fp = win_fopen(strCopy.c_str(), "wb");
    if (fp == nullptr)
        return 1;
    std::setvbuf(fp, nullptr, _IONBF, 0);
    bool bOk = true;
    for (size_t nPos = 0; nPos < bytes.size() && bOk; nPos += kBlockBytes)
    {
        const size_t n = std::min(kBlockBytes, bytes.size() - nPos);
        bOk = std::fwrite(bytes.data() + nPos, 1, n, fp) == n;
    }
    bOk = std::fclose(fp) == 0 && bOk;
    const double dWrite = Milliseconds() - dWrite0;
    win_remove(strCopy.c_str());
    if (!bOk)
        return 1;

    // The checksum lets two builds show that they wrote the same file.
    unsigned long long nHash = 0xcbf29ce484222325ULL;
    for (char c : bytes)
        nHash = (nHash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    char szText[128];
    std::snprintf(szText, sizeof szText, "%.4f %.4f %ld %016llx\n", dRead, dWrite, nSize, nHash);
    return WriteResult(pszResult, szText) ? 0 : 1;
}

// ---- the driver ----

struct cFigures
{
    std::vector<double> m_vdWrite, m_vdRead, m_vdRawRead, m_vdRawWrite;
    long m_nBytes = 0;
    unsigned long long m_nHash = 0;
};

bool RunChild(const std::string& strSelf, const std::string& strArgs, const char* pszResult,
              std::string& strOut)
{
    const std::string strCommand = "'" + strSelf + "' " + strArgs;
    if (std::system(strCommand.c_str()) != 0)
        return false;
    std::vector<char> bytes;
    if (!ReadWhole(pszResult, bytes))
        return false;
    strOut.assign(bytes.begin(), bytes.end());
    win_remove(pszResult);
    return true;
}

bool MeasureStage(const std::string& strSelf, int nWidth, int nHeight, int nRepetitions, cFigures& figures)
{
    const char* pszPath = "stage_bench.vexa_779";
    const char* pszResult = "stage_bench.result";
    char szSize[32];
    std::snprintf(szSize, sizeof szSize, "%d %d", nWidth, nHeight);
    for (int i = 0; i < nRepetitions; ++i)
    {
        std::string strOut;
        if (!RunChild(strSelf, std::string("--write ") + szSize + " " + pszPath + " " + pszResult, pszResult,
                      strOut))
            return false;
        figures.m_vdWrite.push_back(std::atof(strOut.c_str()));
        if (!RunChild(strSelf, std::string("--raw ") + pszPath + " " + pszResult, pszResult, strOut))
            return false;
        double dRawRead = 0, dRawWrite = 0;
        long nBytes = 0;
        unsigned long long nHash = 0;
        if (std::sscanf(strOut.c_str(), "%lf %lf %ld %llx", &dRawRead, &dRawWrite, &nBytes, &nHash) != 4)
            return false;
        figures.m_vdRawRead.push_back(dRawRead);
        figures.m_vdRawWrite.push_back(dRawWrite);
        figures.m_nBytes = nBytes;
        figures.m_nHash = nHash;
        if (!RunChild(strSelf, std::string("--read ") + pszPath + " " + pszResult, pszResult, strOut))
            return false;
        figures.m_vdRead.push_back(std::atof(strOut.c_str()));
    }
    win_remove(pszPath);
    return true;
}

void PrintFigure(const char* pszName, const std::vector<double>& vdStage, const std::vector<double>& vdRaw,
                 const char* pszGoal)
{
    const double dStage = Median(vdStage);
    const double dRaw = Median(vdRaw);
    std::printf("%s: %.1f ms, raw %.1f ms, ratio %.1fx, goal %s\n", pszName, dStage, dRaw,
                dRaw > 0 ? dStage / dRaw : 0.0, pszGoal);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--write") == 0)
        return MeasureWrite(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], argv[5]);
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0)
        return MeasureRead(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--raw") == 0)
        return MeasureRaw(argv[2], argv[3]);

    const int nRepetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string strSelf = argv[0];
    struct cSize
    {
        int m_nWidth, m_nHeight;
        const char* m_pszGoal;
    };
    const cSize aSizes[] = {{512, 512, "<=10x (3x)"}, {200, 30, "<20 ms"}};
    for (const cSize& size : aSizes)
    {
        cFigures figures;
        if (!MeasureStage(strSelf, size.m_nWidth, size.m_nHeight, nRepetitions, figures))
        {
            std::printf("stage %dx%d: measurement failed\n", size.m_nWidth, size.m_nHeight);
            return 1;
        }
        char szName[64];
        std::printf("stage %dx%d file: %ld bytes, fnv1a64 %016llx, median of %d\n", size.m_nWidth,
                    size.m_nHeight, figures.m_nBytes, figures.m_nHash, nRepetitions);
        std::snprintf(szName, sizeof szName, "stage %dx%d write", size.m_nWidth, size.m_nHeight);
        PrintFigure(szName, figures.m_vdWrite, figures.m_vdRawWrite, size.m_pszGoal);
        std::snprintf(szName, sizeof szName, "stage %dx%d read", size.m_nWidth, size.m_nHeight);
        PrintFigure(szName, figures.m_vdRead, figures.m_vdRawRead, size.m_pszGoal);
        std::fflush(stdout);
    }
    return 0;
}
