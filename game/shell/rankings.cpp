/*
 * Stores ranking tables in files and draws them, together with the results of a finished run.
 * LoadRanking and SaveRanking share MakeRankPath, so the same mode, stem and variation lead to the
 * same file both times. DrawRanking shows one table, while ShowResult shows the current run's
 * values for the kinds that are switched on. Both place their text on a grid of MENU_CELL and use
 * the number and time helpers at the end for widths and texts.
 */
#include "game/shell/rankings.h"

#include "common/ctrl_text.h"
#include "common/strings.h"
#include "game/files/globals.h"
#include "game/files/menu_status.h"
#include "game/shell/game_main.h"
#include "game/shell/ini_settings.h"
#include "game/shell/startup.h"
#include "game/shell/variation_suffix.h"
#include "project/project_paths.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// "bmp\Accessory.bmp"; its mark for a row sits at (16, 48).
constexpr int kAccessorySlot = 49;
constexpr int kMarkX = 16;
constexpr int kMarkY = 48;
constexpr int kMarkSize = 16;

constexpr int kFirstKindTerm = 5;
constexpr int kSwitchHintTerm = 25;

constexpr int kRankingBoxWidth = 270;
constexpr int kRankingBoxHeight = 350;
// Clear times are drawn as "mm:ss.hh".
constexpr int kTimeDigits = 8;

constexpr int kRankingsStoryMode = 0;

cFont& RankingsFont()
{
    return g_Fonts[1];
}

// The term through the checked access; a list without terms has no entry 0 to stand in.
const std::string& RankTerm(int nIndex)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::string s_strNone;
    const cVector<std::string>& terms = g_SystemData.m_vstrTerm;
    return terms.empty() ? s_strNone : terms.At(nIndex);
}

// A ranking byte beyond the mode's list, or of a mode without settings, is off.
bool IsModeKindOn(int nMode, int nKind)
{
    if (nMode < 0 || nMode >= g_SystemData.m_vRanking.Count())
        return false;
    const cVector<unsigned char>& flags = g_SystemData.m_vRanking[static_cast<size_t>(nMode)].m_bbCriteria;
    return nKind >= 0 && nKind < flags.Count() && flags[static_cast<size_t>(nKind)] != 0;
}

// A stage file may hold fewer ranking switches than kinds: the missing ones are off.
bool IsStageKindOn(int nKind)
{
    const cVector<int>& switches = g_LoadedStage.m_vnRanking;
    return nKind >= 0 && nKind < switches.Count() && switches[static_cast<size_t>(nKind)] != 0;
}

// Centred glyphs would scatter a name or an English title over the grid; the flag is put back as
// it was.
class cCentreOff
{
public:
    // Notes the old flag and switches centring off only if that was asked for and it was on.
    // Otherwise neither the constructor nor the destructor touches the font.
    explicit cCentreOff(bool bOff) : m_nSaved(RankingsFont().m_bCentre), m_bOff(bOff && m_nSaved != 0)
    {
        if (m_bOff)
            RankingsFont().m_bCentre = 0;
    }
    ~cCentreOff()
    {
        if (m_bOff)
            RankingsFont().m_bCentre = m_nSaved;
    }
    cCentreOff(const cCentreOff&) = delete;
    cCentreOff& operator=(const cCentreOff&) = delete;

private:
    int m_nSaved;
    bool m_bOff;
};

void DrawRankMark(DDSURFACEDATA* lpDst, int x, int y)
{
    DDBlt(lpDst, x, y, kMarkSize, kMarkSize, &g_Surfaces[kAccessorySlot], kMarkX, kMarkY, 1);
}

// The folder part of a stem ends at its last '\' that is a character of its own: the second byte of
// a double-byte character ("表" is 0x95 0x5C) can be 0x5C too, so the text is walked from its start.
const char* SkipFolder(const char* lpText)
{
    const char* lpName = lpText;
    for (const char* p = lpText; *p != '\0'; ++p)
    {
        // The test of the next byte keeps a lone lead byte at the end of the text from carrying
        // the walk past the terminator.
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0')
            ++p;
        else if (*p == '\\')
            lpName = p + 1;
    }
    return lpName;
}
} // namespace

