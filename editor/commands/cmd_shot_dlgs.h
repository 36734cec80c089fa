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
    // command then takes the animation, sound and effect 1, whatever the lists hold.
    cEdShot& TakeShot();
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
