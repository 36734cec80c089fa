// Replay files: written whole and read back part by part, old files without the progress, damaged
// files refused with nothing changed, the proposed name, the save key with its cool-down and the
// request handshake with a main window on another thread.
#include "game/files/replay_files.h"

#include "common/main_window.h"
#include "game/records/replay.h"
#include "game/records/save_record.h"
#include "game/shell/dialog_requests.h"
#include "game/shell/variation_suffix.h"
#include "project/system_data.h"
#include "project/tests/record_test_files.h"
#include "project/world_map.h"
#include "testsupport/bounded_wait.h"
#include "testsupport/byte_builder.h"
#include "testsupport/dialog_script.h"

#include <commdlg.h>
#include <gtest/gtest.h>
#include <testhost_window.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// The stage part as the stage record lays it out, reduced to what these tests look at: the play
// stage's settings word, the loaded stage's placement word and the end mark. A placement of 0
// stands for a stage without a player.
class cTestStagePart : public cReplayStagePart
{
public:
    // The last word of the part. Reading anything else in its place means that the words before it
    // can't be relied on either.
    static constexpr int kEndMark = 123456789;

    // The values all differ, so a word taken from the wrong stage shows up: Write must give 21
    // from the play stage and 11 from the loaded one, not 12.
    int m_nLoadedPlacement = 11; // the loaded stage
    int m_nLoadedSettings = 12;
    int m_nPlaySettings = 21; // the play stage
    int m_nAsidePlacement = 0;
    int m_nAsideSettings = 0;
    int m_nCommits = 0;

    // Three 4-byte words in the order play settings, loaded placement, end mark. Bytes below
    // builds the same layout separately, so the two have to be changed together.
    void Write(FILE* fp) override
    {
        const int nWords[3] = {m_nPlaySettings, m_nLoadedPlacement, kEndMark};
        std::fwrite(nWords, 4, 3, fp);
    }
    // Reads into the m_nAside fields and leaves the stage's own values alone, so a file that turns
    // out bad further on has changed nothing. A short read or a wrong end mark also marks the file
    // as damaged. A placement of 0 is reported as its own result, since such a part is whole but
    // can't be played.
    eRead ReadAside(FILE* fp) override
    {
        int nWords[3] = {};
        if (std::fread(nWords, 4, 3, fp) != 3 || nWords[2] != kEndMark)
        {
            MarkRecordFileDamaged(fp);
            return READ_DAMAGED;
        }
        m_nAsideSettings = nWords[0];
        m_nAsidePlacement = nWords[1];
        return m_nAsidePlacement != 0 ? READ_WHOLE : READ_NO_PLAYER;
    }
    // Takes over what ReadAside put by, with the settings going to both the loaded and the play
    // stage. The counter lets a test tell one commit from none, even where the values would look
    // the same.
    void Commit() override
    {
        ++m_nCommits;
        m_nLoadedPlacement = m_nAsidePlacement;
        m_nLoadedSettings = m_nAsideSettings;
        m_nPlaySettings = m_nAsideSettings;
    }
    static std::string Bytes(int nSettings, int nPlacement)
    {
        return cBytes().I32(nSettings).I32(nPlacement).I32(kEndMark);
    }
};

// Three frames in run-length form: the first input is 5, 5, 7 and the second 0, 0, 1, which gives
// the values {5, 7} and {0, 1} with the runs {2, 1} for both.
cReplay RecordedReplay()
{
    cReplay replay;
    replay.m_nSeed = 4711;
    replay.Record(5, 0);
    replay.Record(5, 0);
    replay.Record(7, 1);
    return replay;
}

// The replay record's bytes: seed, the two value lists and the two run lists.
std::string ReplayBytes(int nSeed, const std::vector<int>& v1, const std::vector<int>& v2,
                        const std::vector<int>& r1, const std::vector<int>& r2)
{
    // Each list is a 4-byte count followed by its items, values in 16 bits and runs in 32. The
    // four lists are passed independently, so a test can also build records whose runs don't match
    // their values.
    cBytes b;
    b.I32(1).I32(nSeed).I32(0);
    b.I32(static_cast<int>(v1.size()));
    for (int v : v1)
        b.I16(v);
    b.I32(static_cast<int>(v2.size()));
    for (int v : v2)
        b.I16(v);
    b.I32(static_cast<int>(r1.size()));
    for (int r : r1)
        b.I32(r);
    b.I32(static_cast<int>(r2.size()));
    for (int r : r2)
        b.I32(r);
    return b;
}

