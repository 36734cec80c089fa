// A small project folder made in the test's current folder with the project's own writers, and the
// game's records brought back to their start state around each test.
#pragma once

#include "game/files/globals.h"
#include "game/files/runtime_tables.h"

#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace filestest
{

// Every list of the written database holds this many entries, more than any list's default, so that
// a list that took its file can be told from one that kept its defaults.
inline constexpr int kListEntries = 4;

// The game's records as static construction and start-up step 2 leave them.
inline void ResetGameRecords()
{
    SetGameStartState(false);
    ClearRuntimeTables();
    g_Database = cDatabase();
    g_SystemData = cSystemData();
    g_WorldMap = cWorldMap();
    g_CommonPalette = cCommonPalette();
    FillFontDescs(g_FontDescs);
}

template <class T> void FillList(cVector<T>& list)
{
    list.resize(kListEntries);
    for (int i = 0; i < kListEntries; ++i)
        list[i].m_strName = "entry " + std::to_string(i);
}

// What the written project holds.
struct cProject
{
    cDatabase m_Database;
    cSystemData m_System;
    cWorldMap m_WorldMap;
    cCommonPalette m_Palette;

    cProject()
    {
        FillList(m_Database.m_vAnimeSet);
        FillList(m_Database.m_vAnime);
        FillList(m_Database.m_vBmpCharaExc);
        FillList(m_Database.m_vSwordType);
        FillList(m_Database.m_vEffect);
        FillList(m_Database.m_vCharaEffect);
        FillList(m_Database.m_vScrEffect);
        FillList(m_Database.m_vPicture);
        FillList(m_Database.m_vSound);
        FillList(m_Database.m_vBgm);
        // Written by an editor on a system with CR LF line ends.
        m_Database.m_vAnime[1].m_strName = "アクション\r\nA";
        cEdAnimeFrame frame;
        frame.m_nFrame = 3;
        frame.m_nTime = 5;
        m_Database.m_vAnime[1].m_vFrame.assign(2, frame);
        // Entry 0 is "no effect" whatever the file says.
        m_Database.m_vCharaEffect[0].m_nKind = 3;
        m_Database.m_vScrEffect[0].m_nKind = 4;
        cEdCharaEffect& zoom = m_Database.m_vCharaEffect[1];
        zoom.m_nKind = 11;
        zoom.m_nParam[0] = 10;
        zoom.m_nParam[1] = 10;
        zoom.m_nParam[2] = 50;

        m_System.m_strTitle = "テスト";
        m_System.m_vstrTerm[0] = "つづける\r\n";
        m_System.m_nFont = 121;
        // Music 7 is none of the four in the database's music list; 2 is.
        m_System.m_vnBgm[0] = 7;
        m_System.m_vnBgm[1] = 2;

        cWorldMapEvent event;
        event.m_strName = "world 1";
        m_WorldMap.PlaceEvent(event, 3, 2);

        m_Palette.m_vBlock.resize(3);
    }

    // The project's files under "data\"; every file, or all but one.
    void Write(const char* pszLeftOut = nullptr)
    {
        CreateDirectoryA("data", nullptr);
        CreateDirectoryA("data\\database", nullptr);
        auto skip = [pszLeftOut](const char* pszPath)
        { return pszLeftOut != nullptr && std::string(pszLeftOut) == pszPath; };
        for (int i = 0; i < DBFILE_COUNT; ++i)
            if (!skip(DatabaseFilePath(i)))
                WriteList(i);
        if (!skip(g_lpszPath[PATH_SYSTEM]))
        {
            // The writer checks the music against the database as well: a longer music list lets the
            // file keep music 7.
            cVector<cEdBgm> music = g_Database.m_vBgm;
            g_Database.m_vBgm.resize(8);
            const int nSaved = m_System.Save(g_lpszPath[PATH_SYSTEM]);
            g_Database.m_vBgm.swap(music);
            ASSERT_EQ(nSaved, 1);
        }
        if (!skip(g_lpszPath[PATH_WORLD_MAP]))
        {
            ASSERT_EQ(m_WorldMap.Save(g_lpszPath[PATH_WORLD_MAP]), 1);
        }
        if (!skip(g_lpszPath[PATH_COMMON_PALETTE]))
        {
            ASSERT_EQ(m_Palette.Save(g_lpszPath[PATH_COMMON_PALETTE]), 1);
        }
    }

    void WriteList(int nFile)
    {
        const char* pszPath = DatabaseFilePath(nFile);
        cDatabase& db = m_Database;
        int nSaved = 0;
        switch (nFile)
        {
            case DBFILE_ANIMESET:
                nSaved = SaveRecordListFile(db.m_vAnimeSet, pszPath);
                break;
            case DBFILE_ANIME:
                nSaved = SaveRecordListFile(db.m_vAnime, pszPath);
                break;
            case DBFILE_BMP_CHARAEXC:
                nSaved = SaveRecordListFile(db.m_vBmpCharaExc, pszPath);
                break;
            case DBFILE_SWORDTYPE:
                nSaved = SaveRecordListFile(db.m_vSwordType, pszPath);
                break;
            case DBFILE_EFFECT:
                nSaved = SaveRecordListFile(db.m_vEffect, pszPath);
                break;
            case DBFILE_CHARAEFFECT:
                nSaved = SaveRecordListFile(db.m_vCharaEffect, pszPath);
                break;
            case DBFILE_SCREFFECT:
                nSaved = SaveRecordListFile(db.m_vScrEffect, pszPath);
                break;
            case DBFILE_PICTURE:
                nSaved = SaveRecordListFile(db.m_vPicture, pszPath);
                break;
            case DBFILE_SOUND:
                nSaved = SaveRecordListFile(db.m_vSound, pszPath);
                break;
            default:
                nSaved = SaveRecordListFile(db.m_vBgm, pszPath);
        }
        ASSERT_EQ(nSaved, 1);
    }
};

// The number of entries of each database list, in file order.
inline std::vector<size_t> ListCounts(const cDatabase& db)
{
    return {db.m_vAnimeSet.size(), db.m_vAnime.size(),       db.m_vBmpCharaExc.size(), db.m_vSwordType.size(),
            db.m_vEffect.size(),   db.m_vCharaEffect.size(), db.m_vScrEffect.size(),   db.m_vPicture.size(),
            db.m_vSound.size(),    db.m_vBgm.size()};
}

// A scratch project folder as the current folder, the logs captured, the game's records reset.
class cGameFilesTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        ResetGameRecords();
        // After the reset: the game's settings put the default closer back.
        m_pLogs = std::make_unique<cLogCapture>();
    }
    void TearDown() override
    {
        ResetGameRecords();
        m_pLogs.reset();
        cTempFolderTest::TearDown();
    }

    std::unique_ptr<cLogCapture> m_pLogs;
};

inline bool ReportHas(const std::string& strText)
{
    for (const std::string& strLine : cLogCapture::ReportLines())
        if (strLine.find(strText) != std::string::npos)
            return true;
    return false;
}

} // namespace filestest
