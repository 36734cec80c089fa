/*
 * Holds the world map: a grid of chip numbers, the chip kinds they refer to, the events placed on
 * cells and the event templates. Cell (x, y) is entry x + (y << shift) of one list whose rows are
 * a power of two long, so the width, pitch, shift and cell count must change together, as they do
 * in SetSize. Loading reads into a copy, which MakeSafe and then Validate put in order before it
 * replaces the map. Saving validates first and writes the sections in the order they are read.
 */
#include "project/world_map.h"

#include "common/logs.h"
#include "common/path_helpers.h"
#include "common/strings.h"
#include "project/project_paths.h"
#include "project/record_lists.h"

#include <algorithm>
#include <string_view>
#include <vector>

cWorldMap g_WorldMap;

namespace
{
constexpr int kChipKinds = 10;
constexpr int kImpassableKinds = 5;
// Far beyond any map the settings make, and small enough that pitch × height stays a modest int.
constexpr int kSizeLimit = 4096;
constexpr int kMaxWorldNo = WORLDMAP_MAX_WORLD_NO;

// How often w − 1 can be halved before it reaches 0: the pitch is 1 shifted left by it.
int PitchShiftFor(int nWidth)
{
    // Width 20 passes through 19, 9, 4, 2 and 1, which gives shift 5 and pitch 32. Starting from w
    // − 1 keeps an exact power of two as it is: 32 also gives 5, not 6. Width 1 gives shift 0.
    int nShift = 0;
    for (int n = nWidth - 1; n > 0; n /= 2)
        ++nShift;
    return nShift;
}

bool Outside(int x, int y, int nWidth, int nHeight)
{
    // Compared unsigned: a negative position is as far outside as a large one.
    return static_cast<unsigned>(x) >= static_cast<unsigned>(nWidth) ||
           static_cast<unsigned>(y) >= static_cast<unsigned>(nHeight);
}
} // namespace

cWorldMap::cWorldMap()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cWorldMap::cWorldMap(const cWorldMap& src) : cRecord(src)
{
    // The registered members are addresses of fields, so the copy registers its own fields before
    // it takes over the values.
    Register(g_nCurrentVersion);
    *this = src;
}

bool cWorldMap::operator==(const cWorldMap& other) const
{
    // The four lists are not registered members, so each is compared separately.
    return RecordsEqual(*this, other) && ListsEqual(m_cgChipList, other.m_cgChipList) &&
           m_cgCellList == other.m_cgCellList && ListsEqual(m_cgEventList, other.m_cgEventList) &&
           ListsEqual(m_cgTemplateList, other.m_cgTemplateList);
}

void cWorldMap::RegisterMembers(int /*nVersion*/)
{
    // The order of these calls is the order in the file, so a member added in between would shift
    // those after it. The version is not used: the map's own members are the same in each version.
    ClearMembers();
    AddInt(&m_nWidth);
    AddInt(&m_nHeight);
    AddInt(&m_nPitch);
    AddInt(&m_nPitch_Shift);
    AddInt(&m_nStartX);
    AddInt(&m_nStartY);
    AddInt(&m_nBackColor);
    AddInt(&m_bUseBackBmp);
    AddString(&m_strName);
    AddString(&m_strBackBmp);
}

void cWorldMap::SetDefault()
{
    Clear();
    m_strName = "ワールド";
    m_nStartX = 9;
    m_nStartY = 7;
    m_nBackColor = 16;
    m_bUseBackBmp = 0;

    m_cgChipList.assign(kChipKinds, cWorldMapChip());
    for (int i = 0; i < kChipKinds; ++i)
    {
        cWorldMapChip& chip = m_cgChipList[static_cast<size_t>(i)];
        chip.m_nGraphic = i;
        chip.m_bNoPass = i < kImpassableKinds ? 1 : 0;
        chip.m_strName = i < kImpassableKinds ? "通行不可" : "通行可";
    }

    // Emptied first so that SetSize finds nothing to carry over; otherwise the old cells would
    // reappear in the default map.
    m_cgCellList.clear();
    SetSize(20, 15);

    m_cgEventList.clear();
    m_cgTemplateList.assign(1, cWorldMapEvent());
    m_cgTemplateList[0].m_strName = "デフォルト";
}

