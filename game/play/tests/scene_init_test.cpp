// Entering the play scene in the default project's folder: the scene's graphics read from the
// project's bitmap files (each surface the size of its file, the blank ones of their listed sizes,
// the shot sheets composed from the shot bitmap), the stage resources of the project's database,
// only the background layers read again when the scene follows itself, a missing picture that
// closes the game, and everything given back when the scene goes.
#include "game/files/globals.h"
#include "game/files/graphic_table.h"
#include "game/shell/game_window.h"
#include "game/shell/startup.h"
#include "project/database.h"
#include "project/stage.h"
#include "project/system_data.h"
#include "support/play_project.h"
#include "support/stage_draw_fixture.h"
#include "testsupport/dialog_script.h"
#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace
{

namespace fs = std::filesystem;
using drawtest::cMode;

const cMode kInitModes[] = {
    {"DD32Window", false, 32, 1},
    {"D3D32Window", true, 32, 1},
};

constexpr int kSceneGraphics = 65;
constexpr const char* kLayerPicture = "bmp\\back\\Hills.bmp";

// The size a bitmap file gives in its header; 0 x 0 when it cannot be read.
struct cSize
{
    int m_nWidth = 0;
    int m_nHeight = 0;
};

cSize BitmapSize(const std::string& strGamePath)
{
    std::string strPath = strGamePath;
    for (char& c : strPath)
        if (c == '\\')
            c = '/';
    std::ifstream in(strPath, std::ios::binary);
    unsigned char header[26] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' || header[1] != 'M')
        return {};
    auto read32 = [&](int nAt)
    {
        return static_cast<int32_t>(
            static_cast<uint32_t>(header[nAt]) | static_cast<uint32_t>(header[nAt + 1]) << 8 |
            static_cast<uint32_t>(header[nAt + 2]) << 16 | static_cast<uint32_t>(header[nAt + 3]) << 24);
    };
    const int32_t nHeight = read32(22);
    return {read32(18), nHeight < 0 ? -nHeight : nHeight};
}

// A surface made with its size. (Under Direct3D a picture that could not be read keeps its empty
// record, for the restore, without a size.)
bool HasSurface(const DDSURFACEDATA& sd)
{
    return (sd.m_lpDD != nullptr || sd.m_lpDT != nullptr) && sd.m_nWidth > 0;
}

// Nothing of the surface is held any more.
bool Released(const DDSURFACEDATA& sd)
{
    return sd.m_lpDD == nullptr && sd.m_lpDT == nullptr;
}

class cSceneInitBase : public playtest::cStageDrawTest
{
protected:
    // The display in the mode, then the project's folder made the current one.
    void Start(const cMode& mode)
    {
        m_SavedSystem = g_SystemData;
        m_SavedDatabase = g_Database;
        m_SavedProgress = g_Progress;
        StartDrawing(mode);
        // The game links the slots that share a texture right after the display starts.
        LinkSharedSlots();
        m_pProject = std::make_unique<playtest::cPlayProject>();
        ASSERT_EQ(m_pProject->Open(MG_DEFAULT_PROJECT_DIR), "");
        g_GameMain.m_nLastTitleMenuKind = 3;
        g_GameMain.m_nGameMode = 2;
        g_GameMain.m_nRankingOn = 0;
        g_GameMain.m_nSceneLeft = 0;
        g_Progress.m_nStartLives = 3;
        g_Progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
        // The stage made in code with a player placed and one picture layer.
        cEdChara player;
        player.m_sGraphic = 1;
        player.m_cControl = 0;
        player.m_sX = 3;
        player.m_sY = 5;
        g_LoadedStage.m_vChara.assign(1, player);
        g_LoadedStage.m_vItem.clear();
        cScrollLayer layer;
        layer.SetDefault();
        layer.m_nColorOnly = 0;
        layer.m_strPicture = kLayerPicture;
        g_LoadedStage.m_vScrollLayer.assign(1, layer);
        g_PlayStage.CopySettingsFrom(g_LoadedStage, 1);
    }

    void TearDown() override
    {
        // The scene gives its graphics back first, then the project folder is left, then the display.
        GoneAndNew();
        g_StageItems.clear();
        g_PlayStage.Reset();
        FillGraphicTable(g_GraphicTable);
        g_GameMain.m_nLastTitleMenuKind = 0;
        g_GameMain.m_nGameMode = 0;
        g_GameMain.m_nSceneLeft = 0;
        m_pProject.reset();
        g_SystemData = m_SavedSystem;
        g_Database = m_SavedDatabase;
        g_Progress = m_SavedProgress;
        cStageDrawTest::TearDown();
    }

    // The scene destroyed, and a fresh one in its place for the fixture.
    void GoneAndNew()
    {
        g_pGameScene = nullptr;
        delete m_pScene;
        m_pScene = new cGameScene;
        g_pGameScene = m_pScene;
    }

    // The play scene's slots, as a set.
    static std::set<int> SceneSlots()
    {
        return std::set<int>(g_PlaySceneSlots.m_pnSlots,
                             g_PlaySceneSlots.m_pnSlots + g_PlaySceneSlots.m_nCount);
    }

    std::unique_ptr<playtest::cPlayProject> m_pProject;
    cSystemData m_SavedSystem;
    cDatabase m_SavedDatabase;
    cSaveRecord m_SavedProgress;
};

class cSceneInitTest : public cSceneInitBase, public ::testing::WithParamInterface<cMode>
{
protected:
    void SetUp() override
    {
        cSceneInitBase::SetUp();
        Start(GetParam());
    }
};

class cSceneInitDDTest : public cSceneInitBase
{
protected:
    void SetUp() override
    {
        cSceneInitBase::SetUp();
        Start(kInitModes[0]);
    }
};

TEST_P(cSceneInitTest, TheFirstEntryReadsTheSceneGraphicsFromTheProjectsFiles)
{
    cLogCapture capture;
    // A slot the scene does not own, loaded before: the scene neither reads it nor gives it back.
    const int anDebug[] = {1};
    ASSERT_TRUE(DDLoadBitmap(g_Surfaces, anDebug, 1));
    ASSERT_EQ(g_PlaySceneSlots.m_nCount, kSceneGraphics);

    Scene().Init();
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
    ASSERT_EQ(g_PlayerCharas.Count(), 1) << "the stage was set up after the graphics";
    EXPECT_EQ(g_Progress.m_nLives, 2) << "a new session takes a life";
    EXPECT_STREQ(g_GraphicTable[55].m_szFileName, kLayerPicture);

    int nFromFiles = 0;
    for (const int nSlot : SceneSlots())
    {
        SCOPED_TRACE("slot " + std::to_string(nSlot));
        const DDSURFACEDESC_REC& desc = g_GraphicTable[nSlot];
        const DDSURFACEDATA& sd = g_Surfaces[nSlot];
        if (std::strcmp(desc.m_szFileName, "E") == 0)
        {
            // A blank surface of its listed size.
            EXPECT_TRUE(HasSurface(sd));
            EXPECT_EQ(sd.m_nWidth, desc.m_nWidth);
            EXPECT_EQ(sd.m_nHeight, desc.m_nHeight);
            continue;
        }
        const cSize size = desc.m_szFileName[0] ? BitmapSize(desc.m_szFileName) : cSize{};
        if (size.m_nWidth == 0)
        {
            // Only the optional pictures may be missing: the unused layers and character sheets.
            EXPECT_TRUE(desc.m_bOptional) << desc.m_szFileName;
            EXPECT_FALSE(HasSurface(sd)) << desc.m_szFileName;
            continue;
        }
        ++nFromFiles;
        EXPECT_TRUE(HasSurface(sd) || sd.m_lpMirrorSD != nullptr) << desc.m_szFileName;
        EXPECT_EQ(sd.m_nWidth, size.m_nWidth) << desc.m_szFileName;
        EXPECT_EQ(sd.m_nHeight, size.m_nHeight) << desc.m_szFileName;
    }
    // Blocks twice, character sheet 1 four times, the shots four times, items, marks and the rest,
    // and the one picture layer: the default project ships every fixed picture.
    EXPECT_GE(nFromFiles, 24);
    EXPECT_TRUE(HasSurface(g_Surfaces[55]));
    for (int nSlot = 56; nSlot <= 62; ++nSlot)
        EXPECT_FALSE(HasSurface(g_Surfaces[nSlot])) << "an unused layer, slot " << nSlot;
    // Slots outside the scene's list are not read.
    for (const int nSlot : {0, 48, 52, 53, 54})
        EXPECT_FALSE(HasSurface(g_Surfaces[nSlot])) << "slot " << nSlot;

    // The shot sheets: each 16-dot shot of the bitmap centred in its 32-dot cell, the rest of the
    // cell left clear.
    const DWORD dwClear = drawtest::PixelAt(&g_Surfaces[63], 0, 0);
    int nShotDots = 0;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 2; ++r)
            for (int d = 0; d < 16; ++d)
            {
                const DWORD dwShot = drawtest::PixelAt(&g_Surfaces[20], 16 * c + d, 16 * r + d);
                EXPECT_EQ(drawtest::PixelAt(&g_Surfaces[63], 32 * c + 8 + d, 32 * r + 8 + d), dwShot)
                    << "cell " << c << "," << r << " dot " << d;
                nShotDots += dwShot != dwClear;
                EXPECT_EQ(drawtest::PixelAt(&g_Surfaces[63], 32 * c + 4, 32 * r + 8 + d), dwClear);
            }
    EXPECT_GT(nShotDots, 0) << "the shot bitmap has shots in its first rows";

    // The stage resources of the project's database.
    EXPECT_EQ(g_CharaBmpSurfaces.Count(), 4 * (g_Database.m_vBmpCharaExc.Count() - 1));
    EXPECT_EQ(g_SwordSurfaces.Count(), 4 * g_Database.m_vSwordType.Count());
    EXPECT_EQ(g_EffectSurfaces.Count(), 2 * (g_Database.m_vEffect.Count() - 1));
    EXPECT_GT(g_SwordSurfaces.Count() + g_EffectSurfaces.Count(), 0);

    // The scene goes: all its graphics and resources are given back, the other slot stays.
    GoneAndNew();
    for (const int nSlot : SceneSlots())
        EXPECT_TRUE(Released(g_Surfaces[nSlot])) << "slot " << nSlot;
    EXPECT_TRUE(g_CharaBmpSurfaces.empty());
    EXPECT_TRUE(g_SwordSurfaces.empty());
    EXPECT_TRUE(g_EffectSurfaces.empty());
    EXPECT_TRUE(g_CharaBmpDescs.empty() && g_SwordDescs.empty() && g_EffectDescs.empty());
    EXPECT_TRUE(HasSurface(g_Surfaces[1]));
    DDReleaseSurface(&g_Surfaces[1]);
}

