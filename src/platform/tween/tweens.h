#pragma once
// Tweens: the shortcuts game code starts tweens with. Each returns a handle that
// can be tuned further (ease, delay, loops, callbacks) in the same statement:
//
//   Tweens::Scale(transform(), target, 0.35f).SetEase(Ease::Linear);
//   Tweens::DelayedCall(1.0f, [this] { ShowPanel(); }, true);
//
// Every tween starts from the value it finds when it starts (after its delay),
// not when it is made, unless From() gives one. Tweens that animate an object
// end silently once that object is destroyed. Every tween also belongs to the
// component that made it (the one whose hook, routine or tween callback is
// running) and ends silently with it, so a setter or callback that uses that
// component can never run after it is gone. A tween made outside all of them
// (a test, a tool) has no owner; one that must outlive its maker says so with
// SetNoOwner, and SetOwner hands a tween to another component.
//
// The colour, alpha and anchored-position shortcuts take any type with the
// matching members (images, texts and sprites, canvas groups, rect transforms,
// materials), so this header does not depend on the UI or rendering headers.

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/transform.h"
#include "platform/tween/tween_manager.h"

namespace engine {

// Something with a colour: color() and SetColor(Color) (images, texts, sprites, materials).
template <class T>
concept HasColor = requires(T& t, const Color& c) {
  { t.color() } -> std::convertible_to<Color>;
  t.SetColor(c);
};
// Something with an alpha of its own: alpha() and SetAlpha(float) (canvas groups).
template <class T>
concept HasAlpha = requires(T& t, float a) {
  { t.alpha() } -> std::convertible_to<float>;
  t.SetAlpha(a);
};
// Named colour properties: GetColor(name) and SetColor(name, Color) (materials).
template <class T>
concept HasNamedColors = requires(T& t, const std::string& n, const Color& c) {
  { t.GetColor(n) } -> std::convertible_to<Color>;
  t.SetColor(n, c);
};
// Named float properties: GetFloat(name) and SetFloat(name, float) (materials).
template <class T>
concept HasNamedFloats = requires(T& t, const std::string& n, float f) {
  { t.GetFloat(n) } -> std::convertible_to<float>;
  t.SetFloat(n, f);
};
// Placed by an anchored position: anchoredPosition() and SetAnchoredPosition(Vector2) (rect transforms).
template <class T>
concept HasAnchoredPosition = requires(T& t, const Vector2& p) {
  { t.anchoredPosition() } -> std::convertible_to<Vector2>;
  t.SetAnchoredPosition(p);
};
template <class T>
concept EngineObject = std::derived_from<T, Object>;

namespace tween_access {
inline Vector4 FromColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }
inline Color ToColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// How each shortcut reads and writes its value on a T.
template <class T>
struct ColorOf {
  static Vector4 Get(T& t, const std::string&) { return FromColor(t.color()); }
  static void Set(T& t, const std::string&, const Vector4& v) { t.SetColor(ToColor(v)); }
};
template <class T>
struct AlphaOfColor {
  static Vector4 Get(T& t, const std::string&) { return {t.color().a, 0, 0, 0}; }
  static void Set(T& t, const std::string&, const Vector4& v) {
    Color c = t.color();
    c.a = v.x;
    t.SetColor(c);
  }
};
template <class T>
struct AlphaOf {
  static Vector4 Get(T& t, const std::string&) { return {t.alpha(), 0, 0, 0}; }
  static void Set(T& t, const std::string&, const Vector4& v) { t.SetAlpha(v.x); }
};
template <class T>
struct NamedColorOf {
  static Vector4 Get(T& t, const std::string& n) { return FromColor(t.GetColor(n)); }
  static void Set(T& t, const std::string& n, const Vector4& v) { t.SetColor(n, ToColor(v)); }
};
template <class T>
struct NamedAlphaOf {
  static Vector4 Get(T& t, const std::string& n) { return {t.GetColor(n).a, 0, 0, 0}; }
  static void Set(T& t, const std::string& n, const Vector4& v) {
    Color c = t.GetColor(n);
    c.a = v.x;
    t.SetColor(n, c);
  }
};
template <class T>
struct NamedFloatOf {
  static Vector4 Get(T& t, const std::string& n) { return {t.GetFloat(n), 0, 0, 0}; }
  static void Set(T& t, const std::string& n, const Vector4& v) { t.SetFloat(n, v.x); }
};
template <class T>
struct AnchoredPositionOf {
  static Vector4 Get(T& t, const std::string&) {
    const Vector2 p = t.anchoredPosition();
    return {p.x, p.y, 0, 0};
  }
  static void Set(T& t, const std::string&, const Vector4& v) { t.SetAnchoredPosition(Vector2(v.x, v.y)); }
};
template <class T>
struct AnchoredYOf {
  static Vector4 Get(T& t, const std::string&) { return {t.anchoredPosition().y, 0, 0, 0}; }
  // Only y moves: x is read back each step, so something else may move it meanwhile.
  static void Set(T& t, const std::string&, const Vector4& v) {
    t.SetAnchoredPosition(Vector2(t.anchoredPosition().x, v.x));
  }
};

// The manager hands engine objects over as Object* and assets as the T* they were made from.
template <class T, template <class> class Access>
struct OnObject {
  static Vector4 Get(void* p, const std::string& n) {
    return Access<T>::Get(*static_cast<T*>(static_cast<Object*>(p)), n);
  }
  static void Set(void* p, const std::string& n, const Vector4& v) {
    Access<T>::Set(*static_cast<T*>(static_cast<Object*>(p)), n, v);
  }
};
template <class T, template <class> class Access>
struct OnAsset {
  static Vector4 Get(void* p, const std::string& n) { return Access<T>::Get(*static_cast<T*>(p), n); }
  static void Set(void* p, const std::string& n, const Vector4& v) { Access<T>::Set(*static_cast<T*>(p), n, v); }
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

