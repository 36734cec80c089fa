// The database window "データベース": a modeless sheet of ten pages, one per list of the project's
// database, in the order of the lists and their files. OK and Apply copy every shown page's list
// into the database and write the ten files; while one of the two animated pages is shown the
// editor's idle step runs at 60 steps a second for their samples.
#pragma once

#include "common/prop_sheet.h"

class cDlg;
class cWindowList;
class cDlgAnimeSet;
class cDlgAnime;
class cDlgCharaBmp;
class cDlgSwordType;
class cDlgEffect;
class cDlgCharaEffect;
class cDlgScrEffect;
class cDlgPicture;
class cDlgSound;
class cDlgBgm;

enum
{
    // The stage editor's command that opens the window.
    IDM_DATABASE = 40063,
};

enum
{
    DB_TAB_ANIME_SET,
    DB_TAB_ANIME,
    DB_TAB_CHARA_BMP,
    DB_TAB_SWORD,
    DB_TAB_EFFECT,
    DB_TAB_CHARA_EFFECT,
    DB_TAB_SCR_EFFECT,
    DB_TAB_PICTURE,
    DB_TAB_SOUND,
    DB_TAB_BGM,
    DB_TAB_COUNT
};

class cDatabaseWnd : public cPropSheet
{
public:
    // Registers with the window list together with the holder that keeps it.
    cDatabaseWnd(int nMode, cDlg* pParent, cWindowList* pRegistry, cPropSheet** ppHolder);
    ~cDatabaseWnd() override;

    // The ten pages and the sheet window.
    void CreatePages();
    // Every page's Apply in tab order, twice, then the ten files: false when a file could not be
    // written (the save named it).
    bool Apply();
    // The shown page's picture; the animated pages' samples move on one step with bAdvance.
    void DrawActivePage(int bAdvance);

    cDlg* m_pParentDlg = nullptr;
    cDlgAnimeSet* m_pAnimeSet = nullptr;
    cDlgAnime* m_pAnime = nullptr;
    cDlgCharaBmp* m_pCharaBmp = nullptr;
    cDlgSwordType* m_pSwordType = nullptr;
    cDlgEffect* m_pEffect = nullptr;
    cDlgCharaEffect* m_pCharaEffect = nullptr;
    cDlgScrEffect* m_pScrEffect = nullptr;
    cDlgPicture* m_pPicture = nullptr;
    cDlgSound* m_pSound = nullptr;
    cDlgBgm* m_pBgm = nullptr;
};

// The stage editor's command: an open database window goes first (its closing page brings the
// windows back), then every registered window is hidden and disabled and a new window made in the
// slot.
void OpenDatabaseWnd(cDlg* pOwner, cPropSheet*& rpSlot);
// The idle step's part: the shown page drawn, the samples moved on.
void DrawDatabaseWnd(cDlg* pOwner, cPropSheet*& rpSlot);
