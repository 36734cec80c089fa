/*
 * Builds the display report as one text and hands it to the report writer line by line.
 * GetDisplayInfoText puts in the mode and the DirectDraw figures, then GetDxDiagInfoText adds the
 * Direct3D part: it initialises COM, walks the diagnostics provider's containers and mixes their
 * properties with answers from the Direct3D objects. The helpers only append to the caller's
 * string, so a property or interface that cannot be had mostly costs its own lines and the rest
 * still appears. GetVideoMemory stands apart and gives the memory figures as numbers.
 */
#include "game/shell/display_info.h"

#include "common/logs.h"
#include "common/strings.h"
#include "game/draw/draw.h"

#include <dxdiag.h>
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <cstring>
#include <vector>

namespace
{

// A double, so that dividing a byte count by it keeps the fraction for the report's three
// decimals.
constexpr double kMegabyte = 1048576.0;
// The longest text a property gives the report, the terminating zero included.
constexpr int kPropTextBytes = 100;
// Counted in wide characters, not bytes, as EnumChildContainerNames expects.
constexpr DWORD kNameChars = 100;

// A text property in the ANSI code page, cut (between characters) to what 100 bytes hold with the
// zero; empty when the property is missing, not a text or empty.
std::string PropText(IDxDiagContainer* lpContainer, const char16_t* lpName)
{
    std::string strText;
    VARIANT var;
    VariantInit(&var);
    if (SUCCEEDED(lpContainer->GetProp(lpName, &var)) && var.vt == VT_BSTR && var.bstrVal &&
        SysStringLen(var.bstrVal) > 0)
    {
        // The first call only measures. Its count includes the terminating zero, so 1 means no
        // text and 0 a failed conversion.
        const int nBytes = WideCharToMultiByte(CP_ACP, 0, var.bstrVal, -1, nullptr, 0, nullptr, nullptr);
        if (nBytes > 1)
        {
            std::vector<char> buf(static_cast<size_t>(nBytes));
            WideCharToMultiByte(CP_ACP, 0, var.bstrVal, -1, buf.data(), nBytes, nullptr, nullptr);
            size_t nKeep = 0;
            // nKeep follows the end of the last whole character. With 98 single bytes followed by
            // a two-byte character, i is 98 and 98 + 2 exceeds 99, so the text is cut at 98 bytes
            // instead of through the character.
            for (size_t i = 0; buf[i] && i < static_cast<size_t>(kPropTextBytes - 1);)
            {
                // A lead byte directly before the terminating zero counts as one byte; a step of
                // two would jump over the zero and the loop would read past the text.
                const size_t nStep = IsDBCSLeadByte(static_cast<BYTE>(buf[i])) && buf[i + 1] ? 2 : 1;
                if (i + nStep > static_cast<size_t>(kPropTextBytes - 1))
                    break;
                i += nStep;
                nKeep = i;
            }
            strText.assign(buf.data(), nKeep);
        }
    }
    // Frees the string that GetProp delivered, so it has to come after the last use of bstrVal. It
    // also runs for a property of another type, which may own memory too.
    VariantClear(&var);
    return strText;
}

// A boolean property: 1 true, 0 false, -1 missing or of another kind.
int PropFlag(IDxDiagContainer* lpContainer, const char16_t* lpName)
{
    VARIANT var;
    VariantInit(&var);
    int nFlag = -1;
    // A true VARIANT_BOOL is stored as -1, which is this function's value for a missing property,
    // so it is mapped to 1.
    if (SUCCEEDED(lpContainer->GetProp(lpName, &var)) && var.vt == VT_BOOL)
        nFlag = var.boolVal ? 1 : 0;
    VariantClear(&var);
    return nFlag;
}

// Writes the capability structure without labels, so a value is known only by its place in the
// dump. Bit masks and most limits are in hexadecimal, floating-point members use %f and the shader
// depths and register counts %d; a changed member needs a specifier that fits its type.
void AppendCapsDump(std::string* lpText, const D3DCAPS9& c)
{
    AppendFormat(*lpText, "%08x %08x %08x %08x %08x %08x %08x %08x\n", static_cast<unsigned>(c.DeviceType),
                 c.AdapterOrdinal, c.Caps, c.Caps2, c.Caps3, c.PresentationIntervals, c.CursorCaps,
                 c.DevCaps);
    AppendFormat(*lpText, "\t%08x %08x %08x %08x %08x %08x %08x %08x\n", c.PrimitiveMiscCaps, c.RasterCaps,
                 c.ZCmpCaps, c.SrcBlendCaps, c.DestBlendCaps, c.AlphaCmpCaps, c.ShadeCaps, c.TextureCaps);
    AppendFormat(*lpText, "\t%08x %08x %08x %08x %08x %08x %08x %08x\n", c.TextureFilterCaps,
                 c.CubeTextureFilterCaps, c.VolumeTextureFilterCaps, c.TextureAddressCaps,
                 c.VolumeTextureAddressCaps, c.LineCaps, c.MaxTextureWidth, c.MaxTextureHeight);
    AppendFormat(*lpText, "\t%08x %08x %08x %08x %f %f %f %f %f\n", c.MaxVolumeExtent, c.MaxTextureRepeat,
                 c.MaxTextureAspectRatio, c.MaxAnisotropy, c.MaxVertexW, c.GuardBandLeft, c.GuardBandTop,
                 c.GuardBandRight, c.GuardBandBottom);
    AppendFormat(*lpText, "\t%f %08x %08x %08x %08x %08x %08x %08x\n", c.ExtentsAdjust, c.StencilCaps,
                 c.FVFCaps, c.TextureOpCaps, c.MaxTextureBlendStages, c.MaxSimultaneousTextures,
                 c.VertexProcessingCaps, c.MaxActiveLights);
    AppendFormat(*lpText, "\t%08x %08x %08x %f %08x %08x %08x %08x\n", c.MaxUserClipPlanes,
                 c.MaxVertexBlendMatrices, c.MaxVertexBlendMatrixIndex, c.MaxPointSize, c.MaxPrimitiveCount,
                 c.MaxVertexIndex, c.MaxStreams, c.MaxStreamStride);
    AppendFormat(*lpText, "\t%08x %08x %08x %f %08x %f %08x %u\n", c.VertexShaderVersion,
                 c.MaxVertexShaderConst, c.PixelShaderVersion, c.PixelShader1xMaxValue, c.DevCaps2,
                 c.MaxNpatchTessellationLevel, c.Reserved5, c.MasterAdapterOrdinal);
    AppendFormat(*lpText, "\t%u %u %08x %08x %08x\n", c.AdapterOrdinalInGroup, c.NumberOfAdaptersInGroup,
                 c.DeclTypes, c.NumSimultaneousRTs, c.StretchRectFilterCaps);
    AppendFormat(*lpText, "\t%08x %d %d %d \n", c.VS20Caps.Caps, c.VS20Caps.DynamicFlowControlDepth,
                 c.VS20Caps.NumTemps, c.VS20Caps.StaticFlowControlDepth);
    AppendFormat(*lpText, "\t%08x %d %d %d \n", c.PS20Caps.Caps, c.PS20Caps.DynamicFlowControlDepth,
                 c.PS20Caps.NumTemps, c.PS20Caps.StaticFlowControlDepth);
    AppendFormat(*lpText, "\t%08x %08x %08x %08x %08x\n", c.VertexTextureFilterCaps,
                 c.MaxVShaderInstructionsExecuted, c.MaxPShaderInstructionsExecuted,
                 c.MaxVertexShader30InstructionSlots, c.MaxPixelShader30InstructionSlots);
}

// Compares exact codes instead of using SUCCEEDED, so a success code other than D3D_OK, such as
// D3DOK_NOAUTOGEN for the mipmap usage, gets the last mark. The trailing blank separates the two
// columns of a table row.
const char* FormatMark(HRESULT hr)
{
    if (hr == D3D_OK)
        return "○ ";
    if (hr == D3DERR_NOTAVAILABLE)
        return "× ";
    if (hr == D3DERR_INVALIDCALL)
        return "？ ";
    return "－ ";
}

// Writes one row per usage, with the answer for a surface and then for a texture. Both lpDirect3D
// and lpDTCon must be set: AppendDevice tests the first, GetDxDiagInfoText the second.
void AppendFormatTable(std::string* lpText)
{
    static const struct
    {
        DWORD dwUsage;
        const char* lpSurface;
        const char* lpTexture;
    } kUsages[] = {
        {D3DUSAGE_AUTOGENMIPMAP, "AU-SU", "AU-TE"}, {D3DUSAGE_DEPTHSTENCIL, "DE-SU", "DE-TE"},
        {D3DUSAGE_DMAP, "DM-SU", "DM-TE"},          {D3DUSAGE_DONOTCLIP, "DO-SU", "DO-TE"},
        {D3DUSAGE_DYNAMIC, "DY-SU", "DY-TE"},       {D3DUSAGE_NPATCHES, "NP-SU", "NP-TE"},
        {D3DUSAGE_POINTS, "PO-SU", "PO-TE"},        {D3DUSAGE_RTPATCHES, "RT-SU", "RT-TE"},
        {D3DUSAGE_RENDERTARGET, "RE-SU", "RE-TE"},  {D3DUSAGE_SOFTWAREPROCESSING, "SO-SU", "SO-TE"},
        {D3DUSAGE_WRITEONLY, "WR-SU", "WR-TE"},
    };
    for (const auto& u : kUsages)
    {
        // The present format serves both as the display format and as the format asked about, so
        // the table tells what that one format can be used for on the context's adapter.
        const D3DFORMAT fmt = lpDTCon->m_fmtPresent;
        lpText->append(u.lpSurface);
        lpText->append(FormatMark(lpDirect3D->CheckDeviceFormat(lpDTCon->m_nAdapter, lpDTCon->m_devType, fmt,
                                                                u.dwUsage, D3DRTYPE_SURFACE, fmt)));
        lpText->append(u.lpTexture);
        lpText->append(FormatMark(lpDirect3D->CheckDeviceFormat(lpDTCon->m_nAdapter, lpDTCon->m_devType, fmt,
                                                                u.dwUsage, D3DRTYPE_TEXTURE, fmt)));
        lpText->append("\n");
    }
}

// A missing property (-1) writes no line at all, which keeps it apart from a feature that is
// reported as off.
void AppendFlag(std::string* lpText, IDxDiagContainer* lpDisplay, const char16_t* lpName, const char* lpLabel)
{
    const int nFlag = PropFlag(lpDisplay, lpName);
    if (nFlag >= 0)
        AppendFormat(*lpText, "%s : %s\n", lpLabel, nFlag ? "○" : "×");
}

// Writes the block of one display device. nIndex is the device's place in the provider's list and
// is also handed to Direct3D as the adapter number, so the two sources are joined by position.
// Text properties that come back empty leave their line out, while the texture limits are always
// written.
void AppendDevice(std::string* lpText, IDxDiagContainer* lpDisplay, UINT nIndex, int nDetail)
{
    std::string strText = PropText(lpDisplay, u"szChipType");
    if (!strText.empty())
        AppendFormat(*lpText, "Destination : %s\n", strText.c_str());
    strText = PropText(lpDisplay, u"szDisplayMemoryEnglish");
    if (!strText.empty())
        AppendFormat(*lpText, "VRAM : %s\n", strText.c_str());

    if (lpDirect3D)
    {
        D3DADAPTER_IDENTIFIER9 id;
        std::memset(&id, 0, sizeof id);
        if (SUCCEEDED(lpDirect3D->GetAdapterIdentifier(nIndex, 0, &id)))
        {
            // Makes sure the name ends inside its array before %s reads it.
            id.Driver[sizeof id.Driver - 1] = 0;
            // The version is four 16-bit words in two halves: a high part of 0x00060014 and a low
            // part of 0x000B0001 print as 6.20.0011.0001.
            const DWORD dwHigh = static_cast<DWORD>(id.DriverVersion.u.HighPart);
            const DWORD dwLow = id.DriverVersion.u.LowPart;
            AppendFormat(*lpText, "Driver : %s %1d.%02d.%04d.%04d\n", id.Driver,
                         static_cast<int>(HIWORD(dwHigh)), static_cast<int>(LOWORD(dwHigh)),
                         static_cast<int>(HIWORD(dwLow)), static_cast<int>(LOWORD(dwLow)));
        }
    }
    strText = PropText(lpDisplay, u"szDDIVersionEnglish");
    if (!strText.empty())
        AppendFormat(*lpText, "DDI : %s\n", strText.c_str());

    D3DCAPS9 caps;
    std::memset(&caps, 0, sizeof caps);
    // Cleared again after a failure so that nothing half-filled is reported; the limits below then
    // read (0,0) and no capability name is listed, the same as without Direct3D.
    if (lpDirect3D && FAILED(lpDirect3D->GetDeviceCaps(nIndex, lpDTCon->m_devType, &caps)))
        std::memset(&caps, 0, sizeof caps);
    AppendFormat(*lpText, "TextureMaxSize : (%d,%d)\n", static_cast<int>(caps.MaxTextureWidth),
                 static_cast<int>(caps.MaxTextureHeight));
    AppendFormat(*lpText, "TextureMaxBlend : (%d,%d)\n", static_cast<int>(caps.MaxTextureBlendStages),
                 static_cast<int>(caps.MaxSimultaneousTextures));
    if (nDetail)
        AppendCapsDump(lpText, caps);
    if (caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD)
        lpText->append("D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD\n");
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2)
        lpText->append("D3DPTEXTURECAPS_POW2\n");
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY)
        lpText->append("D3DPTEXTURECAPS_SQUAREONLY\n");
    if (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES)
        lpText->append("D3DCAPS2_DYNAMICTEXTURES\n");
    // Unlike the dump above, which can print zeros, the table calls lpDirect3D and so needs it.
    if (nDetail && lpDirect3D)
        AppendFormatTable(lpText);

    AppendFlag(lpText, lpDisplay, u"bDDAccelerationEnabled", "DirectDraw");
    AppendFlag(lpText, lpDisplay, u"b3DAccelerationEnabled", "Direct3D");
    AppendFlag(lpText, lpDisplay, u"bAGPEnabled", "AGP");
}

