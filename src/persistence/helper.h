#pragma once
// The saved state's stored form: a record as XML text, encrypted with two-key
// Triple DES under the MD5 of the key text, written as Base64.
//
// Records describe themselves with a static kTypeName (the root element) and a
// static VisitFields(self, visitor) that lists their public fields in
// declaration order. Field types: bool, int32_t, std::string,
// std::optional<std::string> (left out when absent), std::vector<int32_t>
// (entries named "int") and std::vector of another such record.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml.h"

namespace game {

namespace helper_detail {
bool ParseInt32(std::string_view text, int32_t& out);
bool ParseBool(std::string_view text, bool& out);
// Whether `element` is a plain (namespace-less) element named `name`.
bool IsPlain(const engine::XmlElement& element, std::string_view name);
// Whether a child of a plain element is in no namespace; nothing when its
// prefix is not declared. The usual child (no prefix, no declaration of its
// own) is decided without walking up the document.
std::optional<bool> ChildInNoNamespace(const engine::XmlElement& child);
void BeginRoot(engine::XmlWriter& w, const char* name);

struct FieldWriter {
  engine::XmlWriter& w;
  void operator()(const char* name, const bool& value);
  void operator()(const char* name, const int32_t& value);
  void operator()(const char* name, const std::string& value);
  void operator()(const char* name, const std::optional<std::string>& value);
  void operator()(const char* name, const std::vector<int32_t>& list);
  template <class R>
  void operator()(const char* name, const std::vector<R>& list) {
    w.StartElement(name);
    for (const R& entry : list) {
      w.StartElement(R::kTypeName);
      R::VisitFields(entry, *this);
      w.EndElement();
    }
    w.EndElement();
  }
};

struct FieldCounter {
  size_t count = 0;
  template <class V>
  void operator()(const char*, V&) {
    ++count;
  }
};

template <class T>
bool ReadFields(const engine::XmlElement& element, T& out, const std::string& path, std::string& error);

// Offers one child element to every field of a record; the field of that name
// takes it. A scalar takes only its first element, a list every one.
struct FieldReader {
  engine::XmlElement child;
  const char* childName;  // the child's local name, zero-terminated
  std::vector<bool>& seen;
  const std::string& path;
  std::string& error;
  size_t index = 0;

  bool Takes(const char* name, bool scalar) {
    const size_t at = index++;
    if (std::strcmp(childName, name) != 0 || !error.empty()) return false;
    if (scalar) {
      if (seen[at]) return false;
      seen[at] = true;
    }
    return true;
  }
  void operator()(const char* name, bool& value);
  void operator()(const char* name, int32_t& value);
  void operator()(const char* name, std::string& value);
  void operator()(const char* name, std::optional<std::string>& value);
  void operator()(const char* name, std::vector<int32_t>& list);
  template <class R>
  void operator()(const char* name, std::vector<R>& list) {
    if (!Takes(name, false)) return;
    const std::string entryPath = path + name + "/" + R::kTypeName + "/";
    for (engine::XmlElement e = child.firstChild(); e; e = e.nextSibling()) {
      if (e.localName() != R::kTypeName || ChildInNoNamespace(e) != std::optional<bool>(true)) continue;
      R entry;
      if (!ReadFields(e, entry, entryPath, error)) return;
      list.push_back(std::move(entry));
    }
  }
};

template <class T>
bool ReadFields(const engine::XmlElement& element, T& out, const std::string& path, std::string& error) {
  FieldCounter counter;
  T::VisitFields(out, counter);
  std::vector<bool> seen(counter.count, false);
  for (engine::XmlElement child = element.firstChild(); child; child = child.nextSibling()) {
    const std::optional<bool> plain = ChildInNoNamespace(child);
    if (!plain) {
      error = path + std::string(child.localName()) + ": undeclared namespace prefix";
      return false;
    }
    if (!*plain) continue;
    FieldReader reader{child, child.localName().data(), seen, path, error};
    T::VisitFields(out, reader);
    if (!error.empty()) return false;
  }
  return true;
}
}  // namespace helper_detail

class Helper {
 public:
  // The key text of the encryption. A save can be read only with the key text
  // it was written with. Set by --key-text (SetHash); otherwise
  // $SHARKGAME_SAVE_KEY_TEXT; otherwise the build's default. Never log it.
  static std::string hash();
  // Replaces the key text for this process; nothing goes back to the
  // environment variable or the build's default.
  static void SetHash(std::optional<std::string> keyText);

  // The XML text of a record in the stored layout.
  template <class T>
  static std::string Serialize(const T& value) {
    engine::XmlWriter w;
    helper_detail::BeginRoot(w, T::kTypeName);
    helper_detail::FieldWriter writer{w};
    T::VisitFields(value, writer);
    w.EndElement();
    return w.Take();
  }

  // Reads XML text back into a new record. Tolerant: children in any order,
  // unknown elements, attributes and comments ignored, missing fields keep the
  // default record's values. Nothing when the text is not XML, the root is not
  // T's element without a namespace, or a value does not read; `error` then
  // says where (never what the value was).
  template <class T>
  static std::optional<T> Deserialize(std::string_view text, std::string* error = nullptr) {
    std::string why;
    engine::XmlDocument doc;
    T value;
    if (!doc.Parse(text, why)) {
      why = "not XML: " + why;
    } else if (!helper_detail::IsPlain(doc.root(), T::kTypeName)) {
      why = std::string("the root element is not ") + T::kTypeName;
    } else if (helper_detail::ReadFields(doc.root(), value, "", why)) {
      return value;
    }
    if (error) *error = why;
    return std::nullopt;
  }

  // UTF-8 bytes of `input`, encrypted, as Base64.
  static std::string Encrypt(std::string_view input);
  // The text back; nothing when `input` is not Base64 or does not decrypt
  // under the key text. `error` says which.
  static std::optional<std::string> Decrypt(std::string_view input, std::string* error = nullptr);
};

}  // namespace game
