#include "characters/EmoteBubble.h"

#include <string>

#include "platform/widgets/TextLabel.h"

namespace rescue {

void EmoteBubble::Play(Image* bubble, TextLabel* caption, const std::vector<Emotes>& table, EmoteType type) {
  for (const Emotes& row : table) {
    if (row.spriteType != type) continue;
    if (bubble) bubble->SetSprite(row.spriteSource);
    if (caption) caption->SetText(std::string(EnumName(type)));
  }
}

}  // namespace rescue
