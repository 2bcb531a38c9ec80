#include "level/Potion.h"

#include "audio/SFXManager.h"
#include "characters/Tags.h"
#include "game_flow/PlayFacts.h"
#include "game_flow/PlayScreen.h"
#include "platform/animation/Animator.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "progression/SaveOrLoadManager.h"

namespace rescue {

void Potion::OnFirstFrame() { sfx = Ref<SFXManager>(object().Get<SFXManager>()); }

void Potion::OnTriggerContact(Collider& other) {
  if (other.object().tag() != Tags::PLAYER_TAG) return;
  // The trigger stays in place once the body is gone; a potion counts once.
  if (pickedUp) return;
  pickedUp = true;

  if (mesh) mesh->SetActive(false);
  if (sfx) sfx->PlaySoundEffect(0, false, false);
  if (explodeParticle) explodeParticle->Play();
  if (popAnimator) popAnimator->SetTrigger("Bloop");

  SaveOrLoadManager* store = SaveOrLoadManager::instance.get();
  if (!store) return;
  // A fresh save has no coins yet (-1): the first potion makes it 1, not 0.
  const int coins = store->Coins();
  store->SetCoins((coins < 0 ? 0 : coins) + 1);
  play::CountPotionPicked();
  PlayScreen::Get().CoinsChanged();
}

void Potion::Describe(Fields<Potion>& f) {
  f.Field("mesh", &Potion::mesh)
      .Field("explodeParticle", &Potion::explodeParticle)
      .Field("sfx", &Potion::sfx)
      .Field("popAnimator", &Potion::popAnimator)
      .Field("pickedUp", &Potion::pickedUp);
}

}  // namespace rescue
