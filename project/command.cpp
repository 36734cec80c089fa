/*
 * Stores, copies and repairs one command: a registered head, up to three optional parts, a list of
 * flows and the integer parameters. In the file each part follows a presence word, and Read and
 * Write must walk the same sequence. After reading, an old command is migrated, then given the
 * parts its type needs, then validated. GetCharaType maps item commands to character numbering, so
 * that one set of checks serves both families. Validate works against the database on each read
 * and write, while palette references wait for a separate call to ValidatePaletteRefs.
 */
#include "project/command.h"

#include "project/build_settings.h"
#include "project/database.h"
#include "project/flow.h"
#include "project/list_index.h"
#include "project/record_lists.h"

#include <cstdint>

namespace
{

// A presence word: any nonzero value means that the part follows. A word cut off by the end of the
// file reads as absent, and the file is left marked as damaged for the reader's report.
bool ReadPresence(FILE* fp)
{
    // Once the file is marked as damaged no further part is read, so the remaining parts come out
    // absent instead of being filled from a wrong position.
    if (IsRecordFileDamaged(fp))
        return false;
    unsigned char abWord[4];
    if (std::fread(abWord, 1, sizeof(abWord), fp) != sizeof(abWord))
    {
        MarkRecordFileDamaged(fp);
        return false;
    }
    // Combining the four bytes makes the test independent of byte order.
    return (abWord[0] | abWord[1] | abWord[2] | abWord[3]) != 0;
}

// An absent part clears the one held before, so reading into a used command leaves nothing stale.
// A present part starts as a new object with its defaults.
template <class T> void ReadPart(std::shared_ptr<T>& spPart, FILE* fp)
{
    if (!ReadPresence(fp))
    {
        spPart.reset();
        return;
    }
    spPart = std::make_shared<T>();
    spPart->Read(fp);
}

// The 1 or 0 is the word that ReadPresence takes back, and it is written even when the part is
// missing.
template <class T> void WritePart(const std::shared_ptr<T>& spPart, FILE* fp)
{
    WriteRecordCount(fp, spPart ? 1 : 0);
    if (spPart)
        spPart->Write(fp);
}

// Copying the pointer alone would let two commands share one part, and editing one would change
// the other. A null part stays null.
template <class T> std::shared_ptr<T> ClonePart(const std::shared_ptr<T>& spPart)
{
    return spPart ? std::make_shared<T>(*spPart) : std::shared_ptr<T>();
}

// Clones have different addresses, so contents are compared. Two absent parts are equal; one
// absent and one present are not.
template <class T> bool PartsEqual(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

// The types that need m_spMove: 2 to 7 and 20. Stopping, turning and jumping, 8 to 10, do without
// it.
bool IsMoveType(int nCharaType)
{
    return (nCharaType >= CMD_STRAIGHT_MOVE && nCharaType <= CMD_AVOID_MOVE) || nCharaType == CMD_WARP;
}

bool IsShotType(int nCharaType)
{
    return nCharaType >= CMD_SHOT && nCharaType <= CMD_SUMMON_ITEM;
}

// A palette number repaired to 1, the first entry that can hold something, when it lies past its
// palette.
void RepairSummonEntry(const cPaletteContext& palettes, int nCharaType, const cEdShot& shot, short& sEntry)
{
    const int nPalette = shot.m_cSummonPalette;
    // Other values name no palette whose size could be asked for, so the entry stays as it is.
    if (nPalette != 0 && nPalette != 1)
        return;
    int nCount = 0;
    if (nCharaType == CMD_SUMMON_BLOCK)
        nCount = palettes.GetBlockCount(nPalette);
    else if (nCharaType == CMD_SUMMON_CHARA)
        nCount = palettes.GetCharaCount(nPalette);
    else
        nCount = palettes.GetItemCount(nPalette);
    // A negative count is taken as 0, since converting it to size_t would give a huge size that
    // accepts every entry. In a palette of 10 entries, entry 12 becomes 1.
    if (!IsListIndex(sEntry, static_cast<size_t>(nCount < 0 ? 0 : nCount)))
        sEntry = 1;
}

} // namespace

// The members have no initializers, so SetDefault gives them their first values. Registration
// comes before it because Clear, in the base class, reaches these members only through the
// registered list.
cEdCmd::cEdCmd()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

// The registered addresses must be those of this object's members, so the copy registers itself.
cEdCmd::cEdCmd(const cEdCmd& src) : cRecord(src)
{
    CopyFrom(src);
    Register(g_nCurrentVersion);
}

cEdCmd& cEdCmd::operator=(const cEdCmd& src)
{
    if (this != &src)
    {
        CopyFrom(src);
        Register(g_nCurrentVersion);
    }
    return *this;
}

cEdCmd::~cEdCmd() = default;

void cEdCmd::CopyFrom(const cEdCmd& src)
{
    m_cFamily = src.m_cFamily;
    m_cType = src.m_cType;
    m_vnParam = src.m_vnParam;
    m_strText = src.m_strText;
    m_spMove = ClonePart(src.m_spMove);
    m_spShot = ClonePart(src.m_spShot);
    m_sTime = src.m_sTime;
    m_sTimeClone = src.m_sTimeClone;
    m_bParallel = src.m_bParallel;
    m_sSound = src.m_sSound;
    m_bMuteOffScreen = src.m_bMuteOffScreen;
    m_sAnime = src.m_sAnime;
    m_spCondList = ClonePart(src.m_spCondList);
    CopyRecordList(m_vFlow, src.m_vFlow);
}

// The text is a registered member and so part of the record comparison; the parameters, parts and
// flows are not and are compared here.
bool cEdCmd::operator==(const cEdCmd& other) const
{
    return RecordsEqual(*this, other) && PartsEqual(m_spMove, other.m_spMove) &&
           PartsEqual(m_spShot, other.m_spShot) && PartsEqual(m_spCondList, other.m_spCondList) &&
           m_vnParam == other.m_vnParam && ListsEqual(m_vFlow, other.m_vFlow);
}

// The head is the same for every version, so the version is ignored. The order of the calls is the
// order in the file.
void cEdCmd::RegisterMembers(int /*nVersion*/)
{
    ClearMembers();
    AddByte(&m_cFamily);
    AddByte(&m_cType);
    AddShort(&m_sTime);
    AddShort(&m_sTimeClone);
    AddByte(&m_bParallel);
    AddShort(&m_sSound);
    AddByte(&m_bMuteOffScreen);
    AddShort(&m_sAnime);
    AddString(&m_strText);
}

void cEdCmd::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadPart(m_spMove, fp);
    ReadPart(m_spShot, fp);
    // The condition list arrived in 764; older commands have no word for it.
    if (g_nReadVersion >= 764)
        ReadPart(m_spCondList, fp);
    else
        m_spCondList.reset();
    ReadRecordVector(m_vFlow, fp);
    ReadIntList(m_vnParam, fp);
    // Migration needs the parameters as they were stored, so it comes before Validate, which cuts
    // or extends them to today's count. It also settles the type, by which AddMissingParts then
    // decides what to create.
    if (g_nReadVersion < 779)
        MigrateOldVersion(g_nReadVersion);
    AddMissingParts();
    // The game's build: outside test play the flows of "フローの変更" lose their test-play-only ones.
    if (g_RecordBuild.m_bRemoveTestOnlyFlows)
        RemoveTestOnlyFlows(m_vFlow);
    Validate();
}

