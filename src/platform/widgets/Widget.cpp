#include "platform/widgets/Widget.h"

#include "platform/scene/SceneObject.h"
#include "platform/widgets/Canvas.h"

namespace rescue {
namespace {
// Shared by every world: a change in one only costs the others a look.
uint64_t g_generation = 1;
}  // namespace

uint64_t Widget::generation() { return g_generation; }

void Widget::Touch() {
  ++g_generation;
  if (!attached()) return;
  // The outermost canvas on or above it is the tree laid out as one.
  Canvas* root = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->object().Get<Canvas>()) root = c;
  if (root) root->MarkLayoutStale();
}

}  // namespace rescue
