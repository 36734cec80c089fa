// The project's database: ten lists of reusable resources, each kept in a file of its own under
// "data\database\". Palette entries, commands and the system data refer to entries by their position,
// so the order of every list is part of the data.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"
#include "project/db_anime.h"
#include "project/db_effect.h"
#include "project/db_media.h"
#include "project/db_sword.h"
#include "project/list_file.h"
#include "project/project_paths.h"

#include <string>

// The ten list files, in the order of loading and saving.
enum
{
    DBFILE_ANIMESET,
    DBFILE_ANIME,
    DBFILE_BMP_CHARAEXC,
    DBFILE_SWORDTYPE,
    DBFILE_EFFECT,
    DBFILE_CHARAEFFECT,
    DBFILE_SCREFFECT,
    DBFILE_PICTURE,
    DBFILE_SOUND,
    DBFILE_BGM,
    DBFILE_COUNT
};

// The path of a list file, from the project's path table, where each list is followed by its twin
// under "default\".
static_assert(PATH_BGM == PATH_ANIME_SET + 2 * DBFILE_BGM, "the list files keep the database's order");
inline const char* DatabaseFilePath(int nFile)
{
    return nFile >= 0 && nFile < DBFILE_COUNT ? g_lpszPath[PATH_ANIME_SET + 2 * nFile] : "";
}

class cDatabase : public cRecord
{
public:
    cVector<cEdAnimeSet> m_vAnimeSet;
    cVector<cEdAnime> m_vAnime;
    cVector<cEdBmpCharaExc> m_vBmpCharaExc;
    cVector<cEdSwordType> m_vSwordType;
    cVector<cEdEffect> m_vEffect;
    cVector<cEdCharaEffect> m_vCharaEffect;
    cVector<cEdScrEffect> m_vScrEffect;
    cVector<cEdPicture> m_vPicture;
    cVector<cEdSound> m_vSound;
    cVector<cEdBgm> m_vBgm;
    // Working copies of the character and screen effects in which the game reverses an effect in
    // place; the editor leaves them empty and no file holds them.
    cVector<cEdCharaEffect> m_vCharaEffectRev;
    cVector<cEdScrEffect> m_vScrEffectRev;

    cDatabase();

    // The database is never stored as one record: it registers nothing.
    void RegisterMembers(int nVersion) override;
    void SetDefault();

    // Loads the ten lists in file order, each read aside. The first file that cannot be opened (in
    // the game's build also the first damaged one) stops the load with its message; that list and the
    // lists after it keep what they held. 1 when all ten were read.
    int Load();
    // Writes the ten files. Every file is written whole or left as it was; the files that could not
    // be written are named in one message. 1 when all ten were written.
    int Save();

    // Entry 0 of the character-effect and screen-effect lists is "no effect".
    void FixFirstEntries();

    // The length of a sword type's stroke: its positions' times added up, held at 9999 after each
    // position as the time field allows. 0 for an index outside the list (and with no sword types).
    short GetSwordTypeTime(short sIndex) const;
};

// The project's database.
extern cDatabase g_Database;
