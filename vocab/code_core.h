// The part of run code that the game's evaluator and the editor's syntax checker share: how a text
// falls into words and object prefixes, how a word is classified against the keyword tables, how a
// number is read and how two values combine. Neither side's token record, error rules nor
// messages live here: each builds its own on these.
//
// All arithmetic is on 32-bit two's-complement values and wraps; it is done in unsigned arithmetic
// so that no overflow is ever a signed one.
#pragma once

#include "vocab/code_keywords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The limits of a text that both sides refuse, with one message each: every text, a text grown by
// a substitution and every word stay below kCodeTextLimit bytes (the size of the game's working
// buffers), and parenthesised parts and call arguments nest at most kCodeNestingLimit levels
// below the whole text (0).
inline constexpr int kCodeTextLimit = 5120;
inline constexpr int kCodeNestingLimit = 256;
extern const char* const kCodeTooLongMessage;
extern const char* const kCodeTooDeepMessage;

// Operator codes (positions in CodeOperators).
enum CodeOperator
{
    CODE_OP_ASSIGN = 0,
    CODE_OP_ADD = 1,
    CODE_OP_SUB = 2,
    CODE_OP_MUL = 3,
    CODE_OP_DIV = 4,
    CODE_OP_MOD = 5,
};

// What a word names, tested in this order: an operator, a variable (by its first character), a
// status name, a system name; anything else is a number.
enum CodeWordKind
{
    CODEWORD_OPERATOR,
    CODEWORD_VARIABLE,
    CODEWORD_STATUS,
    CODEWORD_SYSTEM,
    CODEWORD_NUMBER,
};

// The kind of a word (a zero-ended text without spaces) and its code: the operator code, the
// variable kind (0 "C", 1 "S"), the status or system code, or for a number its value.
CodeWordKind ClassifyCodeWord(const char* pszWord, int32_t* pCode);

// A number as the C library's atol reads it: leading white space, an optional "+" or "-", then
// decimal digits up to the first other character (0 when there are none), accumulated in 32 bits
// without an overflow check, so that a longer number wraps.
int32_t ReadCodeNumber(const char* pszText);

// a op b for "+", "-", "*", "/" and "%": wrapping sum, difference and product; division truncating
// toward zero with the remainder taking the left value's sign. The one quotient without a 32-bit
// result, INT32_MIN / -1, is INT32_MIN, and its remainder 0. False, with *pResult untouched, for a
// division or remainder by 0 and for "=" or a code that names no arithmetic operator.
bool CodeArithmetic(int nOperator, int32_t a, int32_t b, int32_t* pResult);

// The ")" that closes the "(" at nOpen, counting the pairs inside; npos when the text ends first.
size_t FindCodeClose(const std::string& strText, size_t nOpen);

// A parenthesised part of a text, or a call, that the substitution stage resolves: the text from
// the start of its word to its ")" makes way for its value.
struct cCodeBracket
{
    size_t m_nWord = 0; // where the word holding the "(" starts
    size_t m_nOpen = 0;
    size_t m_nClose = 0;   // npos: the text ends before the ")"
    bool m_bGroup = false; // the "(" starts its word; else the word before it names a function
};

// The next bracket from *pnPos on, with *pnWord the start of the word *pnPos is in (both 0 for a
// whole text): false when none is left. A "(" without its ")" is found whatever comes before it; a
// "(" after a word that names no function is passed over, the word staying as it is. The caller
// that substitutes restarts at the bracket's word.
bool NextCodeBracket(const std::string& strText, size_t* pnPos, size_t* pnWord, cCodeBracket* pBracket);

// The arguments of the call whose "(" is at nOpen and whose ")" is at nClose, in order: split at the
// commas outside inner brackets, each kept as written (inner brackets and their commas belong to
// it); empty arguments are left out, so "()" has none.
void SplitCodeArguments(const std::string& strText, size_t nOpen, size_t nClose,
                        std::vector<std::string>& vArgs);

// One piece of a flat text: a word closed by a space or by the end of the text, or an object prefix
// closed by "." (which may be empty, as in ".hp" or "my..hp").
struct cCodePiece
{
    bool m_bPrefix = false;
    const char* m_pText = nullptr; // into the scanned text, not zero-ended
    size_t m_nLength = 0;
};

// Walks a text byte by byte up to its first zero byte. Spaces separate words; a "." ends the
// object prefix gathered so far; every other byte belongs to the word. No byte of the syntax can
// be the trail byte of a double-byte character, so no lead-byte logic is needed (or wanted: it
// would change which bytes end a word).
class cCodeScanner
{
public:
    explicit cCodeScanner(const char* pszText) : m_pNext(pszText) {}

    // The next piece; false at the end of the text.
    bool Next(cCodePiece* pPiece);

private:
    const char* m_pNext;
};
