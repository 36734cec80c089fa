// Reading "data\System.dat" of older versions: after the record and its lists are read, each step
// below brings what such a file lacks to the current layout. New settings get the value that keeps
// the old behaviour, new list entries are inserted at their place and new texts get their standard
// wording. The steps run in this order and each sees the result of the ones before it, so the order
// is part of the format.
#include "project/record_lists.h"
#include "project/system_data.h"

namespace
{
cIniEntry IntKey(const char* pszKey, int nValue)
{
    cIniEntry entry;
    entry.SetInt(pszKey, nValue);
    return entry;
}

void InsertTerm(cVector<std::string>& terms, int nPos, const char* pszText)
{
    InsertKeepLength(terms, nPos, std::string(pszText));
}
} // namespace

void cSystemData::FixOldVersion(int v)
{
    if (v < 113)
        m_nTestFlowAlways = 0;
    if (v < 157)
        m_nTitlePicture = 0;
    if (v < 167)
    {
        m_nStoryHighScore = 1;
        m_nStoryTotalScore = 1;
        m_nChallengeHighScore = 1;
        m_nChallengeTotalScore = 1;
    }
    if (v < 168)
    {
        ResizeList(m_bbStock, SYS_HERO_PROPERTIES);
        InsertKeepLength(m_bbStock, 16, static_cast<unsigned char>(1));
    }
    if (v < 169)
    {
        ResizeList(m_vMapMenu, SYS_MAP_MENU);
        InsertKeepLength(m_vMapMenu, 1, cCmd(1, "オートセーブ"));
        ResizeList(m_vstrTerm, SYS_TERMS);
        InsertTerm(m_vstrTerm, 12, "保存先が不明です！一度は「セーブ」して下さい！");
        InsertTerm(m_vstrTerm, 12, "オートセーブＯＦＦ");
        InsertTerm(m_vstrTerm, 12, "オートセーブＯＮ");
    }
    if (v < 170)
        m_nEvenSpacing = 0;
    if (v < 181)
    {
        // These files hold no ranking settings of their own: the entries are the record's.
        const int nSets = m_vRanking.Count() < SYS_PLAY_MODES ? m_vRanking.Count() : SYS_PLAY_MODES;
        for (int i = 0; i < nSets; ++i)
        {
            cVector<unsigned char>& criteria = m_vRanking.At(i).m_bbCriteria;
            ResizeList(criteria, RANKCRIT_COUNT);
            criteria.At(RANKCRIT_HP) = 0;
            criteria.At(RANKCRIT_SP) = 0;
        }
        ResizeList(m_vstrTerm, SYS_TERMS);
        InsertTerm(m_vstrTerm, 8, "残りHP");
        InsertTerm(m_vstrTerm, 9, "残りSP");
    }
    if (v < 184)
        m_nReplayKey = 1;
    if (v < 185)
        m_nClear1Up = 1;
    if (v < 187)
    {
        m_nBmpFormat = 0;
        m_cTransR = 0;
        m_cTransG = 177;
        m_cTransB = 0;
    }
    if (v < 188)
    {
        m_nStoryResetOnReturn = 1;
        m_nChallengeResetOnDeath = 1;
        m_nFreeResetOnDeath = 1;
    }
    if (v < 191)
    {
        m_vnInfiniteLives.assign({0, 0, 0, 1});
        m_nStoryMapAfterDeath = 0;
        m_nStoryLivesOnMap = 0;
    }
    if (v < 192)
        m_nTestResetOnDeath = 1;
    if (v < 193)
    {
        ResizeList(m_vstrTerm, SYS_TERMS);
        InsertTerm(m_vstrTerm, 22, "リトライ");
        InsertTerm(m_vstrTerm, 23, "マップへ戻る");
    }
    if (v < 201)
    {
        ResizeList(m_bbStock, SYS_HERO_PROPERTIES);
        InsertKeepLength(m_bbStock, 14, static_cast<unsigned char>(0));
    }
    if (v < 202)
        m_bbBgmLoop.assign(SYS_MUSIC, 1);
    if (v < 205)
        m_nFont = 60;
    if (v < 210)
    {
        ResizeList(m_bbStock, SYS_HERO_PROPERTIES);
        InsertKeepLength(m_bbStock, 9, static_cast<unsigned char>(0));
    }
    if (v < 214)
        m_nCompat212 = 1;
    if (v < 224)
    {
        m_nStoryRetryInPause = 0;
        m_nChallengeRetryInPause = 0;
    }
    if (v < 261)
        m_nCompat260 = 1;
    if (v < 272)
        m_nDeathEffectByCmd = 0;
    if (v < 286)
    {
        ResizeList(m_vIni, INIKEY_COUNT);
        InsertKeepLength(m_vIni, INIKEY_DIRECT3D, IntKey("Direct3D", 1));
        // A vertical-sync default of 3 or more is out of the range that the game takes now.
        cIniEntry& vsync = m_vIni.At(INIKEY_VSYNC);
        if (vsync.m_nIntDefault >= 3)
            vsync.m_nIntDefault = 2;
    }
    if (v < 287)
        m_nInvincibleEffect = 0;
    if (v < 289)
        m_nColorAnime = m_nBmpFormat == 0 ? 1 : 0;
    if (v < 501)
        m_bbResetAfterDeath.assign(SYS_HERO_PROPERTIES, 0);
    if (v < 515)
        m_nInvincibleEffectSpeed = 16;
    if (v < 525)
        m_nCompat523 = 1;
    if (v < 555)
        m_nCompat554 = 1;
    if (v < 567)
    {
        ResizeList(m_vIni, INIKEY_COUNT);
        InsertKeepLength(m_vIni, 4, IntKey("DD_VideoStretch", 0));
    }
    if (v < 568)
    {
        ResizeList(m_vIni, INIKEY_COUNT);
        InsertKeepLength(m_vIni, 4, IntKey("D3D_FontCache", 0));
        InsertKeepLength(m_vIni, 5, IntKey("DD_FontCache", 1));
    }
    if (v < 587)
    {
        ResizeList(m_vStatus, SYS_STATUS_ITEMS);
        for (int i = 2; i <= 3; ++i) // HP and SP
        {
            m_vStatus.At(i).m_nBarThreshold = 33;
            m_vStatus.At(i).m_nThresholdUnit = 1; // percent
        }
    }
    if (v < 637)
        m_nCompat616 = v <= 616 ? 1 : 0;
    if (v < 669)
        m_nCompat668 = 1;
    if (v < 670)
    {
        m_nD3DDepth = 0;
        m_nDDDepth = 2;
    }
    if (v < 672)
    {
        ResizeList(m_vIni, INIKEY_COUNT);
        m_vIni.At(INIKEY_ENGLISH).SetInt("English", 0);
    }
    if (v < 677)
        m_nCompat676 = 1;
    if (v < 695)
        m_nCompat694 = 1;
    if (v < 696)
        m_nReserved696 = 1;
    if (v < 697)
        m_nCompat696 = 1;
    if (v < 721)
        m_nCompat720 = 1;
    if (v < 728)
        m_nCompat722 = 1;
    if (v < 733)
        m_nCompat732 = 1;
    if (v < 744)
        m_nCompat734 = 1;
    if (v < 749)
        m_nCompat747 = 1;
    if (v < 752)
        m_nCompat751 = 1;
    if (v < 756)
    {
        ResizeList(m_vstrTerm, SYS_TERMS);
        InsertTerm(m_vstrTerm, 22, "マップへ戻る");
    }
    if (v < 757)
        m_nStoryMapInPause = 0;
    if (v < 763)
    {
        m_nCompat759Damage = 1;
        m_nCompat759Shot = 1;
    }
    if (v < 768)
        m_nCompat759Move = 1;
    if (v < 773)
        m_nCompat772 = 1;
}
