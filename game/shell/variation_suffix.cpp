/*
 * Takes a trailing dot off the stem, appends the suffix, then puts the dot back.
 */
#include "game/shell/variation_suffix.h"

#include "common/strings.h"

void AppendVariationSuffix(std::string& strStem, int nVar, int nValue)
{
    const bool bDot = !strStem.empty() && strStem.back() == '.';
    if (bDot)
        strStem.pop_back();
    AppendFormat(strStem, "_c%03d_%d", nVar, nValue);
    if (bDot)
        strStem.push_back('.');
}
