/*
 * Holds the project-wide settings of the finished game and moves them between memory and a
 * versioned file. The title and numbers go through the base record, which works from the members
 * registered for a version; the lists are moved separately afterwards, in a fixed order with a
 * version gate for each. Reading then upgrades older data, fills short lists from a default object
 * and corrects the music indexes against the global database, which must therefore be loaded
 * beforehand. A new list needs a place in the copy, comparison, default, move and fill steps
 * alike.
 */
#include "project/system_data.h"

#include "project/database.h"
#include "project/record_lists.h"

// The constructor fills this global from the tables below it. That works because the tables are
// constant data, set up before constructors of globals run; a table with a run-time initialiser
// would still be empty at this point.
cSystemData g_SystemData;

namespace
{
// First version whose files hold each of the fifteen lists, in file order.
const int g_nListFrom[15] = {0, 501, 0, 0, 191, 186, 0, 0, 0, 202, 0, 0, 0, 674, 0};

// Table A: which hero properties are kept from stage to stage, and which are reset after a death.
const unsigned char g_cStockDefault[SYS_HERO_PROPERTIES] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                            1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0};
// Only positions 11 and 12 are set, and neither of them is set in the stock table above.
const unsigned char g_cResetDefault[SYS_HERO_PROPERTIES] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Holds only the status fields whose defaults differ from item to item. The remaining fields of
// cSysStatusItem keep what its constructor gives them.
struct sStatusDefault
{
    int nShow, nSymbol;
    const char* pszText;
    int nMaxDigits;
};
// World score, score, HP, SP, lives left.
const sStatusDefault g_StatusDefault[SYS_STATUS_ITEMS] = {
    {1, 1, "スコア", 4}, {1, 1, "スコア", 3}, {1, 1, "HP", 0}, {1, 1, "SP", 0}, {1, 1, "人", 2}};

// The position of a text is its meaning, so equal texts are repeated on purpose: positions 11, 13
// and 18 hold the same words for three different places. The array size is fixed, so leaving a
// text out would put a null pointer at the end, and SetDefault could not build a std::string from
// it.
const char* const g_lpszTermDefault[SYS_TERMS] = {
    "ワールド",
    "ステージ",
    "スコア",
    "ハイスコア",
    "トータルスコア",
    "スコア",
    "残り時間",
    "クリア時間",
    "残りHP",
    "残りSP",
    "ステージに挑む",
    "やっぱりやめる",
    "セーブする",
    "やっぱりやめる",
    "オートセーブＯＮ",
    "オートセーブＯＦＦ",
    "保存先が不明です！一度は「セーブ」して下さい！",
    "タイトルへ戻る",
    "やっぱりやめる",
    "しゅうりょう",
    "つづける",
    "リトライ",
    "マップへ戻る",
    "リトライ",
    "マップへ戻る",
    "Vキーでジャンルの切り替え",
    "スペースキーでタイトルへ戻る",
    "スペースキーで終了",
    "F3キーでランキングへ登録",
};

const char* const g_lpszTitleMenu[SYS_TITLE_MENU] = {"はじめから", "つづきから", "チャレンジ",  "フリー",
                                                     "リプレイ",   "オプション", "しゅうりょう"};
const char* const g_lpszMapMenu[SYS_MAP_MENU] = {"セーブ", "オートセーブ", "もどる", "タイトルへ"};
const char* const g_lpszOptionMenu[SYS_OPTION_MENU] = {"カラー",           "BGM",   "SE", "ランキング登録",
                                                       "ランキング登録名", "もどる"};
const char* const g_lpszRankingKind[SYS_RANKING_KINDS] = {"手動登録（登録名入力）", "手動登録（登録名固定）",
                                                          "自動登録（登録名入力）", "自動登録（登録名固定）"};

// N is deduced from the array, so the menu gets exactly as many rows as there are texts, each of
// them enabled. Earlier rows are dropped first.
template <size_t N> void SetMenuTexts(cVector<cCmd>& menu, const char* const (&texts)[N])
{
    menu.clear();
    for (const char* pszText : texts)
        menu.push_back(cCmd(1, pszText));
}

