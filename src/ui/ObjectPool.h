#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "platform/loading/TemplateRef.h"

namespace rescue {

class SceneObject;
class UiRect;

// A fixed set of floating attack texts made once when the level starts, so a tap only shows and
// hides existing objects. The copies are children of the pool's own object, which sits on (or is)
// a screen canvas.
class ObjectPool : public Component {
 public:
  static Ref<ObjectPool> instance;

  Ref<SceneObject> mainCanvas;
  int amountToPool = 20;
  std::vector<Ref<UiRect>> pooledObjects;
  // The text template: the page manager's attack text, or this one in a scene without pages.
  TemplateRef objectToPool;

  void OnCreate() override;
  void OnFirstFrame() override;

  // The first copy not in use, or null when all of them are.
  UiRect* GetPooledObjects() const;

  static void Describe(Fields<ObjectPool>& f);
};

}  // namespace rescue