class ReplayFilesTest : public cRecordFileTest
{
protected:
    // The world map and the number of challenge worlds are globals shared with other tests. They
    // are copied before they are changed, and TearDown puts them back before the base class clears
    // up.
    void SetUp() override
    {
        cRecordFileTest::SetUp();
        m_savedMap = g_WorldMap;
        m_nSavedWorlds = g_SystemData.m_nChallengeWorlds;
        g_WorldMap.m_nWidth = 40;
        g_WorldMap.m_nHeight = 30;
        g_SystemData.m_nChallengeWorlds = 5;
        MakeFolder("user_data/quib");
    }
    void TearDown() override
    {
        g_WorldMap = m_savedMap;
        g_SystemData.m_nChallengeWorlds = m_nSavedWorlds;
        cRecordFileTest::TearDown();
    }

    // A progress record told apart by its score. It has five stage results, the same number as the
    // challenge worlds that SetUp sets.
    static cSaveRecord Snapshot(int nScore)
    {
        cSaveRecord record;
        record.m_nScore = nScore;
        record.m_vStageResult.resize(5);
        return record;
    }
    // The bytes of a progress record as it is written, without a file's version word.
    static std::string ProgressBytes(cSaveRecord record) { return RecordBytes(record); }

    cWorldMap m_savedMap;
    int m_nSavedWorlds = 0;
};

TEST_F(ReplayFilesTest, WrittenFileReadsBackPartByPart)
{
    cReplay replay = RecordedReplay();
    cTestStagePart stage;
    cSaveRecord snapshot = Snapshot(3200);
    ASSERT_EQ(SaveReplayFile(replay, "user_data\\quib\\run_00.quib_779", stage, snapshot), 1);

    const std::string strFile = ReadBytes("user_data/quib/run_00.quib_779");
    const std::string strExpected = cBytes()
                                        .I32(779)
                                        .Text(cTestStagePart::Bytes(21, 11))
                                        .Text(ReplayBytes(4711, {5, 7}, {0, 1}, {2, 1}, {2, 1}));
    // Stops the test if the file is too short, because substr throws when it is asked to start
    // beyond the end of a string.
    ASSERT_GE(strFile.size(), strExpected.size());
    EXPECT_EQ(strFile.substr(0, strExpected.size()), strExpected)
        << "the play stage's settings, the loaded stage's placements, then the replay";
    EXPECT_EQ(strFile.substr(strExpected.size()), ProgressBytes(snapshot)) << "the progress last";

    cReplay read;
    cTestStagePart loaded;
    // A new stage part already has 21 here, so it is set to 0: the 21 checked below can then come
    // from nowhere but the file. The progress starts with score 1 instead of 3200 for the same
    // reason.
    loaded.m_nPlaySettings = 0;
    cSaveRecord progress = Snapshot(1);
    ASSERT_EQ(LoadReplayFile(read, "user_data\\quib\\run_00.quib_779", loaded, progress), 1);
    EXPECT_EQ(read, replay);
    EXPECT_EQ(loaded.m_nCommits, 1);
    EXPECT_EQ(loaded.m_nLoadedPlacement, 11);
    EXPECT_EQ(loaded.m_nPlaySettings, 21);
    EXPECT_EQ(progress, snapshot) << "the progress the stage started with";

    WORD w1 = 0, w2 = 0;
    // Play undoes the run lengths, giving one pair of inputs per call and 0 as long as there are
    // frames. The fourth call finds nothing left and returns 1.
    const std::vector<std::pair<int, int>> kFrames = {{5, 0}, {5, 0}, {7, 1}};
    for (const auto& frame : kFrames)
    {
        ASSERT_EQ(read.Play(w1, w2), 0);
        EXPECT_EQ(w1, frame.first);
        EXPECT_EQ(w2, frame.second);
    }
    EXPECT_EQ(read.Play(w1, w2), 1) << "used up";
}

TEST_F(ReplayFilesTest, OldFileWithoutProgressKeepsTheProgress)
{
    // With version 172 the file may end after the replay record, and the caller's progress is then
    // left as it was. The same ending under version 779 is refused, as the case "progress missing"
    // in the next test shows.
    WriteBytes("old.quib_172",
               cBytes().I32(172).Text(cTestStagePart::Bytes(3, 4)).Text(ReplayBytes(9, {1}, {2}, {5}, {5})));
    cReplay replay;
    cTestStagePart stage;
    const cSaveRecord original = Snapshot(777);
    cSaveRecord progress = original;
    ASSERT_EQ(LoadReplayFile(replay, "old.quib_172", stage, progress), 1);
    EXPECT_EQ(replay.m_nSeed, 9);
    EXPECT_EQ(replay.m_vnRun1, cVector<int>{5});
    EXPECT_EQ(progress, original);
    EXPECT_EQ(stage.m_nLoadedPlacement, 4);
}