// Takes the lists whose elements are records. For bytes, ints and strings the plain overloads
// below match equally well, and C++ prefers a non-template function over a template, so those
// lists get their own file format.
template <class T> void MoveList(cVector<T>& list, FILE* fp, bool bRead)
{
    if (bRead)
        ReadRecordVector(list, fp);
    else
        WriteRecordVector(list, fp);
}

void MoveList(cVector<unsigned char>& list, FILE* fp, bool bRead)
{
    if (bRead)
        ReadByteList(list, fp);
    else
        WriteByteList(list, fp);
}

void MoveList(cVector<int>& list, FILE* fp, bool bRead)
{
    if (bRead)
        ReadIntList(list, fp);
    else
        WriteIntList(list, fp);
}

void MoveList(cVector<std::string>& list, FILE* fp, bool bRead)
{
    if (bRead)
        ReadStringList(list, fp);
    else
        WriteStringList(list, fp);
}
} // namespace

cSystemData::cSystemData()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

// Members are registered on the new object before CopyData, because the base Copy inside it works
// through the registered members.
cSystemData::cSystemData(const cSystemData& src) : cRecord(src)
{
    Register(g_nCurrentVersion);
    CopyData(src);
}

cSystemData& cSystemData::operator=(const cSystemData& src)
{
    if (this != &src)
        CopyData(src);
    return *this;
}

// Shared by the copy constructor and the assignment. The lists are not registered, so each has to
// be named here; one left out would silently keep its old content in the target.
void cSystemData::CopyData(const cSystemData& src)
{
    // Every numeric member and the title are registered, so the base copy moves them all.
    Copy(src);
    m_bbStock = src.m_bbStock;
    m_bbResetAfterDeath = src.m_bbResetAfterDeath;
    CopyRecordList(m_vStatus, src.m_vStatus);
    m_vnInitLives = src.m_vnInitLives;
    m_vnInfiniteLives = src.m_vnInfiniteLives;
    CopyRecordList(m_vRanking, src.m_vRanking);
    m_vstrTerm = src.m_vstrTerm;
    m_vstrSound = src.m_vstrSound;
    m_vnBgm = src.m_vnBgm;
    m_bbBgmLoop = src.m_bbBgmLoop;
    CopyRecordList(m_vTitleMenu, src.m_vTitleMenu);
    CopyRecordList(m_vMapMenu, src.m_vMapMenu);
    CopyRecordList(m_vOptionMenu, src.m_vOptionMenu);
    m_vstrRankingKind = src.m_vstrRankingKind;
    CopyRecordList(m_vIni, src.m_vIni);
}

// RecordsEqual compares the registered title and numbers, and the lists follow by hand. A list
// missing here would let two different settings pass as equal.
bool cSystemData::operator==(const cSystemData& other) const
{
    return RecordsEqual(*this, other) && m_bbStock == other.m_bbStock &&
           m_bbResetAfterDeath == other.m_bbResetAfterDeath && ListsEqual(m_vStatus, other.m_vStatus) &&
           m_vnInitLives == other.m_vnInitLives && m_vnInfiniteLives == other.m_vnInfiniteLives &&
           ListsEqual(m_vRanking, other.m_vRanking) && m_vstrTerm == other.m_vstrTerm &&
           m_vstrSound == other.m_vstrSound && m_vnBgm == other.m_vnBgm && m_bbBgmLoop == other.m_bbBgmLoop &&
           ListsEqual(m_vTitleMenu, other.m_vTitleMenu) && ListsEqual(m_vMapMenu, other.m_vMapMenu) &&
           ListsEqual(m_vOptionMenu, other.m_vOptionMenu) && m_vstrRankingKind == other.m_vstrRankingKind &&
           ListsEqual(m_vIni, other.m_vIni);
}