// Only the stem's last part is used: "a\b\stage1" gives the mode's folder, "stage1" and the
// ranking extension. After a failure lpOut is an empty string, and it must have room for MAX_PATH
// characters.
int MakeRankPath(char* lpOut, int nMode, const char* lpStem, int bVariation, int nVar, int nValue)
{
    lpOut[0] = '\0';
    static constexpr int kFolderOfMode[] = {PATH_STORY, PATH_CHALLENGE, PATH_FREE};
    if (nMode < 0 || nMode > 2)
        return 0;
    std::string strName = lpStem ? lpStem : "";
    // The variation counts in story mode alone; the other modes keep one file per stem whatever
    // the variation arguments say.
    if (nMode == kRankingsStoryMode && bVariation)
        AppendVariationSuffix(strName, nVar, nValue);
    const int nLen = std::snprintf(lpOut, MAX_PATH, "%s%s%s", g_lpszPath[kFolderOfMode[nMode]],
                                   SkipFolder(strName.c_str()), g_lpszExt[EXT_RKG]);
    // snprintf returns the length the whole path would need. A path that was cut short could name
    // another file, so it is refused.
    if (nLen < 0 || nLen >= MAX_PATH)
    {
        lpOut[0] = '\0';
        return 0;
    }
    return 1;
}

// Returns 1 only for a file that was read whole. A missing path, a file that does not open or a
// damaged one ends in Reset, so no half-read table is left in the set.
int LoadRanking(cRankTableList& set, int nMode, const char* lpStem, int bVariation, int nVar, int nValue)
{
    char szPath[MAX_PATH];
    if (MakeRankPath(szPath, nMode, lpStem, bVariation, nVar, nValue))
    {
        if (FILE* fp = OpenRecordFile(szPath))
        {
            set.Read(fp);
            // The damage check needs the open file, so its answer is kept before the file is
            // closed.
            const bool bWhole = !IsRecordFileDamaged(fp);
            CloseRecordFile(fp);
            if (bWhole)
                return 1;
        }
    }
    set.Reset();
    return 0;
}

int SaveRanking(cRankTableList& set, int nMode, const char* lpStem, int bVariation, int nVar, int nValue)
{
    char szPath[MAX_PATH];
    if (!MakeRankPath(szPath, nMode, lpStem, bVariation, nVar, nValue))
        return 0;
    FILE* fp = BeginSaveRecordFile(szPath);
    if (!fp)
        return 0;
    set.Write(fp);
    // Whether the save worked is known only from this closing step, so its result is the one
    // passed on.
    return EndSaveRecordFile(fp, szPath);
}

void DrawRankTable(const cRankTableList& set, DDSURFACEDATA* lpDst, int x, int y, int nKind, int nMarkedRow)
{
    // The set may hold fewer tables than there are kinds, so both limits are checked before the
    // index is used.
    if (nKind < 0 || nKind >= RANK_KIND_COUNT || nKind >= set.m_vTable.Count())
        return;
    DrawRanking(set.m_vTable[static_cast<size_t>(nKind)], lpDst, x, y, nKind, nMarkedRow);
}

