// mmio: buffered reading of RIFF files, every chunk checked against the file it lies in.
#include "kernel/path_map.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

// Opens files read-only and steps through RIFF chunks by moving a logical position kept in each
// handle. mmioOpenA records the file's size and registers the handle; mmioDescend then finds a
// chunk and puts the position inside it, mmioRead takes bytes from there, and mmioAscend moves
// past the chunk using the description mmioDescend filled in. g_MmioLock covers just the set of
// open handles, not a handle's position or file, so calls on one handle must not overlap.
struct MMIOINFO_
{
    FILE* m_pFile = nullptr;
    ULONGLONG m_nSize = 0;
    ULONGLONG m_nPos = 0;
};

namespace plat
{
namespace
{

std::mutex g_MmioLock;
// Created on first use and never deleted, so handles can still be looked up or closed while static
// objects are being destroyed.
std::set<HMMIO>& Handles()
{
    static std::set<HMMIO>* handles = new std::set<HMMIO>;
    return *handles;
}

bool IsHandle(HMMIO h)
{
    std::lock_guard<std::mutex> guard(g_MmioLock);
    return h && Handles().count(h) != 0;
}

// Seeks before each read, so the FILE's own position carries no meaning between calls. A range
// past the recorded size or a short read fails as a whole; m_nPos is left to the caller.
bool ReadMmioAt(HMMIO h, ULONGLONG nPos, void* p, size_t n)
{
    if (nPos + n > h->m_nSize || fseeko(h->m_pFile, static_cast<off_t>(nPos), SEEK_SET) != 0)
        return false;
    return fread(p, 1, n, h->m_pFile) == n;
}

} // namespace
} // namespace plat

HMMIO mmioOpenA(LPSTR pszFileName, LPMMIOINFO lpmmioinfo, DWORD dwOpenFlags)
{
    const DWORD dwAllowed = MMIO_ALLOCBUF | 0x00000070; // buffering and the sharing modes
    // A caller's own MMIOINFO and flags for writing or creating are refused, since the handle can
    // only read.
    if (!pszFileName || lpmmioinfo || (dwOpenFlags & ~dwAllowed) != 0)
        return nullptr;
    const std::string path = plat::MapPath(pszFileName);
    if (path.empty())
        return nullptr;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return nullptr;
    if (fseeko(f, 0, SEEK_END) != 0)
    {
        std::fclose(f);
        return nullptr;
    }
    const off_t size = ftello(f);
    if (size < 0 || fseeko(f, 0, SEEK_SET) != 0)
    {
        std::fclose(f);
        return nullptr;
    }
    HMMIO h = new MMIOINFO_;
    h->m_pFile = f;
    h->m_nSize = static_cast<ULONGLONG>(size);
    std::lock_guard<std::mutex> guard(plat::g_MmioLock);
    plat::Handles().insert(h);
    return h;
}

MMRESULT mmioClose(HMMIO hmmio, UINT)
{
    {
        std::lock_guard<std::mutex> guard(plat::g_MmioLock);
        // Erasing checks the handle and withdraws it in one step under the lock, so of two closes
        // racing on it only one goes on to free it.
        if (!hmmio || plat::Handles().erase(hmmio) == 0)
            return MMSYSERR_INVALHANDLE;
    }
    std::fclose(hmmio->m_pFile);
    delete hmmio;
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO hmmio, char* pch, LONG cch)
{
    if (!plat::IsHandle(hmmio) || cch < 0 || (!pch && cch > 0))
        return -1;
    // Must come before the subtraction: mmioAscend may leave the position past the end, and the
    // unsigned difference would wrap.
    if (hmmio->m_nPos >= hmmio->m_nSize)
        return 0;
    const ULONGLONG nLeft = hmmio->m_nSize - hmmio->m_nPos;
    // A request is cut to what is left: at position 90 of a 100-byte file, asking for 64 bytes
    // reads 10.
    const size_t n = static_cast<size_t>(std::min<ULONGLONG>(nLeft, static_cast<ULONGLONG>(cch)));
    if (n == 0)
        return 0;
    if (!plat::ReadMmioAt(hmmio, hmmio->m_nPos, pch, n))
        return -1;
    hmmio->m_nPos += n;
    return static_cast<LONG>(n);
}

