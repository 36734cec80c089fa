/*
 * Connects four database pages to their lists and plays the previews. Three pages pass a constant
 * parameter set to the shared template, which does the browsing, naming and playing; the character
 * page binds its own controls because it also has a giant size. Controls are bound to the work
 * copy m_Detail in the constructor and attached later in AttachOwn. Edits reach g_Database through
 * Apply, which on the character page also rebuilds g_CharaSpBitmap.
 */
#include "editor/database/media_pages.h"

#include "common/message_box.h"
#include "editor/controls/dlg_ids.h"
#include "editor/shell/editor_records.h"
#include "editor/shell/project_load.h"
#include "project/database.h"

// Index 0 stands for size 2, so a stored size n shows n × n cells: 3 gives index 1, "×9".
const char* const g_GiantSizeTexts[] = {"×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};

namespace
{

// A filter list ends with two nulls: the one written here and the one that ends the literal. With
// a single null the file dialog would read on past the string.
constexpr char kWaveFilter[] = "WaveFile ( *.wav )\0*.wav\0";
constexpr char kBgmFilter[] = "BgmFile ( *.mid;*.ogg )\0*.mid;*.ogg\0";

constexpr cMediaPageKind kPictureKind{"bmp\\picture\\", "ビットマップの選択", kBitmapFilter, "bmp", 0};
constexpr cMediaPageKind kSoundKind{"wave", "効果音の選択", kWaveFilter, "wav", 1};
constexpr cMediaPageKind kBgmKind{"bgm\\", "BGMの選択", kBgmFilter, "mid;ogg", 2};

} // namespace

bool PreviewMediaFile(const std::string& strPath, int nPreview, HWND hNotify)
{
    if (nPreview == 1)
    {
        // The sound object writes its own extension into the path it is given.
        char szPath[MAX_PATH + 8] = "";
        // The copy is cut to MAX_PATH - 1 characters, which leaves 8 bytes after it for an
        // extension longer than the file's own.
        std::snprintf(szPath, MAX_PATH, "%s", strPath.c_str());
        if (g_Mci.PlayFile(hNotify, 0, szPath, 0))
            return true;
    }
    else if (nPreview == 2)
    {
        g_Music.SetSong(0, strPath.c_str());
        if (g_Music.Play(0, 0, 1, 0, 1))
            return true;
    }
    else
        return true;
    ErrorBox("読み込み失敗！");
    return false;
}

cDlgPicture::cDlgPicture(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry)
    : cDbMediaPage(nTemplateId, pParent, nKind, pRegistry, g_Database.m_vPicture, kListSetupPicture,
                   kPictureKind)
{
}

cDlgSound::cDlgSound(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry)
    : cDbMediaPage(nTemplateId, pParent, nKind, pRegistry, g_Database.m_vSound, kListSetupSound, kSoundKind)
{
}

cDlgBgm::cDlgBgm(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry)
    : cDbMediaPage(nTemplateId, pParent, nKind, pRegistry, g_Database.m_vBgm, kListSetupBgm, kBgmKind)
{
}

// ---- cDlgCharaBmp ----------------------------------------------------------------------------

cDlgCharaBmp::cDlgCharaBmp(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry)
    : cDbPage(nTemplateId, pParent, nKind, pRegistry, g_Database.m_vBmpCharaExc, kListSetupBmpCharaExc, 2)
{
    m_Path.m_Bind.Set(IDC_DB_PATH, &m_Detail.m_strPath, MAX_PATH, 0);
    m_vChecks.resize(2);
    m_vChecks[0].m_Bind.Set(IDC_DB_NAME_FROM_FILE, &m_Detail.m_nNameFromFile);
    m_vChecks[1].m_Bind.Set(IDC_DB_GIANT, &m_Detail.m_nGiant);
    m_GiantSize.m_Bind.Set(IDC_DB_GIANT_SIZE, &m_Detail.m_nGiantSize, g_GiantSizeTexts, 2);
    m_vButtons.emplace_back();
    m_vButtons.back().m_Bind.SetId(IDC_DB_BROWSE);
}

void cDlgCharaBmp::AttachOwn()
{
    AddCtrl(m_Path);
    AddCtrls(m_vChecks);
    AddCtrl(m_GiantSize);
}

void cDlgCharaBmp::EnablingRules()
{
    SyncNameWithPath(m_hWnd, m_Name.m_Ctrl, IDC_DB_PATH, IDC_DB_NAME_FROM_FILE);
    m_GiantSize.m_Ctrl.Enable(IsDlgButtonChecked(m_hWnd, IDC_DB_GIANT) == BST_CHECKED);
}

cDlgCharaBmp::eOwn cDlgCharaBmp::OwnCommand(WPARAM wParam)
{
    if (LOWORD(wParam) != IDC_DB_BROWSE)
        return kOwnNone;
    return Browse(wParam, m_Path.m_Ctrl, "bmp\\chara_sp\\", "専用bmpの選択", kBitmapFilter, "bmp");
}

void cDlgCharaBmp::Apply()
{
    // The base call comes first: the rebuild reads the database list, and until then the edits are
    // still in the work copy.
    cDbPage::Apply();
    if (!LoadCharaSpecialBitmaps(g_CharaSpBitmap, g_Database.m_vBmpCharaExc))
        ErrorBox("キャラの専用bmpの生成に失敗しました！");
}
