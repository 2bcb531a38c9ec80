/*
 * Gathers the atlas, font and rig clips into one bundle; a load that fails adds a line to problems
 * and the rest carries on, so a bundle is returned either way.
 */
#include "platform/backends/sdl_gl/WindowAssets.h"

namespace rescue::gl {

std::unique_ptr<WindowAssets> WindowAssets::Build(const std::filesystem::path& fontFile, const std::filesystem::path& animations) {
  auto out = std::make_unique<WindowAssets>();
  out->atlas.DrawBuiltinSprites();
  if (auto f = Font::Load(fontFile, out->atlas); f) out->font = std::make_unique<Font>(std::move(*f));
  else out->problems.push_back(f.error() + " (install fonts-dejavu-core); text is not drawn");
  if (Status s = out->clips.LoadFolder(animations); !s) out->problems.push_back("rig clips: " + s.error());
  return out;
}

}  // namespace rescue::gl
