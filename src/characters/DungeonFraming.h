#pragma once
#include "platform/fields/Fields.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace rescue {

class GameManager;
class GroupFraming;
class VirtualCamera;
class WaveController;

// On the hero: while a dungeon fight is on (the game manager's enemy list holds a guard), the
// cameras that can be live during it, the hero's own and the wave's engage camera, frame the hero
// and every living guard (the boss among them), seen the way the wave's engage camera looks. When
// the last guard falls the group is let go and each camera eases back to its own view, so the
// corridors keep the rig as it is. During the boss intro the boss camera closes in on the boss, so he
// fills the view over the heads of his guards.
class DungeonFraming : public Component {
 public:
  static void Describe(Fields<DungeonFraming>& f);

  // Metres above a character's feet that must stay in frame when it has no canvas (its bar).
  float headroom = 2.6f;
  // The intro's close-up: metres from the boss and degrees the view looks down on him.
  float closeUpDistance = 4.5f;
  float closeUpPitch = 16;

  void OnAfterFrame() override;
  bool looksOnly() const override { return true; }

 private:
  // The stage on the camera, added on first use so the scenes need not carry it.
  static GroupFraming* StageOf(VirtualCamera* camera);
  void Release();
  void FrameBossIntro(GameManager& gm);

  Ref<VirtualCamera> heroCamera_;
  Ref<VirtualCamera> engageCamera_;
  Ref<VirtualCamera> bossCamera_;
};

}  // namespace rescue
