/*
 * Hands an ally's emote requests to the shared EmoteBubble, together with the ally's own image,
 * caption and table.
 */
#include "characters/AlliesController.h"
#include "characters/EmoteBubble.h"

namespace rescue {

void AlliesController::PlayEmote(EmoteType type) { EmoteBubble::Play(emoteImg.get(), emoteText.get(), emotesData, type); }

Routine AlliesController::ChangeEmotes(EmoteType type, int repeatCount) { return EmoteBubble::Show(*this, type, repeatCount); }

}  // namespace rescue