// Expects COM to be initialised by the caller. It returns nothing: a failure ends or skips the
// part that depends on it and keeps what has already been appended. Each container is released on
// the path that obtained it, and the provider last.
void AppendFromProvider(std::string* lpText, int nDetail)
{
    IDxDiagProvider* lpProvider = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                                reinterpret_cast<void**>(&lpProvider))) ||
        !lpProvider)
        return;
    DXDIAG_INIT_PARAMS params{};
    params.dwSize = DXDIAG_INIT_PARAMS_SIZE_WIN32;
    params.dwDxDiagHeaderVersion = DXDIAG_DX9_SDK_VERSION;
    params.bAllowWHQLChecks = FALSE;
    params.pReserved = nullptr;
    IDxDiagContainer* lpRoot = nullptr;
    if (SUCCEEDED(lpProvider->Initialize(&params)) && SUCCEEDED(lpProvider->GetRootContainer(&lpRoot)))
    {
        IDxDiagContainer* lpSystem = nullptr;
        if (SUCCEEDED(lpRoot->GetChildContainer(u"DxDiag_SystemInfo", &lpSystem)))
        {
            const std::string strVersion = PropText(lpSystem, u"szDirectXVersionLongEnglish");
            if (!strVersion.empty())
                AppendFormat(*lpText, "%s\n", strVersion.c_str());
            // The texture memory comes from the running device, not from the provider, so the line
            // is left out while there is no device. The integer division drops the part below a
            // whole megabyte.
            if (lpDevice)
                AppendFormat(*lpText, "TextureMem : %dMB\n",
                             static_cast<int>(lpDevice->GetAvailableTextureMem() / 1048576u));
            lpSystem->Release();
        }
        IDxDiagContainer* lpDevices = nullptr;
        if (SUCCEEDED(lpRoot->GetChildContainer(u"DxDiag_DisplayDevices", &lpDevices)))
        {
            DWORD nCount = 0;
            // With a count of 0 the loop is skipped, but the container is still released below.
            if (FAILED(lpDevices->GetNumberOfChildContainers(&nCount)))
                nCount = 0;
            for (DWORD i = 0; i < nCount; ++i)
            {
                // The heading is written before the device is looked up, so a device that cannot
                // be opened still shows its number and the following ones keep theirs.
                AppendFormat(*lpText, "---デバイス%d\n", static_cast<int>(i));
                WCHAR szName[kNameChars];
                IDxDiagContainer* lpDisplay = nullptr;
                if (FAILED(lpDevices->EnumChildContainerNames(i, szName, kNameChars)) ||
                    FAILED(lpDevices->GetChildContainer(szName, &lpDisplay)) || !lpDisplay)
                    continue;
                AppendDevice(lpText, lpDisplay, i, nDetail);
                lpDisplay->Release();
            }
            lpDevices->Release();
        }
        lpRoot->Release();
    }
    lpProvider->Release();
}

