// Every file the Game keeps in the user's folder, made by the Game itself (or, for the key block that
// only an outside tool writes, as that tool writes it), then damaged in the ways a broken disk or a
// stopped write damages a file, and used on the screen that uses it: each run plays on to its end.
#include "game/shell/key_config.h"
#include "game/shell/tests/support/game_run_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using namespace gamerun;

// Keys as MOSSGROVE_KEYS takes them: a press at a frame, or a key held over frames (pressed again
// every two frames, as a press lasts two), in frame order.
class cKeys
{
public:
    cKeys& At(int nFrame, const char* pszKey)
    {
        m_vKeys.emplace_back(nFrame, pszKey);
        return *this;
    }
    cKeys& Held(int nFirst, int nLast, const char* pszKey)
    {
        for (int f = nFirst; f < nLast; f += 2)
            At(f, pszKey);
        return *this;
    }
    std::string Env() const
    {
        std::vector<std::pair<int, std::string>> keys = m_vKeys;
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string strKeys;
        for (const auto& [nFrame, strKey] : keys)
            strKeys += (strKeys.empty() ? "" : ",") + std::to_string(nFrame) + ":" + strKey;
        return "MOSSGROVE_KEYS=" + strKeys;
    }

private:
    std::vector<std::pair<int, std::string>> m_vKeys;
};

// The title's rows: NEW GAME, CONTINUE, CHALLENGE, FREE, REPLAY, OPTION.
cKeys TitleRow(int nDowns)
{
    cKeys keys;
    for (int i = 0; i < nDowns; ++i)
        keys.At(20 + 6 * i, "DOWN");
    return keys;
}

// The progress record ends every file that holds one: the stage flags (a count of 1000, then the
// flags) and the common variables (a count of 1001, then the variables).
constexpr size_t kStageFlagCountFromEnd = 4 + 4 * 1000 + 4 + 4 * 1001;

class DamagedSaveTest;

struct cSaveKind
{
    const char* m_pszName;
    const char* m_pszFile; // below the project
    // Makes the whole file in the project (a run of the Game, mostly).
    std::function<void(DamagedSaveTest&, const fs::path&)> m_Make;
    // The run that uses it: its frames, and its keys and settings.
    int m_nFrames;
    std::string m_strUse;
    std::string m_strAnswers;
    // A count word of the file that later code relies on: where it stands and the value it has.
    std::function<size_t(const std::string&)> m_CountAt;
    uint32_t m_nCount;
    uint32_t m_nFlip; // the bits the damage flips
    const char* m_pszDirect3D = "0";
};

// A failure names the kind, not its bytes.
void PrintTo(const cSaveKind& kind, std::ostream* pOut)
{
    *pOut << kind.m_pszName;
}

class DamagedSaveTest : public GameRunTest, public ::testing::WithParamInterface<cSaveKind>
{
public:
    // A run of the Game in the project that must end by its frames.
    void MustRun(const fs::path& project, const std::string& env)
    {
        const cRunResult r = Run(project, env);
        ASSERT_EQ(0, r.m_nExit) << env << "\n" << r.m_strErr;
    }
    // The dialogs' answers of the runs to come.
    std::string& Answers() { return m_strAnswers; }
};

// The damages: what the file holds instead of its bytes.
struct cDamage
{
    const char* m_pszName;
    std::function<std::string(const std::string&, const cSaveKind&)> m_Apply;
};

const cDamage kDamages[] = {
    {"empty", [](const std::string&, const cSaveKind&) { return std::string(); }},
    {"zeroed", [](const std::string& s, const cSaveKind&) { return std::string(s.size(), '\0'); }},
    {"truncated", [](const std::string& s, const cSaveKind&) { return s.substr(0, s.size() / 2); }},
    {"random",
     [](const std::string& s, const cSaveKind&)
     {
         std::mt19937 random(78);
         std::string strBytes(s.size(), '\0');
         for (char& c : strBytes)
             c = static_cast<char>(random() & 0xFF);
         return strBytes;
     }},
    {"a count flipped",
     [](const std::string& s, const cSaveKind& kind)
     {
         std::string strBytes = s;
         const size_t at = kind.m_CountAt(s);
         uint32_t nCount = 0;
         std::memcpy(&nCount, &strBytes[at], 4);
         nCount ^= kind.m_nFlip;
         std::memcpy(&strBytes[at], &nCount, 4);
         return strBytes;
     }},
};

