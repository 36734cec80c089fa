// Run code: the substitution of parenthesised parts and calls, the flat evaluation and its three
// reduction passes, on the shared word, number and arithmetic rules of vocab/code_core.h.
#include "game/flow/run_code.h"

#include "common/checked_access.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "game/files/globals.h"
#include "game/flow/conditions.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/play/msg_text.h"
#include "game/play/scroll.h"
#include "vocab/code_core.h"

#include <cstdio>
#include <cstring>
#include <string>

// Runs short texts of arithmetic and assignments that read and change game state. RunCode clears
// CodeError and hands the text to Parse, which replaces bracketed parts and function calls by
// their decimal values, so that Eval meets flat text. Eval makes tokens that hold a value and,
// where it can be assigned, a pointer to its storage with limits, then reduces them by operator
// level; Assign writes at once. A plain failure sets CodeError and gives its own part the value 0
// while outer levels go on; a refusal for length or nesting stops them all.
int32_t CodeError = 0;

namespace
{

const char* const kNoCloseMessage = "\")\"が見つかりません！";
const char* const kBadArgsFormat = "関数 %s の引数が不正です！";
const char* const kBadObjectFormat = "オブジェクト \"%s.\" が認識できません！";
const char* const kBadAssignMessage = "代入先が不正です！";
const char* const kDivByZeroFormat = "0除算が行われました！(%s)";

// Lives from this number up count as unlimited; MakeSystemToken then locks the store.
constexpr int kUnlimitedLives = 999999;
// Dots per unit of sight range: a range of 5 becomes 80 dots in AfterAssign.
constexpr int kHalfBlockDots = 16;

// The status codes of CodeStatusNames.
enum
{
    // Codes 0 to 7 go to entries 1 to 8 of m_Vars, so only the last one is named. The range test
    // in MakeStatusToken needs the other statuses to stay above it.
    CODE_STATUS_V8 = 7,
    CODE_STATUS_HP = 8,
    CODE_STATUS_SP,
    CODE_STATUS_MHP,
    CODE_STATUS_MSP,
    CODE_STATUS_CID,
    CODE_STATUS_Z,
    CODE_STATUS_MARK,
    CODE_STATUS_SIGHT,
    CODE_STATUS_POWER,
    CODE_STATUS_IMP,
    CODE_STATUS_DEF,
    CODE_STATUS_IMPD,
    CODE_STATUS_STOP,
    CODE_STATUS_GETSC,
};

// The system codes of CodeSystemNames.
enum
{
    CODE_SYSTEM_TIME,
    CODE_SYSTEM_SCRLX,
    CODE_SYSTEM_SCRLY,
    CODE_SYSTEM_SCORE,
    CODE_SYSTEM_LIFE,
};

// The objects of CodeObjects.
enum
{
    CODE_OBJECT_MY = 0,
    CODE_OBJECT_TG = 1,
    // Codes 1 to 5 cover four target slots: 1 and 2 both give slot 0, 3 gives slot 1 and 5 gives
    // slot 3.
    CODE_OBJECT_TG4 = 5,
    CODE_OBJECT_PL = 6,
    CODE_OBJECT_SYS = 7,
};

// One run's state beside the context: a refused text stops every level at once.
struct cCodeRun
{
    cCodeContext& m_Context;
    // Set by Refuse and not cleared within a run. It is tested after each nested Parse, because
    // the 0 that comes back looks like a valid value.
    bool m_bRefused = false;
};

// Only shows the message; CodeError is set separately through Fail. Without a box function the run
// is silent but fails in the same way.
template <class... Args> void ShowError(cCodeRun& run, const char* pszFormat, Args... args)
{
    if (run.m_Context.m_pfnErrorBox != nullptr)
        run.m_Context.m_pfnErrorBox(pszFormat, args...);
}

void Fail()
{
    CodeError = 1;
}

// The message is shown for the first refusal only, so that the levels being left do not each raise
// a box.
void Refuse(cCodeRun& run, const char* pszMessage)
{
    if (!run.m_bRefused)
        ShowError(run, "%s", pszMessage);
    run.m_bRefused = true;
    Fail();
}

// Whether a working text may go on; a text at the buffer size is refused.
bool Admit(cCodeRun& run, size_t nLength)
{
    // The limit itself is refused because Eval copies words into a buffer of kCodeTextLimit bytes:
    // one byte less still leaves room for the terminating zero.
    if (nLength >= static_cast<size_t>(kCodeTextLimit))
    {
        Refuse(run, kCodeTooLongMessage);
        return false;
    }
    if (nLength > run.m_Context.m_nLongestText)
        run.m_Context.m_nLongestText = nLength;
    return true;
}

// The outermost text has depth 0, and every bracket group or argument is one deeper. Called before
// each recursion, so it also bounds the stack use.
bool EnterLevel(cCodeRun& run, int nDepth)
{
    if (nDepth > kCodeNestingLimit)
    {
        Refuse(run, kCodeTooDeepMessage);
        return false;
    }
    if (nDepth > run.m_Context.m_nDeepestNesting)
        run.m_Context.m_nDeepestNesting = nDepth;
    return true;
}

// Declared ahead because CallRand parses its arguments through Parse, which in turn calls
// CallRand.
int32_t Parse(cCodeRun& run, const char* pszText, int nDepth);
int32_t Eval(cCodeRun& run, std::string& strFlat);

// The ")" that closes the "(" at nOpen, or npos when the text ends first.
size_t FindClosingBracket(const std::string& s, size_t nOpen)
{
    // Counts the inner brackets still open: in "(1 + (2))" the ")" at index 7 closes the inner
    // one, and the one at index 8 is returned.
    int nDepth = 0;
    for (size_t j = nOpen + 1; j < s.size(); ++j)
    {
        if (s[j] == '(')
            ++nDepth;
        else if (s[j] == ')')
        {
            if (nDepth == 0)
                return j;
            --nDepth;
        }
    }
    return std::string::npos;
}

// The call whose "(" is at nOpen and whose ")" is at nClose; false when it failed (the message
// shown) or the run was refused.
bool CallRand(cCodeRun& run, const std::string& s, size_t nOpen, size_t nClose, int nDepth,
              const std::string& strName, int32_t* pValue)
{
    int32_t anArgs[2] = {0, 0};
    int nArgs = 0;
    std::string strArg;
    int nLevel = 0;
    // The closing bracket is included so that it ends the last argument as a comma ends the
    // others. Brackets and commas inside a nested pair stay in the argument's text: "1,(2 + 3)"
    // gives "1" and "(2 + 3)", the second worth 5.
    for (size_t k = nOpen + 1; k <= nClose; ++k)
    {
        const char c = s[k];
        if (c == '(')
        {
            ++nLevel;
            strArg += c;
        }
        else if (c == ')' && nLevel > 0)
        {
            --nLevel;
            strArg += c;
        }
        else if ((c == ',' || c == ')') && nLevel == 0)
        {
            // An empty argument is skipped and not counted: "1,,5" has two arguments, ",5" has one
            // and fails.
            if (!strArg.empty())
            {
                if (!EnterLevel(run, nDepth + 1))
                    return false;
                const int32_t v = Parse(run, strArg.c_str(), nDepth + 1);
                if (run.m_bRefused)
                    return false;
                // Surplus arguments are evaluated and counted but not stored, so the count test
                // below can reject them without a write past the array.
                if (nArgs < 2)
                    anArgs[nArgs] = v;
                ++nArgs;
                strArg.clear();
            }
            if (c == ')')
                break;
        }
        else
            strArg += c;
    }
    if (nArgs != 2)
    {
        ShowError(run, kBadArgsFormat, strName.c_str());
        Fail();
        return false;
    }
    *pValue = Random(anArgs[0], anArgs[1]);
    return true;
}

// Rewrites its own copy of the text from left to right. nWord is the start of the current word,
// and only a space starts a new one. In "2 * (3 + 4)" the bracket at index 4 stands at a word
// start, so its inside goes to a nested Parse, gives 7 and leaves "2 * 7".
int32_t Parse(cCodeRun& run, const char* pszText, int nDepth)
{
    if (run.m_bRefused)
        return 0;
    std::string s(pszText);
    if (!Admit(run, static_cast<size_t>(StrSyncLen(s))))
        return 0;
    size_t nWord = 0;
    size_t i = 0;
    while (i <= s.size())
    {
        const char c = i < s.size() ? s[i] : '\0';
        if (c == ' ')
        {
            nWord = ++i;
            continue;
        }
        if (c != '(')
        {
            ++i;
            continue;
        }
        // Looked for before the name is checked, so an unclosed bracket fails even after a word
        // that is no function.
        const size_t nClose = FindClosingBracket(s, i);
        if (nClose == std::string::npos)
        {
            ShowError(run, "%s", kNoCloseMessage);
            Fail();
            return 0;
        }
        int32_t v = 0;
        // A bracket at the word start is a plain group; text directly before it is taken as a
        // function name.
        if (i == nWord)
        {
            if (!EnterLevel(run, nDepth + 1))
                return 0;
            // Only a refusal ends this level. After a plain failure inside, v is 0 and the
            // substitution goes on with CodeError set.
            v = Parse(run, s.substr(i + 1, nClose - i - 1).c_str(), nDepth + 1);
            if (run.m_bRefused)
                return 0;
        }
        else
        {
            const std::string strName = s.substr(nWord, i - nWord);
            // Position 0 in the function names is the one call handled here; a further function
            // would need its own branch.
            if (CodeFuncNames.Find(strName.c_str()) != 0)
            {
                // Not a function: the word stays as it is, one token for EvalCode.
                ++i;
                continue;
            }
            if (!CallRand(run, s, i, nClose, nDepth, strName, &v))
                return 0;
        }
        // Holds the longest value, "-2147483648", and its terminating zero, 12 bytes in all.
        char szValue[16];
        std::snprintf(szValue, sizeof(szValue), "%d", v);
        // "%s%d%s": the text before the word, the value, the text after the ")".
        s.replace(nWord, nClose + 1 - nWord, szValue);
        // A value can be longer than the text it replaces, as when a short word in brackets stands
        // for many digits, so the length is tested again.
        if (!Admit(run, s.size()))
            return 0;
        // The replacement moved all the text behind it, so the scan resumes at the start of the
        // value, which nWord still marks.
        i = nWord;
    }
    // Reached only when all groups and calls are replaced. An assignment inside brackets is
    // therefore done before a word outside them is read, even one to its left.
    return Eval(run, s);
}

// The character an object names; false when it names a slot or a player that is not there.
bool ResolveObject(const cCodeContext& context, int nObject, cChara** ppChara)
{
    *ppChara = nullptr;
    // This is also the object of a word without a prefix. It succeeds with no character at all, so
    // such a run can still use numbers, variables and system values; MakeToken turns away a
    // status.
    if (nObject == CODE_OBJECT_MY)
    {
        *ppChara = context.m_pChara;
        return true;
    }
    if (nObject == CODE_OBJECT_SYS)
        return true;
    if (nObject == CODE_OBJECT_PL)
        *ppChara = context.m_pPlayer;
    else if (nObject >= CODE_OBJECT_TG && nObject <= CODE_OBJECT_TG4 && context.m_pChara != nullptr)
    {
        // "tg" and "tg1" both name target 1.
        const int nSlot = nObject <= CODE_OBJECT_TG + 1 ? 0 : nObject - CODE_OBJECT_TG - 1;
        const auto& targets = context.m_pChara->m_Targets;
        if (nSlot < targets.Count())
            *ppChara = targets[static_cast<size_t>(nSlot)];
    }
    return *ppChara != nullptr;
}

// nWidth has to match the size of T: the pointer loses its type here, and Assign chooses the write
// by the width alone. The value is a copy taken now, which a later assignment in the same
// evaluation does not change.
template <class T> void SetStorage(CodeToken* pToken, T* pMember, int nWidth, int nLower, int nUpper)
{
    pToken->m_pTarget = pMember;
    pToken->m_nValue = *pMember;
    pToken->m_nWidth = nWidth;
    pToken->m_nLower = nLower;
    pToken->m_nUpper = nUpper;
}

// The limits are taken when the token is made, so the upper bound of HP or SP is the maximum at
// that moment.
bool MakeStatusToken(cChara& chara, int nStatus, CodeToken* pToken)
{
    pToken->m_nKind = CODETOKEN_STATUS;
    pToken->m_nStatus = nStatus;
    pToken->m_pChara = &chara;
    cEdChara& e = chara.m_Entry;
    if (nStatus <= CODE_STATUS_V8)
    {
        // The checked access falls back on entry 0, so an empty list has to be turned away first.
        if (chara.m_Vars.empty())
            return false;
        SetStorage(pToken, &chara.m_Vars.At(nStatus + 1), kCodeWidthInt, -999999, 999999);
        return true;
    }
    switch (nStatus)
    {
        case CODE_STATUS_HP:
            SetStorage(pToken, &chara.m_nHP, kCodeWidthInt, 0, e.m_nHp);
            break;
        case CODE_STATUS_SP:
            SetStorage(pToken, &chara.m_nSP, kCodeWidthInt, 0, e.m_nSp);
            break;
        case CODE_STATUS_MHP:
            // The lower limit of 1 keeps the range from 1 to the maximum valid when AfterAssign
            // fits the current HP into it.
            SetStorage(pToken, &e.m_nHp, kCodeWidthInt, 1, 999999);
            break;
        case CODE_STATUS_MSP:
            SetStorage(pToken, &e.m_nSp, kCodeWidthInt, 1, 999999);
            break;
        case CODE_STATUS_CID:
            SetStorage(pToken, &e.m_cCharaId, kCodeWidthByte, 0, 99);
            break;
        case CODE_STATUS_Z:
            SetStorage(pToken, &e.m_cZ, kCodeWidthByte, 0, 7);
            break;
        case CODE_STATUS_MARK:
            SetStorage(pToken, &e.m_sMark, kCodeWidthShort, 0, 119);
            break;
        case CODE_STATUS_SIGHT:
            SetStorage(pToken, &e.m_cSightRange, kCodeWidthByte, 0, 40);
            break;
        case CODE_STATUS_POWER:
            SetStorage(pToken, &e.m_nBodyAttack, kCodeWidthInt, -999999, 999999);
            break;
        case CODE_STATUS_IMP:
            SetStorage(pToken, &e.m_cBodyImpact, kCodeWidthByte, -20, 20);
            break;
        case CODE_STATUS_DEF:
            SetStorage(pToken, &e.m_nDefence, kCodeWidthInt, 0, 999999);
            break;
        case CODE_STATUS_IMPD:
            SetStorage(pToken, &e.m_cImpactResist, kCodeWidthByte, 0, 20);
            break;
        case CODE_STATUS_STOP:
            SetStorage(pToken, &e.m_sInertiaStop, kCodeWidthShort, 0, 200);
            break;
        case CODE_STATUS_GETSC:
            SetStorage(pToken, &e.m_nScore, kCodeWidthInt, -999999, 999999);
            break;
        default:
            return false;
    }
    return true;
}

bool MakeSystemToken(const cCodeContext& context, int nSystem, CodeToken* pToken)
{
    pToken->m_nKind = CODETOKEN_SYSTEM;
    pToken->m_nSystem = nSystem;
    int32_t* pStore = nullptr;
    int nLower = 0, nUpper = 999999;
    switch (nSystem)
    {
        case CODE_SYSTEM_TIME:
            pStore = context.m_pTimeLeft;
            nUpper = 999;
            break;
        case CODE_SYSTEM_SCRLX:
            pStore = context.m_pScrollSpeedX;
            nLower = -480;
            nUpper = 480;
            break;
        case CODE_SYSTEM_SCRLY:
            pStore = context.m_pScrollSpeedY;
            nLower = -480;
            nUpper = 480;
            break;
        case CODE_SYSTEM_SCORE:
            pStore = context.m_pScore;
            break;
        case CODE_SYSTEM_LIFE:
            pStore = context.m_pLives;
            nUpper = 99;
            break;
        default:
            break;
    }
    if (pStore == nullptr)
        return false;
    SetStorage(pToken, pStore, kCodeWidthInt, nLower, nUpper);
    if (nSystem == CODE_SYSTEM_LIFE && *pStore >= kUnlimitedLives)
    {
        // Unlimited lives read 0, and an assignment leaves them as they are.
        pToken->m_nValue = 0;
        // With both limits at the stored number, the clamp in Assign turns any value back into it:
        // with 999999 stored, assigning 5 writes 999999.
        pToken->m_nLower = pToken->m_nUpper = *pStore;
    }
    return true;
}

// The token of a closed word, with the object that prefixed it; false ends the evaluation without a
// message (an object with no character behind it, a store the context does not reach).
bool MakeToken(cCodeRun& run, const char* pszWord, int nObject, CodeToken* pToken)
{
    const cCodeContext& context = run.m_Context;
    int32_t nCode = 0;
    const CodeWordKind eKind = ClassifyCodeWord(pszWord, &nCode);
    // Operators are settled before the object is resolved, as they have no use for a character.
    if (eKind == CODEWORD_OPERATOR)
    {
        pToken->m_nKind = CODETOKEN_OPERATOR;
        pToken->m_nOperator = nCode;
        return true;
    }
    cChara* pChara = nullptr;
    // Resolved before the kind of word is considered, so a prefix naming an absent target fails
    // even before a number or a variable.
    if (!ResolveObject(context, nObject, &pChara))
        return false;
    switch (eKind)
    {
        case CODEWORD_VARIABLE:
        {
            cVector<int32_t>* pList = nCode == 0 ? context.m_pCommonVars : context.m_pStageVars;
            if (pList == nullptr || pList->empty())
                return false;
            // The index is used as it stands; one outside the list is reported and reads entry 0.
            pToken->m_nKind = CODETOKEN_VARIABLE;
            SetStorage(pToken, &pList->At(ReadCodeNumber(pszWord + 1)), kCodeWidthInt, -999999, 999999);
            return true;
        }
        case CODEWORD_STATUS:
            return pChara != nullptr && MakeStatusToken(*pChara, nCode, pToken);
        case CODEWORD_SYSTEM:
            return MakeSystemToken(context, nCode, pToken);
        default:
            // The word's value is already in nCode. No storage is set, so this token cannot be
            // assigned to.
            pToken->m_nValue = nCode;
            return true;
    }
}

// The follow-ups of an assignment to a status or a system value.
void AfterAssign(cCodeRun& run, const CodeToken& left)
{
    cCodeContext& context = run.m_Context;
    if (left.m_nKind == CODETOKEN_STATUS && left.m_pChara != nullptr)
    {
        cChara& c = *left.m_pChara;
        switch (left.m_nStatus)
        {
            case CODE_STATUS_HP:
                // Only another character's HP raises the check flag here. A change to the running
                // character's own HP is noticed by RunCode, which starts its gauge.
                if (&c != context.m_pChara && c.m_nHP <= 0 && context.m_pCheckHp != nullptr)
                    *context.m_pCheckHp = 1;
                break;
            case CODE_STATUS_MHP:
                // The current value follows the new maximum but stays at least 1: HP 30 under a
                // new maximum of 20 becomes 20, and HP 0 becomes 1.
                c.m_nHP = ClampInt(c.m_nHP, 1, c.m_Entry.m_nHp);
                break;
            case CODE_STATUS_MSP:
                c.m_nSP = ClampInt(c.m_nSP, 1, c.m_Entry.m_nSp);
                break;
            case CODE_STATUS_SIGHT:
                // The range in dots is a derived copy and is renewed here for control 0 only; for
                // other characters just the entry's range has changed.
                if (c.m_nControl == 0)
                {
                    c.m_nSightDots = c.m_Entry.m_cSightRange * kHalfBlockDots;
                    if (context.m_pfnRebuildSightMask != nullptr)
                        context.m_pfnRebuildSightMask();
                }
                break;
            default:
                break;
        }
    }
    else if (left.m_nKind == CODETOKEN_SYSTEM)
    {
        // The store already holds the new speed; SetSpeed hands it to the running scroll together
        // with the stage's scroll mode. The speed pointer needs no null test, because
        // MakeSystemToken makes this token only when it is set.
        if (left.m_nSystem == CODE_SYSTEM_SCRLX && context.m_pScrollX != nullptr)
            context.m_pScrollX->SetSpeed(context.m_pAutoScrollX ? *context.m_pAutoScrollX : 0,
                                         *context.m_pScrollSpeedX);
        else if (left.m_nSystem == CODE_SYSTEM_SCRLY && context.m_pScrollY != nullptr)
            context.m_pScrollY->SetSpeed(context.m_pAutoScrollY ? *context.m_pAutoScrollY : 0,
                                         *context.m_pScrollSpeedY);
    }
}

// Returns the limited value, which is also the value of the assignment as an expression: with a
// maximum of 30, assigning 50 to HP stores and yields 30.
int32_t Assign(cCodeRun& run, const CodeToken& left, int32_t nValue)
{
    // The byte statuses have limits within -20 to 99 and the short ones within 0 to 200, so the
    // narrowing below loses nothing. A changed limit has to fit its member's width too.
    const int32_t v = ClampInt(nValue, left.m_nLower, left.m_nUpper);
    // A one- or two-byte member keeps the low bytes.
    switch (left.m_nWidth)
    {
        case kCodeWidthByte:
            *static_cast<int8_t*>(left.m_pTarget) = static_cast<int8_t>(v);
            break;
        case kCodeWidthShort:
            *static_cast<int16_t*>(left.m_pTarget) = static_cast<int16_t>(v);
            break;
        default:
            *static_cast<int32_t*>(left.m_pTarget) = v;
            break;
    }
    AfterAssign(run, left);
    return v;
}

// Reads every word into a token before the first operator is applied, so an unknown object or a
// missing store fails the text before any of its assignments is made.
int32_t Eval(cCodeRun& run, std::string& strFlat)
{
    if (run.m_bRefused)
        return 0;
    if (!Admit(run, static_cast<size_t>(StrSyncLen(strFlat))))
        return 0;
    // Stays valid because strFlat is not changed from here on; the scanner and the division
    // message both read through it.
    const char* const pszText = strFlat.c_str();

    // The token list, in one pass. An evaluation never starts another, so one list serves every
    // run and keeps its storage from run to run.
    static cVector<CodeToken> tokens;
    tokens.clear();
    char szWord[kCodeTextLimit];
    int nObject = CODE_OBJECT_MY;
    bool bMade = false;
    cCodeScanner scanner(pszText);
    cCodePiece piece;
    while (scanner.Next(&piece))
    {
        if (!Admit(run, piece.m_nLength))
            return 0;
        std::memcpy(szWord, piece.m_pText, piece.m_nLength);
        szWord[piece.m_nLength] = '\0';
        if (piece.m_bPrefix)
        {
            // An unknown prefix is an error at the start of the text or directly after another
            // prefix, where no token has just been made.
            const int nFound = CodeObjects.Find(szWord);
            if (nFound >= 0)
                nObject = nFound;
            else if (!bMade)
            {
                ShowError(run, kBadObjectFormat, szWord);
                Fail();
                return 0;
            }
            // After a token, an unknown prefix (the "2" of "2.5") is dropped.
            bMade = false;
            continue;
        }
        CodeToken token;
        if (!MakeToken(run, szWord, nObject, &token))
        {
            Fail();
            return 0;
        }
        tokens.push_back(token);
        // A prefix holds for one word only; the next word without one means the running character
        // again.
        nObject = CODE_OBJECT_MY;
        bMade = true;
    }

    // The reduction: "*", "/" and "%", then "+" and "-", then "=", each level from the left.
    bool bOperated = false;
    // Kept apart from the list because the old reduction ends with a leftover operand at the back:
    // "2 * 3" leaves 6 and 3, and the answer is 6.
    int32_t nResult = 0;
    for (int nLevel = 0; nLevel <= 2; ++nLevel)
    {
        for (;;)
        {
            // Searching from the front after every reduction gives the order from the left: "7 - 2
            // - 1" becomes 5 - 1, then 4.
            size_t k = 0;
            while (k < tokens.size() && !(tokens[k].m_nKind == CODETOKEN_OPERATOR &&
                                          CodeOperatorLevel(tokens[k].m_nOperator) == nLevel))
                ++k;
            if (k == tokens.size())
                break;
            const int nCount = tokens.Count();
            if (k == 0 || k + 1 >= tokens.size())
            {
                // The missing operand is reported as the checked access reports it; there is
                // nothing to operate on, so the evaluation ends.
                ReportBadIndex('V', k == 0 ? -1 : nCount, nCount, static_cast<int>(sizeof(CodeToken)));
                Fail();
                return 0;
            }
            const CodeToken& left = tokens[k - 1];
            const CodeToken& right = tokens[k + 1];
            const int nOperator = tokens[k].m_nOperator;
            int32_t v = 0;
            if (nOperator == CODE_OP_ASSIGN)
            {
                // Only SetStorage gives a token a target, so a number or the result of an earlier
                // operation is turned away here.
                if (left.m_pTarget == nullptr)
                {
                    ShowError(run, "%s", kBadAssignMessage);
                    Fail();
                    return 0;
                }
                v = Assign(run, left, right.m_nValue);
            }
            else if (!CodeArithmetic(nOperator, left.m_nValue, right.m_nValue, &v))
            {
                ShowError(run, kDivByZeroFormat, pszText);
                Fail();
                return 0;
            }
            CodeToken result;
            result.m_nValue = v;
            tokens[k - 1] = result;
            // The old reduction leaves the right operand in the list for the next operator.
            const auto first = tokens.begin() + static_cast<std::ptrdiff_t>(k);
            // Normally the operator and its right operand go: "2 * 3 + 4" becomes 6 + 4 and gives
            // 10. In the old mode only the operator goes, leaving 6, 3, + and 4, so the addition
            // takes 3 as its left operand and the answer is 7.
            tokens.erase(first, first + (run.m_Context.m_bOldRunCode ? 1 : 2));
            nResult = v;
            bOperated = true;
        }
    }
    if (bOperated)
        return nResult;
    // Without an operator the last token counts: "3 4" gives 4, and a text with no tokens gives 0.
    return tokens.empty() ? 0 : tokens.back().m_nValue;
}

} // namespace

