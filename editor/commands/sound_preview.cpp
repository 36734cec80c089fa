/*
 * Plays the sound that a combo box has selected: both overloads pass their table to one template,
 * which finds the control, checks its value against the database's list and hands a copied path to
 * the player.
 */
#include "editor/commands/sound_preview.h"

#include "common/dlg.h"
#include "common/message_box.h"
#include "editor/shell/editor_records.h"
#include "project/database.h"

#include <cstring>

namespace
{

template <class E> int PlayChosenSound(HWND hWnd, std::vector<E>& combos, int nId)
{
    const E* pEntry = FindCtrlById(combos, nId);
    if (!pEntry)
        return 0;
    const short sSound = static_cast<short>(pEntry->m_Ctrl.GetData());
    if (sSound <= 0 || sSound >= g_Database.m_vSound.Count())
        return 0;
    // The player rewrites a MIDI file's extension in the path it is given: the record keeps its own.
    char szPath[MAX_PATH] = {};
    const std::string& strPath = g_Database.m_vSound.At(sSound).m_strPath;
    // Copying one byte less than the buffer holds keeps the final zero, so a longer path is cut
    // but stays terminated.
    std::strncpy(szPath, strPath.c_str(), sizeof szPath - 1);
    if (!g_Mci.PlayFile(hWnd, 0, szPath, 0))
    {
        ErrorBox("読み込み失敗！");
        return 0;
    }
    return 1;
}

} // namespace

int PlaySoundPreview(HWND hWnd, cComboShortTable& combos, int nId)
{
    return PlayChosenSound(hWnd, combos, nId);
}

int PlaySoundPreview(HWND hWnd, cComboTable& combos, int nId)
{
    return PlayChosenSound(hWnd, combos, nId);
}
