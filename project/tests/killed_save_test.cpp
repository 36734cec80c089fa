// Saves stopped at any moment: a child process saves a large stage and one file of each other kind of
// saver over and over, alternating two versions of each, and is killed at a random moment. Every
// file must then be whole and either version, byte for byte, and read back by its reader; what the
// killed saves left beside the files goes with the next save.
#include "common/path_helpers.h"
#include "project/bench/full_stage.h"
#include "project/list_file.h"
#include "project/stage_file.h"
#include "project/var_names.h"

#include "stage_test_context.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{

// The child's order in its starting folder: the stage's size.
constexpr char kOrder[] = "save_loop.order";
// The child's word that it has saved everything once: its process id and how long that took (ms).
constexpr char kReady[] = "save_loop.ready";
// The parent's word that the child's turn has come: until then a child that is ready waits instead of
// saving, so that the children waiting their turn leave the processor to the one being killed.
constexpr char kGo[] = "save_loop.go";
constexpr char kChildCase[] = "--gtest_filter=KilledSaves.ChildSavesUntilKilled";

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

    std::filesystem::path m_Start;
    std::unique_ptr<cStage> m_spStage;
    cVector<cVarName> m_vVarNames;
    cVector<cVarName> m_vList;
    std::string m_strBytes;
};

// Not a test of its own: the body of the child that the kill test starts, in the folder it names.
TEST_F(KilledSaves, ChildSavesUntilKilled)
{
    const std::string strOrder = Slurp(m_Start / kOrder);
    if (strOrder.empty())
        GTEST_SKIP() << "run by the kill test only";
    // The child works in the kill test's folder; the fixture's own goes now, as the child never gets
    // to its end.
    std::filesystem::current_path(m_Start);
    RemoveFolder(m_Root);
    Build(std::stoi(strOrder));
    for (int nRound = 0;; ++nRound)
    {
        // The parent wrote version 0; the child goes on with 1, 0, 1...
        SetVersion((nRound + 1) % 2);
        const DWORD dwStart = GetTickCount();
        ASSERT_TRUE(SaveAll());
        if (nRound == 0)
        {
            const std::string strReady =
                std::to_string(GetCurrentProcessId()) + " " + std::to_string(GetTickCount() - dwStart);
            ASSERT_TRUE(WriteFileWhole(kReady, strReady));
            while (!std::filesystem::exists(kGo))
                Sleep(1);
        }
    }
}