// Does not clear CodeError, so a caller that tests it afterwards has to clear it first. A null
// text counts as empty.
int32_t ParseCode(cCodeContext& context, const char* pszText)
{
    cCodeRun run{context};
    return Parse(run, pszText != nullptr ? pszText : "", 0);
}

// Goes straight to the flat evaluation, without replacing groups or calls. CodeError is left as it
// was unless this text fails.
int32_t EvalCode(cCodeContext& context, const char* pszText)
{
    cCodeRun run{context};
    std::string strFlat(pszText != nullptr ? pszText : "");
    return Eval(run, strFlat);
}

// Returns 1 on success and 0 when any level failed. Nothing is rolled back: assignments made
// before a failure remain, but the gauges are then not started.
int RunCode(cCodeContext& context, const char* pszText)
{
    CodeError = 0;
    context.m_nDeepestNesting = 0;
    context.m_nLongestText = 0;
    cChara* pChara = context.m_pChara;
    // Assignments write HP and SP directly, so a change is found by comparing before and after the
    // whole text. Several changes start one gauge: 30 to 20 to 25 gives -5.
    const int32_t nOldHP = pChara != nullptr ? pChara->m_nHP : 0;
    const int32_t nOldSP = pChara != nullptr ? pChara->m_nSP : 0;
    ParseCode(context, pszText);
    if (CodeError)
        return 0;
    if (pChara != nullptr)
    {
        // The difference wraps like every value here; the gauges take it as it comes.
        if (pChara->m_nHP != nOldHP)
            pChara->StartHPGauge(
                static_cast<int32_t>(static_cast<uint32_t>(pChara->m_nHP) - static_cast<uint32_t>(nOldHP)));
        if (pChara->m_nSP != nOldSP)
            pChara->StartSPGauge(
                static_cast<int32_t>(static_cast<uint32_t>(pChara->m_nSP) - static_cast<uint32_t>(nOldSP)));
    }
    return 1;
}

