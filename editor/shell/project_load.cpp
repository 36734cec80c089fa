#include "editor/shell/project_load.h"

#include "common/checked_access.h"
#include "common/logs.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "common/record.h"
#include "common/strings.h"
#include "editor/shell/stage_doc.h"
#include "project/common_palette.h"
#include "project/data_error.h"
#include "project/database.h"
#include "project/prj_option.h"
#include "project/project_paths.h"
#include "project/stage.h"
#include "project/stage_file.h"
#include "project/system_data.h"
#include "project/var_names.h"
#include "project/world_map.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

RGBQUAD (&m_Pal)[256] = g_LibPalette;
RGBQUAD g_RefPalette[256];

void cBitmapList::Resize(int nCount)
{
    m_pItems.reset();
    m_nCount = 0;
    if (nCount <= 0)
        return;
    m_pItems = std::make_unique<cBitmap[]>(static_cast<size_t>(nCount));
    m_nCount = nCount;
}

cBitmap& cBitmapList::operator[](int nIndex)
{
    if (nIndex >= 0 && nIndex < m_nCount)
        return m_pItems[static_cast<size_t>(nIndex)];
    ReportBadIndex('V', nIndex, m_nCount, static_cast<int>(sizeof(cBitmap)));
    return m_nCount > 0 ? m_pItems[0] : m_Spare;
}

