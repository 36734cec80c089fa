/*
 * Implements the dialogs of the commands for graphics, animation, effects, pictures, screen
 * colour, background and sound. The constructors fill name lists from the database, give new
 * commands their defaults and bind the controls to the command's parameters. OnCtrlChanged keeps
 * ranges and greyed controls in line with the current choices. The graphic and colour dialogs also
 * paint a preview from the unsaved control values, and the two sound dialogs can play the
 * selection. The effect and picture dialogs close through a shared OK routine that sets the
 * parallel flag.
 */
#include "editor/commands/cmd_media_dlgs.h"

#include "common/message_box.h"
#include "common/music.h"
#include "editor/commands/db_name_list.h"
#include "editor/commands/sound_preview.h"
#include "editor/controls/dlg_ids.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/palette/graphic_dlg.h"
#include "editor/shell/editor_records.h"
#include "editor/shell/entry_draw.h"
#include "project/chara_entry.h"
#include "project/database.h"
#include "vocab/command_tables.h"
#include "vocab/palette_tables.h"

#include <windows.h>

namespace
{

// Width and height of the preview surfaces.
constexpr int kPreviewDots = 32;
constexpr int kDigits = 3;

// OK of the dialogs with a pause check: a command that pauses the game holds its flow.
bool OkWithPause(cCmdDlg2& dlg, int nPauseParam)
{
    // The controls are written back before the pause parameter is read, or the flag would follow
    // the value from before the edit. A pause value of 1 gives m_bParallel 0, and 0 gives 1. The
    // result is true so that callers can return it as handled.
    dlg.CtrlsToData();
    dlg.Cmd().m_bParallel = dlg.Cmd().m_vnParam.At(nPauseParam) == 0 ? 1 : 0;
    dlg.Close(1);
    return true;
}

// Position 3 and 4 (screen and stage coordinates) give the place in blocks.
void EnableCoordinates(cCmdDlg2& dlg, int nPos, bool bShown)
{
    // Both conditions are needed: a command that erases keeps its old position in the combo, and
    // that alone must not open the edits.
    dlg.EnableId(1206, bShown && (nPos == 3 || nPos == 4));
    dlg.EnableId(1210, bShown && (nPos == 3 || nPos == 4));
}

} // namespace

// ---- グラフィックの変更 ------------------------------------------------------------------------

cCmdGraphicDlg::cCmdGraphicDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                               cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    if (StartNew(1))
    {
        // Kind 1 with number 1; the offset is not set here.
        Param(0) = 1;
        Param(1) = 1;
    }
    BindCombo(1254, 0, g_GraphicKindTable.Data());
    BindEdit(1036, 1, 1, 119, 1037);
    BindEdit(1038, 2, -999, 999, 1039);
    BindButton(1446);
    NewBind(m_vBitmaps).Set(1070, kPreviewDots, kPreviewDots);
}

cCmdGraphicDlg::~cCmdGraphicDlg()
{
    DropInstance(this);
}

// Sets the ranges that suit the graphic kind first and has the edits check their contents
// afterwards. In the other order a number left from the previous kind would be tested against the
// wrong limits.
void cCmdGraphicDlg::OnCtrlChanged()
{
    const int nKind = Value(1254);
    cCtrlEditVal<int>* pNumber = IntEdit(1036);
    cCtrlEditVal<int>* pOffset = IntEdit(1038);
    if (pNumber == nullptr || pOffset == nullptr)
        return;
    if (nKind == 4)
    {
        // With one special bitmap or none there is no number to choose but 1.
        const int nLast = g_Database.m_vBmpCharaExc.Count() - 1;
        // Number 0 is not offered, so the last index is also the highest number: 5 entries give 1
        // to 4, while 2, 1 or 0 entries give 1 to 1.
        pNumber->SetRange(1, nLast > 1 ? nLast : 1);
        pOffset->SetRange(-239, 239);
    }
    else
    {
        pNumber->SetRange(1, 119);
        // For kinds other than 1 and 4 the offset keeps its last range, which does not show
        // because the edit is greyed below.
        if (nKind == 1)
            pOffset->SetRange(-19, 19);
    }
    pNumber->Revalidate();
    pOffset->Revalidate();
    EnableId(1038, nKind == 1 || nKind == 4);
    // Kind 4 has no picker, so its number can only be entered in the edit.
    EnableId(1446, nKind != 4);
    DrawPreview();
}

