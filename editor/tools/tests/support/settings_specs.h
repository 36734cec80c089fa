// What the template check expects of the controls a settings page binds: each entry's control with
// the window class of its kind, a value edit's up-down beside it.
#pragma once

#include "common/ctrl_text.h"
#include "testsupport/dialog_driver.h"

#include <commctrl.h>

#include <vector>

namespace settingstest
{

template <class B> int BoundId(const B& bind)
{
    return bind.m_wId;
}
inline int BoundId(const cTextBind& bind)
{
    return bind.wId;
}

template <class E>
void AddSpecs(std::vector<dlgtest::cItemSpec>& v, const std::vector<E>& entries, const char* pszClass)
{
    for (const E& e : entries)
        v.push_back({BoundId(e.m_Bind), pszClass, 0});
}

template <class E> void AddValueSpecs(std::vector<dlgtest::cItemSpec>& v, const std::vector<E>& entries)
{
    for (const E& e : entries)
    {
        v.push_back({e.m_Bind.m_wId, "Edit", 0});
        if (e.m_Bind.m_wSpinId)
            v.push_back({e.m_Bind.m_wSpinId, "msctls_updown32", UDS_SETBUDDYINT});
    }
}

} // namespace settingstest