// Builds the member list in the order of the file, with the title first. The number given to
// addInt is the first version that holds the member, itself included: for version 200, m_nClear1Up
// (185) is registered and m_nFont (205) is not. Moving a line here changes the layout of the file,
// even if the numbers then look better sorted.
void cSystemData::RegisterMembers(int nVersion)
{
    // Registering again for another version has to start from an empty list, or the members would
    // be listed twice.
    ClearMembers();
    AddString(&m_strTitle);

    auto addInt = [this, nVersion](int nFrom, int* p)
    {
        if (nVersion >= nFrom)
            AddInt(p);
    };
    addInt(185, &m_nClear1Up);
    addInt(0, &m_nScorePer1Up);
    addInt(0, &m_nHideObjInPause);
    addInt(0, &m_nSymbolImage);
    addInt(205, &m_nFont);
    addInt(170, &m_nEvenSpacing);
    addInt(113, &m_nTestFlowAlways);
    addInt(184, &m_nReplayKey);
    addInt(157, &m_nTitlePicture);
    addInt(0, &m_nStoryShareLives);
    addInt(191, &m_nStoryMapAfterDeath);
    addInt(191, &m_nStoryLivesOnMap);
    addInt(0, &m_nChallengeWorlds);
    addInt(0, &m_nChallengeAllWorlds);
    addInt(167, &m_nStoryHighScore);
    addInt(167, &m_nStoryTotalScore);
    addInt(188, &m_nStoryResetOnReturn);
    addInt(224, &m_nStoryRetryInPause);
    addInt(167, &m_nChallengeHighScore);
    addInt(167, &m_nChallengeTotalScore);
    addInt(188, &m_nChallengeResetOnDeath);
    addInt(224, &m_nChallengeRetryInPause);
    addInt(188, &m_nFreeResetOnDeath);
    addInt(192, &m_nTestResetOnDeath);
    addInt(187, &m_nBmpFormat);
    if (nVersion >= 187)
    {
        AddByte(&m_cTransR);
        AddByte(&m_cTransG);
        AddByte(&m_cTransB);
    }
    addInt(214, &m_nCompat212);
    // Versions 221 to 259 stored one more integer here, which no later version kept.
    if (nVersion >= 221 && nVersion < 260)
        AddInt(&g_nDiscard);
    addInt(261, &m_nCompat260);
    addInt(272, &m_nDeathEffectByCmd);
    addInt(287, &m_nInvincibleEffect);
    addInt(515, &m_nInvincibleEffectSpeed);
    addInt(289, &m_nColorAnime);
    addInt(757, &m_nStoryMapInPause);
    addInt(525, &m_nCompat523);
    addInt(555, &m_nCompat554);
    addInt(637, &m_nCompat616);
    addInt(669, &m_nCompat668);
    addInt(677, &m_nCompat676);
    addInt(695, &m_nCompat694);
    addInt(696, &m_nReserved696);
    addInt(697, &m_nCompat696);
    addInt(721, &m_nCompat720);
    addInt(728, &m_nCompat722);
    addInt(733, &m_nCompat732);
    addInt(744, &m_nCompat734);
    addInt(749, &m_nCompat747);
    addInt(752, &m_nCompat751);
    addInt(763, &m_nCompat759Damage);
    addInt(763, &m_nCompat759Shot);
    addInt(768, &m_nCompat759Move);
    addInt(773, &m_nCompat772);
    // These two stay at the end although their version is lower than that of many lines above. In
    // a version 670 file they directly follow m_nCompat668; from 677 on, m_nCompat676 comes in
    // before them.
    addInt(670, &m_nD3DDepth);
    addInt(670, &m_nDDDepth);
}

