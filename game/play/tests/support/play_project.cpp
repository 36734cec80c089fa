/*
 * Gives a test a project it may write to: Open copies the folder to a scratch place, makes it
 * current and runs the load steps in order, stopping at the first that fails. The destructor
 * undoes this, also after an Open that failed half way.
 */
#include "game/play/tests/support/play_project.h"

#include "game/files/globals.h"
#include "game/files/load_steps.h"
#include "game/files/runtime_tables.h"
#include "project/database.h"

#include <windows.h>

#include <atomic>

namespace playtest
{

namespace fs = std::filesystem;

cPlayProject::~cPlayProject()
{
    // Still empty when Open was never called, so there is nothing to undo.
    if (m_Folder.empty())
        return;
    ClearRuntimeTables();
    std::error_code error;
    // The current folder must be left first, as Windows does not remove a folder that a process
    // stands in.
    fs::current_path(m_OldFolder, error);
    fs::remove_all(m_Folder, error);
}

std::string cPlayProject::Open(const fs::path& project)
{
    static std::atomic<int> s_nCount{0};
    std::error_code error;
    m_OldFolder = fs::current_path();
    // The process id keeps parallel test programs apart, the counter several projects within one.
    m_Folder = fs::temp_directory_path() / ("mg_play_project_" + std::to_string(GetCurrentProcessId()) + "_" +
                                            std::to_string(++s_nCount));
    fs::remove_all(m_Folder, error);
    fs::copy(project, m_Folder, fs::copy_options::recursive, error);
    if (error)
        return "the project " + project.string() + " could not be copied: " + error.message();
    fs::current_path(m_Folder);
    if (!fs::exists("data"))
    {
        fs::copy("default", "data", fs::copy_options::recursive, error);
        if (error)
            return "the data folder could not be made: " + error.message();
    }
    SetGameStartState(false);
    if (!g_Database.Load())
        return "the database";
    if (!BuildRuntimeTables())
        return "the runtime tables";
    if (!LoadSystemData())
        return "the system data";
    if (!LoadWorldMap())
        return "the world map";
    if (!LoadCommonPalette())
        return "the common palette";
    return std::string();
}

} // namespace playtest
