// The window's sound and music requests as the worker threads send them, heard through the mixer.
#include "game/draw/sound.h"
#include "game/files/globals.h"
#include "game/shell/game_window.h"
#include "game/shell/startup.h"

#include "testsupport/byte_builder.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <testsound.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// A loud 8-bit square wave as a RIFF WAVE file.
std::string LoudWave()
{
    // The sixteen bytes of a PCM format chunk: format 1, one channel, 22050 samples and as many
    // bytes per second, one byte per frame, 8 bits. Their total must agree with the 16 written as
    // the chunk's length below.
    cBytes fmt;
    fmt.I16(1).I16(1).I32(22050).I32(22050).I16(1).I16(8);
    std::string samples(4000, '\0');
    // 8-bit WAVE samples are unsigned around 0x80, so 0x10 and 0xF0 swing 112 to either side. The
    // level flips after 8 samples, and 4000 samples last about 0.18 seconds.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>((i / 8) % 2 ? 0xF0 : 0x10);
    cBytes body;
    body.Text("WAVE").Text("fmt ").I32(16).Text(fmt.Get()).Text("data").I32(4000).Text(samples);
    cBytes file;
    file.Text("RIFF").I32(static_cast<int64_t>(body.Get().size())).Text(body.Get());
    return file.Get();
}

class RequestTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        m_pLogs = std::make_unique<cLogCapture>();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &GameWndThunk;
        wc.lpszClassName = "RequestTest";
        RegisterClassA(&wc);
        m_hWnd =
            CreateWindowExA(0, "RequestTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        WriteBytes("sys.wav", LoudWave());
        m_OldSounds = g_SystemData.m_vstrSound;
        g_SystemData.m_vstrSound.assign(17, "sys.wav");
        ASSERT_TRUE(InitDirectSound(m_hWnd, 22050, 8, 1));
        BuildSoundSlots();
        LoadSoundTable(g_SoundEntries, g_SoundSlots, 0);
    }
    void TearDown() override
    {
        // The sound goes first, while its window and the tables filled for it still exist.
        ReleaseDirectSound();
        g_SoundEntries.clear();
        g_SoundSlots.clear();
        g_SystemData.m_vstrSound = m_OldSounds;
        DestroyWindow(m_hWnd);
        UnregisterClassA("RequestTest", nullptr);
        m_pLogs.reset();
        cTempFolderTest::TearDown();
    }
    static int Peak(DWORD nFrames)
    {
        // Two SHORTs per frame, one for each output channel. A failed pull gives -1, which neither
        // the silence check nor the loudness check accepts.
        std::vector<SHORT> v(2 * nFrames);
        if (!PlatformTest_PullSound(v.data(), nFrames))
            return -1;
        int nPeak = 0;
        for (SHORT s : v)
            nPeak = std::max(nPeak, std::abs(static_cast<int>(s)));
        return nPeak;
    }

    std::unique_ptr<cLogCapture> m_pLogs;
    HWND m_hWnd = nullptr;
    cVector<std::string> m_OldSounds;
};

TEST_F(RequestTest, ASoundRequestPlaysItsEntryAndABadNumberClosesTheGameAfterEntryZero)
{
    ASSERT_EQ(std::max(17, 16 + static_cast<int>(g_Database.m_vSound.size())), g_SoundEntries.Count());
    const WPARAM nSize = static_cast<WPARAM>(g_SoundEntries.Count());
    EXPECT_EQ(0, Peak(512)) << "silent before the request";
    // SendMessageA to a window of the same thread returns only after its procedure has run, so the
    // next pull can already hear the sound.
    SendMessageA(m_hWnd, WM_GAME_SOUND, 3, 0);
    EXPECT_GT(Peak(512), 1000);
    EXPECT_EQ(0, cLogCapture::CloseRequests());

    Peak(22050); // the sound has ended
    // nSize is the first number past the end; -1 becomes the largest WPARAM. Draining the mixer
    // after each one keeps an earlier sound from passing for the next.
    for (WPARAM bad : {nSize, static_cast<WPARAM>(-1)})
    {
        const int nBefore = cLogCapture::CloseRequests();
        SendMessageA(m_hWnd, WM_GAME_SOUND, bad, 0);
        EXPECT_GT(Peak(512), 1000) << "entry 0 stands in";
        EXPECT_EQ(nBefore + 1, cLogCapture::CloseRequests());
        Peak(22050);
    }
    const std::vector<std::string> report = cLogCapture::ReportLines();
    const std::string strFirst = "err V[" + std::to_string(nSize) + "]";
    // rfind from position 0 matches only at the start of a line, so whatever follows the bracket
    // is left open.
    EXPECT_NE(report.end(), std::find_if(report.begin(), report.end(),
                                         [&](const std::string& l) { return l.rfind(strFirst, 0) == 0; }));
}

} // namespace
