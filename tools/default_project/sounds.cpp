// The sounds and music: short synthesised WAVE effects (PCM, 22050 samples per second, mono, 16 bits)
// and looping pieces, General MIDI and Ogg Vorbis. Everything comes from fixed tables and a fixed
// pseudo-random sequence, so every run writes the same bytes.
#include "content.h"
#include "default_project.h"

#include "testsupport/ogg_encode.h"
#include "testsupport/sound_images.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

constexpr int kRate = 22050;

enum eWave
{
    WAVE_SQUARE,
    WAVE_TRIANGLE,
    WAVE_SINE,
    WAVE_NOISE,
};

// One part of an effect: a pitch sweep from start to end over its length, with a volume that falls
// from the start volume to the end volume.
struct cSweep
{
    int m_nWave;
    double m_dStartHz;
    double m_dEndHz;
    int m_nMs;
    double m_dStartVolume;
    double m_dEndVolume;
};

struct cEffectPlan
{
    const char* m_lpszPath;
    std::vector<cSweep> m_vSweep;
};

// A fixed linear congruential sequence: the noise of every run is the same.
class cNoise
{
public:
    double Next()
    {
        m_nState = m_nState * 1103515245u + 12345u;
        return static_cast<double>((m_nState >> 16) & 0x7FFF) / 16383.5 - 1.0;
    }

private:
    uint32_t m_nState = 12345;
};

std::vector<int16_t> Synthesise(const std::vector<cSweep>& vSweep)
{
    std::vector<int16_t> vOut;
    cNoise noise;
    double dPhase = 0;
    double dHeld = 0;
    for (const cSweep& sweep : vSweep)
    {
        const int nCount = kRate * sweep.m_nMs / 1000;
        for (int i = 0; i < nCount; ++i)
        {
            const double t = static_cast<double>(i) / nCount;
            const double dHz = sweep.m_dStartHz + (sweep.m_dEndHz - sweep.m_dStartHz) * t;
            const double dPrev = dPhase;
            dPhase += dHz / kRate;
            dPhase -= std::floor(dPhase);
            double v = 0;
            switch (sweep.m_nWave)
            {
                case WAVE_SQUARE:
                    v = dPhase < 0.5 ? 1.0 : -1.0;
                    break;
                case WAVE_TRIANGLE:
                    v = dPhase < 0.5 ? 4 * dPhase - 1 : 3 - 4 * dPhase;
                    break;
                case WAVE_SINE:
                    v = std::sin(2 * M_PI * dPhase);
                    break;
                case WAVE_NOISE:
                    // A new value per period: the pitch colours the noise.
                    if (dPhase < dPrev)
                        dHeld = noise.Next();
                    v = dHeld;
                    break;
            }
            // A short fade at both ends keeps the effect from clicking.
            const double dEdge = std::min(1.0, std::min(i, nCount - 1 - i) / 64.0);
            const double dVolume = sweep.m_dStartVolume + (sweep.m_dEndVolume - sweep.m_dStartVolume) * t;
            vOut.push_back(static_cast<int16_t>(std::lround(v * dVolume * dEdge * 12000)));
        }
    }
    return vOut;
}

std::string WaveFile(const std::vector<int16_t>& vSamples)
{
    return Riff(cBytes().Chunk("fmt ", PcmFormatBody(1, 16, kRate)).Chunk("data", Samples16(vSamples)));
}

