// The Ogg player module, "Vox.dll": its export "CreateVox" makes a player, used through the table of
// functions below (in this order; each takes the player as its first argument). The module plays Ogg
// Vorbis files (any rate, mono or stereo; further channels are left out) into the process's sound
// output.
#pragma once

#include "windef.h"

class IVoxPlayer
{
public:
    // 0: opens the file and makes it ready to play from its start; nonzero on success. A file that
    // is not Ogg Vorbis gives 0 and leaves the player closed.
    virtual BYTE Load(LPCSTR pszPath) = 0;
    // 1: plays from the current position (the start after Load or Stop).
    virtual void Play() = 0;
    // 2: stops and goes back to the start.
    virtual void Stop() = 0;
    // 3: stops and closes the file.
    virtual void Close() = 0;
    // 4: how many times the song starts again after its end: 0 plays it once, 0x7FFFFFFF loops for
    // ever.
    virtual void SetLoop(LONG nCount) = 0;
    // 5, 6: hundredths of a decibel, -10000 (silent) to 0.
    virtual void SetVolume(LONG lVolume) = 0;
    virtual LONG GetVolume() = 0;
    // 7: stops where it is; Play goes on from there.
    virtual void Pause() = 0;
    // 8: whether it sounds (played and not yet at its end).
    virtual BOOL IsPlaying() = 0;
    // 9: closes and frees the player.
    virtual void Release() = 0;

protected:
    ~IVoxPlayer() = default;
};

typedef IVoxPlayer*(WINAPI* LPCREATEVOX)();

#define VOX_LOOP_FOREVER 0x7FFFFFFF