namespace
{

struct cPictureSource
{
    const char* m_pszFile;
    int m_bMask;
    int m_nMirrorWidth;
};

constexpr cPictureSource kPictures[PIC_COUNT] = {
    {"bmp\\Back.bmp", 0, 0},
    {"bmp\\Block.bmp", 0, 0},
    {"bmp\\Character1.bmp", 1, 0},
    {"bmp\\Character1.bmp", 1, 32},
    {"bmp\\Character2.bmp", 1, 0},
    {"bmp\\Character2.bmp", 1, 32},
    {"bmp\\Character3.bmp", 1, 0},
    {"bmp\\Character3.bmp", 1, 32},
    {"bmp\\Character4.bmp", 1, 0},
    {"bmp\\Character4.bmp", 1, 32},
    {"bmp\\Character5.bmp", 1, 0},
    {"bmp\\Character5.bmp", 1, 32},
    {"bmp\\Character6.bmp", 1, 0},
    {"bmp\\Character6.bmp", 1, 32},
    {"bmp\\Character7.bmp", 1, 0},
    {"bmp\\Character7.bmp", 1, 32},
    {"bmp\\Character8.bmp", 1, 0},
    {"bmp\\Character8.bmp", 1, 32},
    {"bmp\\Item.bmp", 1, 0},
    {"bmp\\Item_Mini.bmp", 1, 0},
    {"bmp\\Shot.bmp", 1, 0},
    {"bmp\\Shot.bmp", 1, 16},
    {"bmp\\Mark.bmp", 1, 0},
    {"bmp\\WorldBack.bmp", 0, 0},
    {"bmp\\WorldMapChip.bmp", 1, 0},
    {"bmp\\WorldEvent.bmp", 1, 0},
    {"bmp\\Symbol.bmp", 1, 0},
    {"bmp\\Accessory.bmp", 1, 0},
    {"E", 1, 0},
    {"E", 1, 0},
    {"E", 1, 0},
    {"E", 1, 0},
    {"E", 1, 0},
};

constexpr int kSheetWidth = 256;
constexpr int kFirstEndMarkVersion = 174;
constexpr int kSheetHeight = 480;

cBitmapParam* BuildPictureTable()
{
    static cBitmapParam table[PIC_COUNT];
    for (int i = 0; i < PIC_COUNT; ++i)
    {
        cBitmapParam& p = table[i];
        p = cBitmapParam{};
        std::snprintf(p.szPath, sizeof p.szPath, "%s", kPictures[i].m_pszFile);
        p.nBpp = 8;
        p.bMask = kPictures[i].m_bMask;
        p.nMirrorWidth = kPictures[i].m_nMirrorWidth;
        if (i >= PIC_SHEET_BLOCK)
        {
            p.nWidth = kSheetWidth;
            p.nHeight = kSheetHeight;
        }
    }
    return table;
}

// Loads whose failure the caller reports in its own words (or tolerates) show nothing themselves.
class cQuietLoads
{
public:
    cQuietLoads() : m_pfnOld(SetLoadErrorRoute(nullptr)) {}
    ~cQuietLoads() { SetLoadErrorRoute(m_pfnOld); }
    cQuietLoads(const cQuietLoads&) = delete;
    cQuietLoads& operator=(const cQuietLoads&) = delete;

private:
    LoadErrorRoute m_pfnOld;
};

// A record file that cannot be opened, or that its reader ran out of or found damaged, is refused.
int LoadRecordWhole(cRecord& record, const char* pszPath)
{
    FILE* fp = OpenRecordFile(pszPath);
    if (!fp)
        return 0;
    record.Read(fp);
    const bool bDamaged = IsRecordFileDamaged(fp);
    CloseRecordFile(fp);
    return bDamaged ? 0 : 1;
}

// The stage as the threaded load reads it: files from the end mark's version on are refused when
// their reader ran into damage; older ones cannot be told apart from complete ones.
bool LoadStageWhole(const char* pszPath)
{
    FILE* fp = OpenRecordFile(pszPath);
    if (!fp)
        return false;
    const int nVersion = g_nReadVersion;
    g_Stage.Read(fp);
    const bool bDamaged = IsRecordFileDamaged(fp) && nVersion >= kFirstEndMarkVersion;
    CloseRecordFile(fp);
    return !bDamaged;
}

bool LoadRecordStep(cRecord& record, const char* pszPath)
{
    if (LoadRecordWhole(record, pszPath))
        return true;
    ShowLoadFailure(pszPath);
    return false;
}

// A default stage written by the default project, copied into "data\vexa\" when that has none.
void CopyDefaultStage()
{
    std::string strFound;
    if (FindLatestNumberedStr(strFound, g_lpszPath[PATH_DEFAULT_STAGE], "vexa"))
        return;
    if (!FindLatestNumberedStr(strFound, g_lpszPath[PATH_DEFAULT_DEFAULT_STAGE], "vexa") ||
        strFound.size() < 3)
        return;
    const std::string strTarget = "data\\vexa\\Default.vexa_" + strFound.substr(strFound.size() - 3);
    CopyFileA(strFound.c_str(), strTarget.c_str(), TRUE);
}

bool LoadPalettes()
{
    const char* pszMain = "bmp\\plt\\Palette.bmp";
    const char* pszSecond = "bmp\\plt\\Palette2.bmp";
    if (!LoadLibraryPalette(pszMain))
    {
        ErrorBox("パレットの生成に失敗！\n%s が見つかりません！", pszMain);
        return false;
    }
    SetTransparentColour(reinterpret_cast<const BYTE*>(&g_LibPalette[0]));
    SetMaskColour(reinterpret_cast<const BYTE*>(&g_LibPalette[15]));
    // Without the second palette the editor cannot go on: the start-up ends after the message (its
    // main window does not exist yet at this point, so nothing is closed here).
    if (!LoadPalette(reinterpret_cast<BYTE*>(g_RefPalette), pszSecond))
    {
        ErrorBox("パレットの生成に失敗！\n%s が見つかりません！", pszSecond);
        return false;
    }
    const BYTE bgr[3] = {g_SystemData.m_cTransB, g_SystemData.m_cTransG, g_SystemData.m_cTransR};
    SetTransparentColour24(bgr);
    return true;
}

bool LoadPictures()
{
    cBitmapParam* table = PictureTable();
    for (int i = 0; i < PIC_COUNT; ++i)
    {
        cBitmapParam& p = table[i];
        const bool bBackground = i == PIC_BACK || i == PIC_WORLD_BACK;
        if (bBackground)
        {
            std::string strFile;
            if (i == PIC_BACK)
            {
                if (g_Stage.m_vScrollLayer.Count() > 0)
                    strFile = g_Stage.m_vScrollLayer.At(0).m_strPicture;
            }
            else
                strFile = g_WorldMap.m_strBackBmp;
            // A path the table cannot hold whole would be cut into another file's name: none is loaded.
            if (strFile.empty() || strFile.size() >= sizeof p.szPath)
            {
                g_Bitmap[i].Release();
                continue;
            }
            std::snprintf(p.szPath, sizeof p.szPath, "%s", strFile.c_str());
            // A missing background is tolerated: the view shows its colour instead.
            cQuietLoads quiet;
            if (!g_Bitmap[i].Load(p))
                g_Bitmap[i].Release();
            continue;
        }
        // The picture's own load tells the user "%s が読み込めません！".
        if (!g_Bitmap[i].Load(p))
            return false;
    }
    return true;
}

void BuildSheets()
{
    cBitmap* b = g_Bitmap;
    b[PIC_SHEET_BLOCK].Blt(0, 0, b[PIC_BLOCK].m_nWidth, b[PIC_BLOCK].m_nHeight, b[PIC_BLOCK], 0, 0, true);
    for (int i = PIC_SHEET_CHARA; i <= PIC_SHEET_MARK; ++i)
        b[i].Fill(RGB(0, 0, 0));
    for (int j = 0; j < 8; ++j)
    {
        const cBitmap& chara = b[PIC_CHARA_FIRST + 2 * j];
        b[PIC_SHEET_CHARA].Blt(32 * j, 0, 32, chara.m_nHeight, chara, 0, 0, true);
        b[PIC_SHEET_ITEM].Blt(32 * j, 0, 32, b[PIC_ITEM].m_nHeight, b[PIC_ITEM], 64 * j, 0, true);
    }
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 30; ++k)
            b[PIC_SHEET_SHOT].Blt((k / 15) * 32 + 64 * j + 8, (k % 15) * 32 + 8, 16, 16, b[PIC_SHOT], 32 * j,
                                  16 * k, true);
    b[PIC_SHEET_MARK].Blt(0, 0, b[PIC_MARK].m_nWidth, b[PIC_MARK].m_nHeight, b[PIC_MARK], 0, 0, true);
}

} // namespace