TEST_F(ReplayFilesTest, RefusedFilesChangeNothing)
{
    const std::string strStage = cTestStagePart::Bytes(3, 4);
    const std::string strReplay = ReplayBytes(9, {1, 2}, {2}, {5, 1}, {6});
    const std::string strProgress = ProgressBytes(Snapshot(55));
    // The whole file that the cases below cut up. The version word takes 4 bytes and the stage
    // part 12, so "stage cut off" keeps two of its three words. "replay cut off" keeps 20 bytes of
    // the replay record: its three leading words, the first count and the two 16-bit values,
    // ending right before the second count.
    const std::string strWhole = cBytes().I32(779).Text(strStage).Text(strReplay).Text(strProgress);
    const struct
    {
        const char* lpName;
        std::string strBytes;
        const char* lpMessage;
    } kCases[] = {
        {"empty", "", "破損"},
        {"version word only", cBytes().I32(779), "破損"},
        {"stage cut off", strWhole.substr(0, 4 + 8), "破損"},
        {"no end mark", cBytes().I32(779).I32(3).I32(4).I32(5).Text(strReplay).Text(strProgress), "破損"},
        {"replay cut off", strWhole.substr(0, 4 + strStage.size() + 20), "破損"},
        {"replay count beyond the file",
         cBytes().I32(779).Text(strStage).I32(1).I32(9).I32(0).I32(0x7fffffff), "破損"},
        {"runs without values", cBytes().I32(779).Text(strStage).Text(ReplayBytes(9, {1}, {2}, {5, 5}, {6})),
         "破損"},
        {"progress cut off", strWhole.substr(0, strWhole.size() - 30), "破損"},
        {"progress missing", strWhole.substr(0, 4 + strStage.size() + strReplay.size()), "破損"},
        {"no player", cBytes().I32(779).Text(cTestStagePart::Bytes(3, 0)).Text(strReplay).Text(strProgress),
         "主人公が配置されていない"},
    };
    for (const auto& c : kCases)
    {
        WriteBytes("bad.quib_779", c.strBytes);
        // The three targets start with values that the file doesn't have: seed 4711 against 9,
        // score 1 against 55, placement 11 against 4. Anything taken over from a refused file
        // would therefore be noticed.
        const cReplay originalReplay = RecordedReplay();
        cReplay replay = originalReplay;
        cTestStagePart stage;
        const cSaveRecord original = Snapshot(1);
        cSaveRecord progress = original;
        // Neither of the two results, so a 0 below is known to come from the call.
        int nResult = -1;
        std::vector<std::string> vTexts;
        {
            cErrorBoxAnswer answer;
            nResult = LoadReplayFile(replay, "bad.quib_779", stage, progress);
            vTexts = answer.m_vTexts;
        }
        EXPECT_EQ(nResult, 0) << c.lpName;
        EXPECT_EQ(replay, originalReplay) << c.lpName;
        EXPECT_EQ(progress, original) << c.lpName;
        EXPECT_EQ(stage.m_nCommits, 0) << c.lpName;
        EXPECT_EQ(stage.m_nLoadedPlacement, 11) << c.lpName;
        // One message for each refused file, however many parts of it are bad. The ASSERT protects
        // the access to vTexts[0].
        ASSERT_EQ(vTexts.size(), 1u) << c.lpName;
        EXPECT_NE(vTexts[0].find(c.lpMessage), std::string::npos) << c.lpName << ": " << vTexts[0];
    }

    cReplay replay;
    cTestStagePart stage;
    cSaveRecord progress;
    EXPECT_EQ(LoadReplayFile(replay, "missing.quib_779", stage, progress), 0);
    // 300 characters are more than the 260 of MAX_PATH. The load has to return 0 for such a name
    // and not cut it down to another file's.
    const std::string strLong(300, 'a');
    EXPECT_EQ(LoadReplayFile(replay, strLong.c_str(), stage, progress), 0);
    EXPECT_EQ(stage.m_nCommits, 0);
}