// Each effect fits its role: rising for a choice, falling for a cancel or a loss, noise for a hit.
const std::vector<cEffectPlan>& EffectPlans()
{
    static const std::vector<cEffectPlan> s_vPlans = {
        {g_lpszSystemSound[0], {{WAVE_SQUARE, 1200, 1200, 30, 0.5, 0.3}}},
        {g_lpszSystemSound[1],
         {{WAVE_SQUARE, 880, 880, 50, 0.6, 0.5}, {WAVE_SQUARE, 1320, 1320, 90, 0.6, 0.1}}},
        {g_lpszSystemSound[2], {{WAVE_SQUARE, 660, 440, 110, 0.6, 0.1}}},
        {g_lpszSystemSound[3],
         {{WAVE_SQUARE, 180, 180, 80, 0.7, 0.6}, {WAVE_SQUARE, 150, 150, 120, 0.6, 0.1}}},
        {g_lpszSystemSound[4], {{WAVE_TRIANGLE, 520, 1040, 120, 0.8, 0.3}}},
        {g_lpszSystemSound[5],
         {{WAVE_TRIANGLE, 784, 784, 80, 0.8, 0.6},
          {WAVE_TRIANGLE, 1047, 1047, 80, 0.8, 0.6},
          {WAVE_TRIANGLE, 1568, 1568, 160, 0.8, 0.1}}},
        {g_lpszSystemSound[6], {{WAVE_NOISE, 6000, 3000, 70, 0.4, 0.05}}},
        {g_lpszSystemSound[7], {{WAVE_NOISE, 2500, 600, 150, 0.8, 0.1}}},
        {g_lpszSystemSound[8],
         {{WAVE_SQUARE, 660, 660, 100, 0.7, 0.6},
          {WAVE_SQUARE, 520, 520, 100, 0.7, 0.5},
          {WAVE_SQUARE, 440, 110, 400, 0.7, 0.05}}},
        {g_lpszSystemSound[9], {{WAVE_NOISE, 1800, 200, 250, 0.8, 0.05}}},
        {g_lpszSystemSound[10], {{WAVE_SQUARE, 300, 900, 140, 0.6, 0.2}}},
        {g_lpszSystemSound[11],
         {{WAVE_SINE, 1320, 1320, 60, 0.8, 0.6}, {WAVE_SINE, 1760, 1760, 120, 0.8, 0.1}}},
        {g_lpszSystemSound[12], {{WAVE_SINE, 1000, 1000, 25, 0.6, 0.4}}},
        {g_lpszSystemSound[13], {{WAVE_SQUARE, 1760, 1760, 60, 0.6, 0.5}, {WAVE_SQUARE, 0, 0, 40, 0, 0}}},
        {g_lpszSystemSound[14],
         {{WAVE_SQUARE, 523, 523, 120, 0.7, 0.6},
          {WAVE_SQUARE, 659, 659, 120, 0.7, 0.6},
          {WAVE_SQUARE, 784, 784, 120, 0.7, 0.6},
          {WAVE_SQUARE, 1047, 1047, 360, 0.7, 0.05}}},
        {g_lpszSystemSound[15],
         {{WAVE_TRIANGLE, 1319, 1319, 70, 0.8, 0.7},
          {WAVE_TRIANGLE, 1568, 1568, 70, 0.8, 0.7},
          {WAVE_TRIANGLE, 2637, 2637, 200, 0.8, 0.05}}},
        {g_lpszSystemSound[16],
         {{WAVE_SINE, 880, 880, 90, 0.8, 0.7},
          {WAVE_SINE, 1109, 1109, 90, 0.8, 0.7},
          {WAVE_SINE, 1319, 1319, 220, 0.8, 0.05}}},
        {g_lpszStageSound[0], {{WAVE_SQUARE, 250, 750, 160, 0.6, 0.2}}},
        {g_lpszStageSound[1], {{WAVE_NOISE, 8000, 1500, 90, 0.5, 0.05}}},
        {g_lpszStageSound[2],
         {{WAVE_SQUARE, 988, 988, 50, 0.6, 0.6}, {WAVE_SQUARE, 1319, 1319, 200, 0.6, 0.05}}},
        {g_lpszStageSound[3], {{WAVE_NOISE, 1200, 300, 120, 0.9, 0.05}}},
        {g_lpszStageSound[4], {{WAVE_NOISE, 9000, 4000, 110, 0.4, 0.02}}},
        // The editor plays it through its MCI device to test sound output.
        {g_lpszFreeWave, {{WAVE_SINE, 440, 440, 300, 0.5, 0.3}}},
    };
    return s_vPlans;
}

// ---- Music ----

constexpr int kDivision = 480; // ticks per quarter note
constexpr int kBar = 4 * kDivision;

// A track built event by event; times are absolute ticks in the order they are added.
class cTrack
{
public:
    void At(int nTick, const std::string& strEvent)
    {
        m_str += Vlq(static_cast<uint32_t>(nTick - m_nTick)) + strEvent;
        m_nTick = nTick;
    }
    void Note(int nTick, int nLength, int nChannel, int nKey, int nVelocity)
    {
        m_vNotes.push_back({nTick, nChannel, nKey, nVelocity});
        m_vNotes.push_back({nTick + nLength, nChannel, nKey, 0});
    }
    // The notes in time order (an end before a start at the same tick), then the end of the track
    // exactly at nEnd, so that the loop comes round without a gap.
    std::string Finish(int nEnd)
    {
        std::stable_sort(m_vNotes.begin(), m_vNotes.end(),
                         [](const cNote& a, const cNote& b) {
                             return a.m_nTick != b.m_nTick ? a.m_nTick < b.m_nTick
                                                           : a.m_nVelocity < b.m_nVelocity;
                         });
        for (const cNote& note : m_vNotes)
        {
            std::string strEvent;
            strEvent += static_cast<char>((note.m_nVelocity ? 0x90 : 0x80) | note.m_nChannel);
            strEvent += static_cast<char>(note.m_nKey);
            strEvent += static_cast<char>(note.m_nVelocity ? note.m_nVelocity : 64);
            At(note.m_nTick, strEvent);
        }
        At(nEnd, std::string("\xFF\x2F\x00", 3));
        return m_str;
    }

private:
    struct cNote
    {
        int m_nTick;
        int m_nChannel;
        int m_nKey;
        int m_nVelocity;
    };
    std::string m_str;
    int m_nTick = 0;
    std::vector<cNote> m_vNotes;
};

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string str;
    for (int b : bytes)
        str += static_cast<char>(b);
    return str;
}

