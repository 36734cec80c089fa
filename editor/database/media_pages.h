// The pages of the database lists that name one file each: the character special bitmaps (141), the
// pictures (237), the sound effects (199) and the music (220). The last three are one design with
// three parameter sets; the sound and music pages play the file of the record being edited.
#pragma once

#include "common/ctrl.h"
#include "editor/controls/combo.h"
#include "editor/database/db_page.h"
#include "project/db_media.h"
#include "project/db_sword.h"

enum
{
    IDD_DB_CHARA_BMP = 141,
    IDD_DB_PICTURE = 237,
    IDD_DB_SOUND = 199,
    IDD_DB_BGM = 220,
    IDC_DB_PLAY = 1309,
    IDC_DB_GIANT = 14391,
    IDC_DB_GIANT_SIZE = 1266,
};

// How a media page chooses and previews its files.
struct cMediaPageKind
{
    const char* m_lpFolder;
    const char* m_lpTitle;
    const char* m_lpFilter; // "text\0pattern\0"
    const char* m_lpDefExt;
    int m_nPreview; // 0 none, 1 the sound object once, 2 the music object looping
};

template <class P, class T> class cDbMediaPage : public cDbPage<P, T>
{
public:
    using cBase = cDbPage<P, T>;
    using typename cBase::eOwn;

    cDbMediaPage(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cVector<T>& rvDb,
                 const cListSetup& setup, const cMediaPageKind& kind)
        : cBase(nTemplateId, pParent, nKind, pRegistry, rvDb, setup, 2), m_Kind(kind)
    {
        m_Path.m_Bind.Set(IDC_DB_PATH, &this->m_Detail.m_strPath, MAX_PATH, 0);
        m_NameFromFile.m_Bind.Set(IDC_DB_NAME_FROM_FILE, &this->m_Detail.m_nNameFromFile);
        this->m_vButtons.emplace_back();
        this->m_vButtons.back().m_Bind.SetId(IDC_DB_BROWSE);
    }

    void AttachOwn()
    {
        this->AddCtrl(m_Path);
        this->AddCtrl(m_NameFromFile);
    }
    void EnablingRules() { SyncName(); }
    void SyncName()
    {
        SyncNameWithPath(this->m_hWnd, this->m_Name.m_Ctrl, IDC_DB_PATH, IDC_DB_NAME_FROM_FILE);
    }
    eOwn OwnCommand(WPARAM wParam)
    {
        const WORD wCode = HIWORD(wParam);
        switch (LOWORD(wParam))
        {
            case IDC_DB_BROWSE:
                return this->Browse(wParam, m_Path.m_Ctrl, m_Kind.m_lpFolder, m_Kind.m_lpTitle,
                                    m_Kind.m_lpFilter, m_Kind.m_lpDefExt);
            case IDC_DB_PLAY:
                if (wCode != BN_CLICKED || !m_Kind.m_nPreview || this->m_Detail.m_strPath.empty())
                    return cBase::kOwnDone;
                return Preview(this->m_Detail.m_strPath) ? cBase::kOwnDone
                       : m_Kind.m_nPreview == 2          ? cBase::kOwnStop
                                                         : cBase::kOwnDone;
            default:
                return cBase::kOwnNone;
        }
    }

    cMediaPageKind m_Kind;
    cCtrlEntry<cCtrlText> m_Path;
    cCtrlEntry<cCtrlCheck<int>> m_NameFromFile;

private:
    bool Preview(const std::string& strPath);
};

// The preview of a file: the sound object once, the music object in a loop; false after
// "読み込み失敗！".
bool PreviewMediaFile(const std::string& strPath, int nPreview, HWND hNotify);

template <class P, class T> bool cDbMediaPage<P, T>::Preview(const std::string& strPath)
{
    return PreviewMediaFile(strPath, m_Kind.m_nPreview, this->m_hWnd);
}

class cDlgPicture : public cDbMediaPage<cDlgPicture, cEdPicture>
{
public:
    cDlgPicture(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry);
};

class cDlgSound : public cDbMediaPage<cDlgSound, cEdSound>
{
public:
    cDlgSound(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry);
};

class cDlgBgm : public cDbMediaPage<cDlgBgm, cEdBgm>
{
public:
    cDlgBgm(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry);
};

// "キャラの専用bmp": a path in "bmp\chara_sp\", the name following it, and the giant size; applying
// rebuilds the pictures the stage view draws special characters with.
class cDlgCharaBmp : public cDbPage<cDlgCharaBmp, cEdBmpCharaExc>
{
public:
    cDlgCharaBmp(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry);

    void AttachOwn();
    void EnablingRules();
    eOwn OwnCommand(WPARAM wParam);
    // The work copy into the database when the page has a window, then the special bitmaps rebuilt
    // from the database list whether or not it has.
    void Apply();

    cCtrlEntry<cCtrlText> m_Path;
    std::vector<cCtrlEntry<cCtrlCheck<int>>> m_vChecks; // 14390, 14391
    cCtrlEntry<cCtrlCombo<int>> m_GiantSize;
};

// "×4" to "×100": the giant sizes 2 to 10 as the cells they cover.
extern const char* const g_GiantSizeTexts[];
