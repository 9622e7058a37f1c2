#pragma once
// Ref<T>: the one way to hold another engine object across calls.
//
// Every engine object owns a LifeToken. A Ref keeps the token alive (not the
// object) and reads as empty once the object is gone, so a handle to a destroyed
// scene object simply counts as absent. The engine is single-threaded, so the
// token's count is a plain integer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
struct LifeToken {
  Object* target = nullptr;  // null once the object is destroyed
  uint32_t refs = 1;         // the object itself holds one reference while alive

  void Retain() { ++refs; }
  void Release() {
    if (--refs == 0) delete this;
  }
};
LifeToken* TokenOf(const Object* object);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : _token(other._token), _ptr(other._ptr) {
    if (_token) _token->Retain();
  }
  Ref(const Ref& other) : _token(other._token), _ptr(other._ptr) {
    if (_token) _token->Retain();
  }
  Ref(Ref&& other) noexcept : _token(other._token), _ptr(other._ptr) {
    other._token = nullptr;
    other._ptr = nullptr;
  }
  Ref& operator=(const Ref& other) {
    if (this != &other) {
      if (other._token) other._token->Retain();
      Drop();
      _token = other._token;
      _ptr = other._ptr;
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      Drop();
      _token = other._token;
      _ptr = other._ptr;
      other._token = nullptr;
      other._ptr = nullptr;
    }
    return *this;
  }
  Ref& operator=(T* target) {
    Reset(target);
    return *this;
  }
  ~Ref() { Drop(); }

  // The target, or null when none was set or it has been destroyed.
  T* get() const { return (_token && _token->target) ? _ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  void Reset(T* target = nullptr) {
    detail::LifeToken* token = nullptr;
    if (target) {
      token = detail::TokenOf(target);
      token->Retain();
    }
    Drop();
    _token = token;
    _ptr = target;
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  template <class U>
  friend class Ref;
  void Drop() {
    if (_token) _token->Release();
    _token = nullptr;
    _ptr = nullptr;
  }
  detail::LifeToken* _token = nullptr;
  T* _ptr = nullptr;
};

}  // namespace engine