void cCmdGraphicDlg::OnPaint()
{
    DrawPreview();
}

// Builds a throwaway character from the three controls and lets the cell drawing used for entries
// paint it, so the preview follows changes that are not stored yet. Called both on paint and after
// a change.
void cCmdGraphicDlg::DrawPreview()
{
    // Paint messages can arrive before the controls are set up.
    if (!m_bReady || m_vBitmaps.empty())
        return;
    cCtrlBitmap& picture = m_vBitmaps[0].m_Ctrl;
    cBitmap& surface = picture.m_Surface;
    if (!surface.m_hDC)
        return;
    // Clears the previous graphic, which would otherwise remain wherever the new one leaves pixels
    // unpainted.
    surface.Fill(0);
    cEdChara chara;
    chara.m_cGraphicKind = static_cast<signed char>(Value(1254));
    chara.m_sGraphic = static_cast<short>(Value(1036));
    chara.m_sGraphicOffset = static_cast<short>(Value(1038));
    chara.m_cMarkMode = 0;
    DrawCharaCell(surface, 0, 0, chara, false);
    // Copies straight to the window, so that a change appears without waiting for the next paint
    // message.
    if (picture.m_WindowDc.m_hDC)
        BitBlt(picture.m_WindowDc.m_hDC, 0, 0, surface.m_nWidth, surface.m_nHeight, surface.m_hDC, 0, 0,
               SRCCOPY);
}

bool cCmdGraphicDlg::OnDlgCommand(WPARAM wParam)
{
    if (LOWORD(wParam) != 1446 || HIWORD(wParam) != BN_CLICKED)
        return false;
    // The picker writes through a pointer to short, so it gets a local copy; the edit changes only
    // when the picker reports success.
    short sGraphic = static_cast<short>(Value(1036));
    if (OpenGraphicDlgByKind(&sGraphic, Value(1254), this, Button(1446)))
        if (cCtrlEditVal<int>* pNumber = IntEdit(1036))
            pNumber->SetValue(sGraphic);
    // Run after a cancelled pick too, which merely repeats the checks and redraws the preview.
    OnCtrlChanged();
    return true;
}

// ---- 基本アニメセットの変更, アニメの実行 ------------------------------------------------------

cCmdAnimeSetDlg::cCmdAnimeSetDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                 cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    StartNew(1);
    FillDbNameList(m_vLines, g_Database.m_vAnimeSet, nullptr, 0, kDigits, 1);
    BindCombo(1223, 0, &m_vLines);
}

cCmdAnimeSetDlg::~cCmdAnimeSetDlg()
{
    DropInstance(this);
}

cCmdAnimeDlg::cCmdAnimeDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                           cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    if (StartNew(1))
        Param(0) = 1;
    // The fill and the bind below are both given 1, which is also the value a new command starts
    // with; change them together.
    FillDbNameList(m_vLines, g_Database.m_vAnime, nullptr, 1, kDigits, 0);
    BindCombo(1263, 0, &m_vLines, 1);
}

cCmdAnimeDlg::~cCmdAnimeDlg()
{
    DropInstance(this);
}

// ---- エフェクトの実行 --------------------------------------------------------------------------

