#include "characters/EmoteBubble.h"

#include <string>

#include "characters/Character.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

void EmoteBubble::Play(Image* bubble, TextLabel* caption, const std::vector<Emotes>& table, EmoteType type) {
  for (const Emotes& row : table) {
    if (row.spriteType != type) continue;
    if (bubble) bubble->SetSprite(row.spriteSource);
    if (caption) caption->SetText(std::string(EnumName(type)));
  }
}

// The hide of one showing and the show of the next fall in the same step, so a repeat never
// flickers. A character without a bubble shows nothing.
Routine EmoteBubble::Show(Character& character, EmoteType type, int repeatCount) {
  for (int i = 0; i < repeatCount; ++i) {
    if (!character.emoteImg) co_return;
    character.PlayEmote(type);
    character.emoteImg->object().SetActive(true);
    co_await Wait(kShowTime);
    if (character.emoteImg) character.emoteImg->object().SetActive(false);
  }
}

}  // namespace rescue
