// Ogg Vorbis files made with libvorbisenc: the sound tests' short tones and the default project's
// music. The encoder is deterministic: the same samples give the same bytes.
#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The samples (nChannels interleaved values from -1 to 1 per frame) at nRate as a file's bytes;
// empty when the encoder refuses the format.
inline std::string EncodeOgg(int nRate, int nChannels, const std::vector<float>& vSamples)
{
    const long nFrames = static_cast<long>(vSamples.size() / static_cast<size_t>(nChannels));
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, nChannels, nRate, 0.1f) != 0)
        return out;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    auto page = [&]
    {
        out.append(reinterpret_cast<const char*>(og.header), og.header_len)
            .append(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    while (ogg_stream_flush(&os, &og))
        page();
    long nDone = 0;
    bool bEos = false;
    while (!bEos)
    {
        const long n = std::min<long>(1024, nFrames - nDone);
        if (n > 0)
        {
            float** ppBuf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < nChannels; ++c)
                    ppBuf[c][i] = vSamples[static_cast<size_t>((nDone + i) * nChannels + c)];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            nDone += n;
        }
        else
            vorbis_analysis_wrote(&vd, 0);
        while (vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op))
            {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og))
                {
                    page();
                    if (ogg_page_eos(&og))
                        bEos = true;
                }
            }
        }
        if (n <= 0 && !bEos)
        {
            while (ogg_stream_flush(&os, &og))
            {
                page();
                bEos = bEos || ogg_page_eos(&og);
            }
            bEos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// A tone of dHz at half scale, nFrames long, at nRate, mono or stereo; the file's bytes.
inline std::string EncodeToneOgg(int nRate, int nChannels, long nFrames, double dHz)
{
    std::vector<float> vSamples(static_cast<size_t>(nFrames) * nChannels);
    for (long i = 0; i < nFrames; ++i)
        for (int c = 0; c < nChannels; ++c)
            vSamples[static_cast<size_t>(i * nChannels + c)] =
                static_cast<float>(0.5 * std::sin(2 * M_PI * dHz * i / nRate));
    return EncodeOgg(nRate, nChannels, vSamples);
}
