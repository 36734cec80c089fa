// Saves stopped at any moment: a child process saves a large stage and one file of each other kind of
// saver over and over, alternating two versions of each, and is killed at a random moment. Every
// file must then be whole and either version, byte for byte, and read back by its reader; what the
// killed saves left beside the files goes with the next save.
//
// The children that are killed are copies of one child started once (testprocess.h): a sanitized
// start of this test program and the building of its stage cost about half a second of processor
// time, a copy made with the stage built a few hundredths.
#include "common/path_helpers.h"
#include "project/bench/full_stage.h"
#include "project/list_file.h"
#include "project/stage_file.h"
#include "project/var_names.h"

#include "stage_test_context.h"
#include "testsupport/bounded_wait.h"

#include <testprocess.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{

// The child's order in its starting folder: the stage's size and how many copies to make.
constexpr char kOrder[] = "save_loop.order";
// The child's word that it has built everything: its process id. Each file the test waits for is
// written whole or not at all, so that its being there is enough.
constexpr char kMaker[] = "save_loop.maker";
// The words about copy k, in the folder it saves in, each followed by k: the test's that the copy's
// turn has come (the kill before it in that folder has been checked); the copy's that it has saved
// everything once (its process id and how long that took, in ms); the test's that it is to save on
// until it is killed, which the copy takes away as it goes on, so that the kill falls after it. Until
// then the copy waits instead of saving, so that the next copy, which gets ready while one is
// killed, leaves the processor to it.
constexpr char kTurn[] = "save_loop.turn";
constexpr char kReady[] = "save_loop.ready";
constexpr char kGo[] = "save_loop.go";
// Copies that exist at once, each saving in a folder of its own: the one being killed and the next,
// getting ready meanwhile.
constexpr int kCopiesAtOnce = 2;
constexpr char kChildCase[] = "--gtest_filter=KilledSaves.ChildMakesACopySavingForEachKill";
// Far above what a loaded machine needs for a start-up or a round of saves.
constexpr DWORD kBoundMs = 60000;

constexpr char kStagePath[] = "data\\vexa\\Big.vexa_779";
constexpr char kPalettePath[] = "data\\CommonPalette.cjorp";
constexpr char kVarNamesPath[] = "data\\GValInfo.dat";
constexpr char kListPath[] = "data\\database\\Picture.dat";
constexpr char kBytesPath[] = "bmp\\Converted.bmp";

std::string WinPathToSlash(std::string strPath)
{
    std::replace(strPath.begin(), strPath.end(), '\\', '/');
    return strPath;
}

// Which of the two versions the file holds, byte for byte: 0 or 1, or -1 for neither; its size goes
// to *pnSize. Read in blocks and compared as it comes: a string of a large stage's file is fresh
// memory for every read in the sanitizer build, and its pages cost more than the read.
int FileVersion(const std::string& strPath, const std::array<std::string, 2>& astrVersions, size_t* pnSize)
{
    std::ifstream in(strPath, std::ios::binary);
    bool abSame[2] = {true, true};
    size_t nAt = 0;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    {
        const size_t n = static_cast<size_t>(in.gcount());
        for (int v = 0; v < 2; ++v)
            abSame[v] = abSame[v] && nAt + n <= astrVersions[v].size() &&
                        std::memcmp(buffer, astrVersions[v].data() + nAt, n) == 0;
        nAt += n;
    }
    *pnSize = nAt;
    for (int v = 0; v < 2; ++v)
        if (abSame[v] && nAt == astrVersions[v].size())
            return v;
    return -1;
}

// The folder of copy k (and of copies k + kCopiesAtOnce, k + 2 kCopiesAtOnce...), and the word in it.
std::filesystem::path CopyFolder(const std::filesystem::path& start, int nCopy)
{
    return start / ("copies" + std::to_string(nCopy % kCopiesAtOnce));
}
std::filesystem::path CopyWord(const std::filesystem::path& start, const char* pszWord, int nCopy)
{
    return CopyFolder(start, nCopy) / (pszWord + std::to_string(nCopy));
}

class KilledSaves : public cStageTest
{
protected:
    void SetUp() override
    {
        m_Start = std::filesystem::current_path();
        cStageTest::SetUp();
    }

