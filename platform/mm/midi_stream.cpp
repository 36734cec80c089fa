// MIDI output streams: queued buffers of MIDIEVENT records played through a synthesiser into the
// mixer, timed by the frames the mixer produces.
#include "kernel/handle_table.h"
#include "mm/mixer.h"
#include "mm/synth.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

namespace plat
{
namespace
{

// API calls queue buffers and the mixing thread consumes them: Mix adds an event's delta time to
// m_dWait, renders the synthesiser until that wait runs out, then plays the event through
// DispatchLocked. Finished buffers are flagged at once but reported through Notify after the
// block. Shared ownership lets that posted work outlive midiStreamClose.
class cMidiStream : public cMixerSource, public std::enable_shared_from_this<cMidiStream>
{
public:
    // The handle and the callback fields are set by midiStreamOpen before the mixer knows the
    // stream, and Notify reads them without the lock.
    HMIDISTRM m_hStream = nullptr;
    DWORD m_dwCallbackType = CALLBACK_NULL;
    DWORD_PTR m_dwCallback = 0;
    DWORD_PTR m_dwInstance = 0;

    std::mutex m_Lock; // everything below
    std::unique_ptr<cSynth> m_pSynth;
    DWORD m_dwTimeDiv = 96; // the stream's default division
    // Microseconds per quarter note; 500000 is 120 beats a minute.
    DWORD m_dwTempo = 500000;
    bool m_bPaused = true;
    // Set by midiStreamClose, so that notices still waiting from the last block are dropped by
    // Notify.
    bool m_bClosed = false;
    // The callers' own headers, not copies: header and data must stay in place while MHDR_INQUEUE
    // is set.
    std::deque<LPMIDIHDR> m_Queue;
    DWORD m_dwOffset = 0;        // next event in the front buffer
    bool m_bEventLoaded = false; // its delta time has been added to m_dWait
    double m_dWait = 0.0;        // frames until the loaded event is due

    void Mix(float* pMix, int nFrames) override;

