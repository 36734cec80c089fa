// The records of "default\", built through the project's record classes in the order in which they
// point at each other: the database first, then what takes its indexes.
#include "content.h"
#include "default_project.h"

#include "project/common_palette.h"
#include "project/database.h"
#include "project/prj_option.h"
#include "project/stage.h"
#include "project/stage_file.h"
#include "project/system_data.h"
#include "project/var_names.h"
#include "project/world_map.h"

#include <memory>
#include <string>

namespace
{

// The name a media entry shows: the file name without folder and extension.
std::string Stem(const char* lpPath)
{
    std::string str(lpPath);
    const size_t nSlash = str.rfind('\\');
    if (nSlash != std::string::npos)
        str.erase(0, nSlash + 1);
    const size_t nDot = str.rfind('.');
    if (nDot != std::string::npos)
        str.erase(nDot);
    return str;
}

template <class T> void SetMedia(T& entry, const char* lpPath)
{
    entry.m_nNameFromFile = 0;
    entry.m_strName = Stem(lpPath);
    entry.m_strPath = lpPath;
}

void SetFrames(cEdAnime& anime, std::initializer_list<int> frames, int nTime)
{
    anime.m_vFrame.clear();
    for (int nFrame : frames)
    {
        cEdAnimeFrame frame;
        frame.m_nFrame = nFrame;
        frame.m_nTime = nTime;
        anime.m_vFrame.push_back(frame);
    }
}

void BuildDatabase(cDatabase& db)
{
    db.SetDefault();

    // Frames are columns of the character sheets: standing in 0, walking in 1 to 3, flying in 4, 5.
    cEdAnimeSet& set = db.m_vAnimeSet.At(0);
    set.m_strName = "基本";
    SetFrames(set.m_vAnime.At(ANIMESET_STAND), {0}, 10);
    SetFrames(set.m_vAnime.At(ANIMESET_WALK), {1, 2, 3, 2}, 1);
    SetFrames(set.m_vAnime.At(ANIMESET_FLY), {4}, 10);
    SetFrames(set.m_vAnime.At(ANIMESET_FLYMOVE), {4, 5}, 1);

    // The play scene loads every sword type, entry 0 included: it gets its pictures.
    cEdSwordType& sword = db.m_vSwordType.At(0);
    sword.m_strName = "ソード";
    sword.m_strLeftBmp = g_lpszSwordLeft;
    sword.m_strRightBmp = g_lpszSwordRight;
    cEdSwordPos& pos = sword.m_vPos.At(0);
    pos.m_nOffsetX = -24;
    pos.m_nOffsetY = 0;
    pos.m_nSrcX = 0;
    pos.m_nSrcY = 0;
    pos.m_nWidth = 32;
    pos.m_nHeight = 16;
    pos.m_nTime = 2;

    cEdEffect& effect = db.m_vEffect.At(1);
    SetMedia(effect, g_lpszEffect);
    effect.m_nWidth = 32;
    effect.m_nHeight = 32;
    effect.m_vFrame.clear();
    for (int i = 0; i < 4; ++i)
    {
        cEdEffectFrame frame;
        frame.m_nFrame = i;
        frame.m_nTime = 1;
        effect.m_vFrame.push_back(frame);
    }

    SetMedia(db.m_vPicture.At(1), g_lpszPicture);

    db.m_vSound.resize(1 + SYS_SOUNDS + kStageSounds);
    for (int i = 0; i < SYS_SOUNDS; ++i)
        SetMedia(db.m_vSound.At(1 + i), g_lpszSystemSound[i]);
    for (int i = 0; i < kStageSounds; ++i)
        SetMedia(db.m_vSound.At(1 + SYS_SOUNDS + i), g_lpszStageSound[i]);

    db.m_vBgm.resize(BGM_END);
    for (int i = 1; i < BGM_END; ++i)
        SetMedia(db.m_vBgm.At(i), g_lpszBgm[i]);
}

// The database index of a stage sound.
short StageSound(int nIndex)
{
    return static_cast<short>(1 + SYS_SOUNDS + nIndex);
}

void BuildSystemData(cSystemData& sys)
{
    sys.SetDefault();
    sys.m_strTitle = g_lpszGameTitle;
    for (int i = 0; i < SYS_SOUNDS; ++i)
        sys.m_vstrSound.At(i) = g_lpszSystemSound[i];
    // Title, story mode (the world map), challenge mode (its stage select), options.
    const int anMusic[SYS_MUSIC] = {BGM_TITLE_MID, BGM_WORLDMAP, BGM_SELECT, BGM_OPTION};
    for (int i = 0; i < SYS_MUSIC; ++i)
        sys.m_vnBgm.At(i) = anMusic[i];
    sys.m_nChallengeWorlds = kChallengeStages;
    // The pause menu shows the stage it paused.
    sys.m_nHideObjInPause = 0;
}

// Chip kinds of the default world map (the ten the editor makes, with names that say what they show).
enum
{
    CHIP_WATER = 0,
    CHIP_ROCK = 1,
    CHIP_GRASS = 5,
    CHIP_ROAD = 6,
    CHIP_SAND = 7,
};

cWorldMapEvent WorldEvent(const char* lpName, int nWorld, const char* lpStage, int nGraphic, int nCondWorld)
{
    cWorldMapEvent event;
    event.m_strName = lpName;
    cWorldMapEventData& page = event.m_cgPageList.At(0);
    page.m_nType = WMEVENT_WORLD;
    page.m_nGraphic = nGraphic;
    page.m_nWorldNo = nWorld;
    page.m_bReplay = 1;
    page.m_nCondWorld = nCondWorld;
    page.m_strWorldName = lpName;
    page.m_strStage = StageStem(lpStage);
    return event;
}

cWorldMapEvent RoadEvent(int nCondWorld)
{
    cWorldMapEvent event;
    event.m_strName = "道";
    cWorldMapEventData& page = event.m_cgPageList.At(0);
    page.m_nType = WMEVENT_ROAD;
    page.m_nGraphic = 2;
    page.m_nCondWorld = nCondWorld;
    return event;
}

void BuildWorldMap(cWorldMap& map)
{
    map.SetDefault();
    map.m_cgChipList.At(CHIP_WATER).m_strName = "海";
    map.m_cgChipList.At(CHIP_ROCK).m_strName = "岩";
    map.m_cgChipList.At(CHIP_GRASS).m_strName = "草原";
    map.m_cgChipList.At(CHIP_ROAD).m_strName = "道";
    map.m_cgChipList.At(CHIP_SAND).m_strName = "砂浜";

    // An island: water round the edge, a sand shore, grass, a rock ridge and the road between the
    // two worlds.
    for (int y = 0; y < map.m_nHeight; ++y)
        for (int x = 0; x < map.m_nWidth; ++x)
        {
            const bool bEdge = x < 2 || y < 2 || x >= map.m_nWidth - 2 || y >= map.m_nHeight - 2;
            const bool bShore = x < 3 || y < 3 || x >= map.m_nWidth - 3 || y >= map.m_nHeight - 3;
            map.SetCell(x, y, bEdge ? CHIP_WATER : bShore ? CHIP_SAND : CHIP_GRASS);
        }
    for (int x = 6; x <= 13; ++x)
        map.SetCell(x, 4, CHIP_ROCK);
    for (int x = 4; x <= 14; ++x)
        map.SetCell(x, 7, CHIP_ROAD);

    map.m_nStartX = 4;
    map.m_nStartY = 7;
    map.m_bUseBackBmp = 1;
    map.m_strBackBmp = g_lpszWorldBack;

    map.PlaceEvent(WorldEvent("ワールド1", 1, g_lpszStoryStage[0], 0, 0), 6, 7);
    map.PlaceEvent(WorldEvent("ワールド2", 2, g_lpszStoryStage[2], 1, 1), 13, 7);
    for (int x = 7; x <= 12; ++x)
        map.PlaceEvent(RoadEvent(1), x, 7);

    map.m_cgTemplateList.At(0).m_strName = "デフォルト";
    map.m_cgTemplateList.push_back(WorldEvent("ワールド", 0, g_lpszStoryStage[0], 0, 0));
    map.m_cgTemplateList.push_back(RoadEvent(0));
}

// The entries every default stage is made of, kept in the common palette as well.
cEdBlock GroundBlock(short sGraphic, const char* lpName)
{
    cEdBlock block;
    block.m_strName = lpName;
    block.m_sGraphic = sGraphic;
    block.m_cGraphicKind = GRAPHIC_BLOCK;
    block.m_cBlockType = 1;
    return block;
}

// Direction codes of a move: "左" and "右".
constexpr unsigned char kDirLeft = 2;
constexpr unsigned char kDirRight = 3;

// A flow that runs while one key is held, repeating as long as it stays held.
cEdFlow KeyFlow(int nKey, const cEdCmd& cmd)
{
    cEdFlow flow;
    flow.m_cTrigger = FLOWTRIGGER_ALWAYS;
    flow.m_bHoldRepeat = 1;
    cKeyCond key;
    key.m_vcKey.At(nKey) = KEYSTATE_PRESSED;
    key.m_sFrameMin = 1;
    key.m_sFrameMax = 1;
    key.m_bInfinite = 1;
    flow.m_vKeyCond.push_back(key);
    flow.m_vCmd.push_back(cmd);
    return flow;
}

cEdCmd Walk(unsigned char cDir)
{
    cEdCmd walk;
    walk.m_cFamily = 0;
    walk.m_cType = CMD_STRAIGHT_MOVE;
    walk.m_vnParam.assign(static_cast<size_t>(walk.GetParamCount()), 0);
    walk.m_sTime = 1;
    walk.NewMove();
    walk.Move()->m_cSetType = 0;
    walk.Move()->m_cDir = cDir;
    walk.Move()->m_bUseTargetX = 0;
    walk.Move()->m_bUseTargetY = 0;
    walk.Move()->m_bUntilTarget = 0;
    walk.Move()->m_sSpeed = 30;
    return walk;
}

// A jump whose height follows how long the key is held, up to three blocks.
cEdCmd Jump()
{
    cEdCmd jump;
    jump.m_cFamily = 0;
    jump.m_cType = CMD_JUMP;
    jump.m_vnParam.assign(static_cast<size_t>(jump.GetParamCount()), 0);
    if (jump.m_vnParam.size() >= 5)
    {
        jump.m_vnParam[0] = 1; // "高さがキーで調節できる(主人公のみ有効)"
        jump.m_vnParam[2] = 6; // half blocks
        jump.m_vnParam[4] = 2;
    }
    jump.m_sTime = 3;
    jump.m_sSound = StageSound(0);
    return jump;
}

cEdChara Hero()
{
    cEdChara hero;
    hero.m_strName = "主人公";
    hero.m_sGraphic = 1;
    hero.m_cControl = 0;
    hero.m_cFaction = 0;
    hero.m_bRight = 1;
    hero.m_bFixedDir = 0;
    hero.m_nHp = 3;
    hero.m_nBodyAttack = 0;
    // The arrow keys walk, Z jumps.
    hero.m_vFlow.push_back(KeyFlow(KEYCOND_LEFT, Walk(kDirLeft)));
    hero.m_vFlow.push_back(KeyFlow(KEYCOND_RIGHT, Walk(kDirRight)));
    hero.m_vFlow.push_back(KeyFlow(KEYCOND_Z, Jump()));
    return hero;
}

cEdChara Enemy()
{
    cEdChara enemy;
    enemy.m_strName = "敵";
    enemy.m_sGraphic = 2;
    enemy.m_cControl = 1;
    enemy.m_cFaction = 1;
    enemy.m_bFixedDir = 0;
    enemy.m_nHp = 1;
    enemy.m_nBodyAttack = 1;
    enemy.m_nScore = 100;
    // It walks along the ground and turns at walls and edges.
    cEdFlow walk;
    walk.m_cTrigger = FLOWTRIGGER_ALWAYS;
    cEdCmd move;
    move.m_cFamily = 0;
    move.m_cType = CMD_GROUND_TURN;
    move.m_vnParam.assign(static_cast<size_t>(move.GetParamCount()), 0);
    move.m_sTime = 10;
    move.NewMove();
    move.Move()->m_sSpeed = 10;
    walk.m_vCmd.push_back(move);
    enemy.m_vFlow.push_back(walk);
    return enemy;
}

// The goal: taking it clears the stage and moves on to the next stage of the world (or clears the
// world after its last stage).
cEdItem Goal()
{
    cEdItem goal;
    goal.m_strName = "ゴール";
    goal.m_sGraphic = 1;
    goal.m_cGraphicKind = GRAPHIC_ITEM;
    goal.m_sSound = StageSound(2);
    cEdCmd clear;
    clear.m_cFamily = 1;
    clear.m_cType = CMD_STAGE_CLEAR - 15;
    clear.m_vnParam.assign(static_cast<size_t>(clear.GetParamCount()), 0);
    if (clear.m_vnParam.size() > 8)
    {
        clear.m_vnParam[1] = 1; // "番号で指定" would take stage 1; "次のステージへ" ignores it
        clear.m_vnParam[8] = 1; // the hero faces right in the next stage
    }
    goal.m_vCmd.push_back(clear);
    return goal;
}

cEdItem Coin()
{
    cEdItem coin;
    coin.m_strName = "コイン";
    coin.m_sGraphic = 2;
    coin.m_cGraphicKind = GRAPHIC_ITEM;
    coin.m_sSound = StageSound(2);
    return coin;
}

void BuildCommonPalette(cCommonPalette& palette)
{
    palette.SetDefault();
    palette.m_vBlock.push_back(GroundBlock(1, "地面"));
    palette.m_vBlock.push_back(GroundBlock(2, "レンガ"));
    palette.m_vChara.push_back(Hero());
    palette.m_vChara.push_back(Enemy());
    palette.m_vItem.push_back(Goal());
    palette.m_vItem.push_back(Coin());
}

// A shot command of one volley: nShots fanned nFan degrees apart, each scattered at random by up to
// nScatter degrees.
cEdCmd Volley(int nShots, int nFan, int nScatter, int nSpeed, int nRange, short sSound)
{
    cEdCmd fire;
    fire.m_cFamily = 0;
    fire.m_cType = CMD_SHOT;
    fire.m_vnParam.assign(static_cast<size_t>(fire.GetParamCount()), 0);
    fire.m_sTime = 1;
    fire.m_sSound = sSound;
    fire.NewShot();
    cEdShot& shot = *fire.Shot();
    shot.m_cCount = 1;
    shot.m_cFormation = 0;
    shot.m_cClones = static_cast<signed char>(nShots - 1);
    shot.m_sAngle = static_cast<short>(-nFan * (nShots - 1) / 2);
    shot.m_sAngleClone = static_cast<short>(nFan);
    shot.m_sSpread = static_cast<short>(nScatter);
    shot.m_sGraphic = 1;
    shot.m_sSpeed = static_cast<short>(nSpeed);
    shot.m_bUseRange = 1;
    shot.m_sRange = static_cast<short>(nRange); // half blocks
    shot.m_nPower = 1;
    return fire;
}

// The hero of the shooting stage: X fires two scattered shots.
cEdChara ShootingHero()
{
    cEdChara hero = Hero();
    hero.m_vFlow.push_back(KeyFlow(KEYCOND_X, Volley(2, 6, 3, 60, 16, StageSound(1))));
    return hero;
}

// Walks for nine tenths of a second, then fires a spread of three shots, each scattered.
cEdChara ShootingEnemy()
{
    cEdChara enemy = Enemy();
    enemy.m_strName = "撃つ敵";
    enemy.m_nHp = 2;
    cEdFlow& flow = enemy.m_vFlow.At(0);
    flow.m_vCmd.At(0).m_sTime = 9;
    flow.m_vCmd.push_back(Volley(3, 15, 5, 20, 12, StageSound(1)));
    return enemy;
}

// The shooting stage: flat ground, the hero at the left, the enemy in the middle, the goal at the
// right end.
void BuildShootingStage(cStage& stage)
{
    stage.Reset();
    stage.SetSize(32, 15, 0, 0);
    stage.m_strName = "射撃練習";
    stage.m_nBgm = BGM_STAGE1;
    stage.m_nBgmLoop = 1;

    const cEdBlock ground = GroundBlock(1, "地面");
    stage.m_vBlockPalette.push_back(ground);
    stage.m_vCharaPalette.push_back(ShootingHero());
    stage.m_vCharaPalette.push_back(ShootingEnemy());
    stage.m_vItemPalette.push_back(Goal());
    for (int x = 0; x < stage.m_nWidth; ++x)
        for (int y = 13; y < 15; ++y)
            stage.m_vBlock[stage.CellIndex(x, y)] = ground;
    stage.PlaceCharaAt(2, 12, ShootingHero());
    stage.PlaceCharaAt(14, 12, ShootingEnemy());
    stage.m_vItem[stage.CellIndex(stage.m_nWidth - 3, 12)] = Goal();

    cScrollLayer& back = stage.m_vScrollLayer.At(0);
    back.m_nShowAtStart = 1;
    back.m_nColorOnly = 0;
    back.m_nColor = 16;
    back.m_dSpeedX = 0.5;
    back.m_dSpeedY = 0.5;
    back.m_strPicture = g_lpszBackLayer[0];
}

struct cStagePlan
{
    const char* m_lpszFile;
    const char* m_lpszName;
    int m_nWidth;
    int m_nBgm;
    int m_nBack; // index into g_lpszBackLayer
};

// A playable stage: ground across the bottom two rows with a gap and a ledge, the hero at the left,
// an enemy in the middle, coins and the goal at the right end.
void BuildStage(cStage& stage, const cStagePlan& plan)
{
    stage.Reset();
    stage.SetSize(plan.m_nWidth, 15, 0, 0);
    stage.m_strName = plan.m_lpszName;
    stage.m_nBgm = plan.m_nBgm;
    stage.m_nBgmLoop = 1;

    const cEdBlock ground = GroundBlock(1, "地面");
    const cEdBlock brick = GroundBlock(2, "レンガ");
    stage.m_vBlockPalette.push_back(ground);
    stage.m_vBlockPalette.push_back(brick);
    stage.m_vCharaPalette.push_back(Hero());
    stage.m_vCharaPalette.push_back(Enemy());
    stage.m_vItemPalette.push_back(Goal());
    stage.m_vItemPalette.push_back(Coin());

    const int nWidth = stage.m_nWidth;
    const int nGap = nWidth > 24 ? nWidth / 2 + 2 : -1;
    for (int x = 0; x < nWidth; ++x)
        for (int y = 13; y < 15; ++y)
            if (x != nGap)
                stage.m_vBlock[stage.CellIndex(x, y)] = ground;
    for (int x = 6; x < 9; ++x)
        stage.m_vBlock[stage.CellIndex(x, 10)] = brick;

    stage.PlaceCharaAt(2, 12, Hero());
    stage.PlaceCharaAt(nWidth / 2, 12, Enemy());
    for (int x = 6; x < 9; ++x)
        stage.m_vItem[stage.CellIndex(x, 9)] = Coin();
    stage.m_vItem[stage.CellIndex(nWidth - 3, 12)] = Goal();

    // The first layer is drawn opaque: the sky, with the hills (whose see-through parts show it)
    // over it in the stages that have them.
    cScrollLayer& back = stage.m_vScrollLayer.At(0);
    back.m_nShowAtStart = 1;
    back.m_nColorOnly = 0;
    back.m_nColor = 16;
    back.m_dSpeedX = plan.m_nBack == 0 ? 0.5 : 0.25;
    back.m_dSpeedY = plan.m_nBack == 0 ? 0.5 : 0.25;
    back.m_strPicture = g_lpszBackLayer[0];
    if (plan.m_nBack != 0)
    {
        stage.m_vScrollLayer.push_back(cScrollLayer());
        cScrollLayer& hills = stage.m_vScrollLayer.At(1);
        hills.m_nShowAtStart = 1;
        hills.m_nColorOnly = 0;
        hills.m_nColor = 16;
        hills.m_dSpeedX = 0.5;
        hills.m_dSpeedY = 0.5;
        hills.m_strPicture = g_lpszBackLayer[plan.m_nBack];
    }
}

std::string StagePath(const char* lpName)
{
    return std::string("data\\vexa\\") + lpName + "." + StageFileExtension();
}

} // namespace