  // A value held in place, read when the tween starts and written straight
  // into `value` at each step, with no getter or setter to call. `value` must
  // outlive the tween: a field of the component that makes it (the tween ends
  // with that component) or of the tween's target.
  static Tween To(float& value, float end, float duration);
  static Tween To(Vector2& value, const Vector2& end, float duration);
  static Tween To(Vector3& value, const Vector3& end, float duration);
  static Tween To(Color& value, const Color& end, float duration);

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
  // The colour of an image, text or sprite renderer.
  template <class T>
  requires EngineObject<T> && HasColor<T>
  static Tween ToColor(T& target, const Color& end, float duration) {
    return OnObject<T, tween_access::ColorOf>(target, {}, tween_access::FromColor(end), duration);
  }
  // The alpha of a canvas group, or the colour's alpha of an image, text or sprite.
  template <class T>
  requires EngineObject<T> &&(HasAlpha<T> || HasColor<T>)static Tween Fade(T& target, float endAlpha, float duration) {
    if constexpr (HasAlpha<T>)
      return OnObject<T, tween_access::AlphaOf>(target, {}, {endAlpha, 0, 0, 0}, duration);
    else
      return OnObject<T, tween_access::AlphaOfColor>(target, {}, {endAlpha, 0, 0, 0}, duration);
  }
  // A rect transform's anchored position (pixels), or its y alone.
  template <class T>
  requires EngineObject<T> && HasAnchoredPosition<T>
  static Tween AnchorPos(T& target, const Vector2& end, float duration) {
    return OnObject<T, tween_access::AnchoredPositionOf>(target, {}, {end.x, end.y, 0, 0}, duration);
  }
  template <class T>
  requires EngineObject<T> && HasAnchoredPosition<T>
  static Tween AnchorPosY(T& target, float endY, float duration) {
    return OnObject<T, tween_access::AnchoredYOf>(target, {}, {endY, 0, 0, 0}, duration);
  }

  // Materials are shared assets, not engine objects: their tweens hold them
  // weakly and end silently once the last renderer or field lets go.
  // The main colour ("_Color"), or a named colour property.
  template <class T>
  requires HasColor<T>
  static Tween ToColor(const std::shared_ptr<T>& material, const Color& end, float duration) {
    return OnAsset<T, tween_access::ColorOf>(material, {}, tween_access::FromColor(end), duration);
  }
  template <class T>
  requires HasNamedColors<T>
  static Tween ToColor(const std::shared_ptr<T>& material, const std::string& property, const Color& end,
                       float duration) {
    return OnAsset<T, tween_access::NamedColorOf>(material, property, tween_access::FromColor(end), duration);
  }
  // The alpha of the main colour, or of a named colour property.
  template <class T>
  requires HasColor<T>
  static Tween Fade(const std::shared_ptr<T>& material, float endAlpha, float duration) {
    return OnAsset<T, tween_access::AlphaOfColor>(material, {}, {endAlpha, 0, 0, 0}, duration);
  }
  template <class T>
  requires HasNamedColors<T>
  static Tween Fade(const std::shared_ptr<T>& material, const std::string& property, float endAlpha, float duration) {
    return OnAsset<T, tween_access::NamedAlphaOf>(material, property, {endAlpha, 0, 0, 0}, duration);
  }
  // A named float property ("_OutlineWidth").
  template <class T>
  requires HasNamedFloats<T>
  static Tween ToFloat(const std::shared_ptr<T>& material, const std::string& property, float end, float duration) {
    return OnAsset<T, tween_access::NamedFloatOf>(material, property, {end, 0, 0, 0}, duration);
  }

  // --- timing ------------------------------------------------------------
  // Calls `action` after `delay` seconds of game time, or of real time when
  // `ignoreTimeScale`; never once the component that made it is gone.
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

 private:
  template <class T, template <class> class Access>
  static Tween OnObject(T& target, std::string property, const Vector4& end, float duration) {
    using A = tween_access::OnObject<T, Access>;
    return Manager().NewProperty(target, &A::Get, &A::Set, std::move(property), end, duration);
  }
  template <class T, template <class> class Access>
  static Tween OnAsset(const std::shared_ptr<T>& asset, std::string property, const Vector4& end, float duration) {
    using A = tween_access::OnAsset<T, Access>;
    if (!asset) {
      Debug::LogWarning("Tween: no material to tween");
      return Tween();
    }
    return Manager().NewAssetProperty(std::weak_ptr<void>(std::static_pointer_cast<void>(asset)), &A::Get, &A::Set,
                                      std::move(property), end, duration);
  }
};

}  // namespace engine
