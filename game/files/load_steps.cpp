/*
 * Carries out the start-up steps that touch the data files, then applies the chosen font settings
 * to the font descriptors. The load functions return 0 on failure, leaving it to the caller to
 * decide what follows.
 */
#include "game/files/load_steps.h"

#include "common/logs.h"
#include "common/message_box.h"
#include "common/record.h"
#include "project/common_palette.h"
#include "project/default_data.h"
#include "project/project_paths.h"
#include "project/system_data.h"
#include "project/world_map.h"
#include "vocab/font_table.h"

#include <cstdio>
#include <memory>

namespace
{
// Must match the mode FillFontDescs stores.
constexpr int kCacheModeFromSettings = 2;

// Reads the record from the file into a copy and gives the copy to the record only when the file
// was read whole.
template <class T> int LoadAside(T& record, const char* pszPath)
{
    FILE* fp = OpenRecordFile(pszPath);
    if (fp == nullptr)
        return 0;
    std::unique_ptr<T> pRead = std::make_unique<T>();
    pRead->Read(fp);
    const bool bDamaged = IsRecordFileDamaged(fp);
    CloseRecordFile(fp);
    if (bDamaged)
    {
        WriteReport("%s : damaged file, not taken", pszPath);
        return 0;
    }
    record = *pRead;
    return 1;
}
} // namespace

bool AskDefaultDataQuestion(HWND hOwner, const char* pszText, const char* pszCaption)
{
    return ShowMessageOwned(hOwner, pszText, pszCaption, MB_YESNO) == IDYES;
}

int EnsureDataFolder(HWND hOwner)
{
    // The game's box unless another way of asking was installed (a test's answer).
    const DefaultDataQuestion pfnInstalled = SetDefaultDataQuestion(&AskDefaultDataQuestion);
    if (pfnInstalled != nullptr)
        SetDefaultDataQuestion(pfnInstalled);
    return CreateDefaultData(hOwner);
}

int LoadSystemData()
{
    return LoadAside(g_SystemData, g_lpszPath[PATH_SYSTEM]);
}

int LoadWorldMap()
{
    return g_WorldMap.LoadFile(g_lpszPath[PATH_WORLD_MAP]);
}

int LoadCommonPalette()
{
    return LoadAside(g_CommonPalette, g_lpszPath[PATH_COMMON_PALETTE]);
}

// An index out of range, such as -1, gives the default face.
const char* FontFaceName(int nFontIndex)
{
    if (nFontIndex < 0 || nFontIndex >= FONT_FACE_COUNT)
        nFontIndex = FONT_FACE_DEFAULT;
    return g_FontFaceTable.At(nFontIndex);
}

void SetFontFaces(FONTDESC* lpDescs, int nCount, int nFontIndex)
{
    const char* lpFace = FontFaceName(nFontIndex);
    for (int i = 0; i < nCount; ++i)
        std::snprintf(lpDescs[i].m_szFaceName, sizeof lpDescs[i].m_szFaceName, "%s", lpFace);
}

// Replacing the mark uses it up: a later call with another mode no longer finds these descriptors.
void SetFontCacheModes(FONTDESC* lpDescs, int nCount, int nCacheMode)
{
    for (int i = 0; i < nCount; ++i)
        if (lpDescs[i].m_nCacheMode == kCacheModeFromSettings)
            lpDescs[i].m_nCacheMode = nCacheMode;
}
