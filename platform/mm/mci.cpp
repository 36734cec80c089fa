// MCI: the "waveaudio" device over a PCM voice and the "sequencer" device over a synthesiser, both
// playing into the mixer and notifying their callback window when a play ends.
#include "kernel/handle_table.h"
#include "kernel/path_map.h"
#include "mm/pcm_voice.h"
#include "mm/smf.h"
#include "mm/synth.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace plat
{
namespace
{

// The play whose end is to be reported, and to whom.
struct cPendingNotify
{
    HWND m_hWnd = nullptr;
    // Set only together with a window that is not null.
    bool m_bPending = false;
};

// What both devices share: the identifier, the lock and the one notice a play may owe. The methods
// named Locked expect m_Lock to be held. A notice is taken out of m_Notify under the lock but
// posted outside it, either by Post or by PostAfterMix.
class cMciDevice : public cMixerSource, public std::enable_shared_from_this<cMciDevice>
{
public:
    // Set by Open while the device is added to the table, before the mixer can reach it; sent as
    // the lParam of each notice.
    MCIDEVICEID m_wId = 0;

    // Under m_Lock.
    std::mutex m_Lock;
    cPendingNotify m_Notify;

    // Milliseconds as the device's frames, and its length.
    virtual ULONGLONG LengthFrames() = 0;
    // Positions in frames; bTo false: to the end. Called with m_Lock held.
    virtual void StartLocked(ULONGLONG nFrom, bool bFrom, ULONGLONG nTo, bool bTo) = 0;
    virtual void HaltLocked() = 0; // stops where it is
    // Also stops the play; a position past the end is cut to the end.
    virtual void SeekLocked(ULONGLONG nFrame) = 0;

    // A new notice replaces a pending one (superseded); stopping aborts it; an end reports success.
    void TakeNotifyLocked(HWND hWnd, UINT uFlagsToOld, std::vector<std::pair<HWND, UINT>>& out)
    {
        if (m_Notify.m_bPending)
            out.push_back({m_Notify.m_hWnd, uFlagsToOld});
        // A null window leaves nothing pending, which is how stop, seek and close cancel a notice.
        m_Notify = cPendingNotify{hWnd, hWnd != nullptr};
    }
    // Called once m_Lock has been released.
    void Post(const std::vector<std::pair<HWND, UINT>>& notices)
    {
        for (const auto& [hWnd, uFlags] : notices)
            PostMessageA(hWnd, MM_MCINOTIFY, uFlags, static_cast<LPARAM>(m_wId));
    }
    // The play reached its end: report it after the block. From Mix (m_Lock held).
    void EndedLocked()
    {
        if (!m_Notify.m_bPending)
            return;
        const HWND hWnd = m_Notify.m_hWnd;
        // Cleared before the message is queued, so one play reports its end once. The callback
        // holds copies of the window and identifier rather than the device, which may be closed by
        // the time it runs.
        m_Notify = cPendingNotify{};
        const MCIDEVICEID wId = m_wId;
        PostAfterMix([hWnd, wId]
                     { PostMessageA(hWnd, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(wId)); });
    }
};

ULONGLONG MsToFrames(DWORD dwMs)
{
    // Widened before multiplying: at 44100 Hz a 32-bit product would overflow after about 97
    // seconds. 1500 ms become 66150 frames.
    return static_cast<ULONGLONG>(dwMs) * kMixRate / 1000;
}

// Translates between the device's positions, counted in output frames, and those of the voice,
// counted in the file's own frames. The mixer's source is the voice, not this object, so Open and
// MCI_CLOSE attach and detach the voice.
class cWaveDevice final : public cMciDevice
{
public:
    std::shared_ptr<cPcmVoice> m_pVoice;

    ULONGLONG LengthFrames() override
    {
        // A file of 22050 frames at 22050 Hz lasts one second, so at a mix rate of 44100 its
        // length is 44100.
        return static_cast<ULONGLONG>(m_pVoice->FrameCount()) * kMixRate / m_pVoice->m_Format.dwRate;
    }
    // The voice's own frames from the output's.
    ULONGLONG ToVoice(ULONGLONG nFrames) const { return nFrames * m_pVoice->m_Format.dwRate / kMixRate; }
    void StartLocked(ULONGLONG nFrom, bool bFrom, ULONGLONG nTo, bool bTo) override
    {
        // The device's lock is already held, so the order is device first, then voice.
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        // The voice's position has whole frames in its upper 32 bits. One second into a 22050 Hz
        // file is 22050 << 32. Without bFrom the position stays, so a play after a pause goes on
        // from there.
        if (bFrom)
            m_pVoice->m_nPos = std::min<ULONGLONG>(ToVoice(nFrom), m_pVoice->FrameCount()) << 32;
        // Without bTo the end lies beyond any position, so that only the end of the samples stops
        // the voice.
        m_pVoice->m_nEnd = bTo ? std::min<ULONGLONG>(ToVoice(nTo), m_pVoice->FrameCount()) << 32 : ~0ull;
        m_pVoice->m_bLooping = false;
        m_pVoice->m_bPlaying = true;
    }
    void HaltLocked() override
    {
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        m_pVoice->m_bPlaying = false;
    }
    void SeekLocked(ULONGLONG nFrame) override
    {
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        m_pVoice->m_bPlaying = false;
        m_pVoice->m_nPos = std::min<ULONGLONG>(ToVoice(nFrame), m_pVoice->FrameCount()) << 32;
    }
    // The voice plays itself; the device only hears of its end.
    void Mix(float*, int) override {}
};

// Plays a parsed song through its own synthesiser. Time turns the song's ticks into output frames
// once, and Mix then walks that list, with m_nNext as its place and m_nPos as the clock. The clock
// advances only by frames rendered while playing, so it stands still during a pause.
class cSequencerDevice final : public cMciDevice
{
public:
    std::unique_ptr<cSynth> m_pSynth;
    struct cTimed
    {
        ULONGLONG m_nFrame;
        // Points into m_Song.m_vEvents, so the song must not change after Time has run.
        const cSmfEvent* m_pEvent;
    };
    cSmfSong m_Song;
    std::vector<cTimed> m_Timed;
    ULONGLONG m_nLength = 0;
    // Under m_Lock.
    bool m_bPlaying = false;
    ULONGLONG m_nPos = 0;
    ULONGLONG m_nEnd = 0;
    // Index in m_Timed of the next event to play.
    size_t m_nNext = 0;

    // Call once, after the song is parsed and before the device is attached: it appends to m_Timed
    // and takes no lock. The events must be in tick order, as the tick difference is unsigned.
    void Time()
    {
        double dFrame = 0.0;
        ULONGLONG nLastTick = 0;
        // Microseconds a quarter note: the MIDI default of 120 beats a minute, until the song sets
        // its own.
        DWORD dwTempo = 500000;
        for (const cSmfEvent& e : m_Song.m_vEvents)
        {
            // The sum stays fractional and is cut to a whole frame only when stored, so rounding
            // errors do not add up over a long song.
            dFrame += SmfTicksToFrames(e.m_nTick - nLastTick, m_Song.m_wDivision, dwTempo, kMixRate);
            nLastTick = e.m_nTick;
            m_Timed.push_back({static_cast<ULONGLONG>(dFrame), &e});
            // A tempo event, three bytes with the highest first: 07 A1 20 is 500000. Its own frame
            // was reckoned at the old tempo, and the new one applies from the next event on. A
            // tempo of zero is ignored, as it would leave no time between the later events.
            if (e.m_nStatus == 0xFF && e.m_nData1 == 0x51 && e.m_vData.size() == 3)
            {
                const DWORD t = static_cast<DWORD>(e.m_vData[0]) << 16 | e.m_vData[1] << 8 | e.m_vData[2];
                if (t)
                    dwTempo = t;
            }
        }
        // The song ends at its last event; sound still fading after it is not counted.
        m_nLength = m_Timed.empty() ? 0 : m_Timed.back().m_nFrame;
    }
    ULONGLONG LengthFrames() override { return m_nLength; }
    void SeekToLocked(ULONGLONG nFrame)
    {
        m_nPos = std::min(nFrame, m_nLength);
        m_nNext = 0;
        // Stops at the first event on or after the position. With events at frames 0, 0 and 11025,
        // a seek to 0 gives index 0 and a seek to 11025 gives index 2.
        while (m_nNext < m_Timed.size() && m_Timed[m_nNext].m_nFrame < m_nPos)
            ++m_nNext;
    }
    void StartLocked(ULONGLONG nFrom, bool bFrom, ULONGLONG nTo, bool bTo) override
    {
        // Without bFrom, m_nPos and m_nNext stay as a pause left them.
        if (bFrom)
            SeekToLocked(nFrom);
        m_nEnd = bTo ? std::min(nTo, m_nLength) : m_nLength;
        m_bPlaying = true;
    }
    void HaltLocked() override
    {
        // Without this, notes held at the moment of the halt would sound on, since their note-off
        // events are no longer reached.
        if (m_bPlaying)
            m_pSynth->NotesOff();
        m_bPlaying = false;
    }
    void SeekLocked(ULONGLONG nFrame) override
    {
        HaltLocked();
        SeekToLocked(nFrame);
    }
    // Cuts the block at each event, so that an event sounds on its own frame and not at the
    // block's start. With m_nPos at 1000, a block of 512 and the next event at 1100, it renders
    // 100 frames, sends the event and renders the other 412.
    void Mix(float* pMix, int nFrames) override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        int nAt = 0;
        while (m_bPlaying && nAt < nFrames)
        {
            // Events on the end frame itself are still sent, as this loop comes before the test
            // for the end.
            while (m_nNext < m_Timed.size() && m_Timed[m_nNext].m_nFrame <= m_nPos && m_nPos <= m_nEnd)
            {
                const cSmfEvent& e = *m_Timed[m_nNext++].m_pEvent;
                // A channel message goes in one word, status in the low byte. Meta events send
                // nothing here; Time has already worked the tempo into the frames.
                if (e.m_nStatus < 0xF0)
                    m_pSynth->ShortMessage(e.m_nStatus | e.m_nData1 << 8 | e.m_nData2 << 16, nAt);
                else if (e.m_nStatus == 0xF0)
                    m_pSynth->SysEx(e.m_vData.data(), e.m_vData.size());
            }
            // The position can lie past the end: a play with MCI_TO but no MCI_FROM may start
            // beyond its target. Such a play ends at once, and the unsigned subtraction below
            // cannot wrap.
            if (m_nPos >= m_nEnd)
            {
                m_bPlaying = false;
                m_pSynth->NotesOff();
                EndedLocked();
                break;
            }
            ULONGLONG nUntil = m_nEnd;
            if (m_nNext < m_Timed.size())
                nUntil = std::min(nUntil, m_Timed[m_nNext].m_nFrame);
            const int n =
                static_cast<int>(std::min<ULONGLONG>(nUntil - m_nPos, static_cast<ULONGLONG>(nFrames - nAt)));
            if (n == 0)
                break; // cannot happen: an event due now was played above
            // Two floats a frame, left and right interleaved.
            m_pSynth->Render(pMix + 2 * nAt, n);
            m_nPos += static_cast<ULONGLONG>(n);
            nAt += n;
        }
        // A device that is not playing comes straight here with nAt at 0, so notes released by a
        // halt still fade out.
        if (nAt < nFrames)
            m_pSynth->Render(pMix + 2 * nAt, nFrames - nAt); // the tails of released notes
    }
};

// A PCM WAVE file through mmio: "fmt " then "data" inside the RIFF form, as the system reads them.
MCIERROR ReadWave(const char* pszPath, cPcmFormat& format, std::vector<BYTE>& samples)
{
    HMMIO h = mmioOpenA(const_cast<LPSTR>(pszPath), nullptr, MMIO_READ);
    if (!h)
        return MCIERR_FILE_NOT_FOUND;
    // Replaced by 0 only after the samples have been read in full, so each failed step ends at the
    // one mmioClose with this error.
    MCIERROR err = MCIERR_INVALID_FILE;
    MMCKINFO riff{}, ck{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
    WAVEFORMATEX wf{};
    // The first 16 bytes of the format chunk are all that PCM needs; cbSize stays zero.
    if (mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF) == 0 &&
        mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK) == 0 && ck.cksize >= 16 &&
        mmioRead(h, reinterpret_cast<char*>(&wf), 16) == 16 &&
        IsPlayablePcm(wf.wFormatTag, wf.nChannels, wf.wBitsPerSample, wf.nSamplesPerSec, wf.nBlockAlign))
    {
        // Leaves the format chunk, so the search for the data goes on from its end; a data chunk
        // that stands before it is not found.
        mmioAscend(h, &ck, 0);
        ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
        if (mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK) == 0)
        {
            samples.resize(ck.cksize); // inside the file: mmioDescend saw to that
            if (mmioRead(h, reinterpret_cast<char*>(samples.data()), static_cast<LONG>(ck.cksize)) ==
                static_cast<LONG>(ck.cksize))
            {
                format.nChannels = wf.nChannels;
                format.nBits = wf.wBitsPerSample;
                format.dwRate = wf.nSamplesPerSec;
                err = 0;
            }
        }
    }
    mmioClose(h, 0);
    return err;
}

