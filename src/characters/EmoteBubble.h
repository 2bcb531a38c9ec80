#pragma once
#include <vector>

#include "characters/EmoteType.h"
#include "characters/Emotes.h"
#include "platform/routines/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Image.h"

namespace rescue {

class TextLabel;
class Character;

// The speech bubble over a character's head, shared by the hero, the allies and the enemies: each
// of them keeps its own emoteImg, emoteText and emotesData (see Character) and hands them in here.
class EmoteBubble {
 public:
  // The seconds one showing of an emote lasts.
  static constexpr double kShowTime = 1.5;

  // Puts the sprite and caption of `type` on the bubble; the last matching row of the table wins
  // and a kind missing from it leaves the bubble as it was.
  static void Play(Image* bubble, TextLabel* caption, const std::vector<Emotes>& table, EmoteType type);

  // Shows the character's emote repeatCount times in a row. The hide of one showing and the show of
  // the next fall in the same step, so a repeat never flickers. A character without a bubble shows
  // nothing.
  static Routine Show(Character& character, EmoteType type, int repeatCount);
};

}  // namespace rescue
