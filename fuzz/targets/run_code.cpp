// Run code over any bytes: the first byte chooses the world (targets present or empty, player 1 or
// none, unlimited lives, the old reduction, who controls the running character), the rest is the
// code text. Every text must return; it fails exactly when CodeError is set; it writes no store it
// does not name; every message is one of the language's own; and its nesting and working texts stay
// within their limits.
#include "common/main_window.h"
#include "fuzz/fuzz_support.h"
#include "game/files/globals.h"
#include "game/flow/run_code.h"
#include "game/play/chara.h"
#include "game/play/scroll.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Bits of the input's first byte, freely combined: 19 is 1 + 2 + 16, so targets, a player and a
// controlled running character. The three high bits are not read, so 32 builds the same world as
// 0.
enum
{
    WORLD_TARGETS = 1,
    WORLD_PLAYER = 2,
    WORLD_UNLIMITED_LIVES = 4,
    WORLD_OLD_REDUCTION = 8,
    WORLD_PLAYER_CONTROLLED = 16,
};

// What the callbacks below record. They are plain functions without a context argument, so the
// records are globals, and each run has to clear them first.
std::vector<std::string> g_Boxes;
int g_nCloseRequests = 0;
int g_nSightRebuilds = 0;

// As the error box formats: into 1024 bytes.
int RecordBox(const char* pszFormat, ...)
{
    // Longer messages are cut to 1023 characters and a zero, so the check after the run sees the
    // cut text.
    char szText[1024];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    g_Boxes.push_back(szText);
    return 1;
}

// Stands in for the real window closer during a run, so a close request is counted and the run
// goes on to its checks.
void CountClose(HWND /*hWnd*/)
{
    ++g_nCloseRequests;
}

void CountSightRebuild()
{
    ++g_nSightRebuilds;
}

// Fills a character with statuses that are not zero, several of them shifted by the seed, so that
// a cleared status or a write to the wrong character shows. Seed 0 gives HP 50 of 100, seed 9
// gives 59 of 109.
void SetUpChara(cChara& c, int nSeed, int nControl)
{
    c.m_nControl = nControl;
    cEdChara& e = c.m_Entry;
    e.m_sGraphic = 1; // an entry without a picture compares equal to any other
    e.m_nHp = 100 + nSeed;
    e.m_nSp = 40 + nSeed;
    c.m_nHP = 50 + nSeed;
    c.m_nSP = 20 + nSeed;
    e.m_cCharaId = static_cast<signed char>(3 + nSeed);
    e.m_cZ = 2;
    e.m_sMark = static_cast<short>(5 + nSeed);
    e.m_cSightRange = 4;
    e.m_nBodyAttack = -10 - nSeed;
    e.m_cBodyImpact = -1;
    e.m_nDefence = 2;
    e.m_cImpactResist = 3;
    e.m_sInertiaStop = 50;
    e.m_nScore = 100;
    e.m_bTransparent = 1;
    e.m_cFly = 1;
    e.m_cControl = static_cast<signed char>(nControl);
    e.m_sBodyEffect = 4;
    c.m_nSightDots = 64;
    for (int i = 0; i < kCharaVars; ++i)
        c.m_Vars[static_cast<size_t>(i)] = i * 7 - nSeed;
}

// What a character's run can change, and the words that may change it.
struct cCharaState
{
    // A copy taken before the run, which CheckChara compares with the live character afterwards. A
    // member left out here goes unchecked.
    int32_t m_nHP, m_nSP, m_nSightDots;
    decltype(cChara::m_Vars) m_Vars;
    cEdChara m_Entry;
    cGaugeShow m_HPShow, m_SPShow;
    decltype(cChara::m_Targets) m_Targets;

    explicit cCharaState(const cChara& c)
        : m_nHP(c.m_nHP), m_nSP(c.m_nSP), m_nSightDots(c.m_nSightDots), m_Vars(c.m_Vars), m_Entry(c.m_Entry),
          m_HPShow(c.m_HPShow), m_SPShow(c.m_SPShow), m_Targets(c.m_Targets)
    {
    }
};