TEST_F(ReplayFilesTest, FailedSaveKeepsTheOldFile)
{
    cReplay replay = RecordedReplay();
    cTestStagePart stage;
    cSaveRecord snapshot = Snapshot(1);
    EXPECT_EQ(SaveReplayFile(replay, "no_such_folder\\a.quib_779", stage, snapshot), 0);
    // 15 characters of folder, 250 of name and 9 of extension make 274, again beyond MAX_PATH,
    // this time with a folder that does exist.
    const std::string strLong = "user_data\\quib\\" + std::string(250, 'a') + ".quib_779";
    EXPECT_EQ(SaveReplayFile(replay, strLong.c_str(), stage, snapshot), 0);

    WriteBytes("user_data/quib/kept.quib_779", "old bytes");
    MakeFolder("user_data/quib/kept.quib_779.tmp"); // nothing can be written beside it
    // The new bytes go to a file with .tmp added to the name, and the old one is replaced when
    // that is complete. With a folder in the way the save fails at its first step, before the old
    // file is touched.
    const int nResult = SaveReplayFile(replay, "user_data\\quib\\kept.quib_779", stage, snapshot);
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(ReadBytes("user_data/quib/kept.quib_779"), "old bytes");
}

TEST_F(ReplayFilesTest, ProposedNameIsTheFirstFreeNumber)
{
    cSaveRecord progress;
    // The name is built from the last part of the stage path: the folders are dropped, and the two
    // digits go before the extension.
    EXPECT_EQ(ProposeReplayName("data\\vexa\\c01.", progress), "c01_00.quib_779");
    WriteBytes("user_data/quib/c01_00.quib_779", "x");
    EXPECT_EQ(ProposeReplayName("data\\vexa\\c01.", progress), "c01_01.quib_779");
    // Both digits run from 0 to 8, so after 08 comes 10. The file ending in 09 is there to show
    // that this number is passed over and not proposed.
    for (int j = 1; j <= 9; ++j)
        WriteBytes("user_data/quib/c01_0" + std::to_string(j) + ".quib_779", "x");
    EXPECT_EQ(ProposeReplayName("data\\vexa\\c01.", progress), "c01_10.quib_779") << "0 to 8 only";
    EXPECT_EQ(ProposeReplayName("", progress), "");

    // With the entry flag set, the variable and its value go into the name before the two digits,
    // the variable filled up to three places: 5 and 2 give _c005_2.
    progress.m_nEntryFlag = 1;
    progress.m_nEntryVar = 5;
    progress.m_nEntryValue = 2;
    EXPECT_EQ(ProposeReplayName("data\\vexa\\w01.", progress), "w01_c005_2_00.quib_779");

    progress.m_nEntryFlag = 0;
    // Nine times nine makes 81 names. When they are all taken the proposal is still a name, 88,
    // though that file exists; a path too long for a name gives an empty string instead.
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j)
            WriteBytes("user_data/quib/all_" + std::to_string(i) + std::to_string(j) + ".quib_779", "x");
    EXPECT_EQ(ProposeReplayName("all.", progress), "all_88.quib_779") << "all in use: the last one";
    EXPECT_EQ(ProposeReplayName(("data\\" + std::string(300, 'x') + ".").c_str(), progress), "");
}

std::string WindowText(HWND hWnd)
{
    char szText[MAX_PATH] = "";
    GetWindowTextA(hWnd, szText, sizeof szText);
    return szText;
}

// The file name edit of the open dialog.
std::string DialogEditText()
{
    // Depends on the open dialog being the active window, so it has to be called from a script
    // step while the dialog's modal loop runs.
    return WindowText(GetDlgItem(GetActiveWindow(), edt1));
}

std::atomic<int> g_nCloseRequests{0};

void CountCloseRequest(HWND)
{
    ++g_nCloseRequests;
}

// The dialogs of the main window's handlers, driven from inside their modal loops; close requests
// counted instead of posted.
class ReplayRequestTest : public ReplayFilesTest
{
protected:
    void SetUp() override
    {
        ReplayFilesTest::SetUp();
        g_nCloseRequests = 0;
        m_pfnOldCloser = SetMainWindowCloser(CountCloseRequest);
        // The done flag starts at 0 and the result at -1, a value that no test here expects from a
        // handler, so the 0 or 1 checked later was set by the request itself.
        g_bDialogDone = 0;
        g_bDialogResult = -1;
        m_Progress.m_strStagePath = "data\\vexa\\c01.";
    }
    void TearDown() override
    {
        // The closer is global too; without this, later tests would go on counting close requests
        // instead of making them.
        SetMainWindowCloser(m_pfnOldCloser);
        ReplayFilesTest::TearDown();
    }

    MainWindowCloser m_pfnOldCloser = nullptr;
    cReplay m_Replay = RecordedReplay();
    cTestStagePart m_Stage;
    // Two records with different uses in a save request: the snapshot is what goes into the file,
    // while m_Progress supplies the stage path for the proposed name.
    cSaveRecord m_Snapshot = Snapshot(42);
    cSaveRecord m_Progress;
};

