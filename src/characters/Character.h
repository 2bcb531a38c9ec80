#pragma once
#include <vector>

#include "characters/ChooseCharacter.h"
#include "characters/EmoteType.h"
#include "characters/Emotes.h"
#include "platform/core/Color.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace rescue {

class HealthScript;
class Image;
class TextLabel;

// What the fight and the health bar need of every character (hero, ally, guard, boss): its side,
// taking a blow, dying, its bar and its emote bubble. HealthScript and the damage routing talk to
// this, never to the concrete class. Not a kind of its own: scenes name the concrete classes.
class Character : public Component {
 public:
  bool isAlive = true;
  // The bubble over the head: its image, the caption under it and the sprite of each emote kind.
  Ref<Image> emoteImg;
  Ref<TextLabel> emoteText;
  std::vector<Emotes> emotesData;

  // The side it fights on, as its HealthScript is configured.
  virtual ChooseCharacter team() const = 0;
  // Its own health, empty before it has found it.
  virtual HealthScript* OwnHealth() const = 0;
  // Called once, by its HealthScript, when its health reaches zero (isAlive is false by then).
  virtual void Die() = 0;
  virtual void SetHealthbar(float val, Color color) = 0;

  // A blow: goes through its HealthScript like every change of health.
  void ReceiveDamage(float amount);

  // Puts the sprite and caption of `type` on the bubble (without showing it).
  void PlayEmote(EmoteType type);
  // Shows the bubble with `type` repeatCount times in a row.
  Routine ChangeEmotes(EmoteType type, int repeatCount);
};

}  // namespace rescue