// The doubles are compared exactly on purpose: a gauge nobody touched still holds the very same
// values.
bool SameGauge(const cGaugeShow& a, const cGaugeShow& b)
{
    return a.m_nTimer == b.m_nTimer && a.m_nLength == b.m_nLength && a.m_dLoss == b.m_dLoss &&
           a.m_dLossStep == b.m_dLossStep;
}

// Owns every store a run can reach, while m_Context holds pointers into the same object. It must
// therefore stay where it was built for as long as the context is in use.
class cWorld
{
public:
    explicit cWorld(int nFlags)
    {
        // The common list has one element more, so its last index is 1000 and the stage list's is
        // 999. Every 97th element is set with opposite signs, 97 against -97 at index 97, so that
        // reading the wrong list gives another value.
        m_CommonVars.assign(1001, 0);
        m_StageVars.assign(1000, 0);
        for (int i = 0; i < 1000; i += 97)
        {
            m_CommonVars[static_cast<size_t>(i)] = i;
            m_StageVars[static_cast<size_t>(i)] = -i;
        }
        // The seeds differ for all six characters: 1 to 4 for the targets, 9 for the player, 0 for
        // the running one.
        for (int i = 0; i < 4; ++i)
            SetUpChara(m_aTargets[i], i + 1, 1);
        SetUpChara(m_Player, 9, 0);
        SetUpChara(m_Me, 0, nFlags & WORLD_PLAYER_CONTROLLED ? 0 : 1);
        if (nFlags & WORLD_TARGETS)
            for (int i = 0; i < 4; ++i)
            {
                // A link has two sides, the pointer here and the back link in the target, which
                // names the owner and the slot. Both must agree on i.
                m_Me.m_Targets[static_cast<size_t>(i)] = &m_aTargets[i];
                m_aTargets[i].m_BackLinks.push_back(cCharaLink{&m_Me, i});
            }
        m_nLives = nFlags & WORLD_UNLIMITED_LIVES ? 999999 : 3;

        m_Context.m_pCommonVars = &m_CommonVars;
        m_Context.m_pStageVars = &m_StageVars;
        m_Context.m_pChara = &m_Me;
        // Only the pointer is missing in a world without a player. m_Player is still filled, so
        // the checks can show that nobody wrote to it.
        m_Context.m_pPlayer = nFlags & WORLD_PLAYER ? &m_Player : nullptr;
        m_Context.m_pTimeLeft = &m_nTimeLeft;
        m_Context.m_pAutoScrollX = &m_bAutoX;
        m_Context.m_pAutoScrollY = &m_bAutoY;
        m_Context.m_pScrollSpeedX = &m_nSpeedX;
        m_Context.m_pScrollSpeedY = &m_nSpeedY;
        m_Context.m_pScrollX = &m_ScrollX;
        m_Context.m_pScrollY = &m_ScrollY;
        m_Context.m_pScore = &m_nScore;
        m_Context.m_pLives = &m_nLives;
        m_Context.m_pCheckHp = &m_bCheckHp;
        m_Context.m_pfnRebuildSightMask = &CountSightRebuild;
        m_Context.m_bOldRunCode = nFlags & WORLD_OLD_REDUCTION ? 1 : 0;
        m_Context.m_pfnErrorBox = &RecordBox;
    }

    cVector<int32_t> m_CommonVars;
    cVector<int32_t> m_StageVars;
    // Members are destroyed in reverse order, so the targets have to be declared before m_Me,
    // which points at them.
    cChara m_aTargets[4];
    cChara m_Player;
    cChara m_Me; // last: unlinked first
    // The target's checks repeat the starting time, speeds, score and lives as literals; change
    // them in both places.
    int32_t m_nTimeLeft = 120;
    int32_t m_bAutoX = 1;
    int32_t m_bAutoY = 0;
    int32_t m_nSpeedX = 10;
    int32_t m_nSpeedY = -10;
    cScroll m_ScrollX;
    cScroll m_ScrollY;
    int32_t m_nScore = 500;
    int32_t m_nLives = 3;
    int32_t m_bCheckHp = 0;
    cCodeContext m_Context;
};

