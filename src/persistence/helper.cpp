/*
 * Provides the key choice, the encryption and the XML value rules beneath the Helper templates.
 * Saving runs from Serialize through BeginRoot and FieldWriter to text that Encrypt turns into
 * Base64; loading runs Decrypt, then Deserialize, which offers child elements to FieldReader.
 * Encrypt and Decrypt share one memo and ask hash() for the key text on each call, so SetHash has
 * to come before the first save or load it is meant to affect. Field readers report failure
 * through a shared error string, and once that is set Takes refuses further fields.
 */
#include "persistence/helper.h"

#include <charconv>
#include <cstdlib>

#include "platform/crypto.h"

namespace game {

// The build's key text. A build that must not read other builds' saves
// defines its own.
#ifndef SHARKGAME_DEFAULT_SAVE_KEY_TEXT
#define SHARKGAME_DEFAULT_SAVE_KEY_TEXT "Kq8#Tz3m&Rv7$Lp2x"
#endif

namespace {
// Function-local so that it exists at first use, even when that happens during another file's
// static initialisation.
std::optional<std::string>& KeyTextOverride() {
  static std::optional<std::string> keyText;
  return keyText;
}

std::string_view TrimXmlSpace(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}
}  // namespace

std::string Helper::hash() {
  if (KeyTextOverride()) return *KeyTextOverride();
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("SHARKGAME_SAVE_KEY_TEXT"); env && *env) return env;
  return SHARKGAME_DEFAULT_SAVE_KEY_TEXT;
}

void Helper::SetHash(std::optional<std::string> keyText) { KeyTextOverride() = std::move(keyText); }

namespace {
// Saves follow each other with few changed bytes; the memo re-encrypts only those.
engine::crypto::TripleDesMemo& Memo() {
  static engine::crypto::TripleDesMemo memo;
  return memo;
}
}  // namespace

std::string Helper::Encrypt(std::string_view input) {
  const engine::crypto::Md5Digest key = engine::crypto::Md5(hash());
  return engine::crypto::Base64Encode(Memo().Encrypt(key, input));
}

std::optional<std::string> Helper::Decrypt(std::string_view input, std::string* error) {
  const std::optional<std::string> cipher = engine::crypto::Base64Decode(input);
  if (!cipher) {
    if (error) *error = "not Base64";
    return std::nullopt;
  }
  const engine::crypto::Md5Digest key = engine::crypto::Md5(hash());
  std::optional<std::string> plain = Memo().Decrypt(key, *cipher);
  if (!plain && error) *error = "does not decrypt with this key text";
  return plain;
}

namespace helper_detail {

bool ParseInt32(std::string_view text, int32_t& out) {
  text = TrimXmlSpace(text);
  if (!text.empty() && text.front() == '+') {
    // from_chars does not accept a leading plus, so it is removed here; the check after it stops
    // "+-5" from being read as -5.
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  const char* end = text.data() + text.size();
  int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Rejects leftovers such as "12a" and overflow such as 2147483648; out keeps its old value on
  // every failure.
  if (text.empty() || ec != std::errc() || ptr != end) return false;
  out = value;
  return true;
}

bool ParseBool(std::string_view text, bool& out) {
  text = TrimXmlSpace(text);
  if (text == "true" || text == "1") {
    out = true;
  } else if (text == "false" || text == "0") {
    out = false;
  } else {
    return false;
  }
  return true;
}

bool IsPlain(const engine::XmlElement& element, std::string_view name) {
  if (!element || element.localName() != name) return false;
  const std::optional<std::string> ns = element.namespaceUri();
  // No value means the namespace could not be resolved, and such an element is not plain.
  return ns && ns->empty();
}

std::optional<bool> ChildInNoNamespace(const engine::XmlElement& child) {
  if (!child.hasPrefix()) {
    // Inside a plain unprefixed parent the default namespace is none, unless
    // the child declares one itself.
    const std::optional<std::string_view> own = child.ownDefaultNamespace();
    return !own || own->empty();
  }
  const std::optional<std::string> ns = child.namespaceUri();
  if (!ns) return std::nullopt;
  return ns->empty();
}

// Leaves the root element open for the fields; the caller ends it, as Serialize does.
void BeginRoot(engine::XmlWriter& w, const char* name) {
  w.Declaration("1.0", "utf-16");
  w.StartElement(name);
  w.Attribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
  w.Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
}

void FieldWriter::operator()(const char* name, const bool& value) {
  w.StartElement(name);
  w.Text(value ? "true" : "false");
  w.EndElement();
}

void FieldWriter::operator()(const char* name, const int32_t& value) {
  w.StartElement(name);
  w.Text(std::to_string(value));
  w.EndElement();
}

void FieldWriter::operator()(const char* name, const std::string& value) {
  w.StartElement(name);
  w.Text(value);
  w.EndElement();
}

void FieldWriter::operator()(const char* name, const std::optional<std::string>& value) {
  // An absent value writes no element, so reading keeps the record's default.
  if (value) (*this)(name, *value);
}

void FieldWriter::operator()(const char* name, const std::vector<int32_t>& list) {
  w.StartElement(name);
  for (int32_t entry : list) (*this)("int", entry);
  w.EndElement();
}

void FieldReader::operator()(const char* name, bool& value) {
  // Takes must run first for every field, match or not, because each call advances the index into
  // seen.
  if (Takes(name, true) && !ParseBool(child.text(), value)) error = path + name + " is not true or false";
}

void FieldReader::operator()(const char* name, int32_t& value) {
  if (Takes(name, true) && !ParseInt32(child.text(), value)) error = path + name + " is not a whole number of 32 bits";
}

void FieldReader::operator()(const char* name, std::string& value) {
  if (Takes(name, true)) value = child.text();
}

void FieldReader::operator()(const char* name, std::optional<std::string>& value) {
  if (Takes(name, true)) value = child.text();
}

// Appends to what the list holds, so a second element of the same name extends the first instead
// of replacing it.
void FieldReader::operator()(const char* name, std::vector<int32_t>& list) {
  if (!Takes(name, false)) return;
  for (engine::XmlElement e = child.firstChild(); e; e = e.nextSibling()) {
    // An undeclared prefix only skips the entry here, whereas ReadFields treats it as an error on
    // a record's child.
    if (e.localName() != "int" || ChildInNoNamespace(e) != std::optional<bool>(true)) continue;
    int32_t value = 0;
    if (!ParseInt32(e.text(), value)) {
      error = path + name + "/int is not a whole number of 32 bits";
      return;
    }
    list.push_back(value);
  }
}

}  // namespace helper_detail
}  // namespace game
