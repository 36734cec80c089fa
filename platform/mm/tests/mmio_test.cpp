// RIFF reading through mmio, the way the game reads its sound effects: RIFF "WAVE", then "fmt ",
// ascend, then "data", every chunk bounded by its parent and the file.
#include "testsupport/sound_images.h"
#include "testsupport/sound_output.h"
#include "testsupport/temp_folder.h"

namespace
{

struct cWave
{
    MMRESULT result = 0;
    DWORD dwFmtSize = 0;
    WAVEFORMATEX format{};
    std::string data;
};

// The read as the system does it; result names the step that failed (0: all went well).
cWave ReadWave(const char* pszPath)
{
    cWave w;
    HMMIO h = mmioOpenA(const_cast<LPSTR>(pszPath), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    if (!h)
    {
        w.result = MMIOERR_FILENOTFOUND;
        return w;
    }
    MMCKINFO riff{}, ck{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    w.result = mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF);
    if (w.result == 0)
    {
        ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
        w.result = mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK);
    }
    if (w.result == 0)
    {
        w.dwFmtSize = ck.cksize;
        const LONG n = static_cast<LONG>(std::min<DWORD>(ck.cksize, sizeof w.format));
        if (mmioRead(h, reinterpret_cast<char*>(&w.format), n) != n)
            w.result = MMIOERR_CANNOTREAD;
        mmioAscend(h, &ck, 0);
    }
    if (w.result == 0)
    {
        ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
        w.result = mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK);
    }
    if (w.result == 0)
    {
        w.data.resize(ck.cksize);
        if (mmioRead(h, w.data.data(), static_cast<LONG>(ck.cksize)) != static_cast<LONG>(ck.cksize))
            w.result = MMIOERR_CANNOTREAD;
    }
    mmioClose(h, 0);
    return w;
}

class MmioTest : public cTempFolderTest
{
};

TEST_F(MmioTest, FindsChunksPastOthersOfOddSizeAndReadsThem)
{
    // A LIST of odd length before "fmt " (with its pad byte), a "fact" chunk between the two.
    const std::string samples = Samples16({1, -2, 300, -400});
    WriteBytes("odd.wav", Riff(cBytes()
                                   .Chunk("LIST", "INFOxyz")
                                   .Chunk("fmt ", PcmFormatBody(1, 16, 22050))
                                   .Chunk("fact", cBytes().I32(4).Get())
                                   .Chunk("data", samples)
                                   .Get()));
    const cWave w = ReadWave("odd.wav");
    ASSERT_EQ(w.result, 0u);
    EXPECT_EQ(w.dwFmtSize, 16u);
    EXPECT_EQ(w.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(w.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(w.format.wBitsPerSample, 16);
    EXPECT_EQ(w.data, samples);
}

TEST_F(MmioTest, ReportsTheSizeOfAnOverlongFormatChunk)
{
    // The game refuses a "fmt " chunk of 20 bytes by its size; mmio must hand that size back.
    WriteBytes("f20.wav", Riff(cBytes()
                                   .Chunk("fmt ", PcmFormatBody(1, 8, 11025) + std::string(4, '\0'))
                                   .Chunk("data", "ab")
                                   .Get()));
    const cWave w = ReadWave("f20.wav");
    ASSERT_EQ(w.result, 0u);
    EXPECT_EQ(w.dwFmtSize, 20u);
    EXPECT_EQ(w.data, "ab");
}

TEST_F(MmioTest, RefusesDamagedFiles)
{
    const std::string fmt = cBytes().Chunk("fmt ", PcmFormatBody(1, 16, 22050)).Get();
    struct
    {
        const char* name;
        std::string bytes;
        MMRESULT expected;
    } cases[] = {
        {"not a RIFF", "JUNK" + std::string(40, 'x'), MMIOERR_CHUNKNOTFOUND},
        {"another form", cBytes().Text("RIFF").I32(4).Text("AVI ").Get(), MMIOERR_CHUNKNOTFOUND},
        {"data past the file", Riff(fmt + cBytes().Text("data").I32(0x7FFFFFF0).Text("abcd").Get()),
         MMIOERR_CHUNKNOTFOUND},
        {"form past the file", cBytes().Text("RIFF").I32(1000).Text("WAVE").Text(fmt).Get(),
         MMIOERR_CHUNKNOTFOUND},
        {"no data chunk", Riff(fmt), MMIOERR_CHUNKNOTFOUND},
        {"cut chunk header", Riff(fmt + "dat"), MMIOERR_CHUNKNOTFOUND},
        {"empty file", "", MMIOERR_CHUNKNOTFOUND},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes("bad.wav", c.bytes);
        EXPECT_EQ(ReadWave("bad.wav").result, c.expected);
    }
}

TEST_F(MmioTest, ChunkInsideItsParentOnly)
{
    // A "data" chunk after the end of the RIFF form belongs to no form and is not found in it.
    const std::string form = Riff(cBytes().Chunk("fmt ", PcmFormatBody(1, 16, 22050)).Get());
    WriteBytes("after.wav", form + cBytes().Chunk("data", "abcd").Get());
    EXPECT_EQ(ReadWave("after.wav").result, static_cast<MMRESULT>(MMIOERR_CHUNKNOTFOUND));
}

TEST_F(MmioTest, OpenAndReadErrors)
{
    EXPECT_EQ(mmioOpenA(const_cast<LPSTR>("missing.wav"), nullptr, MMIO_READ), nullptr);
    WriteBytes("short.bin", "abc");
    HMMIO h = mmioOpenA(const_cast<LPSTR>("short.bin"), nullptr, MMIO_READ);
    ASSERT_NE(h, nullptr);
    char buf[16] = {};
    EXPECT_EQ(mmioRead(h, buf, sizeof buf), 3); // stops at the end of the file
    EXPECT_EQ(mmioRead(h, buf, sizeof buf), 0);
    EXPECT_EQ(mmioRead(h, buf, -1), -1);
    EXPECT_EQ(mmioClose(h, 0), 0u);
    EXPECT_EQ(mmioClose(h, 0), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
}

} // namespace