// A change is allowed when the text holds one of the words that name the store.
void CheckNamed(bool bChanged, const std::string& strText, std::initializer_list<const char*> words,
                const char* pszWhat)
{
    // Only one direction is tested. A word without a change is fine, as the text may assign the
    // value already there or fail before it assigns.
    if (!bChanged)
        return;
    // This is a plain substring search, so it can be too generous but never too strict: "hp" is
    // also found inside "mhp".
    for (const char* pszWord : words)
        if (strText.find(pszWord) != std::string::npos)
            return;
    FuzzFail(pszWhat);
}

void CheckChara(const cCharaState& before, const cChara& after, const std::string& strText,
                const char* pszObject, bool bRunning)
{
    const std::string strObject = pszObject;
    // A character other than the running one is reached only through its object prefix.
    if (!bRunning)
    {
        // The gauges and targets are left out here because they are checked for every character
        // further down.
        const bool bChanged = before.m_nHP != after.m_nHP || before.m_nSP != after.m_nSP ||
                              before.m_nSightDots != after.m_nSightDots || before.m_Vars != after.m_Vars ||
                              !(before.m_Entry == after.m_Entry);
        // This comes on top of the checks by status: a target's HP may change only if the text
        // holds both "tg" and "hp".
        CheckNamed(bChanged, strText, {pszObject}, "a character changed that the text does not name");
    }
    const cEdChara& a = before.m_Entry;
    const cEdChara& b = after.m_Entry;
    CheckNamed(before.m_nHP != after.m_nHP, strText, {"hp"}, "HP changed without \"hp\" or \"mhp\"");
    CheckNamed(before.m_nSP != after.m_nSP, strText, {"sp"}, "SP changed without \"sp\" or \"msp\"");
    CheckNamed(before.m_nSightDots != after.m_nSightDots, strText, {"sight"}, "the sight dots changed");
    CheckNamed(before.m_Vars != after.m_Vars, strText, {"v"}, "a character variable changed");
    CheckNamed(a.m_nHp != b.m_nHp, strText, {"mhp"}, "max HP changed");
    CheckNamed(a.m_nSp != b.m_nSp, strText, {"msp"}, "max SP changed");
    CheckNamed(a.m_cCharaId != b.m_cCharaId, strText, {"cid"}, "the character ID changed");
    CheckNamed(a.m_cZ != b.m_cZ, strText, {"z"}, "the Z order changed");
    CheckNamed(a.m_sMark != b.m_sMark, strText, {"mark"}, "the mark changed");
    CheckNamed(a.m_cSightRange != b.m_cSightRange, strText, {"sight"}, "the sight range changed");
    CheckNamed(a.m_nBodyAttack != b.m_nBodyAttack, strText, {"power"}, "the body attack changed");
    CheckNamed(a.m_cBodyImpact != b.m_cBodyImpact, strText, {"imp"}, "the body impact changed");
    CheckNamed(a.m_nDefence != b.m_nDefence, strText, {"def"}, "the defence changed");
    // "impd" contains "imp" but not the other way round, so a text with "impd" also permits a
    // changed body impact, while one with only "imp" does not permit this change.
    CheckNamed(a.m_cImpactResist != b.m_cImpactResist, strText, {"impd"}, "the impact resistance changed");
    CheckNamed(a.m_sInertiaStop != b.m_sInertiaStop, strText, {"stop"}, "the stop value changed");
    CheckNamed(a.m_nScore != b.m_nScore, strText, {"getsc"}, "the score for defeat changed");
    // Nothing else of the entry: the statuses put back, the entries are equal.
    cEdChara probe = b;
    // A new status needs a line in both lists. Without one here its proper change fails the
    // comparison below; without one above, a change the text does not name passes.
    probe.m_nHp = a.m_nHp;
    probe.m_nSp = a.m_nSp;
    probe.m_cCharaId = a.m_cCharaId;
    probe.m_cZ = a.m_cZ;
    probe.m_sMark = a.m_sMark;
    probe.m_cSightRange = a.m_cSightRange;
    probe.m_nBodyAttack = a.m_nBodyAttack;
    probe.m_cBodyImpact = a.m_cBodyImpact;
    probe.m_nDefence = a.m_nDefence;
    probe.m_cImpactResist = a.m_cImpactResist;
    probe.m_sInertiaStop = a.m_sInertiaStop;
    probe.m_nScore = a.m_nScore;
    FuzzCheck(probe == a, "a member of the entry changed that no status names");
    // Code may change what a target holds, but not which characters are the targets.
    FuzzCheck(before.m_Targets == after.m_Targets, "the targets changed");
    // Only the running character's gauges start, and only when its HP or SP changed.
    if (!bRunning || before.m_nHP == after.m_nHP)
        FuzzCheck(SameGauge(before.m_HPShow, after.m_HPShow), "an HP gauge started without a change");
    if (!bRunning || before.m_nSP == after.m_nSP)
        FuzzCheck(SameGauge(before.m_SPShow, after.m_SPShow), "an SP gauge started without a change");
}