// A file is read into a copy of the map. The copy takes the file only when the whole file was read and
// everything that decides a cell access holds: the size, pitch and cell count, and chip numbers that
// exist. A map the editor could not have written is refused rather than guessed at.
void cWorldMap::Read(FILE* fp)
{
    cWorldMap map(*this);
    if (WorldMapCountsFit(fp, map, "cWorldMap"))
    {
        map.cRecord::Read(fp);
        ReadRecordVector(map.m_cgChipList, fp);
        ReadIntList(map.m_cgCellList, fp);
        ReadRecordVector(map.m_cgEventList, fp);
        ReadRecordVector(map.m_cgTemplateList, fp);
    }
    if (IsRecordFileDamaged(fp))
    {
        WriteReport("cWorldMap::Read : the file is damaged or cut off");
        return;
    }
    // MakeSafe comes before Validate, which compares positions with the size and so needs a size
    // that is already checked.
    if (!map.MakeSafe())
    {
        // Read returns nothing, so the refusal is passed on through the file's damage mark, which
        // LoadFile turns into its 0.
        MarkRecordFileDamaged(fp);
        return;
    }
    map.Validate();
    *this = map;
}

bool cWorldMap::MakeSafe()
{
    // The size is checked first because the later steps build on it: the pitch comes from the
    // width, and the clamping at the end needs at least one column and one row.
    if (m_nWidth < WORLDMAP_MIN_WIDTH || m_nWidth > WORLDMAP_MAX_WIDTH || m_nHeight < WORLDMAP_MIN_HEIGHT ||
        m_nHeight > WORLDMAP_MAX_HEIGHT)
    {
        WriteReport("cWorldMap::Read : size %d x %d is outside %d x %d to %d x %d", m_nWidth, m_nHeight,
                    WORLDMAP_MIN_WIDTH, WORLDMAP_MIN_HEIGHT, WORLDMAP_MAX_WIDTH, WORLDMAP_MAX_HEIGHT);
        return false;
    }
    if (m_cgChipList.empty())
    {
        WriteReport("cWorldMap::Read : no chip kinds");
        return false;
    }

    const int nShift = PitchShiftFor(m_nWidth);
    const int nPitch = 1 << nShift;
    const long long nCells = static_cast<long long>(m_cgCellList.size());
    // The shift is tested before it is used, since shifting an int by a negative or too large
    // amount is undefined.
    const bool bStoredLayoutFits = m_nPitch_Shift >= 0 && m_nPitch_Shift <= 16 &&
                                   m_nPitch == 1 << m_nPitch_Shift && m_nPitch >= m_nWidth &&
                                   nCells == static_cast<long long>(m_nPitch) * m_nHeight;
    // The cell count decides, not the stored pitch. A 20 × 15 map with 480 cells fits pitch 32
    // even if the file says pitch 1 and shift 31, which are then replaced.
    if (nCells == static_cast<long long>(nPitch) * m_nHeight)
    {
        if (m_nPitch != nPitch || m_nPitch_Shift != nShift)
            WriteReport("cWorldMap::Read : pitch %d, shift %d replaced by %d, %d", m_nPitch, m_nPitch_Shift,
                        nPitch, nShift);
        m_nPitch = nPitch;
        m_nPitch_Shift = nShift;
    }
    else if (bStoredLayoutFits)
    {
        // Cells stored with a wider pitch than the width needs: laid out again, every cell kept.
        WriteReport("cWorldMap::Read : cells of pitch %d laid out again with pitch %d", m_nPitch, nPitch);
        // The stored pitch and shift must still be in place here, as SetSize finds the old cells
        // by them. With a stored pitch of 64, cell (19, 14) moves from entry 915 to entry 467.
        SetSize(m_nWidth, m_nHeight);
    }
    else
    {
        WriteReport("cWorldMap::Read : %lld cells do not make a map of %d x %d (pitch %d, shift %d)", nCells,
                    m_nWidth, m_nHeight, m_nPitch, m_nPitch_Shift);
        return false;
    }

    int nBadChips = 0;
    // Compared unsigned, so -1 is caught as well as a number past the last kind. Chip 0 exists,
    // because an empty chip list was refused above.
    for (int& nChip : m_cgCellList)
        if (static_cast<unsigned>(nChip) >= m_cgChipList.size())
        {
            nChip = 0;
            ++nBadChips;
        }
    if (nBadChips > 0)
        WriteReport("cWorldMap::Read : %d cells named no chip kind and now hold chip 0", nBadChips);

    // Validate() limits the start cell only at the upper end; a negative start from a file is
    // corrected here.
    m_nStartX = std::clamp(m_nStartX, 0, m_nWidth - 1);
    m_nStartY = std::clamp(m_nStartY, 0, m_nHeight - 1);
    return true;
}