// Validating first changes the command itself, so what is in memory afterwards matches what was
// saved.
void cEdCmd::Write(FILE* fp)
{
    Validate();
    cRecord::Write(fp);
    WritePart(m_spMove, fp);
    WritePart(m_spShot, fp);
    WritePart(m_spCondList, fp);
    WriteRecordVector(m_vFlow, fp);
    WriteIntList(m_vnParam, fp);
}

void cEdCmd::SetDefault()
{
    Clear();
    m_spMove.reset();
    m_spShot.reset();
    m_spCondList.reset();
    // This has to follow Clear, which would wipe it.
    m_bMuteOffScreen = 1;
    m_vnParam.clear();
    m_vFlow.clear();
}

int cEdCmd::NewMove()
{
    m_spMove = std::make_shared<cEdMove>();
    return 1;
}

int cEdCmd::NewShot()
{
    m_spShot = std::make_shared<cEdShot>();
    return 1;
}

int cEdCmd::NewCondList()
{
    m_spCondList = std::make_shared<cCondList>();
    return 1;
}

int cEdCmd::GetCharaType() const
{
    if (m_cFamily == CMD_FAMILY_CHARA)
        return m_cType < CMD_CHARA_TYPES ? static_cast<int>(m_cType) : static_cast<int>(CMD_NONE);
    // Item type 2 becomes 17, the stage clear command, and 24 becomes 39, the loop. Item type 1
    // and types from 25 on fall through to CMD_NONE.
    if (m_cFamily == CMD_FAMILY_ITEM && m_cType > ITEMCMD_CHANGE_FLOW && m_cType < ITEMCMD_TYPES)
        return m_cType + ITEM_CMD_TYPE_OFFSET;
    return CMD_NONE;
}

int cEdCmd::GetParamCount() const
{
    return CmdParamCount(m_cFamily, m_cType);
}