bool StartsWith(const std::string& s, const char* pszPrefix)
{
    // A string shorter than the prefix simply compares unequal, so no length check is needed.
    return s.compare(0, std::strlen(pszPrefix), pszPrefix) == 0;
}

// Fixed messages must match whole; those that continue with varying text match by their beginning.
// In order: ")" not found, bad arguments to rand, bad assignment target, an object message,
// division by zero, then the two limits.
bool IsLanguageMessage(const std::string& s)
{
    return s == "\")\"が見つかりません！" || s == "関数 rand の引数が不正です！" ||
           s == "代入先が不正です！" || StartsWith(s, "オブジェクト \"") ||
           StartsWith(s, "0除算が行われました！(") || s == kCodeTooLongMessage || s == kCodeTooDeepMessage;
}

} // namespace

FUZZ_TARGET(run_code)
{
    // An empty input gives flags 0 and an empty text. The size test also keeps nSize - 1 below
    // from wrapping round.
    const int nFlags = nSize > 0 ? pData[0] : 0;
    const std::string strBytes =
        nSize > 0 ? std::string(reinterpret_cast<const char*>(pData) + 1, nSize - 1) : "";
    // What the run sees: the text up to its first zero byte.
    const std::string strText = strBytes.substr(0, strBytes.find('\0'));

    g_Boxes.clear();
    g_nCloseRequests = 0;
    g_nSightRebuilds = 0;
    // Replaced for this run only; the old closer and sub-steps are put back at the end, as other
    // targets may run in the same process.
    const MainWindowCloser pfnOldCloser = SetMainWindowCloser(&CountClose);
    const double dOldSubSteps = g_LoadedStage.m_dSubSteps;
    g_LoadedStage.m_dSubSteps = 2.0;

    // The world must be complete before the copies below are taken, or its own set-up would count
    // as a change.
    cWorld world(nFlags);
    const cVector<int32_t> commonBefore = world.m_CommonVars;
    const cVector<int32_t> stageBefore = world.m_StageVars;
    const cCharaState meBefore(world.m_Me);
    const cCharaState playerBefore(world.m_Player);
    std::vector<cCharaState> targetsBefore;
    for (const cChara& c : world.m_aTargets)
        targetsBefore.emplace_back(c);
    const cScroll scrollXBefore = world.m_ScrollX;
    const cScroll scrollYBefore = world.m_ScrollY;

    // 7 is neither valid value. If a failing run left it alone, the comparison with nResult would
    // still pass, but the flag check after it would not.
    CodeError = 7; // whatever an earlier run left
    const int nResult = RunCode(world.m_Context, strBytes.c_str());

    FuzzCheck(nResult == 0 || nResult == 1, "RunCode returns 0 or 1");
    FuzzCheck((nResult == 0) == (CodeError != 0), "RunCode fails exactly when CodeError is set");
    FuzzCheck(CodeError == 0 || CodeError == 1, "CodeError is a flag");
    // This is one-sided: a message requires failure, but a failure without a message is accepted.
    FuzzCheck(nResult == 0 || g_Boxes.empty(), "a run that showed a message succeeded");
    for (const std::string& strBox : g_Boxes)
        FuzzCheck(IsLanguageMessage(strBox), "a message that is not one of the language's");
    FuzzCheck(world.m_Context.m_nDeepestNesting <= kCodeNestingLimit, "nesting beyond the limit");
    // Nesting may reach its limit, but a text must stay below its own, which leaves room for the
    // terminating zero.
    FuzzCheck(world.m_Context.m_nLongestText < static_cast<size_t>(kCodeTextLimit),
              "a working text at the buffer size");

    CheckNamed(world.m_CommonVars != commonBefore, strText, {"C"}, "a common variable changed without \"C\"");
    CheckNamed(world.m_StageVars != stageBefore, strText, {"S"}, "a stage variable changed without \"S\"");
    CheckChara(meBefore, world.m_Me, strText, "my", true);
    CheckChara(playerBefore, world.m_Player, strText, "pl", false);
    for (size_t i = 0; i < targetsBefore.size(); ++i)
        CheckChara(targetsBefore[i], world.m_aTargets[i], strText, "tg", false);
    CheckNamed(world.m_nTimeLeft != 120, strText, {"time"}, "the time changed without \"time\"");
    // The speed is watched in two places, the plain value and the scroll object, since either may
    // be written.
    CheckNamed(world.m_nSpeedX != 10 || world.m_ScrollX.m_dSpeed != scrollXBefore.m_dSpeed ||
                   world.m_ScrollX.m_bAuto != scrollXBefore.m_bAuto,
               strText, {"scrlx"}, "the horizontal scroll changed without \"scrlx\"");
    CheckNamed(world.m_nSpeedY != -10 || world.m_ScrollY.m_dSpeed != scrollYBefore.m_dSpeed ||
                   world.m_ScrollY.m_bAuto != scrollYBefore.m_bAuto,
               strText, {"scrly"}, "the vertical scroll changed without \"scrly\"");
    CheckNamed(world.m_nScore != 500, strText, {"score"}, "the score changed without \"score\"");
    CheckNamed(world.m_nLives != (nFlags & WORLD_UNLIMITED_LIVES ? 999999 : 3), strText, {"life"},
               "the lives changed without \"life\"");
    // Stricter than the check before it: with the flag set, a text such as "life=5" passes there
    // because it holds the word, yet the lives must still be 999999 here.
    FuzzCheck(!(nFlags & WORLD_UNLIMITED_LIVES) || world.m_nLives == 999999, "unlimited lives were assigned");
    // Holds even if the text says "pl", which would satisfy CheckChara.
    FuzzCheck(world.m_Context.m_pPlayer != nullptr || playerBefore.m_nHP == world.m_Player.m_nHP,
              "the absent player was written");
    CheckNamed(world.m_bCheckHp != 0, strText, {"hp"}, "the HP check was asked for without \"hp\"");
    CheckNamed(g_nSightRebuilds != 0, strText, {"sight"}, "the sight mask was rebuilt without \"sight\"");
    // Only an index outside a list or an operator without an operand closes the window.
    CheckNamed(g_nCloseRequests != 0, strText, {"C", "S", "=", "+", "-", "*", "/", "%"},
               "a close request without a variable or an operator");

    // A failure handler may return, as the corpus test's does, so these lines also run after a
    // failed check.
    g_LoadedStage.m_dSubSteps = dOldSubSteps;
    SetMainWindowCloser(pfnOldCloser);
    return 0;
}
