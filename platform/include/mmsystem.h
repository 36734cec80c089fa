// The multimedia interfaces: the millisecond timer.
#pragma once

#include "windef.h"

typedef UINT MMRESULT;

#define TIMERR_NOERROR 0
#define TIMERR_BASE 96
#define TIMERR_NOCANDO (TIMERR_BASE + 1)

// Milliseconds since the system started, wrapping at 2^32 (every 49.7 days); see testhost.h for the
// manual clock of tests.
DWORD timeGetTime();

// Periods of 1 to 1000 ms are accepted and counted, each begin to be ended with the same period;
// anything else, or an end without its begin, gives TIMERR_NOCANDO. Sleep and the clocks here keep
// 1 ms resolution whatever the period, so a begin is needed for nothing but balance.
MMRESULT timeBeginPeriod(UINT uPeriod);
MMRESULT timeEndPeriod(UINT uPeriod);

// ---- Errors ----------------------------------------------------------------------------------------

#define MMSYSERR_BASE 0
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_NOMEM 7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11

#define MIDIERR_BASE 64
#define MIDIERR_UNPREPARED (MIDIERR_BASE + 0)
#define MIDIERR_STILLPLAYING (MIDIERR_BASE + 1)

#define JOYERR_BASE 160
#define JOYERR_NOERROR 0
#define JOYERR_PARMS (JOYERR_BASE + 5)
#define JOYERR_UNPLUGGED (JOYERR_BASE + 7)

typedef DWORD FOURCC;
#define mmioFOURCC(a, b, c, d)                                                                               \
    ((DWORD)(BYTE)(a) | ((DWORD)(BYTE)(b) << 8) | ((DWORD)(BYTE)(c) << 16) | ((DWORD)(BYTE)(d) << 24))

// ---- Wave formats ----------------------------------------------------------------------------------

#define WAVE_FORMAT_PCM 1

// Packed as Windows packs it: 18 bytes, the last field unaligned.
#pragma pack(push, 1)
typedef struct tWAVEFORMATEX
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
} WAVEFORMATEX, *LPWAVEFORMATEX;
#pragma pack(pop)
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is 18 bytes");

// ---- mmio: reading RIFF files ----------------------------------------------------------------------
// Only reading is provided. Every chunk found by mmioDescend lies wholly inside the chunk it was
// searched in and inside the file: a chunk whose stated size runs past either is not found, so a
// reader never sizes a buffer from a length the file cannot hold. mmioRead stops at the end of the
// file.

typedef struct MMIOINFO_* HMMIO;
typedef struct _MMIOINFO MMIOINFO, *LPMMIOINFO;

typedef struct _MMCKINFO
{
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;     // form type of "RIFF" and "LIST" chunks
    DWORD dwDataOffset; // file offset of the chunk's data
    DWORD dwFlags;
} MMCKINFO, *LPMMCKINFO;
static_assert(sizeof(MMCKINFO) == 20, "MMCKINFO is 20 bytes");
typedef const MMCKINFO* LPCMMCKINFO;

#define MMIOERR_BASE 256
#define MMIOERR_FILENOTFOUND (MMIOERR_BASE + 1)
#define MMIOERR_CANNOTREAD (MMIOERR_BASE + 5)
#define MMIOERR_CANNOTSEEK (MMIOERR_BASE + 7)
#define MMIOERR_CHUNKNOTFOUND (MMIOERR_BASE + 9)

#define MMIO_READ 0x00000000
#define MMIO_ALLOCBUF 0x00010000
#define MMIO_DENYWRITE 0x00000020
#define MMIO_DENYNONE 0x00000040

#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040

#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')

