// MCI sound previews.
#include "common/mci.h"

#include "common/logs.h"
#include "common/path_helpers.h"

#include <cstring>
#include <new>

// Drives Windows MCI devices through a table with one MCI_OPEN_PARMSA per file; the device id in
// an entry addresses later commands, and zero marks a failed open. Until Init has enabled the
// object, Open, ChangeSound, Play and Stop return without touching a device. PlayFile picks the
// device type from the extension, has ChangeSound reopen the entry, then has Play start it and
// make it current. The destructor relies on Close, which can be called again at no cost.
cMci::~cMci()
{
    Close();
}

void cMci::Init()
{
    m_bEnabled = 1;
    m_nCurrent = -1;
}

bool cMci::OpenEntry(int nIndex, const char* pszDeviceType, const char* pszFile)
{
    MCI_OPEN_PARMSA& e = m_pDevices[nIndex];
    e = MCI_OPEN_PARMSA{};
    e.lpstrDeviceType = pszDeviceType;
    e.lpstrElementName = pszFile;
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&e)) != 0)
    {
        e.wDeviceID = 0;
        return false;
    }
    return true;
}

bool cMci::Open(const char* pszDeviceType, const char* const* ppszFiles)
{
    if (!m_bEnabled)
        return true;
    // The old table has to go first: its pointer is overwritten below, and its devices would stay
    // open with no id left to close them by.
    Close();
    int nCount = 0;
    while (ppszFiles && ppszFiles[nCount])
        ++nCount;
    // An empty or null list still gets one zeroed element, so a null pointer here means a failed
    // allocation and nothing else.
    m_pDevices = new (std::nothrow) MCI_OPEN_PARMSA[nCount > 0 ? nCount : 1]();
    if (!m_pDevices)
        return false;
    m_nDevices = nCount;
    for (int i = 0; i < nCount; ++i)
        OpenEntry(i, pszDeviceType, ppszFiles[i]);
    return true;
}

bool cMci::ChangeSound(int nIndex, const char* pszDeviceType, const char* pszFile)
{
    if (!m_bEnabled)
        return true;
    if (nIndex < 0 || nIndex >= m_nDevices)
        return false;
    // Stop needs the current entry's device id, so it runs before the closing below; it also
    // leaves nothing current.
    Stop(false);
    if (std::strcmp(pszDeviceType, "sequencer") != 0)
    {
        if (mciSendCommandA(m_pDevices[nIndex].wDeviceID, MCI_CLOSE, 0, 0) != 0)
            WriteErrorLogF("MCI_CLOSE失敗！ %d", nIndex);
        m_pDevices[nIndex] = MCI_OPEN_PARMSA{};
    }
    else
    {
        for (int i = 0; i < m_nDevices; ++i)
            mciSendCommandA(m_pDevices[i].wDeviceID, MCI_CLOSE, 0, 0);
    }
    if (!OpenEntry(nIndex, pszDeviceType, pszFile))
    {
        WriteErrorLogF("ChangeSound失敗！ %s", pszFile);
        return false;
    }
    return true;
}

void cMci::Play(HWND hNotify, int nIndex, bool bNotify, bool bResume, DWORD dwFrom)
{
    if (!m_bEnabled || nIndex < 0 || nIndex >= m_nDevices)
        return;
    if (m_nCurrent != -1)
        Stop(false);
    MCI_PLAY_PARMS play{};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(hNotify);
    play.dwFrom = dwFrom;
    // Without MCI_FROM the device ignores dwFrom and goes on from its present position.
    DWORD dwFlags = bResume ? 0 : MCI_FROM;
    if (bNotify)
        dwFlags |= MCI_NOTIFY;
    mciSendCommandA(m_pDevices[nIndex].wDeviceID, MCI_PLAY, dwFlags, reinterpret_cast<DWORD_PTR>(&play));
    m_nCurrent = nIndex;
}

void cMci::Stop(bool bPause)
{
    if (!m_bEnabled || m_nCurrent < 0 || m_nCurrent >= m_nDevices)
        return;
    const MCIDEVICEID wId = m_pDevices[m_nCurrent].wDeviceID;
    if (!bPause)
    {
        const MCIERROR mr = mciSendCommandA(wId, MCI_STOP, 0, 0);
        if (mr != 0)
            WriteErrorLogF("Stop失敗！ mr = %8x stop =%d", static_cast<unsigned>(mr), m_nCurrent);
        else
            WriteErrorLogF("Stop成功！ mr = %8x stop =%d", static_cast<unsigned>(mr), m_nCurrent);
        // The rewind makes a later Play with bResume start at the beginning; a pause keeps the
        // position instead.
        MCI_SEEK_PARMS seek{};
        mciSendCommandA(wId, MCI_SEEK, MCI_SEEK_TO_START, reinterpret_cast<DWORD_PTR>(&seek));
    }
    else
        mciSendCommandA(wId, MCI_PAUSE, 0, 0);
    m_nCurrent = -1;
}

void cMci::Close()
{
    for (int i = 0; i < m_nDevices; ++i)
        if (m_pDevices[i].wDeviceID)
            mciSendCommandA(m_pDevices[i].wDeviceID, MCI_CLOSE, 0, 0);
    delete[] m_pDevices;
    m_pDevices = nullptr;
    m_nDevices = 0;
    m_nCurrent = -1;
}

void cMci::Destroy()
{
    Close();
    m_bEnabled = 0;
}

int cMci::PlayFile(HWND hNotify, int nIndex, char* pszPath, DWORD dwFrom)
{
    if (!m_bEnabled)
        return 1;
    char szExt[MAX_PATH];
    if (!GetExtension(szExt, pszPath))
        return 0;
    const char* pszType;
    bool bNotify;
    // The comparison is exact, so a mixed-case "Mid" is refused with 0.
    if (std::strcmp(szExt, "mid") == 0 || std::strcmp(szExt, "MID") == 0)
    {
        ChangeExtension(pszPath, pszPath, "mid");
        pszType = "sequencer";
        bNotify = true;
    }
    else if (std::strcmp(szExt, "wav") == 0 || std::strcmp(szExt, "WAV") == 0)
    {
        pszType = "waveaudio";
        bNotify = false;
    }
    else
        return 0;
    if (!ChangeSound(nIndex, pszType, pszPath))
        return 0;
    Play(hNotify, nIndex, bNotify, false, dwFrom);
    return 1;
}