TEST_P(DamagedSaveTest, EachDamageIsTakenAndTheGamePlaysOn)
{
    const cSaveKind& kind = GetParam();
    SetIni(m_Project, "ShowFps", "0");
    SetIni(m_Project, "Direct3D", kind.m_pszDirect3D);
    // The data folder first, from a run of its own; then the whole file.
    MustRun(m_Project, "MOSSGROVE_FRAMES=2");
    kind.m_Make(*this, m_Project);
    const std::string strWhole = Slurp(m_Project / kind.m_pszFile);
    ASSERT_FALSE(strWhole.empty()) << kind.m_pszFile << " was not made";
    const size_t nCountAt = kind.m_CountAt(strWhole);
    ASSERT_LE(nCountAt + 4, strWhole.size());
    uint32_t nCount = 0;
    std::memcpy(&nCount, &strWhole[nCountAt], 4);
    ASSERT_EQ(kind.m_nCount, nCount) << "the count word stands where the damage looks for it";

    // Each damage in a project of its own, all at once.
    m_strAnswers += kind.m_strAnswers;
    std::vector<fs::path> projects;
    for (const cDamage& damage : kDamages)
    {
        const fs::path project = Folder() / (std::string("damage_") + std::to_string(projects.size()));
        fs::copy(m_Project, project, fs::copy_options::recursive);
        std::ofstream(project / kind.m_pszFile, std::ios::binary) << damage.m_Apply(strWhole, kind);
        fs::remove(project / "Report_Game.txt");
        const fs::path runtime = project / "run";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        projects.push_back(project);
    }
    std::vector<cRunResult> results(projects.size());
    std::vector<std::thread> runs;
    for (size_t i = 0; i < projects.size(); ++i)
        runs.emplace_back(
            [&, i]
            {
                // A runtime folder of its own: the runs are no second copies of each other.
                results[i] = Run(projects[i], "XDG_RUNTIME_DIR='" + (projects[i] / "run").string() +
                                                  "' MOSSGROVE_FRAMES=" + std::to_string(kind.m_nFrames) +
                                                  " MOSSGROVE_SHOT=end.bmp MOSSGROVE_SHOT_EVERY=" +
                                                  std::to_string(kind.m_nFrames) + " " + kind.m_strUse);
            });
    for (std::thread& run : runs)
        run.join();
    for (size_t i = 0; i < projects.size(); ++i)
    {
        SCOPED_TRACE(kDamages[i].m_pszName);
        const cRunResult& r = results[i];
        EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
        for (const char* pszEnd : {"terminate called", "Sanitizer", "runtime error"})
            EXPECT_EQ(std::string::npos, r.m_strErr.find(pszEnd)) << r.m_strErr;
        const std::string report = Report(projects[i]);
        // No checked access's end, and the run's last frame was drawn: it played on to its end.
        EXPECT_EQ(std::string::npos, report.find("err V[")) << report;
        char szLast[32];
        std::snprintf(szLast, sizeof szLast, "end_%06d.bmp", kind.m_nFrames);
        EXPECT_EQ(54u + 640u * 480u * 3u, Slurp(projects[i] / szLast).size()) << r.m_strErr;
    }
}

size_t StageFlagCount(const std::string& s)
{
    return s.size() >= kStageFlagCountFromEnd ? s.size() - kStageFlagCountFromEnd : 0;
}

// The member count of a file in the common framing (after its version word).
size_t MemberCount(const std::string&)
{
    return 4;
}

// CHALLENGE, challenge 1 walked to its goal, the result entered into the ranking (F3) under the name
// the entry dialog proposes, and the clear left: the challenge file and the challenge's ranking.
void ClearTheFirstChallenge(DamagedSaveTest& test, const fs::path& project)
{
    const std::string strAnswers = test.Answers();
    test.Answers() += ";#102=1000";
    test.MustRun(project, "MOSSGROVE_FRAMES=800 " + TitleRow(2)
                                                        .At(40, "Z")
                                                        .At(100, "Z")
                                                        .Held(120, 560, "RIGHT")
                                                        .Held(171, 191, "Z")
                                                        .Held(216, 236, "Z")
                                                        .Held(261, 281, "Z")
                                                        .Held(306, 326, "Z")
                                                        .Held(351, 371, "Z")
                                                        .At(570, "F3")
                                                        .At(640, "Z")
                                                        .At(700, "Z")
                                                        .Env());
    test.Answers() = strAnswers;
}

// The stage select's list with the ranking shown (C) and its kind stepped twice (V), then the first
// challenge started.
const std::string kStageSelectUse =
    TitleRow(2).At(40, "Z").At(100, "C").At(120, "V").At(140, "V").At(160, "Z").Env();