struct cSongPlan
{
    const char* m_lpszPath;
    int m_nBpm;
    int m_nRoot; // MIDI key of the tonic
    bool m_bMinor;
    int m_nLead; // General MIDI programs
    int m_nBass;
    int m_nBars; // the loop's length
    uint32_t m_nSeed;
    bool m_bDrums;
};

// The chords of a bar: scale degrees of a common progression.
constexpr int g_anProgression[8] = {0, 5, 3, 4, 0, 3, 4, 0};

int ScaleKey(const cSongPlan& plan, int nDegree)
{
    static const int anMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int anMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* pScale = plan.m_bMinor ? anMinor : anMajor;
    const int nOctave = nDegree >= 0 ? nDegree / 7 : (nDegree - 6) / 7;
    return plan.m_nRoot + 12 * nOctave + pScale[nDegree - 7 * nOctave];
}

std::string SongFile(const cSongPlan& plan)
{
    const int nEnd = plan.m_nBars * kBar;
    uint32_t nState = plan.m_nSeed;
    auto Random = [&nState](int nRange)
    {
        nState = nState * 1664525u + 1013904223u;
        return static_cast<int>((nState >> 16) % static_cast<uint32_t>(nRange));
    };

    cTrack lead;
    const int nTempo = 60000000 / plan.m_nBpm;
    lead.At(0, Bytes({0xFF, 0x51, 0x03, (nTempo >> 16) & 0xFF, (nTempo >> 8) & 0xFF, nTempo & 0xFF}));
    lead.At(0, Bytes({0xFF, 0x58, 0x04, 4, 2, 24, 8}));
    lead.At(0, Bytes({0xC0, plan.m_nLead}));
    lead.At(0, Bytes({0xB0, 7, 100}));
    cTrack bass;
    bass.At(0, Bytes({0xC1, plan.m_nBass}));
    bass.At(0, Bytes({0xB1, 7, 110}));
    cTrack drums;

    int nDegree = 7;
    for (int nBar = 0; nBar < plan.m_nBars; ++nBar)
    {
        const int nChord = g_anProgression[nBar % 8];
        const int nStart = nBar * kBar;
        // Melody: eighth and quarter notes on the chord's tones and the steps between them, ending
        // each half of the loop on the tonic.
        for (int nTick = 0; nTick < kBar;)
        {
            const int nLength = Random(3) == 0 ? kDivision : kDivision / 2;
            const bool bLast = nBar == plan.m_nBars - 1 && nTick + nLength >= kBar;
            if (bLast)
                nDegree = 7;
            else if (nTick == 0)
                nDegree = 7 + nChord + 2 * Random(3) - (Random(2) ? 0 : 7) + 7;
            else
                nDegree += Random(5) - 2;
            nDegree = std::max(5, std::min(nDegree, 16));
            const int nLen = std::min(nLength, kBar - nTick);
            if (Random(8) != 0)
                lead.Note(nStart + nTick, nLen - 20, 0, ScaleKey(plan, nDegree), 96);
            nTick += nLen;
        }
        // Bass: the chord's root on every beat, its fifth on the off-beats.
        for (int nBeat = 0; nBeat < 4; ++nBeat)
        {
            bass.Note(nStart + nBeat * kDivision, kDivision / 2 - 10, 1, ScaleKey(plan, nChord - 7), 100);
            bass.Note(nStart + nBeat * kDivision + kDivision / 2, kDivision / 2 - 10, 1,
                      ScaleKey(plan, nChord - 3), 80);
        }
        if (plan.m_bDrums)
            for (int nEighth = 0; nEighth < 8; ++nEighth)
            {
                const int nTick = nStart + nEighth * kDivision / 2;
                drums.Note(nTick, 60, 9, 42, 70); // closed hi-hat
                if (nEighth % 4 == 0)
                    drums.Note(nTick, 60, 9, 36, 110); // kick
                if (nEighth % 4 == 2)
                    drums.Note(nTick, 60, 9, 38, 100); // snare
            }
    }
    std::vector<std::string> vTracks = {lead.Finish(nEnd), bass.Finish(nEnd)};
    if (plan.m_bDrums)
        vTracks.push_back(drums.Finish(nEnd));
    return MidiFile(1, kDivision, vTracks);
}

