/*
 * Builds the ten database pages, puts them into one property sheet, and drives saving and drawing
 * for that sheet. OpenDatabaseWnd replaces the sheet in the caller's slot, and CreatePages then
 * fills the new one. Apply moves the pages' work copies into g_Database and saves it.
 * DrawDatabaseWnd reaches the shown page through the same slot.
 */
#include "editor/database/database_wnd.h"

#include "common/message_box.h"
#include "common/safe_delete.h"
#include "common/window_list.h"
#include "editor/database/anime_pages.h"
#include "editor/database/effect_pages.h"
#include "editor/database/media_pages.h"
#include "editor/database/sword_page.h"
#include "editor/shell/window_openers.h"
#include "project/database.h"

#include <new>

cDatabaseWnd::cDatabaseWnd(int nMode, cDlg* pParent, cWindowList* pRegistry, cPropSheet** ppHolder)
    : cPropSheet(nMode, pParent, pRegistry), m_pParentDlg(pParent)
{
    m_pRegistryKey = this;
    if (pRegistry)
        pRegistry->AddSheet(static_cast<cPropSheet*>(this), ppHolder);
}

// The window owns its pages. When CreatePages stopped early, the pages it did not reach are still
// null here.
cDatabaseWnd::~cDatabaseWnd()
{
    SafeDelete(m_pAnimeSet);
    SafeDelete(m_pAnime);
    SafeDelete(m_pCharaBmp);
    SafeDelete(m_pSwordType);
    SafeDelete(m_pEffect);
    SafeDelete(m_pCharaEffect);
    SafeDelete(m_pScrEffect);
    SafeDelete(m_pPicture);
    SafeDelete(m_pSound);
    SafeDelete(m_pBgm);
}

namespace
{

// P is deduced from the member passed by reference, so each call allocates the matching page class
// and stores it directly in the window.
template <class P> bool MakePage(P*& rpPage, int nTemplateId, cDlg* pParent, cWindowList* pRegistry)
{
    rpPage = new (std::nothrow) P(nTemplateId, pParent, cWndBase::kKindPage, pRegistry);
    if (rpPage)
        return true;
    OutOfMemory();
    return false;
}

} // namespace

void cDatabaseWnd::CreatePages()
{
    cDlg* pParent = m_pParentDlg;
    cWindowList* pList = m_pRegistry;
    // The chain stops at the first failed allocation: no page is added and no sheet is created.
    // Pages already made stay in their members until the destructor.
    if (!MakePage(m_pAnimeSet, IDD_DB_ANIME_SET, pParent, pList) ||
        !MakePage(m_pAnime, IDD_DB_ANIME, pParent, pList) ||
        !MakePage(m_pCharaBmp, IDD_DB_CHARA_BMP, pParent, pList) ||
        !MakePage(m_pSwordType, IDD_DB_SWORD_TYPE, pParent, pList) ||
        !MakePage(m_pEffect, IDD_DB_EFFECT, pParent, pList) ||
        !MakePage(m_pCharaEffect, IDD_DB_CHARA_EFFECT, pParent, pList) ||
        !MakePage(m_pScrEffect, IDD_DB_SCR_EFFECT, pParent, pList) ||
        !MakePage(m_pPicture, IDD_DB_PICTURE, pParent, pList) ||
        !MakePage(m_pSound, IDD_DB_SOUND, pParent, pList) || !MakePage(m_pBgm, IDD_DB_BGM, pParent, pList))
        return;
    // The order must match the DB_TAB_ values, because DrawActivePage switches on the page index:
    // the anime page is added second and so is index 1, DB_TAB_ANIME.
    AddPage(m_pAnimeSet);
    AddPage(m_pAnime);
    AddPage(m_pCharaBmp);
    AddPage(m_pSwordType);
    AddPage(m_pEffect);
    AddPage(m_pCharaEffect);
    AddPage(m_pScrEffect);
    AddPage(m_pPicture);
    AddPage(m_pSound);
    AddPage(m_pBgm);
    cPropSheet::Create();
    if (m_hSheet)
        SetWindowTextA(m_hSheet, "データベース");
}

bool cDatabaseWnd::Apply()
{
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        m_pAnimeSet->Apply();
        m_pAnime->Apply();
        m_pCharaBmp->Apply();
        m_pSwordType->Apply();
        m_pEffect->Apply();
        m_pCharaEffect->Apply();
        m_pScrEffect->Apply();
        m_pPicture->Apply();
        m_pSound->Apply();
        m_pBgm->Apply();
    }
    // Saving waits for both passes, so the files are written from lists that every opened page has
    // already updated.
    return g_Database.Save() != 0;
}

void cDatabaseWnd::DrawActivePage(int bAdvance)
{
    if (!m_hSheet)
        return;
    switch (GetCurPage())
    {
        case DB_TAB_ANIME_SET:
            if (m_pAnimeSet)
                m_pAnimeSet->DrawPreview(bAdvance);
            break;
        case DB_TAB_ANIME:
            if (m_pAnime)
                m_pAnime->DrawPreview(bAdvance);
            break;
        default:
            // The other pages hold no sequencer sample, so bAdvance has no effect on them.
            PaintCurPage();
            break;
    }
}

void OpenDatabaseWnd(cDlg* pOwner, cPropSheet*& rpSlot)
{
    // This has to come before the hiding below, or the old window's closing would show the other
    // windows again.
    DestroyHeldSheet(rpSlot);
    cWindowList* pRegistry = pOwner ? pOwner->m_pRegistry : nullptr;
    if (pRegistry)
    {
        pRegistry->ShowAll(false);
        pRegistry->EnableAll(false);
    }
    auto* pWnd = new (std::nothrow) cDatabaseWnd(1, pOwner, pRegistry, &rpSlot);
    if (!pWnd)
    {
        OutOfMemory();
        return;
    }
    // The slot is filled before the pages are made, so code that reads it during creation finds
    // this window.
    rpSlot = pWnd;
    pWnd->CreatePages();
}

void DrawDatabaseWnd(cDlg*, cPropSheet*& rpSlot)
{
    // An empty slot casts to null and draws nothing.
    if (auto* pWnd = dynamic_cast<cDatabaseWnd*>(rpSlot))
        pWnd->DrawActivePage(1);
}