cCmdEffectDlg::cCmdEffectDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                             cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    if (StartNew(1))
    {
        // A new command starts on effect 1, as 0 is the line that erases effects. Parameter 6
        // starts at 100, within the 1 to 1000 of edit 1208.
        Param(0) = 1;
        Param(6) = 100;
    }
    FillDbNameList(m_vLines, g_Database.m_vEffect, "エフェクトの消去", 0, kDigits, 0);
    BindCombo(1230, 0, &m_vLines);
    BindCombo(1232, 1, g_ShowPosTable.Data());
    BindEdit(1206, 2, 0, 511, 1207);
    BindEdit(1210, 3, 0, 511, 1211);
    BindEdit(1040, 4, -999, 999, 1045);
    BindEdit(1048, 5, -999, 999, 1049);
    BindEdit(1208, 6, 1, 1000, 1209);
    BindCheck(1231, 7);
}

cCmdEffectDlg::~cCmdEffectDlg()
{
    DropInstance(this);
}

void cCmdEffectDlg::OnCtrlChanged()
{
    const bool bShown = Value(1230) != 0;
    for (int nId : {1232, 1040, 1048, 1208, 1231})
        EnableId(nId, bShown);
    EnableCoordinates(*this, Value(1232), bShown);
}

bool cCmdEffectDlg::OnDlgCommand(WPARAM wParam)
{
    // The && keeps OkWithPause from running for other commands; they return false and stay
    // unhandled. Parameter 7 is the pause check 1231.
    return LOWORD(wParam) == IDC_OK && OkWithPause(*this, 7);
}

// ---- キャラエフェクトの実行, 画面エフェクトの実行 ----------------------------------------------

cCmdParamEffectDlg::cCmdParamEffectDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                       cWindowList* pRegistry, cCtrl* pAnchor, int bCentre, int nComboId)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    if (StartNew(1))
        Param(0) = 1;
    // Binds the address of m_vLines while it is still empty; the derived constructor has to fill
    // it before the combo is shown.
    BindCombo(nComboId, 0, &m_vLines);
    BindCombo(1178, 1, g_PlayModeTable.Data());
    BindCheck(1168, 2);
}

cCmdCharaEffectDlg::cCmdCharaEffectDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                       cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdParamEffectDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre, 1264)
{
    TakeInstance(this);
    // Comes after the base constructor has bound the list, which works because the bind refers to
    // the vector itself.
    FillDbNameList(m_vLines, g_Database.m_vCharaEffect, "なし", 0, kDigits, 0);
}

cCmdCharaEffectDlg::~cCmdCharaEffectDlg()
{
    DropInstance(this);
}

cCmdScreenEffectDlg::cCmdScreenEffectDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                         cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdParamEffectDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre, 1235)
{
    TakeInstance(this);
    FillDbNameList(m_vLines, g_Database.m_vScrEffect, "なし", 0, kDigits, 0);
}

cCmdScreenEffectDlg::~cCmdScreenEffectDlg()
{
    DropInstance(this);
}

// ---- ピクチャーの表示 --------------------------------------------------------------------------

cCmdPictureDlg::cCmdPictureDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                               cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    if (StartNew(1))
    {
        // Starts with picture 1, since 0 means erasing. The 100 fits edit 1208 and the 10 the time
        // edit 1113, whose lowest value is 1.
        Param(0) = 1;
        Param(6) = 1;
        Param(7) = 100;
        Param(9) = 10;
    }
    FillDbNameList(m_vLines, g_Database.m_vPicture, "ピクチャーの消去(ID非設定なら全消去)", 0, kDigits, 0);
    BindCombo(1234, 0, &m_vLines);
    BindCheck(1460, 12);
    BindEdit(1461, 13, 0, 999, 1462);
    BindCombo(1232, 1, g_ShowPosTable.Data());
    BindEdit(1206, 2, 0, 511, 1207);
    BindEdit(1210, 3, 0, 511, 1211);
    BindEdit(1040, 4, -999, 999, 1045);
    BindEdit(1048, 5, -999, 999, 1049);
    BindEdit(1208, 7, 1, 1000, 1209);
    BindCheck(1456, 11);
    BindCheck(1181, 6);
    BindCombo(1233, 8, g_ShowTimeTable.Data());
    BindEdit(1113, 9, 1, 9999, 1114);
    BindCheck(1239, 14);
    BindCheck(1231, 10);
}