void DrawRanking(const cRankTable& table, DDSURFACEDATA* lpDst, int x, int y, int nKind, int nMarkedRow)
{
    if (nKind < 0 || nKind >= RANK_KIND_COUNT)
        return;
    cFont& font = RankingsFont();
    font.DrawBox(lpDst, x + 1, y + 1, kRankingBoxWidth, kRankingBoxHeight);

    const bool bCentring = g_SystemData.m_nEvenSpacing != 0;
    const std::string& strLabel = RankTerm(kFirstKindTerm + nKind);
    if (g_IniSettings.m_nEnglish)
    {
        // The block ends the switched-off centring right after the title, before the rows are
        // drawn.
        cCentreOff off(bCentring);
        font.DrawTextF(lpDst, x, y, "Ranking     %s", strLabel.c_str());
    }
    else
        font.DrawTextF(lpDst, x, y, "ランキング    %s", strLabel.c_str());

    const int nRows =
        table.m_vEntry.Count() < cRankTable::kEntryCount ? table.m_vEntry.Count() : cRankTable::kEntryCount;
    // The first row sets the width of the value column. Times have a fixed width, and an empty
    // table counts as one digit.
    int nDigits = kTimeDigits;
    if (nKind != RANK_KIND_CLEAR_TIME)
        nDigits = nRows > 0 ? CountDigits(table.m_vEntry[0].m_nValue) : 1;
    for (int r = 0; r < nRows; ++r)
    {
        const cRankEntry& entry = table.m_vEntry[static_cast<size_t>(r)];
        // An unused entry leaves its line blank; later entries keep their own number and place.
        if (entry.m_nUsed == 0)
            continue;
        const int nRowY = y + MENU_CELL * (r + 1);
        font.DrawTextF(lpDst, x + MENU_CELL, nRowY, "%d", r + 1);
        {
            cCentreOff off(bCentring);
            font.DrawText(lpDst, x + 4 * MENU_CELL, nRowY, entry.m_strName.c_str());
        }
        if (nKind == RANK_KIND_CLEAR_TIME)
        {
            std::string strTime;
            FormatTime(strTime, entry.m_nValue);
            font.DrawText(lpDst, x + 9 * MENU_CELL, nRowY, strTime.c_str());
        }
        else
        {
            char szValue[16];
            std::snprintf(szValue, sizeof szValue, "%d", entry.m_nValue);
            const int nChars = static_cast<int>(std::strlen(szValue));
            // Aligns the last digits. If the first row has 5 digits, a 5-digit value starts in
            // cell 9 and a 2-digit one in cell 12, so both end in cell 13.
            font.DrawText(lpDst, x + MENU_CELL * (nDigits + 8 - (nChars - 1)), nRowY, szValue);
        }
    }

    if (CountMenuItems(g_SystemData, g_GameMain.m_nGameMode) >= 2)
    {
        const std::string& strHint = RankTerm(kSwitchHintTerm);
        // Centred on x + 136 by stepping back half a cell for each character.
        font.DrawText(lpDst, x + 136 - MENU_CELL / 2 * CountChars(strHint.c_str()), y + 336, strHint.c_str());
    }

    // Rows count from 0 below the title line, hence the 1 added; -1 stands for no mark.
    if (nMarkedRow != -1)
        DrawRankMark(lpDst, x, y + MENU_CELL * (nMarkedRow + 1));
}

// Works in three passes: the first picks the kinds and finds the widest label, the second finds
// the widest value, and the third draws. The box is sized from both widths, so neither can be
// skipped. lpPositions may be null; otherwise it holds one place per kind, with -1 for a kind that
// did not rank.
void ShowResult(DDSURFACEDATA* lpDst, int x, int y, const int* lpPositions)
{
    const int nMode = g_GameMain.m_nGameMode;
    const bool bTestPlay = g_bTestPlay != 0;
    bool abShown[RANK_KIND_COUNT] = {};
    int nShown = 0;
    int nLabelWidth = 1;
    for (int i = 0; i < RANK_KIND_COUNT; ++i)
    {
        // The stage must have the kind switched on in any case; a test play only lifts the
        // condition on the mode's settings.
        abShown[i] = IsStageKindOn(i) && (bTestPlay || IsModeKindOn(nMode, i));
        if (!abShown[i])
            continue;
        ++nShown;
        const int nChars = CountChars(RankTerm(kFirstKindTerm + i).c_str());
        if (nChars > nLabelWidth)
            nLabelWidth = nChars;
    }
    if (nShown == 0)
        return;

    // Kind 0 shows the run score, kinds 1 to 4 the result counters 1 to 4.
    auto valueOf = [](int nKind)
    { return nKind == 0 ? g_Progress.m_nScore : g_Progress.m_nResultTotal[nKind - 1]; };
    int nValueWidth = 1;
    for (int i = 0; i < RANK_KIND_COUNT; ++i)
    {
        if (!abShown[i])
            continue;
        const int nDigits = i == RANK_KIND_CLEAR_TIME ? kTimeDigits : CountDigits(valueOf(i));
        if (nDigits > nValueWidth)
            nValueWidth = nDigits;
    }

    cFont& font = RankingsFont();
    // The 3 extra cells are one before the label, one between label and value, and one after the
    // value. A label of 5 and a time of 8 characters make 16 cells.
    font.DrawBox(lpDst, x, y, MENU_CELL * (nValueWidth + nLabelWidth + 3), MENU_CELL * nShown);
    int nRow = 0;
    for (int i = 0; i < RANK_KIND_COUNT; ++i)
    {
        if (!abShown[i])
            continue;
        const int nRowY = y + MENU_CELL * nRow;
        font.DrawText(lpDst, x + MENU_CELL, nRowY, RankTerm(kFirstKindTerm + i).c_str());
        const int nValueX = x + 2 * MENU_CELL + MENU_CELL * nLabelWidth;
        if (i == RANK_KIND_CLEAR_TIME)
        {
            std::string strTime;
            FormatTime(strTime, valueOf(i));
            font.DrawText(lpDst, nValueX, nRowY, strTime.c_str());
        }
        else
            font.DrawTextF(lpDst, nValueX, nRowY, "%d", valueOf(i));
        // The mark goes on the row of the kind that ranked, so a kind that did not rank leaves its
        // own row unmarked instead of shifting the later marks up.
        if (lpPositions && lpPositions[i] != -1)
            DrawRankMark(lpDst, x, nRowY);
        // Counts shown kinds only, so a kind that is off leaves no gap in the box.
        ++nRow;
    }
}

