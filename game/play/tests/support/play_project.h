// A project that stage play runs in: a scratch copy of a project folder (the default project for
// the replay check and the speed checks) made the current folder, its data folder made from
// "default\" as the game's first start makes it, and the project read through the game's load steps.
#pragma once

#include <filesystem>
#include <string>

namespace playtest
{

class cPlayProject
{
public:
    cPlayProject() = default;
    cPlayProject(const cPlayProject&) = delete;
    cPlayProject& operator=(const cPlayProject&) = delete;
    // The folder left and the copy removed.
    ~cPlayProject();

    // "" on success, else what failed.
    std::string Open(const std::filesystem::path& project);

    const std::filesystem::path& Folder() const { return m_Folder; }

private:
    std::filesystem::path m_OldFolder;
    std::filesystem::path m_Folder;
};

} // namespace playtest
