// The settings a project gives its finished game as a whole, kept in "data\System.dat"
// (g_lpszPath[PATH_SYSTEM]). Reading it checks its music indexes against the database, so the
// database is loaded first.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"
#include "project/system_data_items.h"

#include <string>

// Positions in the "System.ini" key list: each position feeds one setting of the game.
enum
{
    INIKEY_DIRECT3D,
    INIKEY_WINDOWMODE,
    INIKEY_BPP,
    INIKEY_VSYNC,
    INIKEY_D3D_FONTCACHE,
    INIKEY_DD_FONTCACHE,
    INIKEY_DD_VIDEOSTRETCH,
    INIKEY_SHOWFPS,
    INIKEY_FREESTAGE,
    INIKEY_ENGLISH,
    INIKEY_COUNT
};

// Lengths of the lists whose positions have fixed meanings.
enum
{
    SYS_HERO_PROPERTIES = 25, // stock and reset-after-death flags
    SYS_STATUS_ITEMS = 5,
    SYS_PLAY_MODES = 4, // story, challenge, free and one the sheet does not show
    SYS_TERMS = 29,
    SYS_SOUNDS = 17,
    SYS_MUSIC = 4, // title, story mode, challenge mode, option screen
    SYS_TITLE_MENU = 7,
    SYS_MAP_MENU = 4,
    SYS_OPTION_MENU = 6,
    SYS_RANKING_KINDS = 4
};

class cSystemData : public cRecord
{
public:
    std::string m_strTitle; // "ゲームタイトル"

    // Numeric members in file order; the comment gives the first version whose files hold each.
    int m_nClear1Up;              // 185 "ステージクリア時に1UP処理をする"
    int m_nScorePer1Up;           // all one life per this much score
    int m_nHideObjInPause;        // all
    int m_nSymbolImage;           // all "a" to "z" in texts show pictures of "bmp\Symbol.bmp"
    int m_nFont;                  // 205 position in the font name list of the settings sheet
    int m_nEvenSpacing;           // 170
    int m_nTestFlowAlways;        // 113 test-play-only flows run outside test play too
    int m_nReplayKey;             // 184 F1 and F2 save replays
    int m_nTitlePicture;          // 157 "bmp\GameMode.bmp" on the title screen
    int m_nStoryShareLives;       // all
    int m_nStoryMapAfterDeath;    // 191
    int m_nStoryLivesOnMap;       // 191
    int m_nChallengeWorlds;       // all 1 to 99
    int m_nChallengeAllWorlds;    // all
    int m_nStoryHighScore;        // 167
    int m_nStoryTotalScore;       // 167
    int m_nStoryResetOnReturn;    // 188 common variables back to the stage start
    int m_nStoryRetryInPause;     // 224
    int m_nChallengeHighScore;    // 167
    int m_nChallengeTotalScore;   // 167
    int m_nChallengeResetOnDeath; // 188
    int m_nChallengeRetryInPause; // 224
    int m_nFreeResetOnDeath;      // 188
    int m_nTestResetOnDeath;      // 192
    int m_nBmpFormat;             // 187 0: 8 bits with palette, 1: 24 bits
    unsigned char m_cTransR;      // 187 transparent colour of 24-bit bitmaps
    unsigned char m_cTransG;      // 187
    unsigned char m_cTransB;      // 187
    int m_nCompat212;             // 214 compatibility switches: keep an older version's behaviour
    int m_nCompat260;             // 261
    int m_nDeathEffectByCmd;      // 272
    int m_nInvincibleEffect;      // 287
    int m_nInvincibleEffectSpeed; // 515 1 to 32
    int m_nColorAnime;            // 289
    int m_nStoryMapInPause;       // 757
    int m_nCompat523;             // 525
    int m_nCompat554;             // 555
    int m_nCompat616;             // 637
    int m_nCompat668;             // 669
    int m_nCompat676;             // 677
    int m_nCompat694;             // 695
    int m_nReserved696;           // 696 read by neither program
    int m_nCompat696;             // 697
    int m_nCompat720;             // 721
    int m_nCompat722;             // 728
    int m_nCompat732;             // 733
    int m_nCompat734;             // 744
    int m_nCompat747;             // 749
    int m_nCompat751;             // 752
    int m_nCompat759Damage;       // 763
    int m_nCompat759Shot;         // 763
    int m_nCompat759Move;         // 768
    int m_nCompat772;             // 773
    int m_nD3DDepth;              // 670 0: 32 bits, 1: 16 bits
    int m_nDDDepth;               // 670 0: 32 bits, 1: 16 bits, 2: 8 bits

    // Lists in file order; the comment gives the first version whose files hold each.
    cVector<unsigned char> m_bbStock;           // all  kept from stage to stage, per hero property
    cVector<unsigned char> m_bbResetAfterDeath; // 501  per hero property
    cVector<cSysStatusItem> m_vStatus;          // all
    cVector<int> m_vnInitLives;                 // all  per play mode
    cVector<int> m_vnInfiniteLives;             // 191  per play mode
    cVector<cSysFlagSet> m_vRanking;            // 186  per play mode
    cVector<std::string> m_vstrTerm;            // all  texts the game prints
    cVector<std::string> m_vstrSound;           // all  front-end sound effect paths
    cVector<int> m_vnBgm;                       // all  indexes into the database's music list
    cVector<unsigned char> m_bbBgmLoop;         // 202
    cVector<cCmd> m_vTitleMenu;                 // all
    cVector<cCmd> m_vMapMenu;                   // all
    cVector<cCmd> m_vOptionMenu;                // all
    cVector<std::string> m_vstrRankingKind;     // 674
    cVector<cIniEntry> m_vIni;                  // all  INIKEY_*

    cSystemData();
    cSystemData(const cSystemData& src);
    cSystemData& operator=(const cSystemData& src);
    bool operator==(const cSystemData& other) const;
    bool operator!=(const cSystemData& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();

    // A music index that is not below the length of the database's music list (a negative one
    // included) becomes 0.
    void CheckMusicIndexes();

private:
    void CopyData(const cSystemData& src);
    // The fix-ups that bring a file older than the current version to the current layout.
    void FixOldVersion(int nVersion);
    // The lists whose positions have fixed meanings, grown to their lengths with the default
    // elements where a file gave them short: readers index them by position.
    void FillShortLists();
};

// The project's system data.
extern cSystemData g_SystemData;