bool ReadWholeMciFile(const char* pszPath, std::vector<BYTE>& bytes, MCIERROR& err)
{
    const std::string path = MapPath(pszPath);
    FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f)
    {
        err = MCIERR_FILE_NOT_FOUND;
        return false;
    }
    BYTE buf[65536];
    size_t n;
    // Reading stops once 64 MiB are in memory, and a file that reaches that size is refused below.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < (64u << 20))
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    // Reaches the caller as an error only if the size test fails.
    err = MCIERR_INVALID_FILE;
    return bytes.size() < (64u << 20); // no song is anywhere near as long
}

bool SameText(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // At least one text has ended here; they match only if both have, so ".wav" differs from
    // ".wave".
    return *a == *b;
}

// Device identifiers count from 1 and are never reused within a run.
cHandleTable<MCIDEVICEID, cMciDevice>& Devices()
{
    // Never freed, so the table is still there for a thread that uses it while the program exits.
    static auto* pTable = new cHandleTable<MCIDEVICEID, cMciDevice>(cHandleSpace{1, 1});
    return *pTable;
}

// Builds the whole device before it enters the table or the mixer, so a failure on the way returns
// with nothing to undo in either.
MCIERROR Open(DWORD_PTR fdwCommand, MCI_OPEN_PARMSA* p)
{
    if (!p)
        return MCIERR_NULL_PARAMETER_BLOCK;
    if (!(fdwCommand & MCI_OPEN_ELEMENT) || !p->lpstrElementName)
        return MCIERR_MISSING_PARAMETER;
    const char* pszType = (fdwCommand & MCI_OPEN_TYPE) ? p->lpstrDeviceType : nullptr;
    if ((fdwCommand & MCI_OPEN_TYPE) && !pszType)
        return MCIERR_MISSING_PARAMETER;
    if (!pszType)
    {
        // As the system's registry of extensions would choose.
        const char* pszDot = std::strrchr(p->lpstrElementName, '.');
        if (pszDot && SameText(pszDot, ".wav"))
            pszType = "waveaudio";
        else if (pszDot && (SameText(pszDot, ".mid") || SameText(pszDot, ".rmi")))
            pszType = "sequencer";
        else
            return MCIERR_INVALID_DEVICE_NAME;
    }
    std::shared_ptr<cMciDevice> device;
    if (SameText(pszType, "waveaudio"))
    {
        cPcmFormat format;
        auto samples = std::make_shared<std::vector<BYTE>>();
        if (MCIERROR err = ReadWave(p->lpstrElementName, format, *samples))
            return err;
        auto wave = std::make_shared<cWaveDevice>();
        wave->m_pVoice = std::make_shared<cPcmVoice>(std::move(samples), format, nullptr);
        device = wave;
    }
    else if (SameText(pszType, "sequencer"))
    {
        std::vector<BYTE> bytes;
        MCIERROR err;
        auto seq = std::make_shared<cSequencerDevice>();
        if (!ReadWholeMciFile(p->lpstrElementName, bytes, err))
            return err;
        if (!ParseSmf(bytes.data(), bytes.size(), seq->m_Song))
            return MCIERR_INVALID_FILE;
        seq->Time();
        seq->m_pSynth = cSynth::Acquire();
        if (!seq->m_pSynth)
            return MCIERR_HARDWARE;
        device = seq;
    }
    else
        return MCIERR_INVALID_DEVICE_NAME;
    // The identifier is set before the device is attached, so a notice from the mixer cannot carry
    // a zero.
    Devices().Add(device, [](MCIDEVICEID wId, cMciDevice& d) { d.m_wId = wId; });
    if (auto wave = std::dynamic_pointer_cast<cWaveDevice>(device))
    {
        // The device owns the voice and the voice owns this callback; a shared_ptr here would
        // close the circle and neither would ever be freed.
        std::weak_ptr<cMciDevice> weak = device;
        wave->m_pVoice->m_OnEnd = [weak]
        {
            if (std::shared_ptr<cMciDevice> d = weak.lock())
            {
                std::vector<std::pair<HWND, UINT>> notices;
                {
                    // Takes the device's lock, so the callback must not run with the voice's lock
                    // held: StartLocked takes the two in the other order.
                    std::lock_guard<std::mutex> guard(d->m_Lock);
                    if (d->m_Notify.m_bPending)
                        notices.push_back({d->m_Notify.m_hWnd, MCI_NOTIFY_SUCCESSFUL});
                    d->m_Notify = cPendingNotify{};
                }
                d->Post(notices);
            }
        };
        AttachSource(wave->m_pVoice);
    }
    else
        AttachSource(device);
    p->wDeviceID = device->m_wId;
    return 0;
}

