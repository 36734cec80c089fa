// The stage drawing's parts that walk the scene's lists: the picture windows with their surfaces,
// and the window surfaces that the stage set-up resets.
#include "game/files/globals.h"
#include "game/play/game_scene.h"

#include <iterator>

void cGameScene::ClearPictures()
{
    DDReleaseSurfaceList(g_PictureSurfaces);
    g_PictureSurfaces.clear();
    g_PictureDescs.clear();
    m_Pictures.clear();
}

void cGameScene::ClearMsgSurfaces()
{
    DDReleaseSurfaceList(g_MsgWinSurfaces);
    g_MsgWinSurfaces.clear();
    g_MsgWinDescs.clear();
}

void cGameScene::DrawPictures(DDSURFACEDATA* lpDst, int nSide, int bFrozen)
{
    // The three lists hold one entry per window in the same order. Should the surface lists ever
    // fall short, a window past their end draws without a surface and takes nothing with it.
    auto itSurface = g_PictureSurfaces.begin();
    auto itDesc = g_PictureDescs.begin();
    for (auto it = m_Pictures.begin(); it != m_Pictures.end();)
    {
        const bool bSurface = itSurface != g_PictureSurfaces.end();
        const bool bDesc = itDesc != g_PictureDescs.end();
        if (it->m_bInFront != nSide || it->Draw(lpDst, bSurface ? &*itSurface : nullptr, bFrozen) != 1)
        {
            ++it;
            if (bSurface)
                ++itSurface;
            if (bDesc)
                ++itDesc;
            continue;
        }
        it = m_Pictures.erase(it);
        if (bSurface)
        {
            DDReleaseSurface(&*itSurface);
            itSurface = g_PictureSurfaces.erase(itSurface);
        }
        if (bDesc)
            itDesc = g_PictureDescs.erase(itDesc);
    }
}
