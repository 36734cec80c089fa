// The ten database lists, each through the database's own list reader (project/list_file.h) at its
// own path; what reads whole must come back the same through the writer.
#include "fuzz/fuzz_support.h"
#include "project/database.h"

namespace
{
template <class T> int FuzzList(const uint8_t* pData, size_t nSize, int nFile)
{
    SetRecordVersion(779, false);
    const char* pszPath = DatabaseFilePath(nFile);
    WriteInputFile(pszPath, pData, nSize);
    // The editor's way: a damaged file keeps the entries read whole before the damage.
    cVector<T> list;
    if (ReadRecordListFile(list, pszPath, true) == LISTFILE_READ)
        CheckListRoundTrip(list);
    RemoveInputFile(pszPath);
    return 0;
}
} // namespace

FUZZ_TARGET(db_anime_set)
{
    return FuzzList<cEdAnimeSet>(pData, nSize, DBFILE_ANIMESET);
}
FUZZ_TARGET(db_anime)
{
    return FuzzList<cEdAnime>(pData, nSize, DBFILE_ANIME);
}
FUZZ_TARGET(db_bmp_chara_exc)
{
    return FuzzList<cEdBmpCharaExc>(pData, nSize, DBFILE_BMP_CHARAEXC);
}
FUZZ_TARGET(db_sword_type)
{
    return FuzzList<cEdSwordType>(pData, nSize, DBFILE_SWORDTYPE);
}
FUZZ_TARGET(db_effect)
{
    return FuzzList<cEdEffect>(pData, nSize, DBFILE_EFFECT);
}
FUZZ_TARGET(db_chara_effect)
{
    return FuzzList<cEdCharaEffect>(pData, nSize, DBFILE_CHARAEFFECT);
}
FUZZ_TARGET(db_scr_effect)
{
    return FuzzList<cEdScrEffect>(pData, nSize, DBFILE_SCREFFECT);
}
FUZZ_TARGET(db_picture)
{
    return FuzzList<cEdPicture>(pData, nSize, DBFILE_PICTURE);
}
FUZZ_TARGET(db_sound)
{
    return FuzzList<cEdSound>(pData, nSize, DBFILE_SOUND);
}
FUZZ_TARGET(db_bgm)
{
    return FuzzList<cEdBgm>(pData, nSize, DBFILE_BGM);
}
