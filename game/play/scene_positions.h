// The play scene's fixed screen places. The menus keep their y; their x is replaced by the centred
// x each time a menu is drawn.
#pragma once

struct cScreenPos
{
    int m_nX;
    int m_nY;
};

extern cScreenPos g_PauseMenuPos;
extern cScreenPos g_RetryMenuPos;
// The ranking table that the result thread shows.
extern cScreenPos g_RankPanelPos;