// lpmmioinfo must be null and dwOpenFlags a read mode (MMIO_READ, optionally MMIO_ALLOCBUF and a
// sharing flag); null with anything else.
HMMIO mmioOpenA(LPSTR pszFileName, LPMMIOINFO lpmmioinfo, DWORD dwOpenFlags);
MMRESULT mmioClose(HMMIO hmmio, UINT fuClose);
// Bytes read (0 at the end of the file), -1 on error.
LONG mmioRead(HMMIO hmmio, char* pch, LONG cch);
// lpckParent null searches from the current position to the end of the file.
MMRESULT mmioDescend(HMMIO hmmio, LPMMCKINFO lpck, LPCMMCKINFO lpckParent, UINT wFlags);
// Moves to the end of the chunk, past its pad byte when its size is odd.
MMRESULT mmioAscend(HMMIO hmmio, LPMMCKINFO lpck, UINT wFlags);

// ---- MIDI output streams ---------------------------------------------------------------------------
// A stream plays through the General MIDI synthesiser into the process's sound output and keeps
// time by the samples played: while nothing takes sound from the output, a stream does not advance.

typedef struct HMIDIOUT__* HMIDIOUT;
typedef struct HMIDISTRM__* HMIDISTRM;
typedef HMIDIOUT* LPHMIDIOUT;
typedef HMIDISTRM* LPHMIDISTRM;
typedef UINT* LPUINT;

#define MIDI_MAPPER ((UINT)-1)

#define CALLBACK_TYPEMASK 0x00070000l
#define CALLBACK_NULL 0x00000000l
#define CALLBACK_WINDOW 0x00010000l
#define CALLBACK_THREAD 0x00020000l
#define CALLBACK_FUNCTION 0x00030000l
#define CALLBACK_EVENT 0x00050000l

// The driver's callback for CALLBACK_FUNCTION; it runs on the thread that plays the sound (or inside
// the call that returned the buffers) and must not block.
typedef void(CALLBACK* LPMIDICALLBACK)(HMIDIOUT hmo, UINT wMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                                       DWORD_PTR dwParam2);

#define MM_MOM_OPEN 0x3C7
#define MM_MOM_CLOSE 0x3C8
#define MM_MOM_DONE 0x3C9
#define MM_MOM_POSITIONCB 0x3CA
#define MOM_OPEN MM_MOM_OPEN
#define MOM_CLOSE MM_MOM_CLOSE
#define MOM_DONE MM_MOM_DONE
#define MOM_POSITIONCB MM_MOM_POSITIONCB

typedef struct midihdr_tag
{
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    struct midihdr_tag* lpNext;
    DWORD_PTR reserved;
    DWORD dwOffset; // offset of the event that made the last MOM_POSITIONCB
    DWORD_PTR dwReserved[8];
} MIDIHDR, *LPMIDIHDR;

static_assert(sizeof(MIDIHDR) == (sizeof(void*) == 8 ? 120 : 64), "MIDIHDR has the Windows layout");

#define MHDR_DONE 0x00000001
#define MHDR_PREPARED 0x00000002
#define MHDR_INQUEUE 0x00000004
#define MHDR_ISSTRM 0x00000008

typedef struct midievent_tag
{
    DWORD dwDeltaTime; // ticks since the previous event
    DWORD dwStreamID;  // 0
    DWORD dwEvent;
    DWORD dwParms[1]; // the bytes of a long event, padded to a multiple of 4
} MIDIEVENT;
static_assert(sizeof(MIDIEVENT) == 16, "MIDIEVENT is 16 bytes");

#define MEVT_F_SHORT 0x00000000L
#define MEVT_F_LONG 0x80000000L
#define MEVT_F_CALLBACK 0x40000000L
#define MEVT_EVENTTYPE(x) ((BYTE)(((x) >> 24) & 0xFF))
#define MEVT_EVENTPARM(x) ((DWORD)((x)&0x00FFFFFFL))

#define MEVT_SHORTMSG ((BYTE)0x00)
#define MEVT_TEMPO ((BYTE)0x01)
#define MEVT_NOP ((BYTE)0x02)
#define MEVT_LONGMSG ((BYTE)0x80)
#define MEVT_COMMENT ((BYTE)0x82)
#define MEVT_VERSION ((BYTE)0x84)

