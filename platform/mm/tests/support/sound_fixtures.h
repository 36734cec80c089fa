// Sound test fixtures made in code: RIFF/WAVE images, Standard MIDI File images, a scratch folder
// and a way to pull the mixer's output.
#pragma once

#include <gtest/gtest.h>
#include <testsound.h>
#include <windows.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Little-endian (RIFF) and big-endian (MIDI) byte strings.
class cByteImage
{
public:
    cByteImage& Text(const char* p)
    {
        m_str += p;
        return *this;
    }
    // Keeps the low 8 bits, so 0xFF is stored as one byte whatever the sign of char.
    cByteImage& U8(int n)
    {
        m_str.push_back(static_cast<char>(n));
        return *this;
    }
    // Negative samples come out in two's complement: -2 gives FE FF.
    cByteImage& Le16(int n) { return U8(n & 0xFF).U8((n >> 8) & 0xFF); }
    cByteImage& Le32(uint32_t n)
    {
        return Le16(static_cast<int>(n & 0xFFFF)).Le16(static_cast<int>(n >> 16));
    }
    cByteImage& Be16(int n) { return U8((n >> 8) & 0xFF).U8(n & 0xFF); }
    cByteImage& Be32(uint32_t n)
    {
        return Be16(static_cast<int>(n >> 16)).Be16(static_cast<int>(n & 0xFFFF));
    }
    cByteImage& Bytes(const std::string& s)
    {
        m_str += s;
        return *this;
    }
    // A RIFF chunk: id, length, body, pad byte when the body is odd.
    cByteImage& Chunk(const char* id, const std::string& body)
    {
        // The stated length leaves out the pad byte: a body of 7 bytes states 7 but takes 16 bytes
        // with header and padding.
        Text(id).Le32(static_cast<uint32_t>(body.size())).Bytes(body);
        if (body.size() & 1)
            U8(0);
        return *this;
    }
    // A reference into the image. Functions that end a chain on a temporary must return a copy, as
    // those below do.
    const std::string& Str() const { return m_str; }

private:
    std::string m_str;
};

// Gives the 16 bytes of a PCM "fmt " body. The block size and byte rate are derived: mono, 16 bits
// at 44100 Hz gives 2 and 88200.
inline std::string PcmFormatBody(int nChannels, int nBits, uint32_t nRate, int nTag = 1)
{
    const int nAlign = nChannels * nBits / 8;
    return cByteImage()
        .Le16(nTag)
        .Le16(nChannels)
        .Le32(nRate)
        .Le32(nRate * nAlign)
        .Le16(nAlign)
        .Le16(nBits)
        .Str();
}

// The length counts the form type "WAVE" as well, hence the 4 more.
inline std::string Riff(const std::string& formBody)
{
    return cByteImage()
        .Text("RIFF")
        .Le32(static_cast<uint32_t>(formBody.size() + 4))
        .Text("WAVE")
        .Bytes(formBody)
        .Str();
}

// 16-bit mono samples as bytes.
inline std::string Samples16(const std::vector<int16_t>& v)
{
    cByteImage b;
    for (int16_t s : v)
        b.Le16(s);
    return b.Str();
}

// A MIDI variable-length quantity.
inline std::string Vlq(uint32_t v)
{
    // The lowest 7 bits come last with the high bit clear; each higher group goes in front with it
    // set. 2997 gives 97 35, and 0 gives a single zero byte.
    std::string out(1, static_cast<char>(v & 0x7F));
    while (v >>= 7)
        out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    return out;
}

inline std::string MidiFile(int nFormat, int nDivision, const std::vector<std::string>& tracks)
{
    cByteImage b;
    // 6 is the length of the three 16-bit fields that follow.
    b.Text("MThd").Be32(6).Be16(nFormat).Be16(static_cast<int>(tracks.size())).Be16(nDivision);
    for (const std::string& t : tracks)
        b.Text("MTrk").Be32(static_cast<uint32_t>(t.size())).Bytes(t);
    return b.Str();
}

// Runs each test inside a fresh folder, so files can be named without a path. The current folder
// belongs to the whole process, so such tests cannot share it with others running at the same
// time.
class cSoundFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/mg_sound_XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Root);
    }
    void TearDown() override
    {
        // The old folder is restored before the scratch one is deleted, so the process is never
        // left in a removed folder.
        std::filesystem::current_path(m_OldCwd);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    static void Write(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the test opens it.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::string m_Root;
    std::filesystem::path m_OldCwd;
};

// The next frames of the output, left and right interleaved.
inline std::vector<SHORT> Pull(DWORD nFrames)
{
    std::vector<SHORT> v(static_cast<size_t>(nFrames) * 2);
    EXPECT_TRUE(PlatformTest_PullSound(v.data(), nFrames));
    return v;
}

inline bool AllSilent(const std::vector<SHORT>& v)
{
    for (SHORT s : v)
        if (s != 0)
            return false;
    return true;
}
