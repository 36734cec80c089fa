// Sound files made in code: RIFF/WAVE images and Standard MIDI File images.
#pragma once

#include "testsupport/byte_builder.h"

#include <cstdint>
#include <string>
#include <vector>

// The block size follows from the other fields: 2 channels of 16 bits give 4 bytes a frame, so
// 44100 frames a second make a byte rate of 176400.
inline std::string PcmFormatBody(int nChannels, int nBits, uint32_t nRate, int nTag = 1)
{
    const int nAlign = nChannels * nBits / 8;
    return cBytes().I16(nTag).I16(nChannels).I32(nRate).I32(nRate * nAlign).I16(nAlign).I16(nBits).Get();
}

// The size field counts the "WAVE" mark too, hence the 4. The body must bring its chunks with
// their own ids and lengths.
inline std::string Riff(const std::string& formBody)
{
    return cBytes()
        .Text("RIFF")
        .I32(static_cast<int64_t>(formBody.size()) + 4)
        .Text("WAVE")
        .Text(formBody)
        .Get();
}

// 16-bit mono samples as bytes.
inline std::string Samples16(const std::vector<int16_t>& v)
{
    cBytes b;
    for (int16_t s : v)
        b.I16(s);
    return b.Get();
}

// A MIDI variable-length quantity.
inline std::string Vlq(uint32_t v)
{
    // Seven bits a byte, the lowest group last and alone without the high bit: 200 becomes 0x81
    // 0x48, and 0 still gives one byte.
    std::string out(1, static_cast<char>(v & 0x7F));
    while (v >>= 7)
        out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    return out;
}

inline std::string MidiFile(int nFormat, int nDivision, const std::vector<std::string>& tracks)
{
    cBytes b;
    // The 6 is the length of the three 16-bit fields after it.
    b.Text("MThd").Be32(6).Be16(nFormat).Be16(static_cast<int>(tracks.size())).Be16(nDivision);
    for (const std::string& t : tracks)
        b.Text("MTrk").Be32(static_cast<uint32_t>(t.size())).Text(t);
    return b.Get();
}