    void MakeFolders()
    {
        for (const char* pszFolder : {"data", "data/vexa", "data/work", "data/database", "bmp"})
            std::filesystem::create_directories(pszFolder);
    }

    // The large stage and the other records, built once: building the stage costs more than saving it.
    void Build(int nSize)
    {
        m_spStage = std::make_unique<cStage>();
        ASSERT_TRUE(m_spStage->SetSize(nSize, nSize, 0, 0));
        FillFullStage(*m_spStage);
        Common().m_vBlock.resize(3);
        m_vVarNames.resize(1000);
    }

    // Version 0 or 1 of everything the savers write, told apart in every file.
    void SetVersion(int nVersion)
    {
        const int nLast = m_spStage->m_nWidth - 1;
        m_spStage->m_nTimeLimit = 100 + nVersion;
        m_spStage->m_vBlock[static_cast<size_t>(m_spStage->CellIndex(nLast, nLast))].m_sGraphic =
            static_cast<short>(500 + nVersion);
        Common().m_vBlock[2].m_sGraphic = static_cast<short>(7 + nVersion);
        m_vVarNames[999].m_strName = nVersion ? "後" : "前";
        m_vList.resize(50 + nVersion);
        m_strBytes = std::string(200000 + 1000 * nVersion, static_cast<char>('a' + nVersion));
    }

    // Saves every file once; false at the first that failed.
    bool SaveAll()
    {
        cEntryContextScope scope(m_Context.WithStage(m_spStage.get()));
        return SaveStageFile(*m_spStage, kStagePath) && Common().Save(kPalettePath) &&
               SaveVarNameList(m_vVarNames, kVarNamesPath) && SaveRecordListFile(m_vList, kListPath) &&
               WriteFileWhole(kBytesPath, m_strBytes);
    }

    static std::vector<const char*> Paths()
    {
        return {kStagePath, kPalettePath, kVarNamesPath, kListPath, kBytesPath};
    }

    // The work of the copy for one kill, once its turn has come: saves until it is killed, where the
    // kill before it left the files (the first copies find the old version of each). Its word comes
    // after the first round, so that every kill falls in a round that replaces whole files, and then
    // it waits for its go; a save that fails ends the copy.
    static int SaveInCopyUntilKilled(void* pContext)
    {
        KilledSaves& self = *static_cast<KilledSaves*>(pContext);
        const int nCopy = self.m_nCopy;
        while (!std::filesystem::exists(CopyWord(self.m_Start, kTurn, nCopy)))
            Sleep(1);
        std::error_code error;
        std::filesystem::current_path(CopyFolder(self.m_Start, nCopy), error);
        if (error)
            return 2;
        for (int nRound = 0;; ++nRound)
        {
            // The copy saves 1, 0, 1...: after its first round every file holds version 1, so each
            // round after it replaces one version by the other.
            self.SetVersion((nRound + 1) % 2);
            const DWORD dwStart = GetTickCount();
            if (!self.SaveAll())
                return 3;
            if (nRound == 0)
            {
                if (!WriteFileWhole((kReady + std::to_string(nCopy)).c_str(),
                                    std::to_string(GetCurrentProcessId()) + " " +
                                        std::to_string(GetTickCount() - dwStart)))
                    return 3;
                // The go is taken away as it is seen: its going tells the test the saving is on.
                const std::string strGo = kGo + std::to_string(nCopy);
                while (!std::filesystem::remove(strGo, error))
                    Sleep(1);
            }
        }
    }

    // The files of the current folder but the words: after a save, exactly the five files, whatever
    // an earlier save stopped by a kill left beside them (a temporary file, the stage's backup).
    static void ExpectOnlyTheFiles()
    {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("save_loop.", 0) != 0)
                left.push_back(entry.path().generic_string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"./bmp/Converted.bmp", "./data/CommonPalette.cjorp",
                                                  "./data/GValInfo.dat", "./data/database/Picture.dat",
                                                  "./data/vexa/Big.vexa_779"}));
    }

    std::filesystem::path m_Start;
    std::unique_ptr<cStage> m_spStage;
    cVector<cVarName> m_vVarNames;
    cVector<cVarName> m_vList;
    std::string m_strBytes;
    int m_nCopy = 0;
};