TEST_F(ReplayRequestTest, SaveRequestSavesUnderTheAcceptedProposal)
{
    WriteBytes("user_data/quib/c01_00.quib_779", "x");
    std::string strEdit, strTitle;
    {
        // The second step looks at the dialog before the third one accepts it with Return. The
        // handler comes back when the dialog has closed, so the strings are filled by the time
        // they are checked.
        cScript steps({[] {},
                       [&]
                       {
                           strEdit = DialogEditText();
                           strTitle = WindowText(GetActiveWindow());
                       },
                       [] { PlatformTest_TypeKey(VK_RETURN); }});
        HandleReplaySaveRequest(m_Replay, m_Stage, m_Snapshot, m_Progress, false);
    }
    EXPECT_EQ(strEdit, "c01_01.quib_779");
    EXPECT_EQ(strTitle, "リプレイファイルの保存");
    EXPECT_EQ(g_bDialogResult.load(), 1);
    EXPECT_EQ(g_bDialogDone.load(), 1);
    cReplay read;
    cTestStagePart loaded;
    cSaveRecord back;
    ASSERT_EQ(LoadReplayFile(read, "user_data\\quib\\c01_01.quib_779", loaded, back), 1);
    EXPECT_EQ(read, m_Replay);
    EXPECT_EQ(back, m_Snapshot);
    EXPECT_EQ(g_nCloseRequests.load(), 0);
}

TEST_F(ReplayRequestTest, CancelledOrFailedSaveLetsPlayGoOn)
{
    std::string strTitle;
    {
        cScript steps({[] {}, [&] { strTitle = WindowText(GetActiveWindow()); },
                       [] { PlatformTest_TypeKey(VK_ESCAPE); }});
        HandleReplaySaveRequest(m_Replay, m_Stage, m_Snapshot, m_Progress, true);
    }
    EXPECT_EQ(strTitle, "Save replay file");
    EXPECT_EQ(g_bDialogResult.load(), 0);
    EXPECT_EQ(g_bDialogDone.load(), 1);
    EXPECT_FALSE(Exists("user_data/quib/c01_00.quib_779"));

    // Cleared again so that the 1 checked at the end belongs to the second request and is not left
    // over from the cancelled one.
    g_bDialogDone = 0;
    MakeFolder("user_data/quib/c01_00.quib_779.tmp"); // nothing can be written beside it
    std::vector<std::string> vTexts;
    {
        // The answer for the error box and the script for the file dialog have to exist together:
        // the box comes up inside the handler, after the dialog was accepted and the save failed.
        cErrorBoxAnswer answer;
        cScript steps({[] {}, [] { PlatformTest_TypeKey(VK_RETURN); }});
        HandleReplaySaveRequest(m_Replay, m_Stage, m_Snapshot, m_Progress, false);
        vTexts = answer.m_vTexts;
    }
    ASSERT_EQ(vTexts.size(), 1u);
    EXPECT_NE(vTexts[0].find("c01_00.quib_779"), std::string::npos) << vTexts[0];
    EXPECT_EQ(g_bDialogResult.load(), 0);
    EXPECT_EQ(g_bDialogDone.load(), 1);
    EXPECT_EQ(g_nCloseRequests.load(), 0) << "a failed save does not end the game";
}

TEST_F(ReplayRequestTest, LoadRequestReadsTheChosenFile)
{
    ASSERT_EQ(SaveReplayFile(m_Replay, "user_data\\quib\\run.quib_779", m_Stage, m_Snapshot), 1);
    cReplay replay;
    cTestStagePart stage;
    // 99 instead of the usual 11, so that the 11 checked below shows that the stage part was read
    // from the file and committed.
    stage.m_nLoadedPlacement = 99;
    cSaveRecord progress;
    std::string strStagePath = "data\\vexa\\old.vexa_779";
    std::string strTitle;
    {
        cScript steps({[] {}, [&] { strTitle = WindowText(GetActiveWindow()); },
                       [] { PlatformTest_CompositionResult("run.quib_779"); },
                       [] { PlatformTest_TypeKey(VK_RETURN); }});
        HandleReplayLoadRequest(replay, stage, progress, strStagePath, true);
    }
    EXPECT_EQ(strTitle, "Load replay file");
    EXPECT_EQ(g_bDialogResult.load(), 1);
    EXPECT_EQ(g_bDialogDone.load(), 1);
    EXPECT_EQ(replay, m_Replay);
    EXPECT_EQ(stage.m_nLoadedPlacement, 11);
    EXPECT_EQ(progress, m_Snapshot);
    const std::string strEnd = "user_data\\quib\\run.quib_779";
    // The dialog gives back a full path that begins with the test's own folder, so just its end is
    // compared. The size is checked first because the subtraction below is unsigned and would
    // wrap.
    ASSERT_GE(strStagePath.size(), strEnd.size());
    EXPECT_EQ(strStagePath.substr(strStagePath.size() - strEnd.size()), strEnd);
    EXPECT_EQ(g_nCloseRequests.load(), 0);
}

