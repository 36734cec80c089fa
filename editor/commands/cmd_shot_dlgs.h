// The dialogs of ショット (209) and ソード (224), on the command's shot part, and what the summon
// dialogs share with them: the part made for a new command, the database lists, and the palette
// combos whose entry list follows the chosen palette.
#pragma once

#include "editor/commands/cmd_dlg_base.h"

// The dialogs over a command's cEdShot.
class cCmdShotPartDlg : public cCmdDlgBase
{
public:
    cCmdShotPartDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                    cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);

protected:
    // The part, made first for a new command (with its own defaults) or for one that lacks it; a new
    // command then takes the animation and sound 1 (and, with bEffect, the effect 1), whatever the
    // lists hold.
    cEdShot& TakeShot(bool bEffect);
    // The effect combo 1230 (m_sEffect), effect 0 as "なし".
    void BindEffectList();
    // "取得アイテム" 1270 (0 none, 1 common, 2 stage palette; no stage palette in an entry of the
    // common palette) and its item combo 12640, entries from 1.
    void BindItemPalette();
    // 12640 follows 1270: disabled for none, else listing the chosen palette's items.
    void ApplyItemPalette();
    // An entry combo (lowest value 1) listing the entries of one palette, reloaded only when the
    // palette differs from the one it lists; the chosen entry number is kept.
    template <class E>
    void ShowPaletteEntries(int nComboId, int& nShownPalette, int nPalette, const cVector<E>& entries,
                            cVector<std::string>& lines);

    cEdShot* m_pShot = nullptr;
    cVector<std::string> m_vEffectLines;
    cVector<std::string> m_vItemLines;
    int m_nItemLinesPalette = -1;
};

class cCmdShotDlg : public cCmdShotPartDlg
{
public:
    cCmdShotDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                cCtrl* pAnchor, int bCentre);
    ~cCmdShotDlg() override;
    static inline cCmdShotDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;
    // The 16 x 16 cell of the shot graphic typed in 1036.
    void OnPaint() override;

    // The formation and the guidance kind whose items the edits show; 255: none yet.
    unsigned char m_byFormShown = 255;
    unsigned char m_byMoveShown = 255;

protected:
    bool OnDlgCommand(WPARAM wParam) override;
    void AfterFirstChange() override;

private:
    void ApplyFormation();
    void ApplyGuidance();
    void ApplyAimTarget(int nFormation);
};

class cCmdSwordDlg : public cCmdShotPartDlg
{
public:
    cCmdSwordDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                 cCtrl* pAnchor, int bCentre);
    ~cCmdSwordDlg() override;
    static inline cCmdSwordDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;

protected:
    bool OnDlgCommand(WPARAM wParam) override;
    void AfterFirstChange() override;

private:
    // The time edit shows the chosen sword type's stroke.
    void ShowSwordTime();

    cVector<std::string> m_vSwordLines;
};

// The three summons: what is summoned from which palette (combo 1379: 0 common, 1 stage; an entry
// of the common palette offers the common palette alone) and where it is placed (the shot's
// formations without angles and clone values).
class cCmdSummonDlg : public cCmdShotPartDlg
{
public:
    cCmdSummonDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                  cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);

    unsigned char m_byFormShown = 255;

protected:
    bool OnDlgCommand(WPARAM wParam) override;
    void AfterFirstChange() override;
    // The new command's settings that all three share, and the bindings of the palette combo, the
    // placement group, the timing controls and the animation and sound.
    void SetNewSummonDefaults();
    void BindSummonCommon();
    // The range check 1393 and its edit 1394 of the character and the item summon (a new command
    // summons within 100 and scores nothing), and the edit enabled with the check.
    void BindSummonRange(bool bNew);
    void ApplySummonRange();
    // 1385 lists the entries of the palette 1379 shows.
    virtual void ShowSummonEntries(int nPalette) = 0;
    // The target combo 1484 by the formation.
    virtual void ApplyTarget(int nFormation);
    void ApplyFormation();
    template <class E> void FillSummonList(const cVector<E>& common, const cVector<E>& stage);
    template <class E>
    void ShowSummonEntriesOf(int nPalette, const cVector<E>& common, const cVector<E>& stage);

    cVector<std::string> m_vSummonLines;
    int m_nSummonLinesPalette = -1;
};

class cCmdSummonBlockDlg : public cCmdSummonDlg
{
public:
    cCmdSummonBlockDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                       cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdSummonBlockDlg() override;
    static inline cCmdSummonBlockDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;

protected:
    void ShowSummonEntries(int nPalette) override;
};

class cCmdSummonCharaDlg : public cCmdSummonDlg
{
public:
    cCmdSummonCharaDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                       cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdSummonCharaDlg() override;
    static inline cCmdSummonCharaDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;

protected:
    void ShowSummonEntries(int nPalette) override;
    // 落雷 and 包囲 aim at the target only while their object is the target.
    void ApplyTarget(int nFormation) override;
};

class cCmdSummonItemDlg : public cCmdSummonDlg
{
public:
    cCmdSummonItemDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                      cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdSummonItemDlg() override;
    static inline cCmdSummonItemDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;

protected:
    void ShowSummonEntries(int nPalette) override;
};