// Walks the sibling chunks from the current position until one matches. lpck names the wanted ckid
// or fccType on entry and describes the chunk found on return; the position and lpck change only
// on a match, so a failed search can be followed by another from the same place.
MMRESULT mmioDescend(HMMIO hmmio, LPMMCKINFO lpck, LPCMMCKINFO lpckParent, UINT wFlags)
{
    if (!plat::IsHandle(hmmio) || !lpck)
        return MMSYSERR_INVALPARAM;
    const UINT wFind = wFlags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST);
    // Clearing the lowest set bit leaves something only when two or more search flags were given.
    // No flag at all passes and takes the next chunk, whatever it is.
    if (wFind & (wFind - 1))
        return MMSYSERR_INVALFLAG;
    ULONGLONG nEnd = hmmio->m_nSize;
    if (lpckParent)
        nEnd =
            std::min<ULONGLONG>(nEnd, static_cast<ULONGLONG>(lpckParent->dwDataOffset) + lpckParent->cksize);
    ULONGLONG nPos = hmmio->m_nPos;
    if (lpckParent && nPos < lpckParent->dwDataOffset)
        nPos = lpckParent->dwDataOffset;
    const FOURCC want = lpck->ckid;
    const FOURCC wantType = lpck->fccType;
    for (;;)
    {
        if (nPos + 8 > nEnd)
            return MMIOERR_CHUNKNOTFOUND;
        DWORD head[2];
        if (!plat::ReadMmioAt(hmmio, nPos, head, sizeof head))
            return MMIOERR_CANNOTREAD;
        const ULONGLONG nData = nPos + 8;
        // A chunk that claims more than its parent and the file hold is damaged; what follows it
        // cannot be found either.
        if (nData + head[1] > nEnd || nData > 0xFFFFFFFFull)
            return MMIOERR_CHUNKNOTFOUND;
        const bool bForm = head[0] == FOURCC_RIFF || head[0] == FOURCC_LIST;
        FOURCC type = 0;
        // The data of a RIFF or LIST chunk begins with its four-byte type, which cksize counts.
        if (bForm && (head[1] < 4 || !plat::ReadMmioAt(hmmio, nData, &type, 4)))
            return MMIOERR_CHUNKNOTFOUND;
        bool bMatch;
        switch (wFind)
        {
            case MMIO_FINDCHUNK:
                bMatch = head[0] == want;
                break;
            case MMIO_FINDRIFF:
                bMatch = head[0] == FOURCC_RIFF && type == wantType;
                break;
            case MMIO_FINDLIST:
                bMatch = head[0] == FOURCC_LIST && type == wantType;
                break;
            default:
                bMatch = true;
                break;
        }
        if (bMatch)
        {
            lpck->ckid = head[0];
            lpck->cksize = head[1];
            lpck->fccType = bForm ? type : 0;
            lpck->dwDataOffset = static_cast<DWORD>(nData);
            lpck->dwFlags = 0;
            // For a RIFF or LIST the position goes past the type, to the first inner chunk, while
            // dwDataOffset stays at the type: a RIFF at 0 gives dwDataOffset 8 and position 12.
            hmmio->m_nPos = nData + (bForm ? 4 : 0);
            return MMSYSERR_NOERROR;
        }
        // Chunks are padded to even length and the size leaves the pad out: 5 bytes of data at 28
        // put the next header at 34.
        nPos = nData + head[1] + (head[1] & 1);
    }
}

// Relies on dwDataOffset and cksize as mmioDescend stored them. The result is not held to the
// file's size; past the end, mmioRead returns 0 and mmioDescend finds no chunk.
MMRESULT mmioAscend(HMMIO hmmio, LPMMCKINFO lpck, UINT)
{
    if (!plat::IsHandle(hmmio) || !lpck)
        return MMSYSERR_INVALPARAM;
    hmmio->m_nPos = static_cast<ULONGLONG>(lpck->dwDataOffset) + lpck->cksize + (lpck->cksize & 1);
    return MMSYSERR_NOERROR;
}