void cWorldMap::Write(FILE* fp)
{
    // Saving can therefore change the map in memory: events outside the map are dropped and the
    // start cell is pulled in.
    Validate();
    cRecord::Write(fp);
    WriteRecordVector(m_cgChipList, fp);
    WriteIntList(m_cgCellList, fp);
    WriteRecordVector(m_cgEventList, fp);
    WriteRecordVector(m_cgTemplateList, fp);
}

int cWorldMap::LoadFile(const char* pszPath)
{
    // A null path stands for the project's own world map file.
    FILE* fp = OpenRecordFile(pszPath != nullptr ? pszPath : g_lpszPath[PATH_WORLD_MAP]);
    if (fp == nullptr)
        return 0;
    Read(fp);
    // Asked before closing, because the damage mark is looked up by the open file.
    const bool bDamaged = IsRecordFileDamaged(fp);
    CloseRecordFile(fp);
    return bDamaged ? 0 : 1;
}

void cWorldMap::Validate()
{
    if (m_nStartX >= m_nWidth)
        m_nStartX = m_nWidth - 1;
    if (m_nStartY >= m_nHeight)
        m_nStartY = m_nHeight - 1;
    for (cWorldMapChip& chip : m_cgChipList)
        chip.Validate();
    for (cWorldMapEvent& event : m_cgEventList)
        event.Validate();
    // On a map of 20 × 15, an event at (20, 3) goes and one at (19, 14) stays. Pointers to placed
    // events must not be kept across this call.
    std::erase_if(m_cgEventList, [this](const cWorldMapEvent& event)
                  { return Outside(event.m_nX, event.m_nY, m_nWidth, m_nHeight); });
    for (cWorldMapEvent& event : m_cgTemplateList)
        event.Validate();
}