// Not a test of its own: the body of the child that the kill test starts, in the folder it names.
// It builds everything once and makes the copies that are killed, in their order, a new one as soon
// as one has ended; each must have ended by the kill.
TEST_F(KilledSaves, ChildMakesACopySavingForEachKill)
{
    const std::string strOrder = Slurp(m_Start / kOrder);
    if (strOrder.empty())
        GTEST_SKIP() << "run by the kill test only";
    const int nSize = std::stoi(strOrder);
    const int nCopies = std::stoi(strOrder.substr(strOrder.find(' ') + 1));
    std::filesystem::current_path(m_Start);
    Build(nSize);
    ASSERT_TRUE(WriteFileWhole(kMaker, std::to_string(GetCurrentProcessId())));
    std::deque<DWORD> copies;
    for (int nEnded = 0; nEnded < nCopies; ++nEnded)
    {
        for (; m_nCopy < nCopies && m_nCopy < nEnded + kCopiesAtOnce; ++m_nCopy)
        {
            copies.push_back(PlatformTest_StartCopy(&SaveInCopyUntilKilled, this));
            ASSERT_NE(copies.back(), 0u) << "no copy of the child could be made";
        }
        SCOPED_TRACE("copy " + std::to_string(nEnded));
        BOOL bKilled = FALSE;
        DWORD dwCode = 0;
        ASSERT_TRUE(PlatformTest_WaitCopy(copies.front(), &bKilled, &dwCode));
        ASSERT_TRUE(bKilled) << "the copy ended by itself, status " << dwCode;
        copies.pop_front();
    }
}