TEST_P(cSceneInitTest, AfterThePlaySceneOnlyTheLayersAreReadAgain)
{
    cLogCapture capture;
    Scene().Init();
    ASSERT_TRUE(HasSurface(g_Surfaces[2]));
    const int nSwords = g_SwordSurfaces.Count();
    const int nLives = g_Progress.m_nLives;
    // A mark on the block sheet shows whether it was read again.
    const DWORD dwRead = drawtest::PixelAt(&g_Surfaces[2], 1, 1);
    DDFillRect(&g_Surfaces[2], 0, 0, 4, 4, 77);
    const DWORD dwMark = drawtest::PixelAt(&g_Surfaces[2], 1, 1);
    ASSERT_NE(dwMark, dwRead);

    // The next stage has another picture in its first layer and a picture in its second.
    constexpr const char* kSign = "bmp\\picture\\Sign.bmp";
    g_LoadedStage.m_vScrollLayer.At(0).m_strPicture = kSign;
    cScrollLayer second = g_LoadedStage.m_vScrollLayer.At(0);
    second.m_strPicture = kLayerPicture;
    g_LoadedStage.m_vScrollLayer.push_back(second);
    g_PlayStage.CopySettingsFrom(g_LoadedStage, 1);
    // The same scene entered again after itself, as its fade-out leaves it.
    g_GameMain.m_nSceneLeft = SCENE_PLAY;
    Scene().Init();
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
    const cSize sign = BitmapSize(kSign);
    ASSERT_GT(sign.m_nWidth, 0);
    EXPECT_EQ(g_Surfaces[55].m_nWidth, sign.m_nWidth);
    EXPECT_EQ(g_Surfaces[55].m_nHeight, sign.m_nHeight);
    EXPECT_TRUE(HasSurface(g_Surfaces[56]));
    EXPECT_EQ(g_Surfaces[56].m_nWidth, BitmapSize(kLayerPicture).m_nWidth);
    EXPECT_FALSE(HasSurface(g_Surfaces[57]));
    EXPECT_EQ(drawtest::PixelAt(&g_Surfaces[2], 1, 1), dwMark) << "the block sheet was not read again";
    // Neither the stage resources nor the session start again: no life is taken.
    EXPECT_EQ(g_SwordSurfaces.Count(), nSwords);
    EXPECT_EQ(g_Progress.m_nLives, nLives);
    ASSERT_EQ(g_PlayerCharas.Count(), 1);
}

