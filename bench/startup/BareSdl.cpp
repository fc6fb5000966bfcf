// The least a program that draws with SDL does: start SDL, make a surface of
// the game's screen size, free it and exit. The start-up benchmark measures
// the game's headless start against it.
#include <SDL.h>

int main(int, char**) {
  if (SDL_Init(0) != 0) return 1;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return 1;
  SDL_FreeSurface(surface);
  SDL_Quit();
  return 0;
}
