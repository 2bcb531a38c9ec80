#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Result.h"
#include "platform/fields/Json.h"
#include "platform/loading/TemplateRef.h"

namespace rescue {

class SceneObject;
class Component;
class TemplateCache;

// A reference in a scene file, bound once every object of the load exists.
struct RefFixup {
  std::string targetId;
  std::string where;
  std::function<void(SceneObject&)> bindObject;
  std::function<bool(Component&)> bindComponent;
};

// Where a load is (file, object path, field) for its error messages, plus what it collects.
class LoadContext {
  struct Location {
    std::string file, prefix, objectPath, component, field;
  };

 public:
  LoadContext(std::string file, TemplateCache& templates) : templates_(templates) { location_.file = std::move(file); }

  Error Fail(const std::string& what) const { return Error{Where() + ": " + what}; }
  std::string Where() const;

  // Restores the previous location when it goes. Scopes nest, so each keeps only what it changed:
  // the lengths of the paths it appended to and the parts it replaced (a load opens one per field).
  class [[nodiscard]] Scope {
   public:
    explicit Scope(LoadContext& ctx) : ctx_(&ctx) {}
    Scope(Scope&& o) noexcept
        : ctx_(std::exchange(o.ctx_, nullptr)), fieldSize_(o.fieldSize_), objectSize_(o.objectSize_),
          replacedPart_(o.replacedPart_), replacedFile_(o.replacedFile_), component_(std::move(o.component_)),
          field_(std::move(o.field_)), file_(std::move(o.file_)), prefix_(std::move(o.prefix_)) {}
    Scope(const Scope&) = delete;
    ~Scope();

   private:
    friend class LoadContext;
    static constexpr size_t kKept = static_cast<size_t>(-1);
    LoadContext* ctx_;
    size_t fieldSize_ = kKept, objectSize_ = kKept;
    bool replacedPart_ = false, replacedFile_ = false;
    std::string component_, field_, file_, prefix_;
  };
  Scope Member(const std::string& name);
  Scope Index(size_t index);
  Scope InComponent(const std::string& type);
  Scope InObject(const std::string& name);
  Scope InFile(const std::string& file, const std::string& idPrefix);

  const std::string& file() const { return location_.file; }
  const std::string& idPrefix() const { return location_.prefix; }

  // The full id a { "ref": ... } value names.
  Result<std::string> RefId(const Json& value) const;
  void AddObjectRef(std::string id, std::function<void(SceneObject&)> bind);
  void AddComponentRef(std::string id, std::function<bool(Component&)> bind);
  Result<std::shared_ptr<const Template>> LoadTemplate(const std::string& path);
  TemplateCache& templates() { return templates_; }

  std::vector<RefFixup>& fixups() { return fixups_; }
  // Template files being expanded, outermost first (for loop errors).
  std::vector<std::string>& templateStack() { return templateStack_; }

 private:
  Location location_;
  TemplateCache& templates_;
  std::vector<RefFixup> fixups_;
  std::vector<std::string> templateStack_;
};

}  // namespace rescue