TEST_F(ReplayRequestTest, LoadRequestOfADamagedFileChangesNothingAndTheGamePlaysOn)
{
    // The version word and one word of the stage part, 8 bytes in all, so the load is refused at
    // the first part. The stage path has to stay as it was too, or it would name a replay that was
    // not loaded.
    WriteBytes("user_data/quib/bad.quib_779", cBytes().I32(779).I32(1));
    cReplay replay = m_Replay;
    cTestStagePart stage;
    cSaveRecord progress = m_Snapshot;
    std::string strStagePath = "data\\vexa\\old.vexa_779";
    std::vector<std::string> vTexts;
    {
        cErrorBoxAnswer answer;
        cScript steps({[] {}, [] { PlatformTest_CompositionResult("bad.quib_779"); },
                       [] { PlatformTest_TypeKey(VK_RETURN); }});
        HandleReplayLoadRequest(replay, stage, progress, strStagePath, false);
        vTexts = answer.m_vTexts;
    }
    EXPECT_EQ(vTexts.size(), 1u);
    EXPECT_EQ(g_bDialogResult.load(), 0);
    EXPECT_EQ(g_bDialogDone.load(), 1);
    EXPECT_EQ(g_nCloseRequests.load(), 0) << "the message is all a damaged replay gives";
    EXPECT_EQ(replay, m_Replay);
    EXPECT_EQ(progress, m_Snapshot);
    EXPECT_EQ(stage.m_nCommits, 0);
    EXPECT_EQ(strStagePath, "data\\vexa\\old.vexa_779");

    g_bDialogDone = 0;
    {
        cScript steps({[] {}, [] { PlatformTest_TypeKey(VK_ESCAPE); }});
        HandleReplayLoadRequest(replay, stage, progress, strStagePath, false);
    }
    EXPECT_EQ(g_bDialogResult.load(), 0) << "cancelled";
    EXPECT_EQ(g_bDialogDone.load(), 1);
    EXPECT_EQ(g_nCloseRequests.load(), 0);
}

TEST(VariationSuffix, GoesBeforeTheTrailingDot)
{
    // The suffix is put in front of a trailing dot, or at the end if there is none. Three digits
    // are a minimum for the variable: 5 becomes 005, but 1000 keeps its four. The value is written
    // as it is, with its sign.
    const struct
    {
        const char* lpStem;
        int nVar, nValue;
        const char* lpWant;
    } kCases[] = {
        {"w01.", 5, 2, "w01_c005_2."},
        {"data\\vexa\\c01.", 123, -4, "data\\vexa\\c01_c123_-4."},
        {"stage", 1000, 0, "stage_c1000_0"},
        {"", 0, 0, "_c000_0"},
    };
    for (const auto& c : kCases)
    {
        std::string strStem = c.lpStem;
        AppendVariationSuffix(strStem, c.nVar, c.nValue);
        EXPECT_EQ(strStem, c.lpWant) << c.lpStem;
    }
}