// The width covers the digits alone and the sign goes in front: -42 with width 5 and no zero fill
// gives "-", three spaces and "42", six characters in all. A width too small for the number grows
// to fit it, so no digit is lost.
void FormatNumber(std::string& strOut, int nValue, int nWidth, int bZeroFill, int bPlus)
{
    const int nDigits = CountDigits(nValue);
    if (nWidth <= 0 || nWidth < nDigits)
        nWidth = nDigits;
    // |INT_MIN| does not fit an int.
    int64_t nMagnitude = nValue < 0 ? -static_cast<int64_t>(nValue) : nValue;
    // Starting from zeros gives the fill and also the number 0, for which the loop below has
    // nothing to write.
    std::string strDigits(static_cast<size_t>(nWidth), '0');
    for (int i = nWidth - 1; i >= 0 && nMagnitude != 0; --i)
    {
        strDigits[static_cast<size_t>(i)] = static_cast<char>('0' + nMagnitude % 10);
        nMagnitude /= 10;
    }
    if (!bZeroFill)
        for (int i = 0; i < nWidth - 1 && strDigits[static_cast<size_t>(i)] == '0'; ++i)
            strDigits[static_cast<size_t>(i)] = ' ';
    if (nValue < 0)
        strOut = "-" + strDigits;
    else if (bPlus)
        strOut = "+" + strDigits;
    else
        strOut = strDigits;
}

// 12345 hundredths become "02:03.45": 12345 / 6000 is 2, 123 % 60 is 3, and 45 remain. From 100
// minutes on, the minutes take a third digit and the text grows past its usual 8 characters.
void FormatTime(std::string& strOut, int nHundredths)
{
    std::string strMinutes, strSeconds, strHundredths;
    FormatNumber(strMinutes, nHundredths / 6000, 2, 1, 0);
    FormatNumber(strSeconds, nHundredths / 100 % 60, 2, 1, 0);
    FormatNumber(strHundredths, nHundredths % 100, 2, 1, 0);
    FormatString(strOut, "%s:%s.%s", strMinutes.c_str(), strSeconds.c_str(), strHundredths.c_str());
}

// The sign is not counted: -305 has 3 digits, and 0 has 1. Dividing without negating first also
// works for the smallest int, which has no positive counterpart.
int CountDigits(int nValue)
{
    int nDigits = 1;
    for (nValue /= 10; nValue != 0; nValue /= 10)
        ++nDigits;
    return nDigits;
}

int CountValue(const std::vector<int>& list, int nValue)
{
    int nCount = 0;
    for (int n : list)
        nCount += n == nValue;
    return nCount;
}
