// The texts of the multimedia errors, in the system's language.
#include <windows.h>

#include <cstring>

namespace
{

struct cErrorText
{
    MCIERROR m_nErr;
    const char* m_pszText;
};

// Searched from the top by mciGetErrorStringA, so the first entry for a code wins; a code without
// an entry yields FALSE.
const cErrorText kTexts[] = {
    {MMSYSERR_ERROR, "不明なエラーが発生しました。"},
    {MMSYSERR_BADDEVICEID, "指定されたデバイス ID は範囲外です。"},
    {MMSYSERR_ALLOCATED, "指定されたデバイスは既に使用されています。"},
    {MMSYSERR_INVALHANDLE, "指定されたデバイス ハンドルは無効です。"},
    {MMSYSERR_NODRIVER, "デバイス ドライバがありません。"},
    {MMSYSERR_NOMEM, "メモリが不足しています。"},
    {MMSYSERR_NOTSUPPORTED, "この関数はサポートされていません。"},
    {MMSYSERR_INVALFLAG, "無効なフラグが関数に渡されました。"},
    {MMSYSERR_INVALPARAM, "無効なパラメータが関数に渡されました。"},
    {MIDIERR_UNPREPARED, "ヘッダーが準備されていません。"},
    {MIDIERR_STILLPLAYING, "バッファはまだ再生中です。"},
    {MCIERR_INVALID_DEVICE_ID, "無効な MCI デバイス ID です。"},
    {MCIERR_UNRECOGNIZED_COMMAND, "ドライバはこのコマンドを認識できません。"},
    {MCIERR_HARDWARE, "メディア デバイスのハードウェア エラーです。"},
    {MCIERR_INVALID_DEVICE_NAME, "指定されたデバイスは開かれていないか、MCI が認識できません。"},
    {MCIERR_OUT_OF_MEMORY, "メモリが不足しています。"},
    {MCIERR_MISSING_PARAMETER, "コマンドに必要なパラメータがありません。"},
    {MCIERR_UNSUPPORTED_FUNCTION, "このデバイスはこの機能をサポートしていません。"},
    {MCIERR_FILE_NOT_FOUND, "指定されたファイルが見つかりません。"},
    {MCIERR_OUTOFRANGE, "指定された値は範囲外です。"},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "指定されたパラメータは同時に使用できません。"},
    {MCIERR_INVALID_FILE, "ファイルの形式が正しくないか、壊れています。"},
    {MCIERR_NULL_PARAMETER_BLOCK, "パラメータ ブロックのポインタが NULL です。"},
};

} // namespace

BOOL mciGetErrorStringA(MCIERROR mcierr, LPSTR pszText, UINT cchText)
{
    // A zero size must be turned away here: there is no room for the terminator, and the unsigned
    // cchText - 1 below would wrap to a huge limit.
    if (!pszText || cchText == 0)
        return FALSE;
    // Cleared before the search, so an unknown code leaves an empty string, not the caller's old
    // bytes.
    pszText[0] = '\0';
    for (const cErrorText& e : kTexts)
    {
        if (e.m_nErr != mcierr)
            continue;
        // Cut to the buffer on a character boundary, never inside a double-byte character.
        size_t n = 0;
        const size_t nLen = std::strlen(e.m_pszText);
        while (n < nLen)
        {
            const size_t step = IsDBCSLeadByte(static_cast<BYTE>(e.m_pszText[n])) ? 2 : 1;
            // One byte stays reserved for the terminator. With cchText 8 and double-byte text, n
            // goes 2, 4, 6; the next step would reach 8, over the limit of 7, so 6 bytes are
            // copied and the terminator lands at index 6.
            if (n + step > cchText - 1)
                break;
            n += step;
        }
        std::memcpy(pszText, e.m_pszText, n);
        pszText[n] = '\0';
        return TRUE;
    }
    return FALSE;
}
