// A WAVE file through the game's sound reader (mmioOpenA, mmioDescend to "WAVE", "fmt " and "data").
#include "fuzz/fuzz_support.h"
#include "game/draw/sound.h"

FUZZ_TARGET(wave)
{
    UseGameSettings();
    WriteInputFile("wave\\Fuzz.wav", pData, nSize);
    WAVEDATA wave{};
    if (ReadWaveFile("wave\\Fuzz.wav", &wave))
    {
        FuzzCheck(wave.m_dwSize <= nSize, "the samples read are more than the file holds");
        unsigned nSum = 0;
        for (DWORD i = 0; i < wave.m_dwSize; ++i)
            nSum += wave.m_lpData[i];
        (void)nSum;
        FreeWaveData(&wave);
    }
    RemoveInputFile("wave\\Fuzz.wav");
    return 0;
}