// A main window on a thread of its own, as the UI thread is: it records the sounds and the save
// requests it gets and answers a save request at once.
class cUiThreadWindow
{
public:
    cUiThreadWindow()
    {
        // Started in the constructor's body and not in the initialiser list: m_Thread is declared
        // before the handle, the mutex and the lists, which Run and Proc need already constructed.
        m_Thread = std::thread([this] { Run(); });
        // The window is made on the other thread, so its handle has to be waited for before it can
        // be registered as the main window.
        EXPECT_TRUE(EventuallyTrue([this] { return m_hWnd.load() != nullptr; }));
        SetMainWindow(m_hWnd);
    }
    ~cUiThreadWindow()
    {
        // Unregistered first, so that no new request is sent to a window that is closing. WM_CLOSE
        // then leads to WM_DESTROY and the quit message, which ends Run's loop and lets join
        // return. If the window has already closed itself, the loop is over and the post has no
        // effect.
        SetMainWindow(nullptr);
        PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
        m_Thread.join();
    }
    std::vector<int> Sounds()
    {
        // Sounds are asked for without waiting; a send that waits is answered after them, so by then
        // every sound asked for before is recorded.
        SendMessageA(m_hWnd, WM_NULL, 0, 0);
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_vSounds;
    }
    std::vector<int> Saves()
    {
        // No extra send is needed here as it is in Sounds: a save is recorded before it is
        // answered, and the requester waits for that answer.
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_vSaves;
    }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        // Still null for the messages that CreateWindow sends before Run stores the pointer. They
        // end up in DefWindowProcA, which doesn't need it.
        auto* self = reinterpret_cast<cUiThreadWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        switch (uMsg)
        {
            case WM_GAME_SOUND:
            {
                std::lock_guard<std::mutex> lock(self->m_Mutex);
                self->m_vSounds.push_back(static_cast<int>(wParam));
                return 0;
            }
            case WM_GAME_LOAD_REPLAY:
                // A window that goes away instead of answering: the requester must not wait for ever.
                if (self->m_nLoadAnswer < 0)
                    PostMessageA(hWnd, WM_CLOSE, 0, 0);
                else
                    FinishDialogRequest(self->m_nLoadAnswer);
                return 0;
            case WM_GAME_SAVE_REPLAY:
            {
                {
                    // Recorded before the answer, because the requester may call Saves as soon as
                    // it is woken. The inner block gives the lock back before that, so the answer
                    // is not made while holding it.
                    std::lock_guard<std::mutex> lock(self->m_Mutex);
                    self->m_vSaves.push_back(static_cast<int>(wParam));
                }
                FinishDialogRequest(1);
                return 0;
            }
            case WM_DESTROY:
                PostQuitMessage(0);
                return 0;
            default:
                return DefWindowProcA(hWnd, uMsg, wParam, lParam);
        }
    }
    void Run()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "ReplayTestMain";
        // The result is not looked at: for the second and later windows in a run the class is
        // registered already, and that registration serves them as well.
        RegisterClassA(&wc);
        HWND hWnd = CreateWindowA("ReplayTestMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
        // The pointer is stored before the handle is published in the next line. The other thread
        // sends nothing until it sees the handle, so a game message can't meet a null pointer in
        // Proc.
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_hWnd = hWnd;
        MSG msg;
        // Ends at WM_QUIT, for which GetMessageA returns 0, and also at an error, for which it
        // returns -1.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

public:
    // The answer to a load request, or a negative number to close the window unanswered. Atomic
    // because the test sets it while the window's thread reads it.
    std::atomic<int> m_nLoadAnswer{1};

private:
    std::thread m_Thread;
    std::atomic<HWND> m_hWnd{nullptr};
    // Guards the two lists below, which the window's thread fills and the test's thread copies.
    std::mutex m_Mutex;
    std::vector<int> m_vSounds;
    std::vector<int> m_vSaves;
};

class ReplayKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Context.m_bReplayOn = 1;
        m_Context.m_lpReplay = &m_Replay;
        m_Context.m_lpPrevReplay = &m_PrevReplay;
        // One recorded frame, so that F1 has something to save. m_PrevReplay stays empty, and F2
        // is refused until a test records into it.
        m_Replay.Record(1, 2);
    }
    void TearDown() override
    {
        // The key state outlives the fixture. A test that stops early with a key down would
        // otherwise hand it on to the next one.
        PlatformTest_Key(VK_F1, FALSE, nullptr);
        PlatformTest_Key(VK_F2, FALSE, nullptr);
    }
    // The check with one key held.
    int CheckHolding(UINT vk)
    {
        PlatformTest_Key(vk, TRUE, nullptr);
        const int nResult = CheckReplaySaveKey(m_Context);
        PlatformTest_Key(vk, FALSE, nullptr);
        return nResult;
    }

    cReplay m_Replay;
    cReplay m_PrevReplay; // still empty, as after the first stage of a run
    cReplayKeyContext m_Context;
    cUiThreadWindow m_Window;
};

TEST_F(ReplayKeyTest, F1SavesThisStageThroughTheMainWindow)
{
    // Set as if an earlier dialog had just finished: the request still has to reach the window and
    // must not take this for its answer.
    g_bDialogDone = 1;
    EXPECT_EQ(CheckHolding(VK_F1), 1);
    // The number sent along tells the window which replay is meant, 0 for this stage (F1) and 1
    // for the one before (F2).
    EXPECT_EQ(m_Window.Saves(), std::vector<int>{0});
    EXPECT_EQ(m_Window.Sounds(), std::vector<int>{1});
    EXPECT_EQ(g_bDialogDone.load(), 1);

    m_PrevReplay.Record(3, 3);
    EXPECT_EQ(CheckHolding(VK_F2), 1);
    EXPECT_EQ(m_Window.Saves(), (std::vector<int>{0, 1})) << "F2: the stage before";
    EXPECT_EQ(CheckReplaySaveKey(m_Context), 0) << "no key";
    EXPECT_EQ(m_Window.Saves().size(), 2u);
}