TEST_F(KilledSaves, EveryKillLeavesEachFileWholeAndOneOfItsVersions)
{
    constexpr int kStageSize = 64;
    constexpr int kKills = 20;
    const std::filesystem::path here = std::filesystem::current_path();
    char szSelf[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, szSelf, sizeof szSelf), 0u);
    WriteBytes(kOrder, std::to_string(kStageSize) + " " + std::to_string(kKills));
    ASSERT_GT(reinterpret_cast<ULONG_PTR>(
                  ShellExecuteA(nullptr, "open", szSelf, kChildCase, here.string().c_str(), SW_HIDE)),
              32u);
    // However the test ends, the child ends with it, and its copies with the child.
    const std::string strMakerPath = (here / kMaker).string();
    HANDLE hChild = nullptr;
    struct cEndChild
    {
        const std::string& m_strMakerPath;
        HANDLE& m_hChild;
        ~cEndChild()
        {
            // A child still starting is waited for: it would go on making copies.
            std::string strId;
            if (m_hChild == nullptr &&
                EventuallyTrue([&] { return !(strId = ReadBytes(m_strMakerPath)).empty(); }, kBoundMs))
                m_hChild = OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(std::stoul(strId)));
            if (m_hChild != nullptr)
            {
                TerminateProcess(m_hChild, 9);
                WaitForSingleObject(m_hChild, kBoundMs);
                CloseHandle(m_hChild);
            }
        }
    } endChild{strMakerPath, hChild};
    MakeFolders();
    // While the child starts: the two versions of every file, byte for byte, from this process's own
    // saves; version 0 is left in place, and copied where the child's copies save.
    std::vector<std::array<std::string, 2>> versions(Paths().size());
    Build(kStageSize);
    for (int nVersion : {1, 0})
    {
        SetVersion(nVersion);
        ASSERT_TRUE(SaveAll());
        for (size_t i = 0; i < Paths().size(); ++i)
            versions[i][nVersion] = ReadBytes(WinPathToSlash(Paths()[i]));
    }
    for (int nCopy = 0; nCopy < kCopiesAtOnce; ++nCopy)
    {
        for (const char* pszPath : Paths())
        {
            const std::filesystem::path file = CopyFolder(here, nCopy) / WinPathToSlash(pszPath);
            std::filesystem::create_directories(file.parent_path());
            std::filesystem::copy_file(WinPathToSlash(pszPath), file);
        }
        std::filesystem::create_directories(CopyFolder(here, nCopy) / "data/work");
        WriteBytes(CopyWord(here, kTurn, nCopy).string(), "");
    }
    std::string strChild;
    ASSERT_TRUE(EventuallyTrue([&] { return !(strChild = ReadBytes(strMakerPath)).empty(); }, kBoundMs))
        << "the child never built its stage";
    hChild = OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(std::stoul(strChild)));
    ASSERT_NE(hChild, nullptr);
    auto ChildEnded = [&] { return WaitForSingleObject(hChild, 0) == static_cast<DWORD>(WAIT_OBJECT_0); };

    std::random_device device;
    const unsigned uSeed = device();
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    std::mt19937 random(uSeed);
    int anSeen[2] = {0, 0};
    for (int nKill = 0; nKill < kKills; ++nKill)
    {
        SCOPED_TRACE("kill " + std::to_string(nKill));
        const std::filesystem::path folder = CopyFolder(here, nKill);
        // The copy's word that it is saving (its process id and how long its first round took);
        // a child that failed says nothing.
        const std::string strReadyPath = CopyWord(here, kReady, nKill).string();
        std::string strReady;
        ASSERT_TRUE(EventuallyTrue(
            [&] { return !(strReady = ReadBytes(strReadyPath)).empty() || ChildEnded(); }, kBoundMs));
        ASSERT_FALSE(strReady.empty()) << "the copy never saved everything";
        // Its first round took away what the kill before it in the folder left.
        std::filesystem::current_path(folder);
        ExpectOnlyTheFiles();
        std::filesystem::current_path(here);
        // The kill, anywhere in one of its rounds of saves.
        const int nCycleMs = std::max(1, std::stoi(strReady.substr(strReady.find(' ') + 1)));
        HANDLE hCopy = OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(std::stoul(strReady)));
        ASSERT_NE(hCopy, nullptr);
        const std::filesystem::path go = CopyWord(here, kGo, nKill);
        WriteBytes(go.string(), "");
        ASSERT_TRUE(EventuallyTrue([&] { return !std::filesystem::exists(go) || ChildEnded(); }, kBoundMs));
        ASSERT_FALSE(std::filesystem::exists(go)) << "the copy never took its go";
        Sleep(std::uniform_int_distribution<int>(0, nCycleMs)(random));
        const bool bEnded = TerminateProcess(hCopy, 9) &&
                            WaitForSingleObject(hCopy, kBoundMs) == static_cast<DWORD>(WAIT_OBJECT_0);
        CloseHandle(hCopy);
        ASSERT_TRUE(bEnded) << "the copy did not end";

        std::filesystem::current_path(folder);
        const std::vector<const char*> paths = Paths();
        for (size_t i = 0; i < paths.size(); ++i)
        {
            size_t nSize = 0;
            const int nVersion = FileVersion(WinPathToSlash(paths[i]), versions[i], &nSize);
            EXPECT_NE(nVersion, -1) << paths[i] << ": " << nSize << " bytes, neither version";
            ++anSeen[nVersion == 1 ? 1 : 0];
        }
        EXPECT_EQ(HasStageEndMark(kStagePath), 1);
        std::filesystem::current_path(here);
        WriteBytes(CopyWord(here, kTurn, nKill + kCopiesAtOnce).string(), "");
    }
    std::printf("files found in version 0 %d times, in version 1 %d times\n", anSeen[0], anSeen[1]);
    // Every copy ended by its kill, and the child passed.
    ASSERT_TRUE(EventuallyTrue(ChildEnded, kBoundMs));
    DWORD dwCode = 1;
    EXPECT_TRUE(GetExitCodeProcess(hChild, &dwCode));
    EXPECT_EQ(dwCode, 0u);

    // The stage's loader takes the stage the last kill left; the next saves take away what the last
    // kills left.
    for (int nKill = kKills - 1; nKill >= kKills - kCopiesAtOnce; --nKill)
    {
        std::filesystem::current_path(CopyFolder(here, nKill));
        if (nKill == kKills - 1)
        {
            cStage loaded;
            cEntryContextScope scope(m_Context.WithStage(&loaded));
            ASSERT_EQ(loaded.LoadThreaded(kStagePath, 0, nullptr), 1);
            EXPECT_TRUE(loaded.m_nTimeLimit == 100 || loaded.m_nTimeLimit == 101) << loaded.m_nTimeLimit;
            EXPECT_TRUE(s_vNotices.empty()) << s_vNotices.front().m_strText;
        }
        SetVersion(0);
        ASSERT_TRUE(SaveAll());
        ExpectOnlyTheFiles();
    }
    std::filesystem::current_path(here);
}

} // namespace
