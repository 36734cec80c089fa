// Run code ("コードの実行"): one integer expression over the common and stage variables, the
// statuses of the running character, its targets and player 1, and a few values of the running
// stage. The text is evaluated afresh at every run, in two stages: ParseCode replaces every
// parenthesised part and every "rand" call by its decimal value, from the inside out, then EvalCode
// splits the flat text into words and reduces them by operator precedence.
//
// The text is an author's, read from a project file that may be damaged: every text, a text grown
// by a substitution and every word stay below kCodeTextLimit bytes and the parentheses below
// kCodeNestingLimit levels, else the run is refused with one message; nothing else about a text
// can make a run crash, hang or write a store it does not name.
//
// Run code runs on the game thread only: CodeError is shared.
#pragma once

#include "common/checked_vector.h"
#include "vocab/code_core.h"

#include <cstddef>
#include <cstdint>

class cChara;
struct cScroll;

enum CodeTokenKind
{
    CODETOKEN_CONSTANT = 0, // a number of the text or a computed result
    CODETOKEN_VARIABLE = 1,
    CODETOKEN_STATUS = 2,
    CODETOKEN_SYSTEM = 3,
    CODETOKEN_OPERATOR = 4,
};

// Widths of a token's storage, as an assignment writes it (one byte is coded 0).
inline constexpr int kCodeWidthByte = 0;
inline constexpr int kCodeWidthShort = 2;
inline constexpr int kCodeWidthInt = 4;

struct CodeToken
{
    int32_t m_nKind = CODETOKEN_CONSTANT;
    int32_t m_nValue = 0;      // read when the token was made
    void* m_pTarget = nullptr; // what an assignment writes; null for constants and results
    int32_t m_nWidth = kCodeWidthInt;
    int32_t m_nOperator = 0;
    int32_t m_nLower = -999999; // the range an assigned value is clamped into
    int32_t m_nUpper = 999999;
    int32_t m_nStatus = 0;
    int32_t m_nSystem = 0;
    cChara* m_pChara = nullptr; // whose status, for a status token
};

// Everything a run reads and writes, filled by the play scene for each call (or by a test in code).
// A null store is one the run cannot reach: a word that names it fails without a message.
struct cCodeContext
{
    cVector<int32_t>* m_pCommonVars = nullptr; // the progress record's 1001 common variables
    cVector<int32_t>* m_pStageVars = nullptr;  // the scene's 1000 stage variables
    cChara* m_pChara = nullptr;                // the running character ("my"); its targets are "tg1".."tg4"
    cChara* m_pPlayer = nullptr;               // player 1 ("pl"), null without one
    int32_t* m_pTimeLeft = nullptr;            // seconds
    int32_t* m_pAutoScrollX = nullptr;         // the stage's auto-scroll switches
    int32_t* m_pAutoScrollY = nullptr;
    int32_t* m_pScrollSpeedX = nullptr; // the stage's auto-scroll speeds, tenths of a dot per frame
    int32_t* m_pScrollSpeedY = nullptr;
    cScroll* m_pScrollX = nullptr; // the axes that take a new speed
    cScroll* m_pScrollY = nullptr;
    int32_t* m_pScore = nullptr;
    int32_t* m_pLives = nullptr;   // 999999: unlimited
    int32_t* m_pCheckHp = nullptr; // asks the play frame for its HP death check
    // Rebuilds the play scene's sight mask after a player-controlled character's sight changed;
    // null where no scene draws one.
    void (*m_pfnRebuildSightMask)() = nullptr;
    int32_t m_bOldRunCode = 0; // the reduction of version 7.51 and earlier
    // Shows an error message (caption "エラー"), formatted with C printf rules.
    int (*m_pfnErrorBox)(const char* pszFormat, ...) = nullptr;

    // Written by the run: the deepest nesting it worked at and its longest working text (a refused
    // text is not worked on).
    int32_t m_nDeepestNesting = 0;
    size_t m_nLongestText = 0;
};

// Set by every failure of a run, cleared when a run starts.
extern int32_t CodeError;

// Runs one expression for the running character in the running play scene; 1 on success, 0 on a
// failure (which the callers learn only through the messages it showed).
int RunCode(const char* pszText, cChara* pChara);
// The same run over a context made by the caller; context.m_pChara is the running character.
int RunCode(cCodeContext& context, const char* pszText);
// The context of a run in the running play scene.
void FillSceneCodeContext(cCodeContext& context, cChara* pChara);

// The two stages on their own (CodeError as the run leaves it): a text with parentheses and calls,
// and a flat text. Each returns the text's value, 0 after a failure.
int32_t ParseCode(cCodeContext& context, const char* pszText);
int32_t EvalCode(cCodeContext& context, const char* pszText);
