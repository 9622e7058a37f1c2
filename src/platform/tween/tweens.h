#pragma once
// Tweens: the shortcuts game code starts tweens with. Each returns a handle that
// can be tuned further (ease, delay, loops, callbacks) in the same statement:
//
//   Tweens::Scale(transform(), target, 0.35f).SetEase(Ease::Linear);
//   Tweens::DelayedCall(1.0f, [this] { ShowPanel(); }, true).SetTarget(*this);
//
// Every tween starts from the value it finds when it starts (after its delay),
// not when it is made, unless From() gives one. Tweens that animate an object
// end silently once that object is destroyed.
//
// The colour, alpha and anchored-position shortcuts take any engine object with
// the matching members (images and texts, canvas groups, rect transforms,
// materials), so this header does not depend on the UI or rendering headers.

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/object.h"
#include "platform/transform.h"
#include "platform/tween/tween_manager.h"

namespace engine {

// Something with a colour: color() and SetColor(Color).
template <class T>
concept ColoredObject = std::derived_from<T, Object> && requires(T& t, const Color& c) {
  { t.color() } -> std::convertible_to<Color>;
  t.SetColor(c);
};
// Something with an alpha of its own: alpha() and SetAlpha(float).
template <class T>
concept AlphaObject = std::derived_from<T, Object> && requires(T& t, float a) {
  { t.alpha() } -> std::convertible_to<float>;
  t.SetAlpha(a);
};
// Something with named colour properties: GetColor(name) and SetColor(name, Color).
template <class T>
concept NamedColorObject = std::derived_from<T, Object> && requires(T& t, const std::string& n, const Color& c) {
  { t.GetColor(n) } -> std::convertible_to<Color>;
  t.SetColor(n, c);
};
// Something placed by an anchored position: anchoredPosition() and SetAnchoredPosition(Vector2).
template <class T>
concept AnchoredObject = std::derived_from<T, Object> && requires(T& t, const Vector2& p) {
  { t.anchoredPosition() } -> std::convertible_to<Vector2>;
  t.SetAnchoredPosition(p);
};

namespace tween_access {
inline Vector4 FromColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }
inline Color ToColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

template <class T>
struct ColorOf {
  static Vector4 Get(Object& o, const std::string&) { return FromColor(static_cast<T&>(o).color()); }
  static void Set(Object& o, const std::string&, const Vector4& v) { static_cast<T&>(o).SetColor(ToColor(v)); }
};
template <class T>
struct AlphaOfColor {
  static Vector4 Get(Object& o, const std::string&) { return {static_cast<T&>(o).color().a, 0, 0, 0}; }
  static void Set(Object& o, const std::string&, const Vector4& v) {
    T& t = static_cast<T&>(o);
    Color c = t.color();
    c.a = v.x;
    t.SetColor(c);
  }
};
template <class T>
struct AlphaOf {
  static Vector4 Get(Object& o, const std::string&) { return {static_cast<T&>(o).alpha(), 0, 0, 0}; }
  static void Set(Object& o, const std::string&, const Vector4& v) { static_cast<T&>(o).SetAlpha(v.x); }
};
template <class T>
struct NamedColorOf {
  static Vector4 Get(Object& o, const std::string& n) { return FromColor(static_cast<T&>(o).GetColor(n)); }
  static void Set(Object& o, const std::string& n, const Vector4& v) { static_cast<T&>(o).SetColor(n, ToColor(v)); }
};
template <class T>
struct NamedAlphaOf {
  static Vector4 Get(Object& o, const std::string& n) { return {static_cast<T&>(o).GetColor(n).a, 0, 0, 0}; }
  static void Set(Object& o, const std::string& n, const Vector4& v) {
    T& t = static_cast<T&>(o);
    Color c = t.GetColor(n);
    c.a = v.x;
    t.SetColor(n, c);
  }
};
template <class T>
struct AnchoredPositionOf {
  static Vector4 Get(Object& o, const std::string&) {
    const Vector2 p = static_cast<T&>(o).anchoredPosition();
    return {p.x, p.y, 0, 0};
  }
  static void Set(Object& o, const std::string&, const Vector4& v) {
    static_cast<T&>(o).SetAnchoredPosition(Vector2(v.x, v.y));
  }
};
template <class T>
struct AnchoredYOf {
  static Vector4 Get(Object& o, const std::string&) { return {static_cast<T&>(o).anchoredPosition().y, 0, 0, 0}; }
  // Only y moves: x is read back each step, so something else may move it meanwhile.
  static void Set(Object& o, const std::string&, const Vector4& v) {
    T& t = static_cast<T&>(o);
    t.SetAnchoredPosition(Vector2(t.anchoredPosition().x, v.x));
  }
};
}  // namespace tween_access

