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
#include <random>
#include <string>
#include <vector>

namespace
{

// The child's order in its starting folder: the stage's size.
constexpr char kOrder[] = "save_loop.order";
// The child's word that it has saved everything once: its process id and how long that took (ms).
constexpr char kReady[] = "save_loop.ready";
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

    // Version 0 or 1 of everything the savers write, told apart in every file.
    void Build(int nVersion, int nSize)
    {
        m_spStage = std::make_unique<cStage>();
        ASSERT_TRUE(m_spStage->SetSize(nSize, nSize, 0, 0));
        FillFullStage(*m_spStage);
        m_spStage->m_nTimeLimit = 100 + nVersion;
        m_spStage->m_vBlock[static_cast<size_t>(m_spStage->CellIndex(nSize - 1, nSize - 1))].m_sGraphic =
            static_cast<short>(500 + nVersion);
        Common().m_vBlock.resize(3);
        Common().m_vBlock[2].m_sGraphic = static_cast<short>(7 + nVersion);
        m_vVarNames.resize(1000);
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
    const int nSize = std::stoi(strOrder);
    const DWORD dwStart = GetTickCount();
    for (int nRound = 0;; ++nRound)
    {
        // The parent wrote version 0; the child goes on with 1, 0, 1...
        Build((nRound + 1) % 2, nSize);
        ASSERT_TRUE(SaveAll());
        if (nRound == 0)
        {
            const std::string strReady =
                std::to_string(GetCurrentProcessId()) + " " + std::to_string(GetTickCount() - dwStart);
            ASSERT_TRUE(WriteFileWhole(kReady, strReady));
        }
    }
}

TEST_F(KilledSaves, EveryKillLeavesEachFileWholeAndOneOfItsVersions)
{
    constexpr int kStageSize = 64;
    constexpr int kKills = 20;
    MakeFolders();
    // The two versions of every file, byte for byte, from this process's own saves.
    std::vector<std::vector<std::string>> versions(2);
    for (int nVersion : {1, 0})
    {
        Build(nVersion, kStageSize);
        ASSERT_TRUE(SaveAll());
        for (const char* pszPath : Paths())
            versions[static_cast<size_t>(nVersion)].push_back(ReadBytes(WinPathToSlash(pszPath)));
    }
    WriteBytes(kOrder, std::to_string(kStageSize));
    char szSelf[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, szSelf, sizeof szSelf), 0u);
    char szFolder[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof szFolder, szFolder), 0u);

    std::random_device device;
    const unsigned uSeed = device();
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    std::mt19937 random(uSeed);
    int anSeen[2] = {0, 0};
    for (int nKill = 0; nKill < kKills; ++nKill)
    {
        SCOPED_TRACE("kill " + std::to_string(nKill));
        DeleteFileA(kReady);
        ASSERT_GT(reinterpret_cast<ULONG_PTR>(
                      ShellExecuteA(nullptr, "open", szSelf, kChildCase, szFolder, SW_HIDE)),
                  32u);
        // Its word that it is saving; a child that failed says nothing and ends, which ends the wait.
        std::string strReady;
        const DWORD dwStart = GetTickCount();
        while ((strReady = ReadBytes(kReady)).empty() && GetTickCount() - dwStart < 60000)
            Sleep(1);
        ASSERT_FALSE(strReady.empty()) << "the child never saved everything";
        const DWORD dwPid = static_cast<DWORD>(std::stoul(strReady));
        const int nCycleMs = std::max(1, std::stoi(strReady.substr(strReady.find(' ') + 1)));
        HANDLE hChild = OpenProcess(PROCESS_ALL_ACCESS, FALSE, dwPid);
        ASSERT_NE(hChild, nullptr);
        // Anywhere in one of its rounds of saves.
        Sleep(std::uniform_int_distribution<int>(0, nCycleMs)(random));
        EXPECT_TRUE(TerminateProcess(hChild, 9));
        ASSERT_EQ(WaitForSingleObject(hChild, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
        CloseHandle(hChild);

        const std::vector<const char*> paths = Paths();
        for (size_t i = 0; i < paths.size(); ++i)
        {
            const std::string strBytes = ReadBytes(WinPathToSlash(paths[i]));
            const bool bOld = strBytes == versions[0][i], bNew = strBytes == versions[1][i];
            EXPECT_TRUE(bOld || bNew) << paths[i] << ": " << strBytes.size() << " bytes, neither version";
            ++anSeen[bNew ? 1 : 0];
        }
        EXPECT_EQ(HasStageEndMark(kStagePath), 1);
    }
    std::printf("files found old %d times, new %d times\n", anSeen[0], anSeen[1]);
    // Byte for byte one of the two versions; the stage's loader takes the one left as well.
    cStage loaded;
    {
        cEntryContextScope scope(m_Context.WithStage(&loaded));
        ASSERT_EQ(loaded.LoadThreaded(kStagePath, 0, nullptr), 1);
    }
    EXPECT_TRUE(loaded.m_nTimeLimit == 100 || loaded.m_nTimeLimit == 101) << loaded.m_nTimeLimit;
    EXPECT_TRUE(s_vNotices.empty()) << s_vNotices.front().m_strText;

    // The next saves take away what the killed ones left: no temporary file, no backup.
    Build(0, kStageSize);
    ASSERT_TRUE(SaveAll());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        if (entry.is_regular_file())
            left.push_back(entry.path().generic_string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"./bmp/Converted.bmp", "./data/CommonPalette.cjorp",
                                              "./data/GValInfo.dat", "./data/database/Picture.dat",
                                              "./data/vexa/Big.vexa_779", "./save_loop.order",
                                              "./save_loop.ready"}));
}

} // namespace
