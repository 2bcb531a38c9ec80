/*
 * Passes blows to the health that OwnHealth returns, and emotes to the shared bubble code.
 */
#include "characters/Character.h"

#include "characters/EmoteBubble.h"
#include "characters/HealthScript.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

// A blow that lands while OwnHealth is still null is dropped.
void Character::ReceiveDamage(float amount) {
  if (HealthScript* health = OwnHealth()) health->ApplyDamage(amount);
}

void Character::PlayEmote(EmoteType type) { EmoteBubble::Play(emoteImg.get(), emoteText.get(), emotesData, type); }

Routine Character::ChangeEmotes(EmoteType type, int repeatCount) { return EmoteBubble::Show(*this, type, repeatCount); }

}  // namespace rescue