#define MIDIPROP_SET 0x80000000L
#define MIDIPROP_GET 0x40000000L
#define MIDIPROP_TIMEDIV 0x00000001L
#define MIDIPROP_TEMPO 0x00000002L

typedef struct midiproptimediv_tag
{
    DWORD cbStruct;
    DWORD dwTimeDiv; // ticks per quarter note (SMPTE divisions are refused)
} MIDIPROPTIMEDIV, *LPMIDIPROPTIMEDIV;

typedef struct midiproptempo_tag
{
    DWORD cbStruct;
    DWORD dwTempo; // microseconds per quarter note
} MIDIPROPTEMPO, *LPMIDIPROPTEMPO;

// One device, the mapper (MIDI_MAPPER or 0), with one stream; opened paused.
MMRESULT midiStreamOpen(LPHMIDISTRM phms, LPUINT puDeviceID, DWORD cMidi, DWORD_PTR dwCallback,
                        DWORD_PTR dwInstance, DWORD fdwOpen);
MMRESULT midiStreamClose(HMIDISTRM hms);
MMRESULT midiStreamProperty(HMIDISTRM hms, LPBYTE lppropdata, DWORD dwProperty);
MMRESULT midiStreamOut(HMIDISTRM hms, LPMIDIHDR pmh, UINT cbmh);
MMRESULT midiStreamRestart(HMIDISTRM hms);
// Pausing and stopping silence the notes that sound; stopping also returns every queued buffer
// (MOM_DONE) and moves the stream back to its start.
MMRESULT midiStreamPause(HMIDISTRM hms);
MMRESULT midiStreamStop(HMIDISTRM hms);
// Takes a stream handle too, as the stream functions' callers pass it.
MMRESULT midiOutPrepareHeader(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh);
MMRESULT midiOutUnprepareHeader(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh);
MMRESULT midiOutReset(HMIDIOUT hmo);

// ---- MCI: "waveaudio" and "sequencer" devices ------------------------------------------------------

typedef UINT MCIDEVICEID;
typedef DWORD MCIERROR;

#define MCIERR_BASE 256
#define MCIERR_INVALID_DEVICE_ID (MCIERR_BASE + 1)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 5)
#define MCIERR_HARDWARE (MCIERR_BASE + 6)
#define MCIERR_INVALID_DEVICE_NAME (MCIERR_BASE + 7)
#define MCIERR_OUT_OF_MEMORY (MCIERR_BASE + 8)
#define MCIERR_MISSING_PARAMETER (MCIERR_BASE + 17)
#define MCIERR_UNSUPPORTED_FUNCTION (MCIERR_BASE + 18)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_OUTOFRANGE (MCIERR_BASE + 26)
#define MCIERR_FLAGS_NOT_COMPATIBLE (MCIERR_BASE + 28)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 40)
#define MCIERR_NULL_PARAMETER_BLOCK (MCIERR_BASE + 41)

#define MCI_OPEN 0x0803
#define MCI_CLOSE 0x0804
#define MCI_PLAY 0x0806
#define MCI_SEEK 0x0807
#define MCI_STOP 0x0808
#define MCI_PAUSE 0x0809

#define MCI_NOTIFY 0x00000001L
#define MCI_WAIT 0x00000002L
#define MCI_FROM 0x00000004L
#define MCI_TO 0x00000008L
#define MCI_OPEN_ELEMENT 0x00000200L
#define MCI_OPEN_ALIAS 0x00000400L
#define MCI_OPEN_TYPE 0x00002000L
#define MCI_SEEK_TO_START 0x00000100L
#define MCI_SEEK_TO_END 0x00000200L

#define MM_MCINOTIFY 0x3B9
#define MCI_NOTIFY_SUCCESSFUL 0x0001
#define MCI_NOTIFY_SUPERSEDED 0x0002
#define MCI_NOTIFY_ABORTED 0x0004
#define MCI_NOTIFY_FAILURE 0x0008

typedef struct tagMCI_GENERIC_PARMS
{
    DWORD_PTR dwCallback;
} MCI_GENERIC_PARMS, *LPMCI_GENERIC_PARMS;

