// MIDI streams timed by the output's frames: what reaches the synthesiser, and when; buffers and
// their callbacks; pausing, stopping and the errors of the calls.
#include "testsupport/sound_output.h"

#include <deque>
#include <mutex>

namespace
{

// Plays MIDI streams whose clock is the sound output: time passes only as Pull takes frames, so
// events are checked by exact frame numbers. A test fills a cBuffer, Queue prepares it and hands
// it to the stream, midiStreamRestart sets the clock going and Pull moves it. Taken then gives the
// messages that reached the synthesiser, and Calls the callbacks that RecordCallback logged. The
// callback and the test share the log, so both take its lock. Buffers have to stay in place until
// TearDown has reset the stream.
struct cCallbackLog
{
    std::mutex lock;
    std::vector<std::pair<UINT, DWORD>> calls; // message, header offset (POSITIONCB) or user (DONE)
};

// dwInstance carries the address of the log, as given to midiStreamOpen. dwParam1 is read as a
// header only for the two messages that bring one; others, such as MOM_OPEN, are logged with 0.
void CALLBACK RecordCallback(HMIDIOUT, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1, DWORD_PTR)
{
    auto* log = reinterpret_cast<cCallbackLog*>(dwInstance);
    const MIDIHDR* h = reinterpret_cast<const MIDIHDR*>(dwParam1);
    std::lock_guard<std::mutex> guard(log->lock);
    if (uMsg == MOM_POSITIONCB)
        log->calls.push_back({uMsg, h->dwOffset});
    else if (uMsg == MOM_DONE)
        log->calls.push_back({uMsg, static_cast<DWORD>(h->dwUser)});
    else
        log->calls.push_back({uMsg, 0});
}

// A stream buffer of events {delta, 0, event}.
struct cBuffer
{
    std::vector<DWORD> words;
    MIDIHDR hdr{};

    // Returns the buffer so that calls can be chained. All events must be added before Header is
    // called, because a growing vector may move the words that lpData points at.
    cBuffer& Add(DWORD dwDelta, DWORD dwEvent)
    {
        words.insert(words.end(), {dwDelta, 0u, dwEvent});
        return *this;
    }
    // Starts from an empty MIDIHDR, which also clears the flags of an earlier use, so it must not
    // be called while the buffer is queued. Lengths are in bytes: two short events are 6 words, 24
    // bytes.
    MIDIHDR* Header(DWORD_PTR dwUser)
    {
        hdr = MIDIHDR{};
        hdr.lpData = reinterpret_cast<LPSTR>(words.data());
        hdr.dwBufferLength = hdr.dwBytesRecorded = static_cast<DWORD>(words.size() * 4);
        hdr.dwUser = dwUser;
        return &hdr;
    }
};

class MidiStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UINT uDevice = MIDI_MAPPER;
        ASSERT_EQ(midiStreamOpen(&m_hStream, &uDevice, 1, reinterpret_cast<DWORD_PTR>(&RecordCallback),
                                 reinterpret_cast<DWORD_PTR>(&m_Log), CALLBACK_FUNCTION),
                  static_cast<MMRESULT>(MMSYSERR_NOERROR));
        // Set while the stream is still paused, since a division is refused once it plays. With 96
        // ticks a quarter and the default tempo, a tick is 22050 / 96, about 229.7 frames.
        MIDIPROPTIMEDIV div{sizeof div, 96};
        ASSERT_EQ(
            midiStreamProperty(m_hStream, reinterpret_cast<LPBYTE>(&div), MIDIPROP_SET | MIDIPROP_TIMEDIV),
            0u);
        PlatformTest_RecordMidi(TRUE);
    }
    void TearDown() override
    {
        PlatformTest_RecordMidi(FALSE);
        // The reset comes first: it hands back buffers still queued, which could otherwise be
        // neither unprepared nor left behind by the close, both of which answer
        // MIDIERR_STILLPLAYING.
        midiOutReset(Out());
        for (cBuffer* b : m_Queued)
            midiOutUnprepareHeader(Out(), &b->hdr, sizeof(MIDIHDR));
        EXPECT_EQ(midiStreamClose(m_hStream), 0u);
    }
    // The stream's handle also serves the midiOut calls that prepare headers and reset the device.
    HMIDIOUT Out() const { return reinterpret_cast<HMIDIOUT>(m_hStream); }
    // Notes the buffer in m_Queued so that TearDown unprepares it. The buffer must come from
    // NewBuffer, which keeps it alive that long.
    void Queue(cBuffer& b, DWORD_PTR dwUser = 0)
    {
        MIDIHDR* h = b.Header(dwUser);
        ASSERT_EQ(midiOutPrepareHeader(Out(), h, sizeof(MIDIHDR)), 0u);
        ASSERT_EQ(midiStreamOut(m_hStream, h, sizeof(MIDIHDR)), 0u);
        m_Queued.push_back(&b);
    }
    // Takes at most 256 messages and cuts the vector to the number returned, so an empty result
    // means that nothing was sent.
    static std::vector<PLATFORMTEST_MIDIMSG> Taken()
    {
        std::vector<PLATFORMTEST_MIDIMSG> v(256);
        v.resize(PlatformTest_TakeMidi(v.data(), static_cast<UINT>(v.size())));
        return v;
    }
    // Returns a copy made under the lock, so the test can compare it while callbacks may still
    // arrive.
    std::vector<std::pair<UINT, DWORD>> Calls()
    {
        std::lock_guard<std::mutex> guard(m_Log.lock);
        return m_Log.calls;
    }

    // Buffers live as long as the stream: its reset at the end still reports them.
    cBuffer& NewBuffer() { return m_Buffers.emplace_back(); }

    HMIDISTRM m_hStream = nullptr;
    cCallbackLog m_Log;
    // A deque, because adding at its end leaves earlier elements where they are: tests hold
    // references to them, and m_Queued and the stream hold pointers.
    std::deque<cBuffer> m_Buffers;
    std::vector<cBuffer*> m_Queued;
};

