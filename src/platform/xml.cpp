/*
 * Builds XML by appending to one string, and reads it by wrapping pugixml nodes. The writer keeps
 * a stack of open elements: a start pushes, an end pops, and a start tag stays unfinished until a
 * child, text or the end shows how to close it. The reader's document owns the nodes; handles are
 * bare pointers into it, moved by child and sibling steps that stop at elements alone. An empty
 * handle answers with empty results, so a walk may run past the last element before it is tested.
 */
#include "platform/xml.h"

#include <pugixml.hpp>

#include <cstring>

namespace engine {

namespace {
// Works byte by byte, which suits UTF-8: the bytes of a multi-byte character are all above the
// ASCII range and pass through unchanged. Input is read once and output is not read again, so the
// ampersand of a written entity is not escaped a second time.
void Escape(std::string& out, std::string_view text, bool quote) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (quote) {
          out += "&quot;";
          break;
        }
        // Outside an attribute value a double quote needs no escape and is copied by the default
        // case.
        [[fallthrough]];
      default: out += c;
    }
  }
}
}  // namespace

void XmlWriter::Declaration(std::string_view version, std::string_view encoding) {
  _out += "<?xml version=\"";
  Escape(_out, version, true);
  _out += "\" encoding=\"";
  Escape(_out, encoding, true);
  _out += "\"?>";
}

// Does nothing when the tag is already closed, so the second child or piece of text of an element
// adds no further bracket.
void XmlWriter::CloseStartTag() {
  if (!_open.empty() && _open.back().startTagOpen) {
    _out += '>';
    _open.back().startTagOpen = false;
  }
}

void XmlWriter::NewLine(size_t depth) {
  // The first line of the output gets no line feed before it, so a document without a declaration
  // starts directly with its root.
  if (!_out.empty()) _out += '\n';
  _out.append(2 * depth, ' ');
}

void XmlWriter::StartElement(std::string_view name) {
  if (!_open.empty()) {
    CloseStartTag();
    _open.back().hasChildren = true;
  }
  // Runs before the push, so the stack size is the number of ancestors: 0 for the root, 2 for a
  // grandchild, which is indented by four blanks.
  NewLine(_open.size());
  _out += '<';
  _out += name;
  _open.push_back(Open{std::string(name)});
}

void XmlWriter::Attribute(std::string_view name, std::string_view value) {
  // An attribute that comes after content, or with no element open, is dropped without a report.
  if (_open.empty() || !_open.back().startTagOpen) return;
  _out += ' ';
  _out += name;
  _out += "=\"";
  Escape(_out, value, true);
  _out += '"';
}

void XmlWriter::Text(std::string_view text) {
  if (_open.empty() || text.empty()) return;
  CloseStartTag();
  _open.back().hasText = true;
  Escape(_out, text, false);
}

void XmlWriter::EndElement() {
  if (_open.empty()) return;
  Open& e = _open.back();
  // A start tag still open here means that neither a child nor text came.
  if (e.startTagOpen) {
    _out += " />";
  } else {
    // The element is still on the stack, so its own depth is one less than the size. After text
    // alone the end tag stays on the same line, since a line break would become part of the text.
    if (e.hasChildren) NewLine(_open.size() - 1);
    _out += "</";
    _out += e.name;
    _out += '>';
  }
  // The reference e points into the stack, so the pop has to come last.
  _open.pop_back();
}

// --- reading -------------------------------------------------------------------

std::string_view XmlElement::localName() const {
  if (!_node) return {};
  std::string_view name = pugi::xml_node(_node).name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::optional<std::string> XmlElement::namespaceUri() const {
  if (!_node) return std::string();
  std::string_view name = pugi::xml_node(_node).name();
  const size_t colon = name.find(':');
  const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
  // The XML namespace standard binds this prefix without a declaration, so no search is needed.
  if (prefix == "xml") return std::string("http://www.w3.org/XML/1998/namespace");
  // The nearest declaration of the prefix (or of the default namespace) counts;
  // looked up without building names, since every element read asks this.
  for (pugi::xml_node n(_node); n && n.type() == pugi::node_element; n = n.parent()) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      if (a.name()[0] != 'x') continue;
      std::string_view attribute = a.name();
      if (attribute.substr(0, 5) != "xmlns") continue;
      attribute.remove_prefix(5);
      // What is left after "xmlns" is empty for the default namespace and ":p" for prefix p. For p
      // the size must be 2, which rules out ":pq" before the characters are compared.
      const bool matches = prefix.empty() ? attribute.empty()
                                          : (attribute.size() == prefix.size() + 1 && attribute[0] == ':' &&
                                             attribute.substr(1) == prefix);
      if (matches) return std::string(a.value());
    }
  }
  // Without a default declaration an unprefixed name is in no namespace, which is a valid answer;
  // an undeclared prefix is not, and gives nothing.
  if (prefix.empty()) return std::string();
  return std::nullopt;
}

bool XmlElement::hasPrefix() const { return _node && std::strchr(pugi::xml_node(_node).name(), ':') != nullptr; }

// An empty declaration gives an empty view, not nothing, so a caller can tell a default namespace
// that was switched off from one not mentioned.
std::optional<std::string_view> XmlElement::ownDefaultNamespace() const {
  if (!_node) return std::nullopt;
  for (pugi::xml_attribute a = pugi::xml_node(_node).first_attribute(); a; a = a.next_attribute())
    if (std::strcmp(a.name(), "xmlns") == 0) return std::string_view(a.value());
  return std::nullopt;
}

std::string XmlElement::text() const {
  std::string out;
  if (!_node) return out;
  for (pugi::xml_node c = pugi::xml_node(_node).first_child(); c; c = c.next_sibling()) {
    // Comments and child elements are passed over: "a", a child holding "x", then "c" reads as
    // "ac".
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  }
  return out;
}

XmlElement XmlElement::firstChild() const {
  if (!_node) return {};
  // Blanks between tags are kept as text nodes by Parse, so the first node is often not an
  // element.
  for (pugi::xml_node c = pugi::xml_node(_node).first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return XmlElement(c.internal_object());
  return {};
}

XmlElement XmlElement::nextSibling() const {
  if (!_node) return {};
  for (pugi::xml_node c = pugi::xml_node(_node).next_sibling(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return XmlElement(c.internal_object());
  return {};
}

// The constructor and destructor are defined here because the header only declares
// pugi::xml_document, and unique_ptr needs the full type to delete it.
XmlDocument::XmlDocument() : _doc(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;

bool XmlDocument::Parse(std::string_view text, std::string& error) {
  // Whitespace-only text is kept, so that a text of blanks (or blanks next to
  // CDATA) reads back as written.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
  // load_buffer parses a copy, so the caller may release the text afterwards. It also discards the
  // previous tree, which ends the life of handles from an earlier Parse.
  const pugi::xml_parse_result result = _doc->load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!result) {
    error = std::string(result.description()) + " at byte " + std::to_string(result.offset);
    return false;
  }
  if (!_doc->document_element()) {
    error = "no root element";
    return false;
  }
  return true;
}

XmlElement XmlDocument::root() const { return XmlElement(_doc->document_element().internal_object()); }

}  // namespace engine