class Tweens {
 public:
  // --- values through a getter and a setter ------------------------------
  // A float from getter() (read when the tween starts) to `end` over `duration` seconds.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter, const Vector2& end,
                  float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, const Vector3& end,
                  float duration);
  static Tween To(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& end,
                  float duration);

  // --- transforms --------------------------------------------------------
  // World position to `end` (world units) over `duration` seconds.
  static Tween Move(Transform& target, const Vector3& end, float duration);
  // Local position to `end` over `duration` seconds.
  static Tween LocalMove(Transform& target, const Vector3& end, float duration);
  // World / local rotation to `end`, the shortest way, over `duration` seconds.
  static Tween Rotate(Transform& target, const Quaternion& end, float duration);
  static Tween LocalRotate(Transform& target, const Quaternion& end, float duration);
  // Local rotation to the Euler angles `endDegrees`, the shortest way.
  static Tween LocalRotate(Transform& target, const Vector3& endDegrees, float duration);
  // Local scale to `end` (or to `end` on all three axes) over `duration` seconds.
  static Tween Scale(Transform& target, const Vector3& end, float duration);
  static Tween Scale(Transform& target, float end, float duration);
  // A punch of the local scale by up to `punch`, swinging `vibrato` times per
  // second; `elasticity` (0..1) is how far each swing goes back past the start.
  // It always ends on the scale it started from.
  static Tween PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);
  // The world position along a Catmull-Rom curve from where the target is when
  // the tween starts through `waypoints`; `resolution` samples per segment
  // measure the curve so that the target moves at an even pace. With
  // SetSpeedBased, `duration` is in world units per second.
  static Tween Path(Transform& target, std::vector<Vector3> waypoints, float duration, int resolution = 10);

  // --- colours, alpha and UI placement -------------------------------------
  template <ColoredObject T>
  static Tween ToColor(T& target, const Color& end, float duration) {
    return Manager().NewProperty(target, &tween_access::ColorOf<T>::Get, &tween_access::ColorOf<T>::Set, {},
                                 tween_access::FromColor(end), duration);
  }
  // The alpha of a canvas group, or the colour's alpha of an image or text.
  template <class T>
    requires AlphaObject<T> || ColoredObject<T>
  static Tween Fade(T& target, float endAlpha, float duration) {
    if constexpr (AlphaObject<T>) {
      return Manager().NewProperty(target, &tween_access::AlphaOf<T>::Get, &tween_access::AlphaOf<T>::Set, {},
                                   {endAlpha, 0, 0, 0}, duration);
    } else {
      return Manager().NewProperty(target, &tween_access::AlphaOfColor<T>::Get,
                                   &tween_access::AlphaOfColor<T>::Set, {}, {endAlpha, 0, 0, 0}, duration);
    }
  }
  // A named colour property of a material.
  template <NamedColorObject T>
  static Tween ToColor(T& target, const std::string& property, const Color& end, float duration) {
    return Manager().NewProperty(target, &tween_access::NamedColorOf<T>::Get, &tween_access::NamedColorOf<T>::Set,
                                 property, tween_access::FromColor(end), duration);
  }
  template <NamedColorObject T>
  static Tween Fade(T& target, const std::string& property, float endAlpha, float duration) {
    return Manager().NewProperty(target, &tween_access::NamedAlphaOf<T>::Get, &tween_access::NamedAlphaOf<T>::Set,
                                 property, {endAlpha, 0, 0, 0}, duration);
  }
  // A rect transform's anchored position (pixels), or its y alone.
  template <AnchoredObject T>
  static Tween AnchorPos(T& target, const Vector2& end, float duration) {
    return Manager().NewProperty(target, &tween_access::AnchoredPositionOf<T>::Get,
                                 &tween_access::AnchoredPositionOf<T>::Set, {}, {end.x, end.y, 0, 0}, duration);
  }
  template <AnchoredObject T>
  static Tween AnchorPosY(T& target, float endY, float duration) {
    return Manager().NewProperty(target, &tween_access::AnchoredYOf<T>::Get, &tween_access::AnchoredYOf<T>::Set, {},
                                 {endY, 0, 0, 0}, duration);
  }

  // --- timing ------------------------------------------------------------
  // Calls `action` after `delay` seconds of game time, or of real time when
  // `ignoreTimeScale`. Tie it to its owner with SetTarget when `action` uses it.
  static Tween DelayedCall(float delay, std::function<void()> action, bool ignoreTimeScale = false);
  // An empty sequence to append to.
  static Sequence NewSequence();

  // --- the manager -------------------------------------------------------
  // Room for this many tweens and sequences at once (more is allowed and logged once).
  static void SetCapacity(int tweens, int sequences);
  // The ease of tweens given none; OutQuad unless changed.
  static void SetDefaultEase(Ease ease);
  // Ends every tween, or those tied to `target`; returns how many.
  static int KillAll(bool complete = false);
  static int Kill(const Object& target, bool complete = false);
  static TweenManager& Manager();
};

}  // namespace engine
