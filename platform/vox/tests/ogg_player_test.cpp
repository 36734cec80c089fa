// The Ogg player module as the system loads it: "Vox.dll" beside the program, "CreateVox", and its
// table: a short file made here plays into the output, once or looping; damaged files are refused.
#include "testsupport/ogg_encode.h"
#include "testsupport/temp_folder.h"

#include <testsound.h>
#include <vox.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

class OggPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // By the program's folder, the way the common library loads it.
        char szPath[MAX_PATH];
        const DWORD n = GetModuleFileNameA(nullptr, szPath, MAX_PATH);
        ASSERT_GT(n, 0u);
        std::string strPath(szPath, n);
        strPath = strPath.substr(0, strPath.rfind('\\') + 1) + "Vox.dll";
        m_hModule = LoadLibraryA(strPath.c_str());
        ASSERT_NE(m_hModule, nullptr) << strPath;
        auto pfn = reinterpret_cast<LPCREATEVOX>(
            reinterpret_cast<void (*)()>(GetProcAddress(m_hModule, "CreateVox")));
        ASSERT_NE(pfn, nullptr);
        m_pPlayer = pfn();
        ASSERT_NE(m_pPlayer, nullptr);
        m_Folder = MakeTempFolder();
        ASSERT_FALSE(m_Folder.empty());
    }
    void TearDown() override
    {
        if (m_pPlayer)
            m_pPlayer->Release();
        if (m_hModule)
            FreeLibrary(m_hModule);
        RemoveFolder(m_Folder);
    }
    std::string Write(const char* pszName, const std::string& bytes)
    {
        const std::string path = m_Folder + "/" + pszName;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::vector<SHORT> Pull(DWORD nFrames)
    {
        std::vector<SHORT> v(static_cast<size_t>(nFrames) * 2);
        EXPECT_TRUE(PlatformTest_PullSound(v.data(), nFrames));
        return v;
    }
    static int Peak(const std::vector<SHORT>& v)
    {
        int n = 0;
        for (SHORT s : v)
            n = std::max(n, std::abs(static_cast<int>(s)));
        return n;
    }

    HMODULE m_hModule = nullptr;
    IVoxPlayer* m_pPlayer = nullptr;
    std::string m_Folder;
};

TEST_F(OggPlayerTest, PlaysOnceThenStopsAtItsEnd)
{
    // A quarter second at 22050 Hz: a quarter second of output at 44100 Hz.
    const std::string path = Write("tone.ogg", EncodeToneOgg(22050, 1, 5512, 440.0));
    ASSERT_NE(m_pPlayer->Load(path.c_str()), 0);
    EXPECT_FALSE(m_pPlayer->IsPlaying());
    EXPECT_EQ(Peak(Pull(2000)), 0); // loaded, not yet playing
    m_pPlayer->SetLoop(0);
    m_pPlayer->Play();
    const auto first = Pull(8000);
    EXPECT_GT(Peak(first), 8000); // a half-scale tone
    EXPECT_LT(Peak(first), 20000);
    Pull(5000);
    EXPECT_FALSE(m_pPlayer->IsPlaying()); // 11025 frames of song, 13000 pulled
    EXPECT_EQ(Peak(Pull(2000)), 0);
    m_pPlayer->Play(); // an ended song starts again
    EXPECT_GT(Peak(Pull(4000)), 8000);
    m_pPlayer->Stop();
    EXPECT_EQ(Peak(Pull(1000)), 0);
}

TEST_F(OggPlayerTest, LoopsVolumeAndPause)
{
    const std::string path = Write("loop.ogg", EncodeToneOgg(44100, 2, 4410, 660.0));
    ASSERT_NE(m_pPlayer->Load(path.c_str()), 0);
    m_pPlayer->SetLoop(VOX_LOOP_FOREVER);
    m_pPlayer->Play();
    Pull(44100); // ten passes
    EXPECT_TRUE(m_pPlayer->IsPlaying());
    EXPECT_GT(Peak(Pull(2000)), 8000);
    m_pPlayer->SetVolume(-2000); // a tenth
    EXPECT_EQ(m_pPlayer->GetVolume(), -2000);
    const int nQuiet = Peak(Pull(2000));
    EXPECT_GT(nQuiet, 800);
    EXPECT_LT(nQuiet, 2000);
    m_pPlayer->Pause();
    EXPECT_EQ(Peak(Pull(1000)), 0);
    m_pPlayer->Play();
    EXPECT_GT(Peak(Pull(1000)), 800);
    m_pPlayer->Close();
    EXPECT_FALSE(m_pPlayer->IsPlaying());
    EXPECT_EQ(Peak(Pull(1000)), 0);
}

TEST_F(OggPlayerTest, RefusesWhatIsNotOggVorbisAndSurvivesDamage)
{
    const std::string good = EncodeToneOgg(22050, 1, 22050, 440.0);
    EXPECT_EQ(m_pPlayer->Load(Write("junk.ogg", std::string(3000, 'x')).c_str()), 0);
    EXPECT_EQ(m_pPlayer->Load(Write("empty.ogg", "").c_str()), 0);
    EXPECT_EQ(m_pPlayer->Load(Write("head.ogg", good.substr(0, 60)).c_str()), 0);
    EXPECT_EQ(m_pPlayer->Load((m_Folder + "/missing.ogg").c_str()), 0);
    EXPECT_EQ(m_pPlayer->Load(""), 0);
    m_pPlayer->Play(); // nothing loaded: nothing happens
    EXPECT_FALSE(m_pPlayer->IsPlaying());

    // Cut in the middle, or with its audio pages scrambled: it plays what it can and ends, also
    // when looping (a pass that gives nothing ends the song instead of spinning).
    std::string scrambled = good;
    for (size_t i = good.size() / 2; i < good.size(); i += 7)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    for (const std::string& bytes : {good.substr(0, good.size() / 2), scrambled})
    {
        const std::string path = Write("damaged.ogg", bytes);
        if (!m_pPlayer->Load(path.c_str()))
            continue;
        m_pPlayer->SetLoop(0);
        m_pPlayer->Play();
        Pull(60000);
        EXPECT_FALSE(m_pPlayer->IsPlaying());
    }
}

} // namespace
