#include "project/database.h"

#include "common/logs.h"
#include "common/strings.h"
#include "project/build_settings.h"
#include "project/data_error.h"

#include <cstdint>
#include <string>

cDatabase g_Database;

cDatabase::cDatabase()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

void cDatabase::RegisterMembers(int /*nVersion*/)
{
    ClearMembers();
}

namespace
{
template <class T> void FillDefault(cVector<T>& list, int nCount)
{
    list.clear();
    list.resize(static_cast<size_t>(nCount));
}
} // namespace

void cDatabase::SetDefault()
{
    Clear();
    FillDefault(m_vAnimeSet, 1);
    FillDefault(m_vAnime, 2);
    m_vAnime.At(0).m_strName = "なし";
    m_vAnime.At(1).m_strName = "アクションA";
    FillDefault(m_vBmpCharaExc, 2);
    FillDefault(m_vSwordType, 1);
    FillDefault(m_vEffect, 2);
    FillDefault(m_vCharaEffect, 2);
    FillDefault(m_vScrEffect, 2);
    FillDefault(m_vPicture, 2);
    FillDefault(m_vSound, 2);
    FillDefault(m_vBgm, 2);
}

short cDatabase::GetSwordTypeTime(short sIndex) const
{
    if (sIndex < 0 || sIndex >= m_vSwordType.Count())
        return 0;
    std::int64_t nTime = 0;
    for (const cEdSwordPos& pos : m_vSwordType.At(sIndex).m_vPos)
    {
        nTime += pos.m_nTime;
        if (nTime > 9999)
            nTime = 9999;
    }
    if (nTime < -9999)
        nTime = -9999;
    return static_cast<short>(nTime);
}

void cDatabase::FixFirstEntries()
{
    // A list file without entries has no entry 0 to fix; it is left as it is.
    if (!m_vCharaEffect.empty())
        m_vCharaEffect.At(0).m_nKind = 0;
    if (!m_vScrEffect.empty())
        m_vScrEffect.At(0).m_nKind = 0;
}

namespace
{
// Runs one operation on each of the ten lists in file order, with the list's file, until one fails.
// Returns the index of the file that failed, or DBFILE_COUNT.
template <class Op> int ForEachList(cDatabase& db, Op op)
{
    int i = 0;
    if (!op(db.m_vAnimeSet, i++))
        return i - 1;
    if (!op(db.m_vAnime, i++))
        return i - 1;
    if (!op(db.m_vBmpCharaExc, i++))
        return i - 1;
    if (!op(db.m_vSwordType, i++))
        return i - 1;
    if (!op(db.m_vEffect, i++))
        return i - 1;
    if (!op(db.m_vCharaEffect, i++))
        return i - 1;
    if (!op(db.m_vScrEffect, i++))
        return i - 1;
    if (!op(db.m_vPicture, i++))
        return i - 1;
    if (!op(db.m_vSound, i++))
        return i - 1;
    if (!op(db.m_vBgm, i++))
        return i - 1;
    return DBFILE_COUNT;
}
} // namespace

int cDatabase::Load()
{
    // The game cannot play with part of a list, so there a damaged file fails as a missing one does,
    // and the list keeps what it held; the editor keeps what was read for the user to repair.
    const bool bWholeOnly = g_RecordBuild.m_bGameLoadFailure;
    const int nFailed =
        ForEachList(*this,
                    [bWholeOnly](auto& list, int nFile)
                    {
                        const int nRead = ReadRecordListFile(list, DatabaseFilePath(nFile), !bWholeOnly);
                        return nRead == LISTFILE_READ || (nRead == LISTFILE_DAMAGED && !bWholeOnly);
                    });
    if (nFailed < DBFILE_COUNT)
    {
        ReportLoadFailure(DatabaseFilePath(nFailed));
        return 0;
    }
    // The editor never writes these lists empty; stage play expects their entry 0.
    if (m_vCharaEffect.empty())
        WriteReport("cDatabase::Load : %s has no entry", DatabaseFilePath(DBFILE_CHARAEFFECT));
    if (m_vScrEffect.empty())
        WriteReport("cDatabase::Load : %s has no entry", DatabaseFilePath(DBFILE_SCREFFECT));
    FixFirstEntries();
    return 1;
}

int cDatabase::Save()
{
    FixFirstEntries();
    // Every file is tried, so that one that cannot be written does not cost the others.
    std::string strFailed;
    ForEachList(*this,
                [&strFailed](auto& list, int nFile)
                {
                    if (!SaveRecordListFile(list, DatabaseFilePath(nFile)))
                        AppendFormat(strFailed, "\n%s", DatabaseFilePath(nFile));
                    return true;
                });
    if (strFailed.empty())
        return 1;
    std::string strText;
    FormatString(strText, "次のファイルの保存に失敗しました！%s", strFailed.c_str());
    ReportDataError(strText.c_str());
    return 0;
}