// Parts already there are kept, even ones that the type does not use. Item commands are covered as
// well: item type 5 becomes 20, a warp, and gets movement settings.
void cEdCmd::AddMissingParts()
{
    const int nCharaType = GetCharaType();
    if (IsMoveType(nCharaType) && !m_spMove)
        NewMove();
    if (IsShotType(nCharaType) && !m_spShot)
        NewShot();
    if (nCharaType == CMD_FLOW_OP && !m_spCondList)
        NewCondList();
}

void cEdCmd::Validate()
{
    Validate(g_Database);
}

void cEdCmd::Validate(const cDatabase& db)
{
    if (!IsListIndex(m_sAnime, db.m_vAnime.size()))
        m_sAnime = 0;
    if (!IsListIndex(m_sSound, db.m_vSound.size()))
        m_sSound = 0;

    // The length is fixed before slot 0 is looked at; surplus parameters are lost.
    ResizeList(m_vnParam, GetParamCount());

    // Slot 0 of these types names a database entry; item types 12 to 21 are the same commands.
    size_t nListSize = 0;
    // A separate flag is needed because a size of 0 can also mean an empty database list, against
    // which the reference must still be checked.
    bool bRefersToList = true;
    const int nCharaType = GetCharaType();
    switch (nCharaType)
    {
        case CMD_ANIMESET:
            nListSize = db.m_vAnimeSet.size();
            break;
        case CMD_ANIME:
            nListSize = db.m_vAnime.size();
            break;
        case CMD_EFFECT:
            nListSize = db.m_vEffect.size();
            break;
        case CMD_CHARA_EFFECT:
            nListSize = db.m_vCharaEffect.size();
            break;
        case CMD_SCREEN_EFFECT:
            nListSize = db.m_vScrEffect.size();
            break;
        case CMD_PICTURE:
            nListSize = db.m_vPicture.size();
            break;
        case CMD_SOUND:
            nListSize = db.m_vSound.size();
            break;
        case CMD_BGM:
            nListSize = db.m_vBgm.size();
            break;
        default:
            bRefersToList = false;
            break;
    }
    if (bRefersToList && !m_vnParam.empty() && !IsListIndex(m_vnParam[0], nListSize))
        m_vnParam[0] = 0;

    // A sword without its shot part comes only from a damaged file; the part is added on reading.
    if (nCharaType == CMD_SWORD && m_cFamily == CMD_FAMILY_CHARA && m_spShot)
    {
        // For a sword this member holds the index of the sword type. It is repaired before the
        // time is looked up with it, and that time replaces whatever the command held.
        if (!IsListIndex(m_spShot->m_cMoveType, db.m_vSwordType.size()))
            m_spShot->m_cMoveType = 0;
        m_sTime = db.GetSwordTypeTime(m_spShot->m_cMoveType);
    }

    for (cEdFlow& flow : m_vFlow)
        flow.Validate(db);
}

void cEdCmd::ValidatePaletteRefs(const cPaletteContext& palettes)
{
    const int nCharaType = GetCharaType();
    const bool bChara = m_cFamily == CMD_FAMILY_CHARA;
    if (bChara && (nCharaType == CMD_SHOT || nCharaType == CMD_SWORD) && m_spShot)
    {
        // The item that a shot or sword hands over: 1 common palette, 2 stage palette.
        cEdShot& shot = *m_spShot;
        // The shot counts palettes from 1, with 0 for no item, while the context counts from 0,
        // hence the minus 1 below.
        if (shot.m_cItemPalette == 1 || shot.m_cItemPalette == 2)
        {
            const int nCount = palettes.GetItemCount(shot.m_cItemPalette - 1);
            if (!IsListIndex(shot.m_sItem, static_cast<size_t>(nCount < 0 ? 0 : nCount)))
            {
                // A bad reference here means handing over nothing, unlike a summon, which falls
                // back to entry 1.
                shot.m_cItemPalette = 0;
                shot.m_sItem = 0;
            }
        }
    }
    if (bChara && nCharaType >= CMD_SUMMON_BLOCK && nCharaType <= CMD_SUMMON_ITEM && m_spShot)
        RepairSummonEntry(palettes, nCharaType, *m_spShot, m_spShot->m_sSummonEntry);
    // Item type 10 also maps to this command, so the family is not tested. Slot 0 is the palette
    // and slot 1 the entry; the size test covers a command whose parameters were not yet brought
    // to length.
    if (nCharaType == CMD_GET_ITEM && m_vnParam.size() >= 2)
    {
        const int nPalette = m_vnParam[0];
        if (nPalette == 0 || nPalette == 1)
        {
            const int nCount = palettes.GetItemCount(nPalette);
            if (!IsListIndex(m_vnParam[1], static_cast<size_t>(nCount < 0 ? 0 : nCount)))
                m_vnParam[1] = 1;
        }
    }
    for (cEdFlow& flow : m_vFlow)
        flow.ValidatePaletteRefs(palettes);
}