cCmdPictureDlg::~cCmdPictureDlg()
{
    DropInstance(this);
}

// Both branches cover the same twelve controls: six are simply enabled, 1206 and 1210 depend on
// the position, and 1456, 1113, 1239 and 1231 go to ApplyShowTimeRule. An ID added to one branch
// needs its counterpart in the other.
void cCmdPictureDlg::OnCtrlChanged()
{
    const bool bShown = Value(1234) != 0;
    if (!bShown)
    {
        for (int nId : {1232, 1206, 1210, 1040, 1048, 1181, 1456, 1208, 1233, 1113, 1239, 1231})
            EnableId(nId, false);
    }
    else
    {
        for (int nId : {1232, 1040, 1048, 1181, 1208, 1233})
            EnableId(nId, true);
        EnableCoordinates(*this, Value(1232), true);
        ApplyShowTimeRule(*this, Value(1233), 1456, 1113, 1239, 1231);
    }
    EnableId(1461, Checked(1460) != 0);
}

bool cCmdPictureDlg::OnDlgCommand(WPARAM wParam)
{
    // The pause check 1231 is bound to parameter 10 here, not 7 as in the effect dialog.
    return LOWORD(wParam) == IDC_OK && OkWithPause(*this, 10);
}

// ---- 画面の色を変更 ----------------------------------------------------------------------------

cCmdScreenColorDlg::cCmdScreenColorDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                       cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    StartNew(1);
    // The order of these binds matters: OnPaint reads sliders 0, 1 and 2 as red, green and blue.
    // The fourth has its own range, 0 to 100, and plays no part in the preview.
    NewBind(m_vSliders).Set(1245, &Param(0), 0, 255, 30, 1, 1242);
    NewBind(m_vSliders).Set(1246, &Param(1), 0, 255, 30, 1, 1243);
    NewBind(m_vSliders).Set(1247, &Param(2), 0, 255, 30, 1, 1244);
    NewBind(m_vSliders).Set(1251, &Param(3), 0, 100, 10, 1, 1250);
    BindCheck(1241, 4);
    BindEdit(1113, 5, 0, 999, 1114);
    BindCheck(1248, 6);
    // A new command's count is 0, which the edit shows (and OK stores) as its lowest value 1.
    BindEdit(1208, 7, 1, 99, 1209);
    NewBind(m_vBitmaps).Set(1249, kPreviewDots, kPreviewDots);
}

cCmdScreenColorDlg::~cCmdScreenColorDlg()
{
    DropInstance(this);
}

// Restoring the colour needs neither sliders nor repetition. Check 1248 is therefore cleared as
// well as greyed, so that OK does not store it, and its count 1208 closes with it. Edit 1113 stays
// open in both cases.
void cCmdScreenColorDlg::OnCtrlChanged()
{
    const bool bRestore = Checked(1241) != 0;
    for (int nId : {1245, 1246, 1247, 1251, 1248})
        EnableId(nId, !bRestore);
    if (bRestore)
        SetChecked(1248, false);
    EnableId(1208, !bRestore && Checked(1248));
}

