// An Ogg file through the music channel's player (cVox over Vox.so, the module beside the program):
// loaded, played, and a quarter of a second of it mixed.
#include "fuzz/fuzz_support.h"
#include "common/music.h"

#include <testsound.h>

#include <vector>

namespace
{
cVox* Vox()
{
    // Made once: the module stays loaded for the whole run, as in the game.
    static cVox* s_pVox = []
    {
        cVox* pVox = new cVox;
        FuzzCheck(pVox->Init() && pVox->CreatePlayers(1),
                  "set-up: Vox.so cannot be loaded beside the program");
        return pVox;
    }();
    return s_pVox;
}
} // namespace

FUZZ_TARGET(ogg)
{
    UseGameSettings();
    WriteInputFile("bgm\\Fuzz.ogg", pData, nSize);
    cVox* pVox = Vox();
    if (pVox->Play(0, "bgm\\Fuzz.ogg", false))
    {
        std::vector<SHORT> vSamples(2 * PlatformTest_SoundRate() / 4);
        PlatformTest_PullSound(vSamples.data(), static_cast<DWORD>(vSamples.size() / 2));
        pVox->Stop();
    }
    if (IVoxPlayer* pPlayer = pVox->GetPlayer(0))
        pPlayer->Close();
    RemoveInputFile("bgm\\Fuzz.ogg");
    return 0;
}
