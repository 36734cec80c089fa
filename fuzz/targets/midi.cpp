// A MIDI file through the music player (cMidi: the header check, the merge into one track, the
// stream's first buffer) and through the layer's own reader of the "sequencer" device.
#include "fuzz/fuzz_support.h"
#include "common/midi.h"
#include "mm/smf.h"

FUZZ_TARGET(midi)
{
    UseGameSettings();
    WriteInputFile("bgm\\Fuzz.mid", pData, nSize);
    {
        cMidi midi("bgm\\Fuzz.mid");
        if (midi.HasSong())
        {
            const std::vector<BYTE>& vbSong = midi.SongImage();
            FuzzCheck(vbSong.size() >= static_cast<size_t>(cMidi::kFirstEvent),
                      "a song image without its header");
            // The merged image is a file the layer must read too.
            plat::cSmfSong merged;
            FuzzCheck(plat::ParseSmf(vbSong.data(), vbSong.size(), merged),
                      "the merged song image is not a MIDI file");
        }
    }
    plat::cSmfSong song;
    plat::ParseSmf(pData, nSize, song);
    RemoveInputFile("bgm\\Fuzz.mid");
    return 0;
}
