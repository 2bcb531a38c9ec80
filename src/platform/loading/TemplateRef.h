#pragma once
#include <memory>
#include <string>

#include "platform/fields/Json.h"

namespace rescue {

// An object template file (assets/templates/*.json): { "format": 1, "object": { ... } }.
struct Template {
  std::string path;  // relative to the assets folder, as written in scene files
  Json object;
};

// A template named by a field ("prefab": "templates/attackText.json"); World::Copy makes objects from it.
class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(std::shared_ptr<const Template> t) : template_(std::move(t)) {}
  const Template* get() const { return template_.get(); }
  const Template& operator*() const { return *template_; }
  explicit operator bool() const { return template_ != nullptr; }
  const std::string& path() const { return template_->path; }

 private:
  std::shared_ptr<const Template> template_;
};

}  // namespace rescue
