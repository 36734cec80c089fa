// The dialogs of the graphic, animation and effect commands and of the picture, screen colour,
// background, sound and music commands (character command types 26 to 36, item types 11 to 21).
#pragma once

#include "editor/commands/cmd_dlg_parts.h"

// The ids stand in command type order, 26 to 36. The command selector's template table holds the
// same values as plain numbers at those indexes, for example 232 at 26 and 229 at 36, so a
// template that changes its id has to change in both places.
enum
{
    IDD_CMD_GRAPHIC = 232,
    IDD_CMD_ANIME_SET = 230,
    IDD_CMD_ANIME = 227,
    IDD_CMD_EFFECT = 234,
    IDD_CMD_CHARA_EFFECT = 213,
    IDD_CMD_SCREEN_EFFECT = 231,
    IDD_CMD_PICTURE = 233,
    IDD_CMD_SCREEN_COLOR = 238,
    IDD_CMD_BACK = 240,
    IDD_CMD_SOUND = 228,
    IDD_CMD_BGM = 229,
};

// A graphic by kind and number with its pattern offset, previewed as the stage draws a character.
class cCmdGraphicDlg : public cCmdDlg2
{
public:
    cCmdGraphicDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdGraphicDlg() override;
    // Inline, so the header itself can define the pointer without a duplicate definition in
    // another source file. Each dialog class declares its own, because one pointer in a common
    // base would be shared by unrelated dialogs.
    static inline cCmdGraphicDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;
    void OnPaint() override;

protected:
    bool OnDlgCommand(WPARAM wParam) override;

private:
    // Takes no arguments, so whatever selects the picture has to be up to date in the dialog
    // before the call.
    void DrawPreview();
};

// One database entry chosen in one combo: the anime set, the animation.
class cCmdAnimeSetDlg : public cCmdDlg2
{
public:
    cCmdAnimeSetDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                    cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdAnimeSetDlg() override;
    static inline cCmdAnimeSetDlg* s_pInstance = nullptr;

private:
    // The dialog owns these strings; a pointer taken into them must not outlive it.
    cVector<std::string> m_vLines;
};

// Has the same shape as cCmdAnimeSetDlg but no shared base beyond cCmdDlg2, so a change to one
// does not reach the other. Neither overrides OnCtrlChanged or OnDlgCommand, so both keep the
// inherited handling.
class cCmdAnimeDlg : public cCmdDlg2
{
public:
    cCmdAnimeDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                 cCtrl* pAnchor, int bCentre);
    ~cCmdAnimeDlg() override;
    static inline cCmdAnimeDlg* s_pInstance = nullptr;

private:
    cVector<std::string> m_vLines;
};

// Unlike the two animation dialogs it handles control changes and dialog commands itself. It does
// not derive from cCmdParamEffectDlg, so changes to that base leave it untouched.
class cCmdEffectDlg : public cCmdDlg2
{
public:
    cCmdEffectDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                  cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdEffectDlg() override;
    static inline cCmdEffectDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;

protected:
    bool OnDlgCommand(WPARAM wParam) override;

private:
    cVector<std::string> m_vLines;
};

// The character effect (213) and the screen effect (231): an effect, its play mode and its loop.
class cCmdParamEffectDlg : public cCmdDlg2
{
public:
    // The derived constructors have no nComboId parameter, so each has to supply the id itself
    // when it calls this one.
    cCmdParamEffectDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                       cWindowList* pRegistry, cCtrl* pAnchor, int bCentre, int nComboId);

protected:
    cVector<std::string> m_vLines;
};

class cCmdCharaEffectDlg : public cCmdParamEffectDlg
{
public:
    cCmdCharaEffectDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                       cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdCharaEffectDlg() override;
    // Kept here and in cCmdScreenEffectDlg rather than in the common base, so that the two dialogs
    // are tracked separately.
    static inline cCmdCharaEffectDlg* s_pInstance = nullptr;
};

class cCmdScreenEffectDlg : public cCmdParamEffectDlg
{
public:
    cCmdScreenEffectDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                        cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdScreenEffectDlg() override;
    static inline cCmdScreenEffectDlg* s_pInstance = nullptr;
};

class cCmdPictureDlg : public cCmdDlg2
{
public:
    cCmdPictureDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdPictureDlg() override;
    static inline cCmdPictureDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;

protected:
    bool OnDlgCommand(WPARAM wParam) override;

private:
    cVector<std::string> m_vLines;
};

// The object adds no data of its own, so nothing is cached in it between a control change and a
// repaint.
class cCmdScreenColorDlg : public cCmdDlg2
{
public:
    cCmdScreenColorDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                       cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdScreenColorDlg() override;
    static inline cCmdScreenColorDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;
    void OnPaint() override;
};

// Overrides no handler: between construction and destruction it behaves as cCmdDlg2 does.
class cCmdBackDlg : public cCmdDlg2
{
public:
    cCmdBackDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                cCtrl* pAnchor, int bCentre);
    ~cCmdBackDlg() override;
    static inline cCmdBackDlg* s_pInstance = nullptr;
};

class cCmdSoundDlg : public cCmdDlg2
{
public:
    cCmdSoundDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                 cCtrl* pAnchor, int bCentre);
    ~cCmdSoundDlg() override;
    static inline cCmdSoundDlg* s_pInstance = nullptr;

protected:
    bool OnDlgCommand(WPARAM wParam) override;

private:
    cVector<std::string> m_vLines;
};

// The music plays from "再生" until the dialog closes, however it closes.
class cCmdBgmDlg : public cCmdDlg2
{
public:
    cCmdBgmDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
               cCtrl* pAnchor, int bCentre);
    ~cCmdBgmDlg() override;
    static inline cCmdBgmDlg* s_pInstance = nullptr;

    // A dialog can be closed by a window message without a button command, so a stop tied to
    // OnDlgCommand alone could miss that route.
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnDlgCommand(WPARAM wParam) override;

private:
    void Play();

    cVector<std::string> m_vLines;
};