// Splits the block into the report's lines (each of its lines ends with a line feed).
std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> lines;
    size_t nStart = 0;
    // Blank lines are kept and the final line feed adds no extra line: "a\n\nb\n" gives "a", ""
    // and "b". Text after the last line feed would still become a line, because the end of the
    // text then counts as its end.
    while (nStart < strText.size())
    {
        size_t nEnd = strText.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        lines.push_back(strText.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return lines;
}

} // namespace

int GetDxDiagInfoText(std::string* lpText, int nDetail)
{
    if (!lpDTCon || !lpText)
        return 0;
    // Also succeeds with S_FALSE when the thread has COM initialised already; that success needs
    // its CoUninitialize just the same.
    if (FAILED(CoInitialize(nullptr)))
        return 0;
    AppendFromProvider(lpText, nDetail);
    CoUninitialize();
    return 1;
}

// Collects the whole text before anything is written, so the report file is touched by a single
// call at the end, whose result is returned. The DirectDraw and Direct3D parts each depend on
// their own pointer.
int GetDisplayInfoText(int nDetail)
{
    std::string strText;
    AppendFormat(strText, "Mode : %s\n", g_DDConfig.m_nWindowMode ? "Window" : "Fullscreen");
    AppendFormat(strText, "Bpp : %d\n", g_DDConfig.m_nBpp);
    if (lpDirectDraw)
    {
        DDSCAPS2 caps;
        std::memset(&caps, 0, sizeof caps);
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        DWORD dwTotal = 0, dwFree = 0;
        // A failing query leaves the zeros, as on a machine without display memory.
        lpDirectDraw->GetAvailableVidMem(&caps, &dwTotal, &dwFree);
        AppendFormat(strText, "VRAM Total : %.3fMB\n", dwTotal / kMegabyte);
        AppendFormat(strText, "VRAM Free : %.3fMB\n", dwFree / kMegabyte);
        // Stays 0 when the driver cannot tell the rate, and the line is written with that 0.
        DWORD dwRate = 0;
        lpDirectDraw->GetMonitorFrequency(&dwRate);
        AppendFormat(strText, "RR : %u\n", static_cast<unsigned>(dwRate));
    }
    // The result is not needed: when the diagnostics part adds nothing, the lines gathered so far
    // are still written.
    if (lpDTCon)
        GetDxDiagInfoText(&strText, nDetail);
    const std::vector<std::string> lines = Lines(strText);
    return WriteReportLines(lines.data(), static_cast<int>(lines.size()));
}

void GetVideoMemory(int* lpnFree, int* lpnTotal)
{
    // The results are gathered in locals, so both outputs are set on every path, and a failed
    // query gives 0 for both.
    int nFree = 0, nTotal = 0;
    if (lpDirectDraw)
    {
        DDSCAPS2 caps;
        std::memset(&caps, 0, sizeof caps);
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        DWORD dwTotal = 0, dwFree = 0;
        if (SUCCEEDED(lpDirectDraw->GetAvailableVidMem(&caps, &dwTotal, &dwFree)))
        {
            // Dividing before the cast keeps byte counts above the int range positive: 4294967295
            // bytes become 4095. The cast drops the fraction, so 1.5 MB counts as 1.
            nFree = static_cast<int>(dwFree / kMegabyte);
            nTotal = static_cast<int>(dwTotal / kMegabyte);
        }
    }
    // Either pointer may be null when the caller wants only the other figure.
    if (lpnFree)
        *lpnFree = nFree;
    if (lpnTotal)
        *lpnTotal = nTotal;
}