    // Sends a driver message to the callback. Never with m_Lock held: a callback may call back in.
    void Notify(UINT uMsg, LPMIDIHDR pHeader);
    // Takes every queued buffer off the queue as done and rewinds; the buffers to report. m_Lock held.
    std::deque<LPMIDIHDR> ReturnAllLocked();

private:
    double FramesPerTick() const;
    // The front buffer is finished: marked done and reported after the block.
    void FinishFrontLocked();
    // Plays the loaded event of the front buffer at frame nAt of the block.
    void DispatchLocked(int nAt);
};

// Output frames per tick, as a fraction. With the defaults, 96 ticks per quarter and 500000
// microseconds, it is 44100 * 0.5 / 96 = 229.6875.
double cMidiStream::FramesPerTick() const
{
    // Bit 15 selects SMPTE timing and makes the high byte negative, so fps is 1 to 128 and never
    // zero. For 0xE728 the high byte is -25 and the low byte 40: 1000 ticks a second, 44.1 frames
    // each. Tempo plays no part here.
    if (m_dwTimeDiv & 0x8000)
    {
        // SMPTE: frames per second (as a negative byte, 29 meaning 29.97) times ticks per frame.
        const int fps = -static_cast<signed char>((m_dwTimeDiv >> 8) & 0xFF);
        const double dFps = fps == 29 ? 29.97 : fps;
        const int tpf = static_cast<int>(m_dwTimeDiv & 0xFF);
        return kMixRate / (dFps * (tpf ? tpf : 1));
    }
    const DWORD div = m_dwTimeDiv ? m_dwTimeDiv : 96;
    return kMixRate * (m_dwTempo / 1000000.0) / div;
}

// Leaves m_dWait alone, unlike ReturnAllLocked, so the fraction of a frame left over carries into
// the next buffer and the timing does not drift between buffers.
void cMidiStream::FinishFrontLocked()
{
    LPMIDIHDR pHeader = m_Queue.front();
    m_Queue.pop_front();
    pHeader->dwFlags = (pHeader->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    m_dwOffset = 0;
    m_bEventLoaded = false;
    std::shared_ptr<cMidiStream> self = shared_from_this();
    // Notify takes m_Lock, which is held here, so calling it directly would deadlock; the captured
    // pointer keeps the stream alive until the work has run.
    PostAfterMix([self, pHeader] { self->Notify(MOM_DONE, pHeader); });
}

void cMidiStream::DispatchLocked(int nAt)
{
    LPMIDIHDR pHeader = m_Queue.front();
    // A record is 12 bytes (delta time, stream ID, event), followed by data if the event is long.
    // Mix has already checked that it fits in the recorded bytes.
    const BYTE* pEvent = reinterpret_cast<const BYTE*>(pHeader->lpData) + m_dwOffset;
    DWORD dwEvent;
    std::memcpy(&dwEvent, pEvent + 8, 4);
    const DWORD dwParm = MEVT_EVENTPARM(dwEvent);
    DWORD dwSize = 12;
    // Long data is padded to a multiple of four: 5 bytes take 8, so the next record starts 20
    // bytes on.
    if (dwEvent & MEVT_F_LONG)
        dwSize += (dwParm + 3) & ~3u;
    // Only the callback bit is stripped. The long bit stays, as it is part of the MEVT_LONGMSG
    // value.
    const BYTE type = static_cast<BYTE>(MEVT_EVENTTYPE(dwEvent) & ~(MEVT_F_CALLBACK >> 24));
    switch (type)
    {
        case MEVT_SHORTMSG:
            m_pSynth->ShortMessage(dwParm, nAt);
            break;
        case MEVT_TEMPO:
            // A zero tempo would make a tick last no time at all and every later event fall due at
            // once.
            if (dwParm)
                m_dwTempo = dwParm;
            break;
        case MEVT_LONGMSG:
            m_pSynth->SysEx(pEvent + 12, dwParm);
            break;
        default:
            break; // MEVT_NOP, comments, versions and types of later systems
    }
    const DWORD dwAt = m_dwOffset;
    m_dwOffset += dwSize;
    m_bEventLoaded = false;
    if (dwEvent & MEVT_F_CALLBACK)
    {
        pHeader->dwOffset = dwAt;
        std::shared_ptr<cMidiStream> self = shared_from_this();
        PostAfterMix([self, pHeader] { self->Notify(MOM_POSITIONCB, pHeader); });
    }
    // Checked after the position notice is posted, so a callback on the last event arrives before
    // the buffer's MOM_DONE.
    if (m_dwOffset >= pHeader->dwBytesRecorded)
        FinishFrontLocked();
}

void cMidiStream::Mix(float* pMix, int nFrames)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    int nPos = 0;
    // Each pass either plays an event or renders frames, and a buffer's events are finite, so the
    // loop ends; a block with thousands of simultaneous events just takes longer.
    while (nPos < nFrames)
    {
        // While paused or out of buffers the synthesiser still renders, but m_dWait stands still,
        // so a restart goes on from the same point in the music.
        if (m_bPaused || m_Queue.empty())
        {
            m_pSynth->Render(pMix + 2 * nPos, nFrames - nPos);
            return;
        }
        if (!m_bEventLoaded)
        {
            LPMIDIHDR pHeader = m_Queue.front();
            const DWORD dwLeft = pHeader->dwBytesRecorded - m_dwOffset;
            // An empty buffer fails this test too, and so is finished and reported without playing
            // anything.
            bool bWhole = dwLeft >= 12;
            DWORD dwDelta = 0;
            if (bWhole)
            {
                const BYTE* pEvent = reinterpret_cast<const BYTE*>(pHeader->lpData) + m_dwOffset;
                DWORD dwEvent;
                std::memcpy(&dwDelta, pEvent, 4);
                std::memcpy(&dwEvent, pEvent + 8, 4);
                if (dwEvent & MEVT_F_LONG)
                    bWhole = MEVT_EVENTPARM(dwEvent) <= dwLeft - 12;
            }
            if (!bWhole)
            {
                FinishFrontLocked(); // a cut record ends its buffer
                continue;
            }
            // Added to what is left, not assigned: at 229.6875 frames a tick, the first one-tick
            // wait renders 229 frames and leaves 0.6875, the next becomes 230.375 and renders 230.
            // Converted at load, so a later tempo change does not alter this wait.
            m_dWait += dwDelta * FramesPerTick();
            m_bEventLoaded = true;
        }
        // Less than a whole frame cannot be rendered, so the event is due now; waiting for zero
        // would leave the loop without progress.
        if (m_dWait < 1.0)
        {
            DispatchLocked(nPos);
            continue;
        }
        // Stops at the event or at the block's end. A wait of 2000.5 in blocks of 1024 renders
        // 1024, then 976, and the event plays at frame 976 of the second block.
        const int n = static_cast<int>(std::min<double>(nFrames - nPos, std::floor(m_dWait)));
        m_pSynth->Render(pMix + 2 * nPos, n);
        m_dWait -= n;
        nPos += n;
    }
}

// Sends nothing itself: the caller passes the result to NotifyAll after releasing m_Lock.
std::deque<LPMIDIHDR> cMidiStream::ReturnAllLocked()
{
    std::deque<LPMIDIHDR> returned;
    returned.swap(m_Queue);
    for (LPMIDIHDR p : returned)
        p->dwFlags = (p->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    m_dwOffset = 0;
    m_bEventLoaded = false;
    m_dWait = 0.0;
    return returned;
}

void cMidiStream::Notify(UINT uMsg, LPMIDIHDR pHeader)
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // MOM_CLOSE must pass, as midiStreamClose sends it after setting m_bClosed.
        if (m_bClosed && uMsg != MOM_CLOSE)
            return;
    }
    const WPARAM wParam = reinterpret_cast<WPARAM>(m_hStream);
    const LPARAM lParam = reinterpret_cast<LPARAM>(pHeader);
    switch (m_dwCallbackType)
    {
        case CALLBACK_WINDOW:
            PostMessageA(reinterpret_cast<HWND>(m_dwCallback), uMsg, wParam, lParam);
            break;
        case CALLBACK_THREAD:
            PostThreadMessageA(static_cast<DWORD>(m_dwCallback), uMsg, wParam, lParam);
            break;
        case CALLBACK_FUNCTION:
            if (m_dwCallback)
                reinterpret_cast<LPMIDICALLBACK>(m_dwCallback)(reinterpret_cast<HMIDIOUT>(m_hStream), uMsg,
                                                               m_dwInstance,
                                                               reinterpret_cast<DWORD_PTR>(pHeader), 0);
            break;
        case CALLBACK_EVENT:
            // An event carries neither message nor header; the waiting side has to look at the
            // header flags.
            SetEvent(reinterpret_cast<HANDLE>(m_dwCallback));
            break;
        default:
            break;
    }
}

cHandleTable<HMIDISTRM, cMidiStream>& Streams()
{
    // Never freed, so the table stays usable while the process exits.
    static auto* pTable = new cHandleTable<HMIDISTRM, cMidiStream>(cHandleSpace{0x4D00, 1});
    return *pTable;
}

// Takes an untyped pointer so that the midiOut functions, which get an HMIDIOUT, look in the same
// table as the stream functions.
std::shared_ptr<cMidiStream> FindStream(const void* h)
{
    return Streams().Find(static_cast<HMIDISTRM>(const_cast<void*>(h)));
}

void NotifyAll(cMidiStream& s, const std::deque<LPMIDIHDR>& headers)
{
    for (LPMIDIHDR p : headers)
        s.Notify(MOM_DONE, p);
}

} // namespace
} // namespace plat

