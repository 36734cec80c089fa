// cMusic in a program with no Ogg player module beside it: a module of that name in the current
// folder is not taken, the box text and the log line say so, and the music stays silent.
#include "testsupport/dialog_script.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include "common/music.h"

#include <algorithm>
#include <filesystem>

namespace
{

class MusicWithoutVoxTest : public cTempFolderTest
{
};

TEST_F(MusicWithoutVoxTest, OnlyTheModuleBesideTheProgramIsLoaded)
{
    cLogCapture logs;
    std::filesystem::copy_file(MG_VOX_MODULE, "Vox.so"); // a search of the current folder would find it
    cMusic::tOggPath ogg[1] = {};
    cMusic::tMidiPath midi[1] = {};
    cMusic music;
    {
        cErrorBoxAnswer answer;
        EXPECT_FALSE(music.Init(1, ogg, midi, 1));
        ASSERT_EQ(answer.m_vTexts.size(), 1u) << "the user is told in a box";
        EXPECT_NE(answer.m_vTexts[0].find("oggの初期化に失敗！"), std::string::npos);
    }
    EXPECT_FALSE(music.IsReady());
    EXPECT_TRUE(music.SetSong(0, "a.ogg")); // not ready: nothing, and true
    EXPECT_TRUE(music.Play(0, 0, 1, 0, 1));
    const auto report = cLogCapture::ReportLines();
    EXPECT_NE(std::find(report.begin(), report.end(), "oggの初期化に失敗！"), report.end());
    const auto log = cLogCapture::ErrorLogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "m_Vox.Init失敗！"), log.end());
}

} // namespace