TEST_F(MidiStreamTest, EventsSoundAtTheFrameTheirTicksAndTempoGive)
{
    // 96 ticks a quarter at 500000 us: a quarter is 22050 frames. The tempo event halves it.
    cBuffer& b = NewBuffer();
    b.Add(0, 0x7F3C90)     // note on at 0
        .Add(96, 0x003C80) // off at 22050
        .Add(0, static_cast<DWORD>(MEVT_TEMPO) << 24 | 250000)
        .Add(96, 0x7F4090); // on at 22050 + 11025
    Queue(b);
    ASSERT_EQ(midiStreamRestart(m_hStream), 0u);
    Pull(40000);
    const auto got = Taken();
    // Four events went in, but the tempo change only alters the timing and is not sent on.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].dwFrame, 0u);
    EXPECT_EQ(got[0].dwMessage, 0x7F3C90u);
    EXPECT_EQ(got[1].dwFrame, 22050u);
    EXPECT_EQ(got[2].dwFrame, 33075u);
    EXPECT_EQ(got[2].dwMessage, 0x7F4090u);
}

TEST_F(MidiStreamTest, OpensPausedAndPauseHoldsThePosition)
{
    cBuffer& b = NewBuffer();
    b.Add(96, 0x7F3C90);
    Queue(b);
    Pull(30000); // opened paused: nothing moves
    EXPECT_TRUE(Taken().empty());
    ASSERT_EQ(midiStreamRestart(m_hStream), 0u);
    Pull(10000);
    ASSERT_EQ(midiStreamPause(m_hStream), 0u);
    Pull(50000);
    EXPECT_TRUE(Taken().empty());
    ASSERT_EQ(midiStreamRestart(m_hStream), 0u);
    // The note is due after 22050 frames of playing, and 10000 were played before the pause. It
    // therefore falls on frame 12050 of this pull, counted from 0, which takes 12051 frames to
    // reach.
    Pull(12051);
    const auto got = Taken();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].dwFrame, 30000u + 10000u + 50000u + 12050u); // 10000 + 12050 frames of playing
}