// Can be called again on an object already in use: it clears the members first and then rebuilds
// every list. Members not assigned here stay as Clear leaves them.
void cSystemData::SetDefault()
{
    Clear();
    m_nScorePer1Up = 100;
    m_nHideObjInPause = 1;
    m_nFont = 60; // "ＭＳ Ｐゴシック"
    m_nReplayKey = 1;
    m_nTitlePicture = 1;
    m_nStoryShareLives = 1;
    m_nStoryMapAfterDeath = 1;
    m_nStoryLivesOnMap = 1;
    m_nChallengeWorlds = 40;
    m_nChallengeAllWorlds = 1;
    m_nStoryHighScore = 1;
    m_nStoryTotalScore = 1;
    m_nStoryResetOnReturn = 1;
    m_nStoryRetryInPause = 1;
    m_nChallengeHighScore = 1;
    m_nChallengeTotalScore = 1;
    m_nChallengeResetOnDeath = 1;
    m_nChallengeRetryInPause = 1;
    m_nFreeResetOnDeath = 1;
    m_nInvincibleEffectSpeed = 16;
    m_nStoryMapInPause = 1;
    m_nDDDepth = 2;

    m_bbStock.assign(std::begin(g_cStockDefault), std::end(g_cStockDefault));
    m_bbResetAfterDeath.assign(std::begin(g_cResetDefault), std::end(g_cResetDefault));

    // Emptying before resizing gives newly built items. With resize alone, a second call would
    // keep old values in the fields the loop does not set, such as m_nBarThreshold.
    m_vStatus.clear();
    m_vStatus.resize(SYS_STATUS_ITEMS);
    for (int i = 0; i < SYS_STATUS_ITEMS; ++i)
    {
        cSysStatusItem& item = m_vStatus.At(i);
        item.m_nShow = g_StatusDefault[i].nShow;
        item.m_nSymbol = g_StatusDefault[i].nSymbol;
        item.m_strText = g_StatusDefault[i].pszText;
        item.m_nMaxDigits = g_StatusDefault[i].nMaxDigits;
    }

    // One value per play mode, in the order story, challenge, free and the mode the sheet does not
    // show, which starts with 99 lives.
    m_vnInitLives.assign({5, 5, 5, 99});
    m_vnInfiniteLives.assign({1, 1, 1, 1});

    // The three modes the sheet shows rank by every criterion; the fourth set stays off.
    m_vRanking.clear();
    m_vRanking.resize(SYS_PLAY_MODES);
    for (int i = 0; i < 3; ++i)
    {
        m_vRanking.At(i).m_nRankingOn = 1;
        m_vRanking.At(i).m_bbCriteria.assign(RANKCRIT_COUNT, 1);
    }

    m_vstrTerm.assign(std::begin(g_lpszTermDefault), std::end(g_lpszTermDefault));
    m_vstrSound.assign(SYS_SOUNDS, std::string());
    m_vnBgm.assign(SYS_MUSIC, 0);
    m_bbBgmLoop.assign(SYS_MUSIC, 1);

    SetMenuTexts(m_vTitleMenu, g_lpszTitleMenu);
    SetMenuTexts(m_vMapMenu, g_lpszMapMenu);
    SetMenuTexts(m_vOptionMenu, g_lpszOptionMenu);
    m_vstrRankingKind.assign(std::begin(g_lpszRankingKind), std::end(g_lpszRankingKind));

    // Built anew for the same reason as the status items: SetInt leaves an entry's text default
    // alone. The position has to match the INIKEY_ value, since entries are found by position and
    // not by key.
    m_vIni.clear();
    m_vIni.resize(INIKEY_COUNT);
    m_vIni.At(INIKEY_DIRECT3D).SetInt("Direct3D", 2);
    m_vIni.At(INIKEY_WINDOWMODE).SetInt("WindowMode", 0);
    m_vIni.At(INIKEY_BPP).SetInt("Bpp", 0);
    m_vIni.At(INIKEY_VSYNC).SetInt("VSync", 2);
    m_vIni.At(INIKEY_D3D_FONTCACHE).SetInt("D3D_FontCache", 0);
    m_vIni.At(INIKEY_DD_FONTCACHE).SetInt("DD_FontCache", 1);
    m_vIni.At(INIKEY_DD_VIDEOSTRETCH).SetInt("DD_VideoStretch", 0);
    m_vIni.At(INIKEY_SHOWFPS).SetInt("ShowFps", 1);
    m_vIni.At(INIKEY_FREESTAGE).SetText("FreeStage", "");
    m_vIni.At(INIKEY_ENGLISH).SetInt("English", 0);
}

