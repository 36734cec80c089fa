// The progress record's choice of the current stage, which the world map and the stage select make
// (cSaveRecord is declared with the records; its suffix belongs to the shell).
#include "game/records/save_record.h"
#include "game/shell/variation_suffix.h"

#include <string>

void cSaveRecord::SetStage(const char* pszPath, int bVariation, int nVar, int nValue)
{
    std::string strStem = pszPath != nullptr ? pszPath : "";
    m_nEntryFlag = bVariation;
    m_nEntryVar = nVar;
    m_nEntryValue = nValue;
    m_nStageSelect = 0;
    // Neither '-', '1' nor '.' is ever the trail byte of a double-byte character: a byte search is
    // safe.
    bool bSeries = false;
    for (size_t i = strStem.size(); i >= 2; --i)
        if (strStem[i - 2] == '-' && strStem[i - 1] == '1')
        {
            strStem.resize(i - 1);
            strStem[i - 2] = '.';
            bSeries = true;
            break;
        }
    if (bSeries)
        m_nStageSelect = 1;
    else
    {
        const size_t nDot = strStem.rfind('.');
        strStem.resize(nDot == std::string::npos ? 0 : nDot + 1);
    }
    m_strStagePath = strStem;
    m_strStageName = strStem;
    if (bVariation)
        AppendVariationSuffix(m_strStageName, nVar, nValue);
}