TEST_F(MidiStreamTest, CallbacksForMarkedEventsAndFinishedBuffers)
{
    cBuffer& a = NewBuffer();
    cBuffer& b = NewBuffer();
    // The marked event is the second in its buffer, so the callback reports an offset of three
    // DWORDs, 12 bytes. In the other buffer it is the first, at offset 0, and a MEVT_NOP is enough
    // to raise the callback.
    a.Add(0, 0x403C90).Add(10, MEVT_F_CALLBACK | 0x003C80);
    b.Add(10, MEVT_F_CALLBACK | static_cast<DWORD>(MEVT_NOP) << 24);
    Queue(a, 7);
    Queue(b, 8);
    ASSERT_EQ(midiStreamRestart(m_hStream), 0u);
    Pull(20000);
    const auto calls = Calls();
    const std::vector<std::pair<UINT, DWORD>> expected = {
        {MOM_OPEN, 0}, {MOM_POSITIONCB, 12}, {MOM_DONE, 7}, {MOM_POSITIONCB, 0}, {MOM_DONE, 8}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(a.hdr.dwFlags & (MHDR_DONE | MHDR_INQUEUE), static_cast<DWORD>(MHDR_DONE));
    EXPECT_EQ(b.hdr.dwFlags & (MHDR_DONE | MHDR_INQUEUE), static_cast<DWORD>(MHDR_DONE));
}

TEST_F(MidiStreamTest, StopReturnsEveryBufferAndStartsAgainFromTheNextOne)
{
    cBuffer& a = NewBuffer();
    cBuffer& b = NewBuffer();
    // 1000 ticks are about 229700 frames, so after a pull of 1000 the buffer is still queued.
    a.Add(1000, 0x403C90);
    Queue(a, 1);
    ASSERT_EQ(midiStreamRestart(m_hStream), 0u);
    Pull(1000);
    // The refused close leaves the stream open and usable for the calls below.
    EXPECT_EQ(midiStreamClose(m_hStream), static_cast<MMRESULT>(MIDIERR_STILLPLAYING));
    ASSERT_EQ(midiStreamStop(m_hStream), 0u);
    EXPECT_EQ(a.hdr.dwFlags & (MHDR_DONE | MHDR_INQUEUE), static_cast<DWORD>(MHDR_DONE));
    EXPECT_EQ(Calls().back(), (std::pair<UINT, DWORD>(MOM_DONE, 1)));
    // Stopped means paused at the start: a new buffer waits for a restart, then plays from tick 0.
    b.Add(0, 0x404090);
    Queue(b, 2);
    Pull(5000);
    EXPECT_TRUE(Taken().empty());
    ASSERT_EQ(midiStreamRestart(m_hStream), 0u);
    Pull(10);
    const auto got = Taken();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].dwMessage, 0x404090u);
}

TEST_F(MidiStreamTest, LongMessagesAndCutRecords)
{
    // A system exclusive message (GM reset) padded to 4 bytes, then a record whose stated length runs
    // past the buffer: the buffer ends there and nothing after it is read.
    cBuffer& b = NewBuffer();
    // 6 counts the data bytes without padding. Read in little-endian order the two words give F0
    // 7E 7F 09 and 01 F7, followed by two bytes of padding.
    b.Add(0, static_cast<DWORD>(MEVT_LONGMSG) << 24 | 6);
    b.words.push_back(0x097F7EF0);
    b.words.push_back(0x0000F701);
    b.Add(0, 0x403C90);
    b.Add(0, static_cast<DWORD>(MEVT_LONGMSG) << 24 | 400);
    Queue(b, 3);
    ASSERT_EQ(midiStreamRestart(m_hStream), 0u);
    Pull(100);
    const auto got = Taken();
    // Only the short message shows up in the recording; the system exclusive one is not among the
    // messages taken.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].dwMessage, 0x403C90u);
    EXPECT_EQ(b.hdr.dwFlags & MHDR_DONE, static_cast<DWORD>(MHDR_DONE));
}

