// The small file helpers the whole-program benchmarks share: they run the programs in a scratch
// copy of the default project and read back what the runs wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A UTF-8 literal as the bytes a command line or a headless answer takes.
inline std::string U8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// The whole file; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets one key of the project folder's System.ini, in place; a key the file lacks is left out, so the
// program's own default holds.
inline void SetIniKey(const std::string& key, const std::string& value)
{
    std::string ini = Slurp("System.ini");
    const size_t at = ini.find(key + "=");
    if (at == std::string::npos)
        return;
    ini.replace(at, ini.find('\n', at) - at, key + "=" + value);
    std::ofstream("System.ini", std::ios::binary) << ini;
}
