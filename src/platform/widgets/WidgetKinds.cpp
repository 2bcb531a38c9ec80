/*
 * Binds six widget classes to string names in the registry that the caller passes in. Names follow
 * the class, not the WidgetKind enumerator: UiRect is registered as "UiRect", though its enum
 * entry is Rect.
 */
#include "platform/widgets/WidgetKinds.h"

#include "platform/fields/ComponentRegistry.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiRect.h"

namespace rescue {

void RegisterWidgetKinds(ComponentRegistry& registry) {
  registry.Register<Canvas>("Canvas");
  registry.Register<UiRect>("UiRect");
  registry.Register<Image>("Image");
  registry.Register<Slider>("Slider");
  registry.Register<Button>("Button");
  registry.Register<TextLabel>("TextLabel");
}

}  // namespace rescue