TEST_F(MidiStreamTest, CallErrors)
{
    cBuffer& b = NewBuffer();
    b.Add(0, 0x403C90);
    MIDIHDR* h = b.Header(0);
    // The header is driven by hand here instead of through Queue, to try the calls in each state:
    // unprepared, prepared, queued.
    EXPECT_EQ(midiStreamOut(m_hStream, h, sizeof(MIDIHDR)), static_cast<MMRESULT>(MIDIERR_UNPREPARED));
    EXPECT_EQ(midiOutPrepareHeader(Out(), h, sizeof(MIDIHDR) - 1),
              static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    ASSERT_EQ(midiOutPrepareHeader(Out(), h, sizeof(MIDIHDR)), 0u);
    ASSERT_EQ(midiStreamOut(m_hStream, h, sizeof(MIDIHDR)), 0u);
    // Queue was not used, so the buffer is noted here for TearDown to unprepare.
    m_Queued.push_back(&b);
    // The stream has not been restarted yet, so the buffer is certain to be still in the queue.
    EXPECT_EQ(midiStreamOut(m_hStream, h, sizeof(MIDIHDR)), static_cast<MMRESULT>(MIDIERR_STILLPLAYING));
    EXPECT_EQ(midiOutUnprepareHeader(Out(), h, sizeof(MIDIHDR)), static_cast<MMRESULT>(MIDIERR_STILLPLAYING));

    ASSERT_EQ(midiStreamRestart(m_hStream), 0u);
    MIDIPROPTIMEDIV div{sizeof div, 480};
    EXPECT_EQ(midiStreamProperty(m_hStream, reinterpret_cast<LPBYTE>(&div), MIDIPROP_SET | MIDIPROP_TIMEDIV),
              static_cast<MMRESULT>(MMSYSERR_INVALPARAM)); // not while playing
    MIDIPROPTEMPO tempo{sizeof tempo, 0};
    EXPECT_EQ(midiStreamProperty(m_hStream, reinterpret_cast<LPBYTE>(&tempo), MIDIPROP_GET | MIDIPROP_TEMPO),
              0u);
    // No tempo was set, so this is the default: 500000 microseconds a quarter, 120 quarters a
    // minute.
    EXPECT_EQ(tempo.dwTempo, 500000u);

    const HMIDISTRM hBogus = reinterpret_cast<HMIDISTRM>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(midiStreamRestart(hBogus), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    HMIDISTRM hOther = nullptr;
    UINT uDevice = 5;
    EXPECT_EQ(midiStreamOpen(&hOther, &uDevice, 1, 0, 0, CALLBACK_NULL),
              static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
    uDevice = MIDI_MAPPER;
    EXPECT_EQ(midiStreamOpen(&hOther, &uDevice, 2, 0, 0, CALLBACK_NULL),
              static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    // These bits fill the whole callback type field and name none of its types.
    EXPECT_EQ(midiStreamOpen(&hOther, &uDevice, 1, 0, 0, 0x00070000),
              static_cast<MMRESULT>(MMSYSERR_INVALFLAG));
}

TEST(MidiStreamThreadTest, ThreadCallbacksArriveAsMessages)
{
    MSG msg;
    // Peeking makes the system create the message queue, which must exist before the open posts
    // MM_MOM_OPEN to this thread.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // this thread's queue
    HMIDISTRM h = nullptr;
    UINT uDevice = MIDI_MAPPER;
    ASSERT_EQ(midiStreamOpen(&h, &uDevice, 1, GetCurrentThreadId(), 0, CALLBACK_THREAD), 0u);
    DWORD words[] = {5, 0, MEVT_F_CALLBACK | 0x403C90};
    MIDIHDR hdr{};
    hdr.lpData = reinterpret_cast<LPSTR>(words);
    hdr.dwBufferLength = hdr.dwBytesRecorded = sizeof words;
    ASSERT_EQ(midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(h), &hdr, sizeof hdr), 0u);
    ASSERT_EQ(midiStreamOut(h, &hdr, sizeof hdr), 0u);
    ASSERT_EQ(midiStreamRestart(h), 0u);
    Pull(2000); // 5 ticks at the default 96 a quarter, 120 a minute: 1148 frames
    std::vector<UINT> got;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        got.push_back(msg.message);
        if (msg.message == MM_MOM_POSITIONCB || msg.message == MM_MOM_DONE)
        {
            EXPECT_EQ(msg.wParam, reinterpret_cast<WPARAM>(h));
            EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(&hdr));
        }
    }
    EXPECT_EQ(got, (std::vector<UINT>{MM_MOM_OPEN, MM_MOM_POSITIONCB, MM_MOM_DONE}));
    midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(h), &hdr, sizeof hdr);
    EXPECT_EQ(midiStreamClose(h), 0u);
}

} // namespace
