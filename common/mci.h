// Sound previews through MCI: a small table of devices opened by file, one of them playing at a time.
// The editor keeps one, enabled at start-up with one "waveaudio" device, and plays every preview
// through entry 0.
#pragma once

#include <windows.h>

class cMci
{
public:
    cMci() = default;
    cMci(const cMci&) = delete;
    cMci& operator=(const cMci&) = delete;
    ~cMci();

    // Enables the object; nothing is playing.
    void Init();
    // Closes what was open and opens one device of the type for each file of the null-terminated
    // list. A file that cannot be opened leaves its entry cleared (device id 0). False only when the
    // table cannot be allocated. The type and the names must outlive the table.
    bool Open(const char* pszDeviceType, const char* const* ppszFiles);
    // Stops the current device, closes entry nIndex (a "sequencer" closes every entry, since the
    // sequencer can be open once) and opens the file there. False when the file cannot be opened.
    bool ChangeSound(int nIndex, const char* pszDeviceType, const char* pszFile);
    // Stops the current device (and rewinds it), then plays entry nIndex: from dwFrom, or from
    // where it was when bResume; with bNotify hNotify gets MM_MCINOTIFY at its end.
    void Play(HWND hNotify, int nIndex, bool bNotify, bool bResume, DWORD dwFrom);
    // Stops and rewinds, or pauses, the current device; then none is current.
    void Stop(bool bPause);
    // Closes every device and frees the table.
    void Close();
    // Close, then disabled.
    void Destroy();
    // Plays a file by its extension: "mid"/"MID" on the sequencer (the caller's path gets the
    // extension "mid", and notification is on), "wav"/"WAV" on waveaudio. 1 when it plays or the
    // object is disabled, 0 otherwise.
    int PlayFile(HWND hNotify, int nIndex, char* pszPath, DWORD dwFrom);

    bool IsEnabled() const { return m_bEnabled != 0; }
    int GetCount() const { return m_nDevices; }
    int GetCurrent() const { return m_nCurrent; }
    MCIDEVICEID GetDeviceId(int nIndex) const
    {
        return nIndex >= 0 && nIndex < m_nDevices ? m_pDevices[nIndex].wDeviceID : 0;
    }

private:
    bool OpenEntry(int nIndex, const char* pszDeviceType, const char* pszFile);

    BYTE m_bEnabled = 0;
    MCI_OPEN_PARMSA* m_pDevices = nullptr;
    int m_nDevices = 0;
    int m_nCurrent = -1;
};
