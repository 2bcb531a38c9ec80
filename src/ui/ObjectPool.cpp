/*
 * Makes a fixed set of text copies on the first frame and lends them out by visibility: an
 * inactive copy is free, an active one is taken. Nothing is handed back explicitly, as hiding a
 * copy frees it. When the setup stops early, a request finds fewer copies or none.
 */
#include "ui/ObjectPool.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/UiRect.h"
#include "ui/UI_Manager.h"

namespace rescue {

Ref<ObjectPool> ObjectPool::instance;

void ObjectPool::OnCreate() { instance = this; }

void ObjectPool::OnFirstFrame() {
  mainCanvas = &object();
  if (QV::UI::UI_Manager* pages = QV::UI::UI_Manager::instance.get(); pages && pages->attackText)
    objectToPool = pages->attackText;
  pooledObjects.clear();
  if (!objectToPool) {
    Log::Error("ObjectPool on '" + object().name() + "': no attack text template (objectToPool); taps show no text");
    return;
  }
  for (int i = 0; i < amountToPool; ++i) {
    SceneObject* copy = world().Copy(objectToPool, transform().position(), transform().rotation());
    if (!copy) return;  // the copy's failure is logged; later ones would fail the same way
    UiRect* rect = copy->Get<UiRect>();
    if (!rect) {
      Log::Error("ObjectPool on '" + object().name() + "': the template " + objectToPool.path() +
                 " has no UiRect; taps show no text");
      // The first copy already shows that the template is unusable, so it is removed again and the
      // pool stays empty.
      world().DestroyNow(*copy);
      return;
    }
    copy->transform().SetParent(&mainCanvas->transform(), true);
    copy->SetActive(false);
    pooledObjects.emplace_back(rect);
  }
}

// The copy comes back still hidden and is not marked as taken: the caller has to show it before
// asking again, or gets the same one.
UiRect* ObjectPool::GetPooledObjects() const {
  for (const Ref<UiRect>& text : pooledObjects)
    if (text && !text->object().activeInHierarchy()) return text.get();
  return nullptr;
}

void ObjectPool::Describe(Fields<ObjectPool>& f) {
  f.Field("mainCanvas", &ObjectPool::mainCanvas)
      .Field("amountToPool", &ObjectPool::amountToPool)
      .Field("pooledObjects", &ObjectPool::pooledObjects)
      .Field("objectToPool", &ObjectPool::objectToPool);
}

}  // namespace rescue