std::shared_ptr<cMciDevice> FindDevice(MCIDEVICEID wId)
{
    // The caller's shared_ptr keeps the device alive through its command, even if another thread
    // closes it meanwhile.
    return Devices().Find(wId);
}

} // namespace
} // namespace plat

MCIERROR mciSendCommandA(MCIDEVICEID IDDevice, UINT uMsg, DWORD_PTR fdwCommand, DWORD_PTR dwParam)
{
    using namespace plat;
    // No command here blocks until a play ends; a caller learns of the end through MCI_NOTIFY.
    if (fdwCommand & MCI_WAIT)
        return MCIERR_UNSUPPORTED_FUNCTION;
    if (uMsg == MCI_OPEN)
        return Open(fdwCommand, reinterpret_cast<MCI_OPEN_PARMSA*>(dwParam));
    std::shared_ptr<cMciDevice> d = FindDevice(IDDevice);
    if (!d)
        return MCIERR_INVALID_DEVICE_ID;
    // Each command's parameter block begins with dwCallback, so the generic form reads it for any
    // of them.
    const HWND hCallback =
        (fdwCommand & MCI_NOTIFY) && dwParam
            ? reinterpret_cast<HWND>(reinterpret_cast<MCI_GENERIC_PARMS*>(dwParam)->dwCallback)
            : nullptr;
    std::vector<std::pair<HWND, UINT>> notices;
    switch (uMsg)
    {
        case MCI_CLOSE:
        {
            // The order matters: out of the table first, so that no new command finds the device,
            // then off the mixer, then halted. The synthesiser is given back last, as Mix and
            // HaltLocked both use it.
            Devices().Remove(IDDevice);
            if (auto wave = std::dynamic_pointer_cast<cWaveDevice>(d))
                DetachSource(wave->m_pVoice.get());
            else
                DetachSource(d.get());
            {
                std::lock_guard<std::mutex> guard(d->m_Lock);
                d->HaltLocked();
                d->TakeNotifyLocked(nullptr, MCI_NOTIFY_ABORTED, notices);
            }
            if (auto seq = std::dynamic_pointer_cast<cSequencerDevice>(d))
                cSynth::Recycle(std::move(seq->m_pSynth));
            break;
        }
        case MCI_PLAY:
        {
            const auto* p = reinterpret_cast<const MCI_PLAY_PARMS*>(dwParam);
            // A plain play, without any of these flags, needs no parameter block.
            if (!p && (fdwCommand & (MCI_FROM | MCI_TO | MCI_NOTIFY)))
                return MCIERR_NULL_PARAMETER_BLOCK;
            const ULONGLONG nLength = d->LengthFrames();
            const ULONGLONG nFrom = (fdwCommand & MCI_FROM) ? MsToFrames(p->dwFrom) : 0;
            const ULONGLONG nTo = (fdwCommand & MCI_TO) ? MsToFrames(p->dwTo) : nLength;
            // Without MCI_FROM, nFrom counts as 0 here whatever the real position is. On a device
            // of 44100 frames at that mix rate, 1000 ms is accepted as a start and 1001 ms (44144)
            // is not.
            if (nFrom > nLength || nTo > nLength || ((fdwCommand & MCI_TO) && nTo < nFrom))
                return MCIERR_OUTOFRANGE;
            std::lock_guard<std::mutex> guard(d->m_Lock);
            // A play without MCI_NOTIFY also displaces the earlier play's notice.
            d->TakeNotifyLocked(hCallback, MCI_NOTIFY_SUPERSEDED, notices);
            d->StartLocked(nFrom, (fdwCommand & MCI_FROM) != 0, nTo, (fdwCommand & MCI_TO) != 0);
            break;
        }
        case MCI_STOP:
        case MCI_PAUSE:
        {
            std::lock_guard<std::mutex> guard(d->m_Lock);
            // Stop and pause do the same: the position stays, and a play without MCI_FROM resumes
            // there.
            d->HaltLocked();
            d->TakeNotifyLocked(nullptr, MCI_NOTIFY_ABORTED, notices);
            // The command's own notice, placed after the aborted one for the play it ended.
            if (hCallback)
                notices.push_back({hCallback, MCI_NOTIFY_SUCCESSFUL});
            break;
        }
        case MCI_SEEK:
        {
            const auto* p = reinterpret_cast<const MCI_SEEK_PARMS*>(dwParam);
            const DWORD_PTR fWhere = fdwCommand & (MCI_SEEK_TO_START | MCI_SEEK_TO_END | MCI_TO);
            if (fWhere == 0)
                return MCIERR_MISSING_PARAMETER;
            // Nonzero when more than one bit is set: 1100 & 1011 leaves 1000, while a single bit
            // leaves 0.
            if (fWhere & (fWhere - 1))
                return MCIERR_FLAGS_NOT_COMPATIBLE;
            if ((fWhere & MCI_TO) && !p)
                return MCIERR_NULL_PARAMETER_BLOCK;
            const ULONGLONG nLength = d->LengthFrames();
            ULONGLONG nTo = fWhere == MCI_SEEK_TO_START ? 0
                            : fWhere == MCI_SEEK_TO_END ? nLength
                                                        : MsToFrames(p->dwTo);
            if (nTo > nLength)
                return MCIERR_OUTOFRANGE;
            std::lock_guard<std::mutex> guard(d->m_Lock);
            d->TakeNotifyLocked(nullptr, MCI_NOTIFY_ABORTED, notices);
            d->SeekLocked(nTo);
            if (hCallback)
                notices.push_back({hCallback, MCI_NOTIFY_SUCCESSFUL});
            break;
        }
        default:
            return MCIERR_UNRECOGNIZED_COMMAND;
    }
    // The guards ended with their case blocks, so no device lock is held while posting.
    d->Post(notices);
    return 0;
}