int cWorldMap::SetSize(int nWidth, int nHeight)
{
    if (nWidth == 0 || nHeight == 0)
    {
        WriteErrorLog("SetSize()で 0 を指定しました！");
        return 0;
    }
    // Refused before any member changes, like the zero size above. The limit keeps the largest
    // list at 4096 × 4096 = 16777216 cells.
    if (nWidth < 0 || nHeight < 0 || nWidth > kSizeLimit || nHeight > kSizeLimit)
        return 0;

    std::vector<int> oldCells;
    const int nOldWidth = m_nWidth;
    const int nOldHeight = m_nHeight;
    const int nOldShift = m_nPitch_Shift;
    const bool bKeep = !m_cgCellList.empty();
    if (bKeep)
    {
        WriteErrorLogF("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", m_nWidth, m_nPitch,
                       m_nPitch_Shift);
        // The cells are saved before the list is refilled with zeros below, and the old width,
        // height and shift before the members are overwritten.
        oldCells.assign(m_cgCellList.begin(), m_cgCellList.end());
    }

    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nPitch_Shift = PitchShiftFor(nWidth);
    m_nPitch = 1 << m_nPitch_Shift;
    m_cgCellList.assign(static_cast<size_t>(m_nPitch) * static_cast<size_t>(nHeight), 0);

    // The old layout is taken as it was; cells it does not hold are not copied.
    if (bKeep && nOldShift >= 0 && nOldShift <= 30)
    {
        const int nRows = std::min(nOldHeight, nHeight);
        const int nColumns = std::min(nOldWidth, nWidth);
        for (int y = 0; y < nRows; ++y)
            for (int x = 0; x < nColumns; ++x)
            {
                // Each cell is read by the old shift and written by the new one. Growing from
                // width 20 to 40 changes the shift from 5 to 6, so cell (3, 2) moves from entry 67
                // to entry 131. The index is 64 bits wide because a large old shift would overflow
                // an int.
                const long long nOld = x + (static_cast<long long>(y) << nOldShift);
                if (nOld < static_cast<long long>(oldCells.size()))
                    m_cgCellList[static_cast<size_t>(x + (y << m_nPitch_Shift))] =
                        oldCells[static_cast<size_t>(nOld)];
            }
    }
    return 1;
}

int cWorldMap::GetCell(int x, int y) const
{
    if (Outside(x, y, m_nWidth, m_nHeight))
        return 0;
    const size_t nIndex = static_cast<size_t>(x) + (static_cast<size_t>(y) << m_nPitch_Shift);
    // The position can be inside the map while the list is shorter than the size says; such a cell
    // reads as 0.
    return nIndex < m_cgCellList.size() ? m_cgCellList[nIndex] : 0;
}

void cWorldMap::SetCell(int x, int y, int nChip)
{
    // A position outside is ignored. The chip number is stored unchecked, so the caller must pass
    // an existing kind.
    if (Outside(x, y, m_nWidth, m_nHeight))
        return;
    const size_t nIndex = static_cast<size_t>(x) + (static_cast<size_t>(y) << m_nPitch_Shift);
    if (nIndex < m_cgCellList.size())
        m_cgCellList[nIndex] = nChip;
}

void cWorldMap::ClearChips()
{
    // Sets the cells to chip 0, spare columns included; the list of chip kinds stays.
    std::fill(m_cgCellList.begin(), m_cgCellList.end(), 0);
}

int cWorldMap::IsEventAt(int x, int y) const
{
    return std::any_of(m_cgEventList.begin(), m_cgEventList.end(),
                       [x, y](const cWorldMapEvent& event) { return event.m_nX == x && event.m_nY == y; })
               ? 1
               : 0;
}

cWorldMapEvent* cWorldMap::FindEventAt(int x, int y)
{
    // Returns the first match. The pointer leads into the list, so it must not be used after
    // events are placed or removed.
    for (cWorldMapEvent& event : m_cgEventList)
        if (event.m_nX == x && event.m_nY == y)
            return &event;
    return nullptr;
}

namespace
{
// The name under which a world page's stage is asked for: the path without its extension, with its
// last "-1" cut to "." (the first stage of a numbered series, "c01-1" as "c01."), else with "."
// appended. Neither '-' nor '1' is ever the trail byte of a double-byte character.
std::string StageEntryName(const std::string& strStage)
{
    std::string strName = strStage;
    StripExtensionStr(strName);
    // Searches from the end, so the last "-1" counts, and what follows it is cut off as well. For
    // "c01-1" the match is at i = 5: the name shrinks to "c01-" and its last character becomes the
    // dot. "c01-2" has no match and becomes "c01-2.".
    for (size_t i = strName.size(); i >= 2; --i)
        if (strName[i - 2] == '-' && strName[i - 1] == '1')
        {
            strName.resize(i - 1);
            strName[i - 2] = '.';
            return strName;
        }
    AppendFormat(strName, ".");
    return strName;
}

std::string_view WithoutCurrentFolder(std::string_view name)
{
    // Removes one leading ".\" so that names with and without it compare equal; upper and lower
    // case still differ.
    if (name.starts_with(".\\"))
        name.remove_prefix(2);
    return name;
}
} // namespace

