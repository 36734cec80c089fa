// A frame drawn by SDL2 alone, the baseline of the busy-stage bench (game_play_busy_bench): at
// 640 x 480 and 32 bits, SDL's software renderer copies the given number of colour-keyed full-screen
// layers of a picture, scrolled a little further every frame, and as many colour-keyed 32 x 32
// sprites cut from it. Usage: dx_sdl_frame_baseline FRAMES LAYERS SPRITES PICTURE.bmp; it prints its
// processor time a frame, and the bench that starts it times it as a whole.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: %s FRAMES LAYERS SPRITES PICTURE.bmp\n", argv[0]);
        return 2;
    }
    const int nFrames = std::atoi(argv[1]), nLayers = std::atoi(argv[2]), nSprites = std::atoi(argv[3]);
    const int kW = 640, kH = 480, kSize = 32;
    SDL_Surface* pLoaded = SDL_LoadBMP(argv[4]);
    if (!pLoaded)
    {
        std::fprintf(stderr, "%s: %s\n", argv[4], SDL_GetError());
        return 1;
    }
    SDL_Surface* pPicture = SDL_ConvertSurfaceFormat(pLoaded, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(pLoaded);
    SDL_Surface* pTarget = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* pRenderer = pPicture && pTarget ? SDL_CreateSoftwareRenderer(pTarget) : nullptr;
    if (!pRenderer)
    {
        std::fprintf(stderr, "the renderer: %s\n", SDL_GetError());
        return 1;
    }
    // The picture's top left pixel is its transparent colour, as the game's layers key it.
    SDL_SetColorKey(pPicture, SDL_TRUE, static_cast<Uint32*>(pPicture->pixels)[0]);
    SDL_Texture* pTexture = SDL_CreateTextureFromSurface(pRenderer, pPicture);
    if (!pTexture)
    {
        std::fprintf(stderr, "the texture: %s\n", SDL_GetError());
        return 1;
    }
    const int nPw = pPicture->w, nPh = pPicture->h;
    const std::clock_t start = std::clock();
    unsigned uSeed = 1;
    for (int f = 0; f < nFrames; ++f)
    {
        SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 255);
        SDL_RenderClear(pRenderer);
        for (int l = 0; l < nLayers; ++l)
        {
            // Each layer tiled over the screen, scrolled at its own speed.
            const int nOx = (f * (l + 1)) % nPw;
            for (int y = 0; y < kH; y += nPh)
                for (int x = -nOx; x < kW; x += nPw)
                {
                    SDL_Rect dst{x, y, nPw, nPh};
                    SDL_RenderCopy(pRenderer, pTexture, nullptr, &dst);
                }
        }
        for (int s = 0; s < nSprites; ++s)
        {
            uSeed = uSeed * 1103515245u + 12345u;
            SDL_Rect src{static_cast<int>((uSeed >> 8) % static_cast<unsigned>(nPw - kSize)),
                         static_cast<int>((uSeed >> 16) % static_cast<unsigned>(nPh - kSize)), kSize, kSize};
            SDL_Rect dst{static_cast<int>((uSeed >> 4) % kW) - kSize / 2,
                         static_cast<int>((uSeed >> 12) % kH) - kSize / 2, kSize, kSize};
            SDL_RenderCopy(pRenderer, pTexture, &src, &dst);
        }
        SDL_RenderPresent(pRenderer);
    }
    const double dMs = static_cast<double>(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC / nFrames;
    std::printf("%.3f ms a frame\n", dMs);
    SDL_DestroyTexture(pTexture);
    SDL_DestroyRenderer(pRenderer);
    SDL_FreeSurface(pTarget);
    SDL_FreeSurface(pPicture);
    return 0;
}
