/*
 * Passes the hero's emotes on to EmoteBubble, either at once or as a routine for the caller to
 * start.
 */
#include "characters/PlayerController.h"
#include "characters/EmoteBubble.h"

namespace rescue {

void PlayerController::PlayEmote(EmoteType type) { EmoteBubble::Play(emoteImg.get(), emoteText.get(), emotesData, type); }

Routine PlayerController::ChangeEmotes(EmoteType type, int repeatCount) { return EmoteBubble::Show(*this, type, repeatCount); }

}  // namespace rescue