// A child's start-up (a sanitizer build of this whole test program) costs far more than its saves,
// so several children run side by side, each in a folder of its own holding the old version of every
// file: one is killed while the next ones are still starting. Each kill is checked in its own folder.
TEST_F(KilledSaves, EveryKillLeavesEachFileWholeAndOneOfItsVersions)
{
    constexpr int kStageSize = 64;
    constexpr int kKills = 20;
    constexpr int kSideBySide = 4;
    MakeFolders();
    // The two versions of every file, byte for byte, from this process's own saves; version 0 is
    // left in place, the start of every child's folder.
    std::vector<std::vector<std::string>> versions(2);
    Build(kStageSize);
    for (int nVersion : {1, 0})
    {
        SetVersion(nVersion);
        ASSERT_TRUE(SaveAll());
        for (const char* pszPath : Paths())
            versions[static_cast<size_t>(nVersion)].push_back(ReadBytes(WinPathToSlash(pszPath)));
    }
    char szSelf[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, szSelf, sizeof szSelf), 0u);
    const std::filesystem::path here = std::filesystem::current_path();
    auto KillFolder = [&](int nKill) { return here / ("kill" + std::to_string(nKill)); };
    auto StartChild = [&](int nKill)
    {
        const std::filesystem::path folder = KillFolder(nKill);
        for (const char* pszPath : Paths())
        {
            const std::filesystem::path file = folder / WinPathToSlash(pszPath);
            std::filesystem::create_directories(file.parent_path());
            std::filesystem::copy_file(WinPathToSlash(pszPath), file);
        }
        std::filesystem::create_directories(folder / "data/work");
        WriteBytes((folder / kOrder).string(), std::to_string(kStageSize));
        return reinterpret_cast<ULONG_PTR>(
            ShellExecuteA(nullptr, "open", szSelf, kChildCase, folder.string().c_str(), SW_HIDE));
    };

    std::random_device device;
    const unsigned uSeed = device();
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    std::mt19937 random(uSeed);
    int anSeen[2] = {0, 0};
    int nStarted = 0, nKilled = 0;
    // A check that stops the test early leaves no child saving on: each one started and not yet
    // killed is ended as soon as it has said who it is.
    auto KillChild = [&](int nKill, bool bAnyMoment)
    {
        // The word is written whole or not at all, so that the file's being there is enough.
        const std::filesystem::path ready = KillFolder(nKill) / kReady;
        const DWORD dwStart = GetTickCount();
        while (!std::filesystem::exists(ready) && GetTickCount() - dwStart < 60000)
            Sleep(1);
        const std::string strReady = ReadBytes(ready.string());
        if (strReady.empty())
            return false;
        const int nCycleMs = std::max(1, std::stoi(strReady.substr(strReady.find(' ') + 1)));
        HANDLE hChild = OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(std::stoul(strReady)));
        if (hChild == nullptr)
            return false;
        WriteBytes((KillFolder(nKill) / kGo).string(), "");
        // Anywhere in one of its rounds of saves.
        if (bAnyMoment)
            Sleep(std::uniform_int_distribution<int>(0, nCycleMs)(random));
        const bool bEnded = TerminateProcess(hChild, 9) &&
                            WaitForSingleObject(hChild, 30000) == static_cast<DWORD>(WAIT_OBJECT_0);
        CloseHandle(hChild);
        return bEnded;
    };
    struct cEndChildren
    {
        std::function<void()> m_End;
        ~cEndChildren() { m_End(); }
    } endChildren{[&]
                  {
                      for (; nKilled < nStarted; ++nKilled)
                          KillChild(nKilled, false);
                  }};
    for (int nKill = 0; nKill < kKills; ++nKill)
    {
        SCOPED_TRACE("kill " + std::to_string(nKill));
        while (nStarted < kKills && nStarted < nKill + kSideBySide)
            ASSERT_GT(StartChild(nStarted++), 32u);
        // Its word that it is saving (its process id and how long its first round took), then the
        // kill; a child that failed says nothing.
        ASSERT_TRUE(KillChild(nKill, true)) << "the child never saved everything, or did not end";
        ++nKilled;
        const std::filesystem::path folder = KillFolder(nKill);

        const std::vector<const char*> paths = Paths();
        for (size_t i = 0; i < paths.size(); ++i)
        {
            const std::string strBytes = ReadBytes((folder / WinPathToSlash(paths[i])).string());
            const bool bOld = strBytes == versions[0][i], bNew = strBytes == versions[1][i];
            EXPECT_TRUE(bOld || bNew) << paths[i] << ": " << strBytes.size() << " bytes, neither version";
            ++anSeen[bNew ? 1 : 0];
        }
    }
    std::printf("files found old %d times, new %d times\n", anSeen[0], anSeen[1]);

    // The stage's loader takes the stage a kill left.
    {
        std::filesystem::current_path(KillFolder(kKills - 1));
        cStage loaded;
        cEntryContextScope scope(m_Context.WithStage(&loaded));
        ASSERT_EQ(loaded.LoadThreaded(kStagePath, 0, nullptr), 1);
        EXPECT_TRUE(loaded.m_nTimeLimit == 100 || loaded.m_nTimeLimit == 101) << loaded.m_nTimeLimit;
        EXPECT_TRUE(s_vNotices.empty()) << s_vNotices.front().m_strText;
    }
    // In every folder, the next saves take away what the killed ones left: no temporary file, no
    // backup.
    SetVersion(0);
    for (int nKill = 0; nKill < kKills; ++nKill)
    {
        SCOPED_TRACE("kill " + std::to_string(nKill));
        std::filesystem::current_path(KillFolder(nKill));
        EXPECT_EQ(HasStageEndMark(kStagePath), 1);
        ASSERT_TRUE(SaveAll());
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
            if (entry.is_regular_file())
                left.push_back(entry.path().generic_string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"./bmp/Converted.bmp", "./data/CommonPalette.cjorp",
                                                  "./data/GValInfo.dat", "./data/database/Picture.dat",
                                                  "./data/vexa/Big.vexa_779", "./save_loop.go",
                                                  "./save_loop.order", "./save_loop.ready"}));
    }
    std::filesystem::current_path(here);
}

} // namespace
