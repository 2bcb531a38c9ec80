/*
 * Forwards a guard's emotes to EmoteBubble: PlayEmote passes its widgets and data, ChangeEmotes
 * the guard itself.
 */
#include "characters/Enemy_Base.h"
#include "characters/EmoteBubble.h"

namespace rescue {

void Enemy_Base::PlayEmote(EmoteType type) { EmoteBubble::Play(emoteImg.get(), emoteText.get(), emotesData, type); }

Routine Enemy_Base::ChangeEmotes(EmoteType type, int repeatCount) { return EmoteBubble::Show(*this, type, repeatCount); }

}  // namespace rescue
