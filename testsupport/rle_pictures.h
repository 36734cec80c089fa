// Run-length encoded 256-colour BMP files as a conversion program writes them (ImageMagick's
// "-compress RLE BMP3:"), each beside its twin stored uncompressed with the same colour table, kept in
// testsupport/data/; and damaged runs on the headers of the first of them, for every picture loader.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rletest
{

struct cTwin
{
    const char* m_pszRle;
    const char* m_pszPlain;
};

// 23 x 9 (runs, single pixels written as literal runs with a pad byte, runs that fill the row's
// padding), and 64 x 32 cut from the default project's character sheet.
inline constexpr cTwin kTwins[] = {{"odd_rle8.bmp", "odd_plain8.bmp"},
                                   {"sprite_rle8.bmp", "sprite_plain8.bmp"}};

// The bytes of a file of testsupport/data.
inline std::string DataBytes(const char* pszName)
{
    std::ifstream in(std::string(MG_SHARED_TEST_DATA_DIR) + "/" + pszName, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Copies the files of testsupport/data into the folder under their own names.
inline void CopyTwins(const std::filesystem::path& folder)
{
    for (const cTwin& twin : kTwins)
        for (const char* pszName : {twin.m_pszRle, twin.m_pszPlain})
            std::filesystem::copy_file(std::string(MG_SHARED_TEST_DATA_DIR) + "/" + pszName, folder / pszName,
                                       std::filesystem::copy_options::overwrite_existing);
}

// The path of a file in the folder in the Windows form the system passes ("C:\\...\\name").
inline std::string WindowsPath(const std::filesystem::path& folder, const char* pszName)
{
    std::string s = "C:" + (folder / pszName).string();
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// The headers and colour table of odd_rle8.bmp (23 x 9, rows of 24 bytes) followed by these runs.
inline std::string WithRuns(const std::vector<unsigned char>& runs)
{
    const std::string file = DataBytes("odd_rle8.bmp");
    const size_t nOffset = static_cast<unsigned char>(file[10]) | static_cast<unsigned char>(file[11]) << 8;
    return file.substr(0, nOffset) + std::string(runs.begin(), runs.end());
}

struct cDamage
{
    const char* m_pszWhat;
    std::string m_strFile;
};

// Files whose runs leave the picture or its data; every loader refuses them.
inline std::vector<cDamage> DamagedRuns()
{
    std::string noEnd = DataBytes("odd_rle8.bmp");
    noEnd.resize(noEnd.size() - 2); // its last two bytes are the end-of-picture mark
    // 3000 x 3000: a picture the layer holds, far more than two bytes of runs may ask for.
    std::string huge = WithRuns({0, 1});
    for (size_t at : {size_t{18}, size_t{22}})
        huge.replace(at, 4, std::string("\xB8\x0B\0\0", 4));
    // Beyond 4 M pixels, runs that cannot set the picture: 2040 x 2100 from its row ends, and
    // 23 x 2,000,000 from 3 KB of row ends or from runs that end at once, 40 KB of bytes after them.
    auto Sized = [](std::string file, const char* pszWidthHeight)
    {
        file.replace(18, 8, std::string(pszWidthHeight, 8));
        return file;
    };
    std::vector<unsigned char> rowEnds(4198, 0);
    rowEnds.insert(rowEnds.end(), {0, 1});
    std::vector<unsigned char> endThenBytes{0, 1};
    endThenBytes.resize(40002, 0);
    return {
        {"a run past the padded row", WithRuns({25, 1, 0, 1})},
        {"a literal run past the padded row", WithRuns({20, 1, 0, 5, 1, 2, 3, 4, 5, 0, 0, 1})},
        {"a run past the top row",
         WithRuns({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 1})},
        {"a move past the top row", WithRuns({0, 2, 0, 10, 0, 1})},
        {"a move past the row", WithRuns({0, 2, 30, 0, 0, 1})},
        {"a literal run cut off by the end of the file", WithRuns({0, 5, 1, 2})},
        {"a move cut off by the end of the file", WithRuns({0, 2, 1})},
        {"no runs at all", WithRuns({})},
        {"the end-of-picture mark missing", noEnd},
        {"a picture of 3000 x 3000 from two bytes", huge},
        {"a picture of 2040 x 2100 from its row ends", Sized(WithRuns(rowEnds), "\xF8\x07\0\0\x34\x08\0\0")},
        {"a picture of 23 x 2,000,000 from 3 KB of row ends",
         Sized(WithRuns(std::vector<unsigned char>(rowEnds.begin() + 1198, rowEnds.end())),
               "\x17\0\0\0\x80\x84\x1E\0")},
        {"a picture of 23 x 2,000,000 from runs that end at once",
         Sized(WithRuns(endThenBytes), "\x17\0\0\0\x80\x84\x1E\0")},
    };
}

} // namespace rletest
