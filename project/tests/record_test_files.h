// File helpers of the database and system data tests: a fresh current folder per test, records
// written as a writer of an older version wrote them, and the bytes of a file.
#pragma once

#include "common/record.h"
#include "project/database.h"
#include "testsupport/temp_folder.h"

#include <cstdint>
#include <string>

// While it lives, records register and write as the given version did, under its version word.
class cWriteAsVersion
{
public:
    explicit cWriteAsVersion(int nVersion) : m_nSaved(g_nCurrentVersion) { g_nCurrentVersion = nVersion; }
    ~cWriteAsVersion() { g_nCurrentVersion = m_nSaved; }
    cWriteAsVersion(const cWriteAsVersion&) = delete;
    cWriteAsVersion& operator=(const cWriteAsVersion&) = delete;

private:
    int m_nSaved;
};

class cRecordFileTest : public cTempFolderTest
{
protected:
    // One record in a file of the given version.
    template <class T> static void SaveAs(T& record, const char* pszPath, int nVersion)
    {
        {
            cWriteAsVersion version(nVersion);
            ASSERT_EQ(record.Save(pszPath), 1);
        }
        record.RegisterMembers(g_nCurrentVersion);
    }

    // Writes the record in a file of the given version and reads it back into a default one.
    template <class T> static T RoundTrip(T& record, int nVersion = 779)
    {
        SaveAs(record, "record.dat", nVersion);
        T result;
        EXPECT_EQ(result.Load("record.dat"), 1);
        return result;
    }

    // The bytes of the record as written at the current version, without the file's version word.
    template <class T> static std::string RecordBytes(T& record)
    {
        EXPECT_EQ(record.Save("bytes.dat"), 1);
        const std::string strAll = ReadBytes("bytes.dat");
        return strAll.size() >= 4 ? strAll.substr(4) : std::string();
    }

    static int32_t WordAt(const std::string& strBytes, size_t nOffset)
    {
        uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = n << 8 | static_cast<unsigned char>(strBytes.at(nOffset + static_cast<size_t>(i)));
        return static_cast<int32_t>(n);
    }
};

// A database whose lists all differ from the defaults.
inline cDatabase ChangedDatabase()
{
    cDatabase db;
    db.m_vAnimeSet.At(0).m_strName = "主人公";
    db.m_vAnime.resize(3);
    db.m_vAnime.At(2).m_strName = "攻撃";
    db.m_vBmpCharaExc.At(1).m_strPath = "bmp\\chara_sp\\A.bmp";
    db.m_vSwordType.At(0).m_strName = "剣";
    db.m_vEffect.resize(4);
    db.m_vCharaEffect.At(1).m_nKind = 12;
    db.m_vScrEffect.At(1).m_nKind = 13;
    db.m_vPicture.At(1).m_strPath = "bmp\\picture\\P.bmp";
    db.m_vSound.resize(5);
    db.m_vBgm.At(1).m_strPath = "bgm\\B.mid";
    db.FixFirstEntries();
    return db;
}
