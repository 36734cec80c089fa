// Builds file images byte by byte for byte-exact and damaged-file tests: little-endian numbers (the
// records, RIFF), big-endian ones (MIDI) and RIFF chunks.
#pragma once

#include <cstdint>
#include <string>

class cBytes
{
public:
    cBytes& I8(int n)
    {
        m_str.push_back(static_cast<char>(n));
        return *this;
    }
    cBytes& I16(int n) { return Raw(static_cast<uint16_t>(n), 2); }
    cBytes& I32(int64_t n) { return Raw(static_cast<uint32_t>(n), 4); }
    cBytes& F64(double d)
    {
        m_str.append(reinterpret_cast<const char*>(&d), 8);
        return *this;
    }
    // A string as the writer stores it: length with its zero, then the text and the zero.
    cBytes& Str(const std::string& str)
    {
        I32(static_cast<int64_t>(str.size()) + 1);
        if (!str.empty())
            m_str.append(str.c_str(), str.size() + 1);
        return *this;
    }
    cBytes& Text(const std::string& str)
    {
        m_str += str;
        return *this;
    }
    cBytes& Be16(int n) { return I8((n >> 8) & 0xFF).I8(n & 0xFF); }
    cBytes& Be32(uint32_t n) { return Be16(static_cast<int>(n >> 16)).Be16(static_cast<int>(n & 0xFFFF)); }
    // A RIFF chunk: id, length, body, and a pad byte when the body is odd.
    cBytes& Chunk(const char* pszId, const std::string& body)
    {
        Text(pszId).I32(static_cast<int64_t>(body.size())).Text(body);
        if (body.size() & 1)
            I8(0);
        return *this;
    }
    const std::string& Get() const { return m_str; }
    operator const std::string&() const { return m_str; }

private:
    cBytes& Raw(uint32_t n, int nBytes)
    {
        for (int i = 0; i < nBytes; ++i)
            m_str.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
        return *this;
    }

    std::string m_str;
};