TEST_F(cSceneInitDDTest, AMissingPictureClosesTheGameUnlessItIsOptional)
{
    struct
    {
        const char* pszName;
        const char* pszFile; // removed from the project's folder
        std::vector<int> noSurface;
        bool bCloses;
    } const aCases[] = {
        {"a fixed picture", "bmp/Word.bmp", {51}, true},
        {"a character sheet past the first", "bmp/Character5.bmp", {12, 13, 30, 31}, false},
        {"the layer's picture", "bmp/back/Hills.bmp", {55}, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        cLogCapture capture;
        cErrorBoxAnswer answer;
        GoneAndNew();
        g_StageCharas.clear();
        g_PlayerCharas.clear();
        g_Progress.m_nLives = 0;
        ASSERT_TRUE(fs::remove(c.pszFile));
        Scene().m_nSubState = 1;
        Scene().Init();
        fs::copy_file(fs::path(MG_DEFAULT_PROJECT_DIR) / c.pszFile, c.pszFile);
        for (const int nSlot : c.noSurface)
            EXPECT_FALSE(HasSurface(g_Surfaces[nSlot])) << "slot " << nSlot;
        EXPECT_EQ(cLogCapture::CloseRequests() > 0, c.bCloses);
        if (c.bCloses)
        {
            // The box names the file; Init stops there: no session, no stage.
            ASSERT_EQ(answer.m_vTexts.size(), 1u);
            EXPECT_NE(answer.m_vTexts[0].find("bmp\\Word.bmp"), std::string::npos) << answer.m_vTexts[0];
            EXPECT_TRUE(g_PlayerCharas.empty());
            EXPECT_EQ(g_Progress.m_nLives, 0);
            EXPECT_EQ(Scene().m_nSubState, 1);
        }
        else
        {
            EXPECT_TRUE(answer.m_vTexts.empty());
            EXPECT_EQ(g_PlayerCharas.Count(), 1);
            EXPECT_EQ(g_Progress.m_nLives, 2);
            EXPECT_EQ(Scene().m_nSubState, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, cSceneInitTest, ::testing::ValuesIn(kInitModes),
                         [](const ::testing::TestParamInfo<cMode>& info) { return info.param.m_pszName; });

} // namespace