const std::vector<cSongPlan>& SongPlans()
{
    static const std::vector<cSongPlan> s_vPlans = {
        {g_lpszBgm[BGM_TITLE_MID], 120, 60, false, 80, 33, 8, 1, true},
        {g_lpszBgm[BGM_FREE_MID], 100, 62, false, 0, 32, 4, 2, false},
        {g_lpszBgm[BGM_WORLDMAP], 108, 65, false, 73, 33, 8, 3, true},
        {g_lpszBgm[BGM_OPTION], 90, 57, true, 11, 32, 4, 4, false},
        {g_lpszBgm[BGM_STAGE1], 140, 64, false, 81, 38, 8, 5, true},
        {g_lpszBgm[BGM_STAGE2], 132, 57, true, 29, 34, 8, 6, true},
    };
    return s_vPlans;
}

// An Ogg piece: a plucked arpeggio over the progression, with a bass below, at 22050 samples per
// second in stereo; the loop is whole bars long, so it comes round in time.
std::string OggFile(double dRootHz, int nBpm, int nBars)
{
    const int nChannels = 2;
    const int nBeat = kRate * 60 / nBpm;
    const int nFrames = nBars * 4 * nBeat;
    std::vector<float> vSamples(static_cast<size_t>(nFrames) * nChannels, 0.0f);
    static const int anMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    auto Hz = [&](int nDegree)
    {
        const int nOctave = nDegree / 7;
        return dRootHz * std::pow(2.0, nOctave + anMajor[nDegree % 7] / 12.0);
    };
    auto Pluck = [&](int nStart, int nLength, double dHz, double dVolume, double dPan)
    {
        for (int i = 0; i < nLength && nStart + i < nFrames; ++i)
        {
            const double t = static_cast<double>(i) / kRate;
            const double v = dVolume * std::exp(-4.0 * t) * std::sin(2 * M_PI * dHz * t) *
                             std::min(1.0, (nLength - i) / 200.0);
            vSamples[static_cast<size_t>(nStart + i) * 2] += static_cast<float>(v * (1 - dPan));
            vSamples[static_cast<size_t>(nStart + i) * 2 + 1] += static_cast<float>(v * dPan);
        }
    };
    for (int nBar = 0; nBar < nBars; ++nBar)
    {
        const int nChord = g_anProgression[nBar % 8];
        for (int nStep = 0; nStep < 8; ++nStep)
        {
            static const int anArp[8] = {0, 2, 4, 7, 4, 2, 0, 2};
            Pluck((nBar * 8 + nStep) * nBeat / 2, nBeat, Hz(7 + nChord + anArp[nStep]), 0.25,
                  nStep % 2 ? 0.3 : 0.7);
        }
        Pluck(nBar * 4 * nBeat, 4 * nBeat, Hz(nChord), 0.3, 0.5);
    }
    for (float& f : vSamples)
        f = std::max(-1.0f, std::min(1.0f, f));
    return EncodeOgg(kRate, nChannels, vSamples);
}

} // namespace

std::string WriteSounds()
{
    for (const cEffectPlan& plan : EffectPlans())
        if (!WriteFileWhole(plan.m_lpszPath, WaveFile(Synthesise(plan.m_vSweep))))
            return plan.m_lpszPath;
    for (const cSongPlan& plan : SongPlans())
        if (!WriteFileWhole(plan.m_lpszPath, SongFile(plan)))
            return plan.m_lpszPath;
    const struct
    {
        const char* m_lpszPath;
        double m_dRootHz;
        int m_nBpm;
    } oggs[] = {
        {g_lpszBgm[BGM_TITLE_OGG], 261.63, 120},
        {g_lpszBgm[BGM_FREE_OGG], 293.66, 100},
        {g_lpszBgm[BGM_SELECT], 220.0, 110},
    };
    for (const auto& ogg : oggs)
    {
        const std::string strFile = OggFile(ogg.m_dRootHz, ogg.m_nBpm, 4);
        if (strFile.empty() || !WriteFileWhole(ogg.m_lpszPath, strFile))
            return ogg.m_lpszPath;
    }
    return std::string();
}