namespace
{
// The fifteen lists in file order, each moved only when files of the version hold it. Writing
// follows the same gates, so a writer registered for an old version produces that version's layout.
void MoveLists(cSystemData& sys, FILE* fp, int nVersion, bool bRead)
{
    // Counts list positions, not lists moved, so it advances even when a list is skipped. For
    // version 200, positions 1 (501) and 9 (202) are skipped while position 4 (191) is moved. A
    // skipped list keeps what it held before.
    int i = 0;
    auto move = [&](auto& list)
    {
        if (nVersion >= g_nListFrom[i])
            MoveList(list, fp, bRead);
        ++i;
    };
    move(sys.m_bbStock);
    move(sys.m_bbResetAfterDeath);
    move(sys.m_vStatus);
    move(sys.m_vnInitLives);
    move(sys.m_vnInfiniteLives);
    move(sys.m_vRanking);
    move(sys.m_vstrTerm);
    move(sys.m_vstrSound);
    move(sys.m_vnBgm);
    move(sys.m_bbBgmLoop);
    move(sys.m_vTitleMenu);
    move(sys.m_vMapMenu);
    move(sys.m_vOptionMenu);
    move(sys.m_vstrRankingKind);
    move(sys.m_vIni);
}
} // namespace

// The order matters: numbers, then lists, then the upgrade of old data, then filling, and last the
// index check, which needs the music list at its final length. A version 778 file still goes
// through FixOldVersion; a version 779 file does not.
void cSystemData::Read(FILE* fp)
{
    // Nested records read from the same file leave the version as it is; keep it for the fix-ups.
    const int nVersion = g_nReadVersion;
    cRecord::Read(fp);
    MoveLists(*this, fp, nVersion, true);
    if (nVersion < 779)
        FixOldVersion(nVersion);
    FillShortLists();
    CheckMusicIndexes();
}

namespace
{

// Appends only the missing tail. Existing elements are never changed and a list longer than the
// defaults is not cut. Lives read as 3, 3 become 3, 3, 5, 99.
template <class T> void GrowFrom(cVector<T>& v, const cVector<T>& defaults)
{
    for (int i = v.Count(); i < defaults.Count(); ++i)
        v.push_back(defaults.At(i));
}

} // namespace

void cSystemData::FillShortLists()
{
    const cSystemData defaults;
    GrowFrom(m_bbStock, defaults.m_bbStock);
    GrowFrom(m_bbResetAfterDeath, defaults.m_bbResetAfterDeath);
    GrowFrom(m_vStatus, defaults.m_vStatus);
    GrowFrom(m_vnInitLives, defaults.m_vnInitLives);
    GrowFrom(m_vnInfiniteLives, defaults.m_vnInfiniteLives);
    GrowFrom(m_vRanking, defaults.m_vRanking);
    // GrowFrom above completes the number of ranking sets; this completes the flags inside each
    // set. Flags missing from a set that was read are filled with 0, so they stay off, unlike the
    // sets taken whole from the defaults.
    for (cSysFlagSet& ranking : m_vRanking)
        if (ranking.m_bbCriteria.Count() < RANKCRIT_COUNT)
            ranking.m_bbCriteria.resize(RANKCRIT_COUNT, 0);
    GrowFrom(m_vstrTerm, defaults.m_vstrTerm);
    GrowFrom(m_vstrSound, defaults.m_vstrSound);
    GrowFrom(m_vnBgm, defaults.m_vnBgm);
    GrowFrom(m_bbBgmLoop, defaults.m_bbBgmLoop);
    GrowFrom(m_vTitleMenu, defaults.m_vTitleMenu);
    GrowFrom(m_vMapMenu, defaults.m_vMapMenu);
    GrowFrom(m_vOptionMenu, defaults.m_vOptionMenu);
    GrowFrom(m_vstrRankingKind, defaults.m_vstrRankingKind);
    GrowFrom(m_vIni, defaults.m_vIni);
}

// Saving can change the object, because bad music indexes are corrected in place first. Saving
// while the database has no music turns every index into 0.
void cSystemData::Write(FILE* fp)
{
    CheckMusicIndexes();
    cRecord::Write(fp);
    MoveLists(*this, fp, g_nCurrentVersion, false);
}

void cSystemData::CheckMusicIndexes()
{
    const unsigned nMusic = static_cast<unsigned>(g_Database.m_vBgm.size());
    for (int& nIndex : m_vnBgm)
        if (static_cast<unsigned>(nIndex) >= nMusic)
            nIndex = 0;
}