namespace
{
// The sight display follows a changed sight of a player-controlled character.
void RenewSceneSightMask()
{
    // With no scene there is no sight display to renew.
    if (g_pGameScene)
        GameScene().RenewSightMask();
}
} // namespace

// Needs a current scene. The context receives addresses rather than copies, so assignments act on
// the running game, and it must not be used after the scene or the characters it points to are
// gone.
void FillSceneCodeContext(cCodeContext& context, cChara* pChara)
{
    cGameScene& scene = GameScene();
    context.m_pCommonVars = &g_Progress.m_vnCommonVar;
    context.m_pStageVars = &scene.m_StageVars;
    context.m_pChara = pChara;
    // Null when there is no player character; ResolveObject then fails a word with the player
    // prefix.
    context.m_pPlayer = g_PlayerCharas.empty() ? nullptr : &g_PlayerCharas[0];
    context.m_pTimeLeft = &scene.m_nTimeLeft;
    context.m_pAutoScrollX = &g_LoadedStage.m_nScrollModeX;
    context.m_pAutoScrollY = &g_LoadedStage.m_nScrollModeY;
    context.m_pScrollSpeedX = &g_LoadedStage.m_nAutoScrollSpeedX;
    context.m_pScrollSpeedY = &g_LoadedStage.m_nAutoScrollSpeedY;
    context.m_pScrollX = &scene.m_ScrollX;
    context.m_pScrollY = &scene.m_ScrollY;
    context.m_pScore = &g_Progress.m_nStageScore;
    context.m_pLives = &g_Progress.m_nLives;
    context.m_pCheckHp = &scene.m_bCheckHp;
    context.m_pfnRebuildSightMask = &RenewSceneSightMask;
    // Selects the old reduction in Eval, which can change results.
    context.m_bOldRunCode = g_SystemData.m_nCompat751;
    context.m_pfnErrorBox = &ErrorBox;
}

// Fills a new context for every run, so the player and scene pointers are those of the moment.
int RunCode(const char* pszText, cChara* pChara)
{
    cCodeContext context;
    FillSceneCodeContext(context, pChara);
    return RunCode(context, pszText);
}
