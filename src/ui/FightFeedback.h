#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vec3.h"
#include "platform/fields/Fields.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace rescue {

class HealthScript;
class MeshRenderer;
class SceneObject;
class TextLabel;

// What every blow looks like: the struck body flashes white for a moment and a number of the damage
// rises from above its head. The numbers come from a fixed pool made once at the first frame; a blow
// that finds no free number shows none. Looks only: it reads the fight and changes nothing in it.
class FightFeedback : public Component {
 public:
  static Ref<FightFeedback> instance;
  static void Describe(Fields<FightFeedback>& f);

  int poolSize = 24;
  float flashTime = 0.12f;   // seconds from full white back to the body's colour
  float numberTime = 0.8f;   // seconds a number shows
  float numberRise = 1.2f;   // metres it rises over that time
  float fontSize = 0.32f;    // metres, kept on screen as from keepSizeBeyond metres away
  float keepSizeBeyond = 8;
  Color bandColor{1, 0.32f, 0.28f, 1};   // blows on the hero and his band
  Color guardColor{1, 0.93f, 0.45f, 1};  // blows on guards and the boss

  // Where damage is applied: `struck` has just lost `damage`.
  static void Hit(HealthScript& struck, float damage);

  int freeNumbers() const;
  int flashing() const { return static_cast<int>(flashes_.size()); }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnAfterFrame() override;
  bool looksOnly() const override { return true; }

 private:
  struct Flash {
    Ref<MeshRenderer> body;
    float left = 0;
  };
  struct Number {
    Ref<SceneObject> object;
    Ref<TextLabel> shadow;
    Ref<TextLabel> label;
    Vec3 from;
    Color color;
    float age = 0;
    bool shown = false;
  };
  void Show(HealthScript& struck, float damage);
  void Place(Number& n);

  std::vector<Flash> flashes_;
  std::vector<Number> numbers_;
  Ref<SceneObject> root_;
};

}  // namespace rescue
