#pragma once

namespace rescue {

class World;

// The number of the level being played: the saved level number once there is one; before that (a
// level opened directly on a fresh save) the number the open scene's name ends in ("Level 7"),
// else 1. The HUD, the menu and the win page's next level all count from it.
int PlayedLevelNumber(World& world);

}  // namespace rescue
