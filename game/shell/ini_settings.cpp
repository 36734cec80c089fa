#include "game/shell/ini_settings.h"

#include "project/system_data.h"

#include <wincrt.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

cIniSettings g_IniSettings;

namespace
{

const int kMaxLines = 10000;
// Each of the key and the value holds at most this many bytes and its zero; longer ones are cut.
const size_t kBufferSize = 2048;

// The number fields in the order of the key positions 0 to 7.
int32_t* NumberField(cIniSettings* lpSettings, int nPosition)
{
    int32_t* fields[] = {
        &lpSettings->m_nDirect3D,        &lpSettings->m_nWindowMode,    &lpSettings->m_nBpp,
        &lpSettings->m_nVSync,           &lpSettings->m_nD3D_FontCache, &lpSettings->m_nDD_FontCache,
        &lpSettings->m_nDD_VideoStretch, &lpSettings->m_nShowFps};
    if (nPosition >= 0 && nPosition < INIKEY_FREESTAGE)
        return fields[nPosition];
    if (nPosition == INIKEY_ENGLISH)
        return &lpSettings->m_nEnglish;
    return nullptr;
}

// A text longer than the field is cut to it.
void SetFreeStage(cIniSettings* lpSettings, const char* lpText)
{
    const size_t nLength = std::min(std::strlen(lpText), sizeof lpSettings->m_szFreeStage - 1);
    std::memcpy(lpSettings->m_szFreeStage, lpText, nLength);
    lpSettings->m_szFreeStage[nLength] = '\0';
}

void ApplyValue(cIniSettings* lpSettings, const cVector<cIniEntry>& keys, const char* lpKey,
                const char* lpValue)
{
    for (int i = 0; i < keys.Count(); ++i)
    {
        if (lstrcmpA(lpKey, keys[i].m_strKey.c_str()) != 0)
            continue;
        if (i == INIKEY_FREESTAGE)
        {
            const size_t nLength = std::strlen(lpValue);
            if (nLength >= 2 && nLength < sizeof lpSettings->m_szFreeStage)
                SetFreeStage(lpSettings, lpValue);
        }
        else if (int32_t* lpField = NumberField(lpSettings, i))
            *lpField = std::atoi(lpValue);
        return; // the first equal key decides, even a position that feeds nothing
    }
}

} // namespace

void SetIniDefaults(cIniSettings* lpSettings, const cVector<cIniEntry>& keys)
{
    for (int i = 0; i < INIKEY_FREESTAGE; ++i)
        *NumberField(lpSettings, i) = i < keys.Count() ? keys[i].m_nIntDefault : 0;
    SetFreeStage(lpSettings,
                 INIKEY_FREESTAGE < keys.Count() ? keys[INIKEY_FREESTAGE].m_strTextDefault.c_str() : "");
    lpSettings->m_nEnglish = 0;
}

int ReadSystemIni(const char* lpFileName, cIniSettings* lpSettings, const cVector<cIniEntry>& keys)
{
    FILE* fp = win_fopen(lpFileName, "rb");
    if (!fp)
        return 0;
    char szKey[kBufferSize];
    char szValue[kBufferSize];
    int nResult = 1;
    for (int nLine = 0; nLine < kMaxLines; ++nLine)
    {
        size_t nKey = 0;
        bool bValue = false;
        bool bEnd = false;
        for (;;)
        {
            const int c = std::fgetc(fp);
            if (c == EOF)
            {
                nResult = 0;
                bEnd = true;
                break;
            }
            if (c == 0)
            {
                bEnd = true;
                break;
            }
            if (c == ' ' || c == '\t' || c == '\r')
                continue;
            if (c == '\n')
                break;
            if (c == '=')
            {
                bValue = true;
                break;
            }
            if (nKey < kBufferSize - 1)
                szKey[nKey++] = static_cast<char>(c);
        }
        if (bEnd)
            break;
        szKey[nKey] = '\0';
        if (!bValue)
        {
            if (std::strcmp(szKey, "Exit") == 0)
                break;
            continue;
        }

        // Blanks between '=' and the value are no terminator ("English = 1" means 1); a value that
        // runs to the end of the file ends there, and the next key then meets the end of the file.
        size_t nValue = 0;
        for (;;)
        {
            const int c = std::fgetc(fp);
            if (c == EOF)
                break;
            if ((c == ' ' || c == '\t') && nValue == 0)
                continue;
            if (c == ' ' || c == '\t' || c == '/' || c == '\n' || c == 0)
                break;
            if (nValue < kBufferSize - 1)
                szValue[nValue++] = static_cast<char>(c);
        }
        szValue[nValue] = '\0';
        ApplyValue(lpSettings, keys, szKey, szValue);
    }
    std::fclose(fp);
    return nResult;
}
