/*
 * Implements the one record layout that pictures, sounds and music share: a flag, a name and a
 * path. The three derived types inherit copying, comparing and reading unchanged and add just the
 * description of their file dialog.
 */
#include "project/db_media.h"

#include "project/record_lists.h"

cEdMediaEntry::cEdMediaEntry()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cEdMediaEntry::cEdMediaEntry(const cEdMediaEntry& src)
    : cRecord(src), m_nNameFromFile(src.m_nNameFromFile), m_strName(src.m_strName), m_strPath(src.m_strPath)
{
    Register(g_nCurrentVersion);
}

cEdMediaEntry& cEdMediaEntry::operator=(const cEdMediaEntry& src)
{
    if (this != &src)
    {
        m_nNameFromFile = src.m_nNameFromFile;
        m_strName = src.m_strName;
        m_strPath = src.m_strPath;
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cEdMediaEntry::operator==(const cEdMediaEntry& other) const
{
    return RecordsEqual(*this, other);
}

void cEdMediaEntry::RegisterMembers(int nVersion)
{
    ClearMembers();
    // Version 150 files have no flag. Those of 151 and 152 do, so it is registered for them
    // although Read resets it to 0 afterwards.
    if (nVersion >= 151)
        AddInt(&m_nNameFromFile);
    AddString(&m_strName);
    AddString(&m_strPath);
}

void cEdMediaEntry::Read(FILE* fp)
{
    cRecord::Read(fp);
    // The flag is kept from version 153 on; what files of versions 151 and 152 store is dropped.
    if (g_nReadVersion < 153)
        m_nNameFromFile = 0;
}

void cEdMediaEntry::SetDefault()
{
    Clear();
}

// The description is a static local, so the returned reference stays valid after the call and the
// caller has nothing to free.
const sMediaFileKind& cEdPicture::FileKind()
{
    static const sMediaFileKind kind = {"ビットマップの選択", "BitmapFile ( *.bmp )", "bmp\\picture\\"};
    return kind;
}

const sMediaFileKind& cEdSound::FileKind()
{
    static const sMediaFileKind kind = {"効果音の選択", "WaveFile ( *.wav )", "wave"};
    return kind;
}

const sMediaFileKind& cEdBgm::FileKind()
{
    static const sMediaFileKind kind = {"BGMの選択", "BgmFile ( *.mid;*.ogg )", "bgm\\"};
    return kind;
}