cBitmapParam* PictureTable()
{
    static cBitmapParam* table = BuildPictureTable();
    return table;
}

void ShowLoadFailure(const char* pszPath)
{
    ReportLoadFailure(pszPath);
}

int LoadProject()
{
    // 1-6: the records, each file refused whole when its reader runs into damage.
    if (!LoadCommonVarNames(g_lpszPath[PATH_VAR_NAMES]))
    {
        ShowLoadFailure(g_lpszPath[PATH_VAR_NAMES]);
        return 0;
    }
    if (!g_Database.Load())
        return 0;
    if (!LoadRecordStep(g_SystemData, g_lpszPath[PATH_SYSTEM]) ||
        !LoadRecordStep(g_CommonPalette, g_lpszPath[PATH_COMMON_PALETTE]))
        return 0;
    if (!g_PrjOption.LoadFile(g_lpszPath[PATH_PRJ_OPTION]))
    {
        ShowLoadFailure(g_lpszPath[PATH_PRJ_OPTION]);
        return 0;
    }
    if (!g_WorldMap.LoadFile(g_lpszPath[PATH_WORLD_MAP]))
    {
        ShowLoadFailure(g_lpszPath[PATH_WORLD_MAP]);
        return 0;
    }
    // 7-11
    CopyDefaultStage();
    if (!LoadPalettes() || !LoadPictures())
        return 0;
    BuildSheets();
    if (!LoadCharaSpecialBitmaps(g_CharaSpBitmap, g_Database.m_vBmpCharaExc))
        return 0;
    // 12
    g_StageDoc.m_bOpen = 0;
    g_StageDoc.m_strPath.clear();
    return 1;
}

int LoadCharaSpecialBitmaps(cBitmapList& pictures, cVector<cEdBmpCharaExc>& entries)
{
    const int nEntries = entries.Count();
    pictures.Resize(0);
    pictures.Resize(2 * nEntries);
    cQuietLoads quiet;
    for (int i = 1; i < nEntries; ++i)
    {
        const cEdBmpCharaExc& e = entries.At(i);
        if (e.m_strPath.empty())
            continue;
        const char* pszPath = e.m_strPath.c_str();
        cBitmap& drawn = pictures[2 * i];
        bool ok = drawn.LoadFile(pszPath, 8, true, 0, 0);
        if (ok)
        {
            // A giant character's cells are its size in blocks wide; a size that gives no cell inside
            // the picture is refused rather than mirrored past its edge.
            const int64_t nMirror = e.m_nGiant ? static_cast<int64_t>(e.m_nGiantSize) * 32 : 32;
            ok = nMirror > 0 && nMirror <= drawn.m_nWidth &&
                 pictures[2 * i + 1].LoadFile(pszPath, 8, true, static_cast<int>(nMirror), 0);
        }
        if (!ok)
        {
            ErrorBox("%s の読み込みに失敗！", pszPath);
            return 0;
        }
    }
    return 1;
}

int OpenLastStage(const char* pszPath)
{
    int nLoaded = 0;
    if (!pszPath || !*pszPath)
        g_StageDoc.m_strPath.clear();
    else
    {
        RepairStageFile(pszPath);
        // A damaged file that no backup replaced, or one its reader refuses, opens nothing.
        if (HasStageEndMark(pszPath) && LoadStageWhole(pszPath))
        {
            g_StageDoc.m_strPath = pszPath;
            g_StageDoc.m_bOpen = 1;
            nLoaded = 1;
        }
        else
        {
            g_Stage.Reset();
            g_Stage.SetSize(32, 32, 0, 0);
            g_StageDoc.m_strPath.clear();
            g_StageDoc.m_bOpen = 0;
        }
    }
    g_StageDoc.InitUndo(g_Stage.m_nUndoSteps, g_Stage.m_nPitch, g_Stage.m_nHeight);
    return nLoaded;
}