typedef struct tagMCI_OPEN_PARMSA
{
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID; // set by MCI_OPEN
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
} MCI_OPEN_PARMSA, *LPMCI_OPEN_PARMSA;
typedef MCI_OPEN_PARMSA MCI_OPEN_PARMS;

// Positions are milliseconds, the devices' default time format.
typedef struct tagMCI_PLAY_PARMS
{
    DWORD_PTR dwCallback; // the window that gets MM_MCINOTIFY with MCI_NOTIFY
    DWORD dwFrom;
    DWORD dwTo;
} MCI_PLAY_PARMS, *LPMCI_PLAY_PARMS;

typedef struct tagMCI_SEEK_PARMS
{
    DWORD_PTR dwCallback;
    DWORD dwTo;
} MCI_SEEK_PARMS, *LPMCI_SEEK_PARMS;

// MCI_OPEN (device 0) needs MCI_OPEN_TYPE with "waveaudio" or "sequencer" and MCI_OPEN_ELEMENT with
// the file: a PCM WAVE file or a Standard MIDI File of format 0 or 1. MCI_PLAY (MCI_FROM, MCI_TO,
// MCI_NOTIFY), MCI_STOP, MCI_PAUSE, MCI_SEEK (MCI_SEEK_TO_START, MCI_SEEK_TO_END or MCI_TO) and
// MCI_CLOSE take the device id. MCI_WAIT is refused with MCIERR_UNSUPPORTED_FUNCTION: waiting for
// the end of a sound would block the caller's messages.
MCIERROR mciSendCommandA(MCIDEVICEID IDDevice, UINT uMsg, DWORD_PTR fdwCommand, DWORD_PTR dwParam);
#define mciSendCommand mciSendCommandA
// The text of an MCI error, or of a multimedia (MMSYSERR_, MIDIERR_) error; FALSE and an empty text
// for a number that is neither.
BOOL mciGetErrorStringA(MCIERROR mcierr, LPSTR pszText, UINT cchText);

// ---- Joystick --------------------------------------------------------------------------------------
// The host's game controllers as joysticks 0 to 15, in the order they were attached: axes 0 to 65535
// with the centre at 32767, buttons as bits from bit 0.

#define JOYSTICKID1 0
#define JOYSTICKID2 1

#define JOY_RETURNX 0x00000001l
#define JOY_RETURNY 0x00000002l
#define JOY_RETURNZ 0x00000004l
#define JOY_RETURNR 0x00000008l
#define JOY_RETURNU 0x00000010l
#define JOY_RETURNV 0x00000020l
#define JOY_RETURNPOV 0x00000040l
#define JOY_RETURNBUTTONS 0x00000080l
#define JOY_RETURNALL                                                                                        \
    (JOY_RETURNX | JOY_RETURNY | JOY_RETURNZ | JOY_RETURNR | JOY_RETURNU | JOY_RETURNV | JOY_RETURNPOV |     \
     JOY_RETURNBUTTONS)
#define JOY_POVCENTERED (WORD) - 1

typedef struct joyinfoex_tag
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwXpos;
    DWORD dwYpos;
    DWORD dwZpos;
    DWORD dwRpos;
    DWORD dwUpos;
    DWORD dwVpos;
    DWORD dwButtons;
    DWORD dwButtonNumber;
    DWORD dwPOV;
    DWORD dwReserved1;
    DWORD dwReserved2;
} JOYINFOEX, *LPJOYINFOEX;
static_assert(sizeof(JOYINFOEX) == 52, "JOYINFOEX is 52 bytes");

// The number of joystick ids (16), attached or not.
UINT joyGetNumDevs();
// MMSYSERR_BADDEVICEID past the ids, MMSYSERR_INVALPARAM for a null record or a wrong dwSize,
// JOYERR_UNPLUGGED when no controller has the id. Fields not asked for by dwFlags are left alone.
MMRESULT joyGetPosEx(UINT uJoyID, LPJOYINFOEX pji);
