// File helpers of the condition, command and flow tests: records written as an older version wrote
// them, read back, and the raw bytes of a file. Every test runs in a fresh folder of its own
// (cTempFolderTest), so the fixed file names never meet another test's files.
#pragma once

#include "common/record.h"
#include "project/command.h"
#include "project/database.h"
#include "project/record_lists.h"

#include "record_test_files.h"

#include <wincrt.h>

#include <cstdio>
#include <string>
#include <vector>

template <class T> void SaveAtVersion(T& record, const char* pszPath, int nVersion)
{
    cWriteAsVersion version(nVersion);
    FILE* fp = CreateRecordFile(pszPath);
    record.Write(fp);
    CloseRecordFile(fp);
}

template <class T> void LoadRecord(T& record, const char* pszPath)
{
    FILE* fp = OpenRecordFile(pszPath);
    record.Read(fp);
    CloseRecordFile(fp);
}

inline std::vector<unsigned char> FileBytes(const char* pszPath)
{
    std::vector<unsigned char> vBytes;
    FILE* fp = win_fopen(pszPath, "rb");
    if (fp == nullptr)
        return vBytes;
    int c;
    while ((c = std::fgetc(fp)) != EOF)
        vBytes.push_back(static_cast<unsigned char>(c));
    std::fclose(fp);
    return vBytes;
}

inline int WordAt(const std::vector<unsigned char>& vBytes, size_t nOffset)
{
    return static_cast<int>(static_cast<unsigned>(vBytes.at(nOffset)) |
                            static_cast<unsigned>(vBytes.at(nOffset + 1)) << 8 |
                            static_cast<unsigned>(vBytes.at(nOffset + 2)) << 16 |
                            static_cast<unsigned>(vBytes.at(nOffset + 3)) << 24);
}

// A command file as a writer of nVersion produced it: the command's own members as that version
// registered them, its parts in their old layout, the condition-list word only from 764, and the
// parameters exactly as given (no validation, which would bring them to today's counts).
inline void SaveOldCommand(cEdCmd& cmd, const char* pszPath, int nVersion)
{
    cWriteAsVersion version(nVersion);
    FILE* fp = CreateRecordFile(pszPath);
    cmd.cRecord::Write(fp);
    WriteRecordCount(fp, cmd.m_spMove ? 1 : 0);
    if (cmd.m_spMove)
        cmd.m_spMove->Write(fp);
    WriteRecordCount(fp, cmd.m_spShot ? 1 : 0);
    if (cmd.m_spShot)
        cmd.m_spShot->Write(fp);
    if (nVersion >= 764)
    {
        WriteRecordCount(fp, cmd.m_spCondList ? 1 : 0);
        if (cmd.m_spCondList)
            cmd.m_spCondList->Write(fp);
    }
    WriteRecordCount(fp, 0); // flows
    WriteIntList(cmd.m_vnParam, fp);
    CloseRecordFile(fp);
}

// The database lists that commands check their references against, at known lengths; restored to
// the defaults afterwards.
class cDatabaseSizes
{
public:
    cDatabaseSizes()
    {
        g_Database.SetDefault();
        g_Database.m_vAnimeSet.resize(3);
        g_Database.m_vAnime.resize(4);
        g_Database.m_vEffect.resize(5);
        g_Database.m_vCharaEffect.resize(6);
        g_Database.m_vScrEffect.resize(7);
        g_Database.m_vPicture.resize(8);
        g_Database.m_vSound.resize(9);
        g_Database.m_vBgm.resize(10);
        g_Database.m_vSwordType.resize(2);
    }
    ~cDatabaseSizes() { g_Database.SetDefault(); }
    cDatabaseSizes(const cDatabaseSizes&) = delete;
    cDatabaseSizes& operator=(const cDatabaseSizes&) = delete;
};

inline cEdCmd MakeCmd(int nFamily, int nType, std::vector<int> vnParam = {})
{
    cEdCmd cmd;
    cmd.m_cFamily = static_cast<unsigned char>(nFamily);
    cmd.m_cType = static_cast<unsigned char>(nType);
    cmd.m_vnParam.assign(vnParam.begin(), vnParam.end());
    return cmd;
}