void cCmdScreenColorDlg::OnPaint()
{
    // Three sliders must exist, since the code below indexes the first three.
    if (!m_bReady || m_vBitmaps.empty() || m_vSliders.size() < 3)
        return;
    cCtrlBitmap& picture = m_vBitmaps[0].m_Ctrl;
    cBitmap& surface = picture.m_Surface;
    if (!surface.m_hDC)
        return;
    // Taken from the sliders and not from the parameters, so the preview shows the colour before
    // OK: positions 255, 0 and 0 fill it with pure red.
    const int nRed = m_vSliders[0].m_Ctrl.GetPos();
    const int nGreen = m_vSliders[1].m_Ctrl.GetPos();
    const int nBlue = m_vSliders[2].m_Ctrl.GetPos();
    surface.Fill(RGB(nRed, nGreen, nBlue));
    if (picture.m_WindowDc.m_hDC)
        BitBlt(picture.m_WindowDc.m_hDC, 0, 0, surface.m_nWidth, surface.m_nHeight, surface.m_hDC, 0, 0,
               SRCCOPY);
}

// ---- 背景の変更 --------------------------------------------------------------------------------

cCmdBackDlg::cCmdBackDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                         cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    if (StartNew(1))
        Param(0) = 1;
    // The new command's 1 is the lowest number allowed here.
    BindEdit(1259, 0, 1, 8, 1260);
    BindCombo(1261, 1, g_ShowHideTable.Data());
}

cCmdBackDlg::~cCmdBackDlg()
{
    DropInstance(this);
}

// ---- 効果音の再生 ------------------------------------------------------------------------------

cCmdSoundDlg::cCmdSoundDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                           cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    if (StartNew(1))
        Param(0) = 1;
    FillDbNameList(m_vLines, g_Database.m_vSound, nullptr, 1, kDigits, 0);
    BindCombo(1131, 0, &m_vLines, 1);
    // Tied to a member of the command itself, not to a numbered parameter like the sound.
    NewBind(m_vChecks).Set(1435, &Cmd().m_bMuteOffScreen);
}

cCmdSoundDlg::~cCmdSoundDlg()
{
    DropInstance(this);
}

bool cCmdSoundDlg::OnDlgCommand(WPARAM wParam)
{
    // Choosing another sound plays it at once. The command is still reported as unhandled, so the
    // usual processing of the combo goes on.
    if (ShownSelChange(wParam, 1131))
        PlaySoundPreview(m_hWnd, m_vIntCombos, 1131);
    return false;
}

// ---- BGMの再生 ---------------------------------------------------------------------------------

cCmdBgmDlg::cCmdBgmDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                       cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    if (StartNew(1))
        Param(0) = 1;
    FillDbNameList(m_vLines, g_Database.m_vBgm, "BGMの停止", 0, kDigits, 0);
    BindCombo(11222, 0, &m_vLines);
    BindButton(1309);
    BindCheck(1168, 1);
}

cCmdBgmDlg::~cCmdBgmDlg()
{
    DropInstance(this);
}

void cCmdBgmDlg::Play()
{
    const int nBgm = Value(11222);
    if (nBgm < 1 || nBgm >= g_Database.m_vBgm.Count())
        return;
    // Playing is tried only if the song could be set; a failure of either step brings up the same
    // message.
    if (!g_Music.SetSong(0, g_Database.m_vBgm[static_cast<size_t>(nBgm)].m_strPath.c_str()) ||
        !g_Music.Play(0, 0, 1, 0, 1))
        ErrorBox("読み込み失敗！");
}

// Closing by the window's own means arrives as WM_CLOSE and not as the OK or Cancel command, so
// the music is stopped here too, before the base class handles the message.
int cCmdBgmDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CLOSE)
        g_Music.Stop();
    return cCmdDlg2::DlgProc(hWnd, uMsg, wParam, lParam);
}

bool cCmdBgmDlg::OnDlgCommand(WPARAM wParam)
{
    switch (LOWORD(wParam))
    {
        case IDC_OK:
        case IDC_CANCEL:
            // What "再生" started does not outlive the dialog.
            g_Music.Stop();
            // Returning false leaves the actual OK or Cancel to the usual handling; only the music
            // is dealt with here.
            return false;
        case 1309:
            if (HIWORD(wParam) == BN_CLICKED)
                Play();
            return true;
        default:
            return false;
    }
}
