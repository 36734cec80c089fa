#include "common/window_list.h"

#include "common/wnd_base.h"

#include <algorithm>
#include <vector>

bool cWindowList::PreTranslate(MSG* pMsg)
{
    // Windows are looked at in a copy: a dialog that handles the message may close and unregister.
    std::vector<cWndBase*> windows(m_Windows.begin(), m_Windows.end());
    for (cWndBase* w : windows)
        if (std::find(m_Windows.begin(), m_Windows.end(), w) != m_Windows.end() && w->m_hWnd &&
            IsWindow(w->m_hWnd) && IsDialogMessageA(w->m_hWnd, pMsg))
            return true;
    return false;
}

void cWindowList::ShowAll(bool bShow)
{
    for (cWndBase* w : m_Windows)
        ShowWindow(w->m_hWnd, bShow ? SW_SHOW : SW_HIDE);
}

void cWindowList::EnableAll(bool bEnable)
{
    for (cWndBase* w : m_Windows)
        w->Enable(bEnable);
}

void cWindowList::Add(cWndBase* pWnd)
{
    if (std::find(m_Windows.begin(), m_Windows.end(), pWnd) == m_Windows.end())
        m_Windows.push_back(pWnd);
    pWnd->m_pRegistryKey = pWnd;
}

void cWindowList::Remove(cWndBase* pWnd)
{
    m_Windows.remove(pWnd);
}

void cWindowList::FrameAll()
{
    std::vector<cWndBase*> windows(m_Windows.begin(), m_Windows.end());
    for (cWndBase* w : windows)
        if (std::find(m_Windows.begin(), m_Windows.end(), w) != m_Windows.end())
            w->OnFrame();
}
