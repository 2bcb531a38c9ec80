/*
 * Holds the current screen; the pointer starts at the silent one and is never null.
 */
#include "game_flow/PlayScreen.h"

namespace rescue {

namespace {
PlayScreen silent;
PlayScreen* installed = &silent;
}  // namespace

PlayScreen& PlayScreen::Get() { return *installed; }

void PlayScreen::Install(PlayScreen* screen) { installed = screen ? screen : &silent; }

}  // namespace rescue