const cSaveKind kKinds[] = {
    // NEW GAME; on the world map X, "セーブ", slot 1, "セーブする". Used: CONTINUE, slot 1, the
    // world map.
    {"StorySlot", "user_data/story/Story01.dat",
     [](DamagedSaveTest& test, const fs::path& project)
     {
         test.MustRun(
             project,
             "MOSSGROVE_FRAMES=290 " +
                 cKeys().At(30, "Z").At(90, "X").At(130, "Z").At(170, "Z").At(210, "UP").At(250, "Z").Env());
     },
     150, TitleRow(1).At(30, "Z").At(90, "Z").At(120, "RIGHT").Env(), "", StageFlagCount, 1000, 0x3E0},
    // Both made by a challenge cleared, both used by the stage select.
    {"ChallengeResults", "user_data/challenge/Challenge.dat", ClearTheFirstChallenge, 230, kStageSelectUse,
     "", StageFlagCount, 1000, 0x3E0},
    {"ChallengeRanking", "user_data/challenge/c01.rkg", ClearTheFirstChallenge, 230, kStageSelectUse, "",
     // The first table's entry count: after the set's framing (version, no members, no strings),
     // its table count, and the table's framing (one member, its value, no strings).
     [](const std::string&) { return size_t{28}; }, 20, 0x10},
    // FREE, the shooting stage played and F1 saving the replay. Used: REPLAY, the file played.
    {"Replay", "user_data/quib/play.quib_779",
     [](DamagedSaveTest& test, const fs::path& project)
     {
         const std::string strAnswers = test.Answers();
         test.Answers() += U8(u8";ステージファイルの読み込み=FILE:Shooting.vexa_779;"
                              u8"リプレイファイルの保存=FILE:play.quib_779");
         test.MustRun(project, "MOSSGROVE_FRAMES=236 " + TitleRow(3)
                                                             .At(50, "Z")
                                                             .Held(110, 228, "RIGHT")
                                                             .At(140, "X")
                                                             .Held(160, 178, "Z")
                                                             .At(200, "X")
                                                             .At(230, "F1")
                                                             .Env());
         test.Answers() = strAnswers;
     },
     200, TitleRow(4).At(50, "Z").Env(), U8(u8";リプレイファイルの読み込み=FILE:play.quib_779"),
     StageFlagCount, 1000, 0x3E0},
    // The options changed and left. Used: the start-up's sound and colours, and the options screen
    // with every row stepped.
    {"Options", "user_data/Option.dat",
     [](DamagedSaveTest& test, const fs::path& project)
     {
         test.MustRun(project,
                      "MOSSGROVE_FRAMES=170 " + TitleRow(5).At(52, "Z").At(90, "RIGHT").At(150, "X").Env());
     },
     200,
     TitleRow(5)
         .At(52, "Z")
         .At(90, "RIGHT")
         .At(100, "DOWN")
         .At(106, "LEFT")
         .At(112, "DOWN")
         .At(118, "RIGHT")
         .At(124, "DOWN")
         .At(130, "LEFT")
         .At(136, "DOWN")
         .At(142, "RIGHT")
         .At(170, "X")
         .Env(),
     "", MemberCount, 4, 0x10},
    // The key block an outside tool writes: the keyboard layout, in use. Used: the title and a new
    // game's world map, polled with it.
    {"KeyConfiguration", "user_data/KeyConfig.dat",
     [](DamagedSaveTest&, const fs::path& project)
     {
         cKeyConfig block{};
         SetDefaultKeyConfig(&block);
         block.m_bInUse = 1;
         std::ofstream(project / "user_data" / "KeyConfig.dat", std::ios::binary)
             .write(reinterpret_cast<const char*>(&block), sizeof block);
     },
     120, cKeys().At(30, "Z").At(90, "RIGHT").Env(), "",
     [](const std::string&) { return offsetof(cKeyConfig, m_nCount); }, 12, 0x40},
    // The drawing mode the start dialog keeps. Used: the start-up that asks for it.
    {"BootRecord", "user_data/Boot.dat",
     [](DamagedSaveTest& test, const fs::path& project) { test.MustRun(project, "MOSSGROVE_FRAMES=10"); }, 30,
     "", "", MemberCount, 2, 0x10, "2"},
    // The window's place, kept at every end. Used: the window's start.
    {"WindowRecord", "user_data/Window.dat", [](DamagedSaveTest&, const fs::path&) {}, 30, "", "",
     MemberCount, 5, 0x10},
};

INSTANTIATE_TEST_SUITE_P(EveryKind, DamagedSaveTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<cSaveKind>& info)
                         { return info.param.m_pszName; });

} // namespace