using plat::cMidiStream;

MMRESULT midiStreamOpen(LPHMIDISTRM phms, LPUINT puDeviceID, DWORD cMidi, DWORD_PTR dwCallback,
                        DWORD_PTR dwInstance, DWORD fdwOpen)
{
    if (!phms || !puDeviceID || cMidi != 1)
        return MMSYSERR_INVALPARAM;
    *phms = nullptr;
    if (*puDeviceID != MIDI_MAPPER && *puDeviceID != 0)
        return MMSYSERR_BADDEVICEID;
    const DWORD dwType = fdwOpen & CALLBACK_TYPEMASK;
    if ((fdwOpen & ~CALLBACK_TYPEMASK) != 0 ||
        (dwType != CALLBACK_NULL && dwType != CALLBACK_WINDOW && dwType != CALLBACK_THREAD &&
         dwType != CALLBACK_FUNCTION && dwType != CALLBACK_EVENT))
        return MMSYSERR_INVALFLAG;
    // Acquired before the stream exists, so a failure here leaves nothing to undo.
    std::unique_ptr<plat::cSynth> synth = plat::cSynth::Acquire();
    if (!synth)
        return MMSYSERR_NODRIVER;
    auto s = std::make_shared<cMidiStream>();
    s->m_dwCallbackType = dwType;
    s->m_dwCallback = dwCallback;
    s->m_dwInstance = dwInstance;
    s->m_pSynth = std::move(synth);
    // The handle is stored before the stream is attached, and the caller's variable is filled
    // before MOM_OPEN, so a callback can already use either.
    plat::Streams().Add(s, [](HMIDISTRM h, cMidiStream& stream) { stream.m_hStream = h; });
    plat::AttachSource(s);
    *phms = s->m_hStream;
    s->Notify(MOM_OPEN, nullptr);
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamClose(HMIDISTRM hms)
{
    std::shared_ptr<cMidiStream> s = plat::FindStream(hms);
    if (!s)
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> guard(s->m_Lock);
        if (!s->m_Queue.empty())
            return MIDIERR_STILLPLAYING; // midiOutReset returns the buffers first
    }
    // Called without m_Lock: the mixer holds its own lock when Mix takes m_Lock, and the opposite
    // order could deadlock. Once it returns no Mix runs, so the synthesiser can be taken away
    // below.
    plat::DetachSource(s.get());
    plat::Streams().Remove(hms);
    std::unique_ptr<plat::cSynth> synth;
    {
        std::lock_guard<std::mutex> guard(s->m_Lock);
        s->m_bClosed = true;
        synth = std::move(s->m_pSynth);
    }
    plat::cSynth::Recycle(std::move(synth));
    s->Notify(MOM_CLOSE, nullptr);
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamProperty(HMIDISTRM hms, LPBYTE lppropdata, DWORD dwProperty)
{
    std::shared_ptr<cMidiStream> s = plat::FindStream(hms);
    if (!s)
        return MMSYSERR_INVALHANDLE;
    const DWORD dwHow = dwProperty & (MIDIPROP_SET | MIDIPROP_GET);
    const DWORD dwWhat = dwProperty & ~(MIDIPROP_SET | MIDIPROP_GET);
    if (dwHow != MIDIPROP_SET && dwHow != MIDIPROP_GET)
        return MMSYSERR_INVALPARAM;
    if (dwWhat != MIDIPROP_TIMEDIV && dwWhat != MIDIPROP_TEMPO)
        return MMSYSERR_INVALPARAM;
    if (!lppropdata)
        return MMSYSERR_INVALPARAM;
    // Both records are {cbStruct, value}.
    DWORD rec[2];
    std::memcpy(rec, lppropdata, sizeof rec);
    // The caller states the record's size in its first field; less than 8 bytes would leave no
    // room for the value.
    if (rec[0] < sizeof rec)
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->m_Lock);
    // One reference serves both directions: a get copies from it, a set writes through it once the
    // checks below have passed.
    DWORD& dwValue = dwWhat == MIDIPROP_TIMEDIV ? s->m_dwTimeDiv : s->m_dwTempo;
    if (dwHow == MIDIPROP_GET)
    {
        std::memcpy(lppropdata + 4, &dwValue, 4);
        return MMSYSERR_NOERROR;
    }
    if (dwWhat == MIDIPROP_TIMEDIV && (!s->m_bPaused || rec[1] == 0 || rec[1] > 0xFFFF))
        return MMSYSERR_INVALPARAM; // a division changes only while the stream stands
    if (dwWhat == MIDIPROP_TEMPO && rec[1] == 0)
        return MMSYSERR_INVALPARAM;
    dwValue = rec[1];
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamOut(HMIDISTRM hms, LPMIDIHDR pmh, UINT cbmh)
{
    std::shared_ptr<cMidiStream> s = plat::FindStream(hms);
    if (!s)
        return MMSYSERR_INVALHANDLE;
    if (!pmh || cbmh < sizeof(MIDIHDR) || !pmh->lpData || pmh->dwBytesRecorded > pmh->dwBufferLength)
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->m_Lock);
    // The flags are tested under the lock because the mixing thread changes them when a buffer
    // finishes.
    if (!(pmh->dwFlags & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    // Keeps a header from standing in the queue twice.
    if (pmh->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    pmh->dwFlags = (pmh->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE | MHDR_ISSTRM;
    // Queueing does not start playback: a new stream is paused until midiStreamRestart.
    s->m_Queue.push_back(pmh);
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamRestart(HMIDISTRM hms)
{
    std::shared_ptr<cMidiStream> s = plat::FindStream(hms);
    if (!s)
        return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> guard(s->m_Lock);
    s->m_bPaused = false;
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamPause(HMIDISTRM hms)
{
    std::shared_ptr<cMidiStream> s = plat::FindStream(hms);
    if (!s)
        return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> guard(s->m_Lock);
    // Silences the notes only on the change to paused. Queue, offset and wait stay, which is what
    // sets this apart from midiStreamStop.
    if (!s->m_bPaused)
        s->m_pSynth->NotesOff();
    s->m_bPaused = true;
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamStop(HMIDISTRM hms)
{
    std::shared_ptr<cMidiStream> s = plat::FindStream(hms);
    if (!s)
        return MMSYSERR_INVALHANDLE;
    std::deque<LPMIDIHDR> returned;
    {
        std::lock_guard<std::mutex> guard(s->m_Lock);
        s->m_bPaused = true;
        s->m_pSynth->NotesOff();
        returned = s->ReturnAllLocked();
    }
    // Outside the lock, since a callback may call back into the stream, for example to queue the
    // buffer again.
    plat::NotifyAll(*s, returned);
    return MMSYSERR_NOERROR;
}

// Does the same as midiStreamStop, through the output handle; the emptied queue is what lets
// midiStreamClose succeed.
MMRESULT midiOutReset(HMIDIOUT hmo)
{
    std::shared_ptr<cMidiStream> s = plat::FindStream(hmo);
    if (!s)
        return MMSYSERR_INVALHANDLE;
    std::deque<LPMIDIHDR> returned;
    {
        std::lock_guard<std::mutex> guard(s->m_Lock);
        s->m_bPaused = true;
        s->m_pSynth->NotesOff();
        returned = s->ReturnAllLocked();
    }
    plat::NotifyAll(*s, returned);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh)
{
    std::shared_ptr<cMidiStream> s = plat::FindStream(hmo);
    if (!s)
        return MMSYSERR_INVALHANDLE;
    if (!pmh || cbmh < sizeof(MIDIHDR) || !pmh->lpData || pmh->dwBufferLength == 0 ||
        pmh->dwBufferLength > 0x10000)
        return MMSYSERR_INVALPARAM; // stream buffers are at most 64 KB
    std::lock_guard<std::mutex> guard(s->m_Lock);
    // Preparing only sets the flag that midiStreamOut demands, so repeating it changes nothing.
    pmh->dwFlags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh)
{
    std::shared_ptr<cMidiStream> s = plat::FindStream(hmo);
    if (!s)
        return MMSYSERR_INVALHANDLE;
    if (!pmh || cbmh < sizeof(MIDIHDR))
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->m_Lock);
    // A queued header is still read by the mixing thread, so it cannot be released until it is
    // done or returned by a reset.
    if (pmh->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    pmh->dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}
