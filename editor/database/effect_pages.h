// The effect pages of the database window: the bitmap effects (211) with their frames, each frame
// edited in "アニメ" (236), and the character effects (210) and screen effects (235), one design
// over two tables of kinds whose parameters have their own labels, ranges and defaults.
#pragma once

#include "editor/controls/edit_val.h"
#include "editor/database/db_page.h"
#include "project/db_effect.h"
#include "vocab/text_table.h"

enum
{
    IDD_DB_EFFECT = 211,
    IDD_DB_EFFECT_FRAME = 236,
    IDD_DB_CHARA_EFFECT = 210,
    IDD_DB_SCR_EFFECT = 235,
    IDC_EFFECT_WIDTH = 11210,
    IDC_EFFECT_HEIGHT = 11211,
    IDC_EFFECT_ENLARGE = 1225,
    IDC_EFFECT_FRAMES = 1206,
    IDC_EFFECT_INSERT = 1227,
    IDC_EFFECT_EDIT = 1228,
    IDC_EFFECT_DELETE = 1229,
    IDC_KIND = 1040,
    IDC_KIND_NOTE = 1455,
    IDC_COLOUR_SAMPLE = 1185,
};

class cDlgEffectAnime;

class cDlgEffect : public cDbPage<cDlgEffect, cEdEffect>
{
public:
    cDlgEffect(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry);

    void AttachOwn();
    void AfterSelectFirst();
    void EnablingRules() { SyncName(); }
    void SyncName();
    eOwn OwnCommand(WPARAM wParam);
    void OwnListCommand(WPARAM wParam) { PartListCommand(m_Frames.m_Ctrl, wParam); }
    void OpenPopup() { OpenPopupWith(m_Frames.m_Ctrl); }

    static void FrameLine(std::string& str, int nIndex, const cEdEffectFrame* pRecord);

    cCtrlEntry<cCtrlText> m_Path;
    std::vector<cCtrlEntry<cCtrlEditVal<int>>> m_vSizes;
    std::vector<cCtrlEntry<cCtrlCheck<int>>> m_vChecks; // 14390, 1225
    cCtrlEntry<cListCtrl<cEdEffectFrame>> m_Frames;
    cDlgEffectAnime* m_pFrameDlg = nullptr;
};

// "アニメ": the frame at the caret of the effect page's frame list, written on OK.
class cDlgEffectAnime : public cPartDlg
{
public:
    cDlgEffectAnime(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cCtrl* pAnchor,
                    int bCentre);
    ~cDlgEffectAnime() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    static inline cDlgEffectAnime* s_pInstance = nullptr;

    cEdEffectFrame* m_pFrame = nullptr;
    std::vector<cCtrlEntry<cCtrlEditVal<int>>> m_vEdits;
};

// The frame at the caret of the open database window's effect page, or null.
cEdEffectFrame* EffectFrameAtCaret();

// What tells the two kinds of parameter effects apart.
struct cEffectKinds
{
    const cTextTable* m_pNames;
    const char* (*m_pfnNote)(int nKind);
    const cParamLabel& (*m_pfnParam)(int nKind, int nParam);
    // The kind whose fourth parameter is a palette entry shown as a colour sample; 0 for none.
    int m_nColourKind;
};

extern const cEffectKinds g_CharaEffectKinds;
extern const cEffectKinds g_ScrEffectKinds;

template <class P, class T> class cDbParamEffectPage : public cDbPage<P, T>
{
public:
    using cBase = cDbPage<P, T>;
    using typename cBase::eOwn;

    cDbParamEffectPage(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cVector<T>& rvDb,
                       const cListSetup& setup, const cEffectKinds& kinds);

    void AttachOwn();
    void AfterSelectFirst() { WidenRanges(); }
    void AfterInit() { ApplyKind(true, true); }
    eOwn OwnCommand(WPARAM wParam);
    void OnRecordChange();

    // The kind's labels, note and enabled edits; with bSetRanges its ranges, with bReset its
    // defaults once the kind differs from the one remembered.
    void ApplyKind(bool bSetRanges, bool bReset);
    // A record loaded is not held to the last kind's ranges.
    void WidenRanges();
    void DrawColourSample();
    // The kind the combo shows, 0 for none.
    int ShownKind() const;

    const cEffectKinds& m_Kinds;
    cCtrlEntry<cKeptCombo<int>> m_Kind;
    std::vector<cCtrlEntry<cCtrlEditVal<int>>> m_vParams;
    std::vector<cCtrlEntry<cCtrlStatic>> m_vStatics; // five labels, then the note
    cCtrlEntry<cCtrlBitmap> m_Colour;
    signed char m_cRememberedKind = -1;
};

class cDlgCharaEffect : public cDbParamEffectPage<cDlgCharaEffect, cEdCharaEffect>
{
public:
    cDlgCharaEffect(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry);
    void OnPaint() override { DrawColourSample(); }
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
};

class cDlgScrEffect : public cDbParamEffectPage<cDlgScrEffect, cEdScrEffect>
{
public:
    cDlgScrEffect(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry);
};

extern template class cDbParamEffectPage<cDlgCharaEffect, cEdCharaEffect>;
extern template class cDbParamEffectPage<cDlgScrEffect, cEdScrEffect>;