bool SameStageName(const std::string& a, const std::string& b)
{
    return WithoutCurrentFolder(a) == WithoutCurrentFolder(b);
}

int cWorldMap::MatchStageEntry(const char* pszName, int bConditioned, int nValue1, int nValue2) const
{
    const std::string strName = pszName != nullptr ? pszName : "";
    for (const cWorldMapEvent& event : m_cgEventList)
        for (const cWorldMapEventData& page : event.m_cgPageList)
        {
            // The page's stage path is reduced to its entry name first, so pszName must already
            // have that form, with the dot at the end.
            if (page.m_nType != 0 || !SameStageName(StageEntryName(page.m_strStage), strName))
                continue;
            // Without a condition, only a page with no variation matches; with one, the variation
            // must be set and both of its values must agree.
            if (bConditioned == 0
                    ? page.m_bVariation == 0
                    : page.m_bVariation != 0 && page.m_nVarVar == nValue1 && page.m_nVarValue == nValue2)
                return 1;
        }
    return 0;
}

void cWorldMap::PlaceEvent(const cWorldMapEvent& event, int x, int y)
{
    // Copied first: the event may be one of the placed events that the cell is cleared of.
    cWorldMapEvent placed(event);
    placed.m_nX = x;
    placed.m_nY = y;
    // Clearing the cell first keeps it to one event. The position itself is not checked here;
    // Validate() later removes an event outside the map.
    RemoveEventsAt(x, y);
    m_cgEventList.push_back(placed);
}

int cWorldMap::RemoveEventsAt(int x, int y)
{
    const size_t nRemoved = std::erase_if(m_cgEventList, [x, y](const cWorldMapEvent& event)
                                          { return event.m_nX == x && event.m_nY == y; });
    return nRemoved > 0 ? 1 : 0;
}

int cWorldMap::RemoveEvent(const cWorldMapEvent* pEvent)
{
    // Compares addresses, not contents, so an equal copy held elsewhere is not found. The search
    // ends at the erase, which moves the later events forward.
    for (size_t i = 0; i < m_cgEventList.size(); ++i)
        if (&m_cgEventList[i] == pEvent)
        {
            m_cgEventList.erase(m_cgEventList.begin() + static_cast<std::ptrdiff_t>(i));
            return 1;
        }
    return 0;
}

int cWorldMap::NextFreeWorldNumber(const cWorldMapEvent* pLeftOut) const
{
    // One entry more than the highest number, so that a world number is its own index; entry 0 is
    // not used.
    std::vector<bool> taken(kMaxWorldNo + 1, false);
    for (const cWorldMapEvent& event : m_cgEventList)
    {
        if (&event == pLeftOut)
            continue;
        // The range test keeps the index within the table. Pages of other types may carry any
        // number without blocking it.
        for (const cWorldMapEventData& page : event.m_cgPageList)
            if (page.m_nType == WMEVENT_WORLD && page.m_nWorldNo >= 1 && page.m_nWorldNo <= kMaxWorldNo)
                taken[static_cast<size_t>(page.m_nWorldNo)] = true;
    }
    for (int n = 1; n <= kMaxWorldNo; ++n)
        if (!taken[static_cast<size_t>(n)])
            return n;
    // 0 means that all numbers are in use.
    return 0;
}

void cWorldMap::AssignWorldNumbers(cWorldMapEvent& event, const cWorldMapEvent* pLeftOut) const
{
    for (cWorldMapEventData& page : event.m_cgPageList)
        if (page.m_nType == WMEVENT_WORLD)
            page.m_nWorldNo = NextFreeWorldNumber(pLeftOut);
}
