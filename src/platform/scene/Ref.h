/*
 * Lets code hold on to an object or component without owning it, by way of a small shared flag
 * block. The target and its Refs share ownership of that block, so the flag can still be read
 * after the target's memory is freed. MarkDead clears the flag while the memory still exists, and
 * the destructor clears it at the latest.
 */
#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

namespace rescue {

struct RefAnchor {
  bool alive = true;
};

// Base of everything a Ref can point at: an object or a component.
class Referable {
 public:
  Referable() : anchor_(std::make_shared<RefAnchor>()) {}
  virtual ~Referable() { anchor_->alive = false; }
  Referable(const Referable&) = delete;
  Referable& operator=(const Referable&) = delete;

  const std::shared_ptr<RefAnchor>& refAnchor() const { return anchor_; }
  bool isAlive() const { return anchor_->alive; }

 protected:
  void MarkDead() { anchor_->alive = false; }

 private:
  std::shared_ptr<RefAnchor> anchor_;
};

// A weak reference to an object or a component: it reads empty once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) anchor_ = target->refAnchor();
  }
  Ref(T& target) : Ref(&target) {}
  // Goes through get(), so a source whose target has died converts to an empty Ref.
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  // The flag is tested first; target_ itself is not cleared when the target dies.
  T* get() const { return anchor_ && anchor_->alive ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { anchor_.reset(); target_ = nullptr; }

  template <class U>
  bool operator==(const Ref<U>& other) const { return static_cast<const void*>(get()) == static_cast<const void*>(other.get()); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* other) const { return get() == other; }

 private:
  std::shared_ptr<RefAnchor> anchor_;
  T* target_ = nullptr;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
  // A dead target and a target of another type both come out as an empty Ref.
  return Ref<T>(dynamic_cast<T*>(ref.get()));
}

}  // namespace rescue