std::string StageStem(const char* lpName)
{
    return std::string("data\\vexa\\") + lpName + ".vexa";
}

std::string WriteRecords()
{
    // The stages, the system data and the palettes check their indexes against the project's
    // globals, so the globals hold what is written.
    BuildDatabase(g_Database);
    if (!g_Database.Save())
        return "data\\database\\";

    BuildSystemData(g_SystemData);
    if (!g_SystemData.Save(g_lpszPath[PATH_SYSTEM]))
        return g_lpszPath[PATH_SYSTEM];

    BuildWorldMap(g_WorldMap);
    if (!g_WorldMap.Save(g_lpszPath[PATH_WORLD_MAP]))
        return g_lpszPath[PATH_WORLD_MAP];

    g_PrjOption.SetDefault();
    if (!g_PrjOption.Save(g_lpszPath[PATH_PRJ_OPTION]))
        return g_lpszPath[PATH_PRJ_OPTION];

    {
        cEntryContextScope scope(ProjectEntryContext());
        BuildCommonPalette(g_CommonPalette);
        if (!g_CommonPalette.Save(g_lpszPath[PATH_COMMON_PALETTE]))
            return g_lpszPath[PATH_COMMON_PALETTE];
    }

    cVector<cVarName> vNames;
    vNames.resize(kCommonVarCount);
    if (!SaveVarNameList(vNames, g_lpszPath[PATH_VAR_NAMES]))
        return g_lpszPath[PATH_VAR_NAMES];

    const cStagePlan plans[] = {
        {g_lpszTemplateStage, "", 20, 0, 0},
        {g_lpszStoryStage[0], "1-1 草原", 40, BGM_STAGE1, 0},
        {g_lpszStoryStage[1], "1-2 丘", 48, BGM_STAGE1, 1},
        {g_lpszStoryStage[2], "2-1 岩場", 56, BGM_STAGE2, 1},
        {g_lpszChallengeStage[0], "チャレンジ1", 32, BGM_STAGE1, 0},
        {g_lpszChallengeStage[1], "チャレンジ2", 40, BGM_STAGE2, 1},
    };
    auto spStage = std::make_unique<cStage>();
    for (const cStagePlan& plan : plans)
    {
        cEntryContextScope scope(ProjectEntryContext().WithStage(spStage.get()));
        BuildStage(*spStage, plan);
        const std::string strPath = StagePath(plan.m_lpszFile);
        if (!spStage->Save(strPath.c_str()))
            return strPath;
    }
    {
        cEntryContextScope scope(ProjectEntryContext().WithStage(spStage.get()));
        BuildShootingStage(*spStage);
        const std::string strPath = StagePath(g_lpszShootingStage);
        if (!spStage->Save(strPath.c_str()))
            return strPath;
    }
    return std::string();
}