TEST_F(ReplayKeyTest, AHeldKeyAsksOnceUntilItIsReleased)
{
    // The frames stand while the dialog is open: the key is still down at the next frames' checks.
    m_PrevReplay.Record(3, 3);
    PlatformTest_Key(VK_F1, TRUE, nullptr);
    EXPECT_EQ(CheckReplaySaveKey(m_Context), 1);
    EXPECT_EQ(CheckReplaySaveKey(m_Context), 0) << "the same press";
    EXPECT_EQ(CheckReplaySaveKey(m_Context), 0);
    EXPECT_EQ(m_Window.Saves(), std::vector<int>{0});
    EXPECT_EQ(m_Window.Sounds(), std::vector<int>{1}) << "no second decide sound either";

    // F2 pressed while F1 is still down belongs to the press already answered; once F1 is up, F2 is
    // a press of its own.
    PlatformTest_Key(VK_F2, TRUE, nullptr);
    EXPECT_EQ(CheckReplaySaveKey(m_Context), 0);
    PlatformTest_Key(VK_F1, FALSE, nullptr);
    EXPECT_EQ(CheckReplaySaveKey(m_Context), 1);
    EXPECT_EQ(CheckReplaySaveKey(m_Context), 0);
    PlatformTest_Key(VK_F2, FALSE, nullptr);

    // Released for a frame: the next press asks again.
    EXPECT_EQ(CheckReplaySaveKey(m_Context), 0);
    EXPECT_EQ(CheckHolding(VK_F1), 1);
    EXPECT_EQ(m_Window.Saves(), (std::vector<int>{0, 1, 0}));
}

TEST_F(ReplayKeyTest, NothingRecordedGivesTheRefusalOnceInSixtyCalls)
{
    // The first call plays the refusal sound and starts the cool-down, calls 2 to 60 are silent,
    // and the 61st plays it again. A refused key gives 0, the same as no key.
    for (int i = 0; i < 61; ++i)
        EXPECT_EQ(CheckHolding(VK_F2), 0);
    EXPECT_EQ(m_Window.Sounds(), (std::vector<int>{3, 3})) << "the first call and the 61st";
    EXPECT_TRUE(m_Window.Saves().empty());

    // The cool-down runs down on calls without a key as well.
    for (int i = 0; i < 59; ++i)
        EXPECT_EQ(CheckReplaySaveKey(m_Context), 0);
    // The 61st call above started a new cool-down. With the 59 calls without a key this is the
    // 60th call since then, and the sound is due again.
    EXPECT_EQ(CheckHolding(VK_F2), 0);
    EXPECT_EQ(m_Window.Sounds(), (std::vector<int>{3, 3, 3}));
}

TEST_F(ReplayKeyTest, NoCheckDuringPlaybackOrWithReplaysOff)
{
    m_Context.m_nLastTitleKind = cReplayKeyContext::kReplayTitleKind;
    EXPECT_EQ(CheckHolding(VK_F1), 0);
    // Back to 0, so that the switch alone is what stops the checks that follow. m_Replay does hold
    // a frame, so F1 would save if either condition were ignored.
    m_Context.m_nLastTitleKind = 0;
    m_Context.m_bReplayOn = 0;
    EXPECT_EQ(CheckHolding(VK_F1), 0);
    EXPECT_EQ(CheckHolding(VK_F2), 0);
    EXPECT_TRUE(m_Window.Sounds().empty());
    EXPECT_TRUE(m_Window.Saves().empty());
}

TEST(ReplayRequest, TheMainWindowsAnswerOrItsEnd)
{
    cUiThreadWindow window;
    g_bDialogResult = 0;
    EXPECT_EQ(RequestReplayLoad(), 1);
    window.m_nLoadAnswer = 0;
    // A cancelled request and one whose window has gone both give 0; the done flag tells them
    // apart, as it is set by an answer and stays 0 without one.
    EXPECT_EQ(RequestReplayLoad(), 0) << "cancelled";
    window.m_nLoadAnswer = -1;
    g_bDialogResult = 1; // left from before: a window that went away answered nothing
    EXPECT_EQ(RequestReplayLoad(), 0);
    EXPECT_EQ(g_bDialogDone.load(), 0);
}

TEST(ReplayRequest, WithoutAMainWindowNothingWaits)
{
    SetMainWindow(nullptr);
    // With no window to send to, nobody would ever set the done flag, so the request has to return
    // 0 at once instead of starting to wait.
    EXPECT_EQ(RequestReplayLoad(), 0);
}

} // namespace
