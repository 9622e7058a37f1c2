#pragma once
// XML: a writer with one fixed layout, and a reader on pugixml that hands out
// light element handles.
//
// Layout of the writer: the declaration, then every element on a line of its
// own, indented by two spaces per level of nesting, lines separated by one
// line feed and nothing after the last end tag. An element with text is one
// line (start tag, text, end tag); an element without content is written as
// <name /> with one blank before the slash. Text escapes &, < and >; attribute
// values also escape the double quote.
//
// The reader expands no entities of a document type and loads nothing from
// outside the text it is given.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace engine {

class XmlWriter {
 public:
  // <?xml version="..." encoding="..."?>, before the root element.
  void Declaration(std::string_view version, std::string_view encoding);
  void StartElement(std::string_view name);
  // Only between StartElement and the element's first content.
  void Attribute(std::string_view name, std::string_view value);
  // Character content; an empty text adds nothing (the element stays empty).
  void Text(std::string_view text);
  void EndElement();

  const std::string& str() const { return _out; }
  std::string Take() { return std::move(_out); }

 private:
  struct Open {
    std::string name;
    bool startTagOpen = true;  // "<name ..." written, ">" not yet
    bool hasChildren = false;
    bool hasText = false;
  };
  void CloseStartTag();
  void NewLine(size_t depth);

  std::string _out;
  std::vector<Open> _open;
};

// A handle to one element of a parsed document; empty when there is none.
// Valid while its XmlDocument lives.
class XmlElement {
 public:
  XmlElement() = default;
  explicit operator bool() const { return _node != nullptr; }

  // The name without its prefix (zero-terminated, like the whole name).
  std::string_view localName() const;
  // The namespace the element is in: "" for none; nothing when its prefix is
  // not declared on it or on any of its ancestors.
  std::optional<std::string> namespaceUri() const;
  // Whether the name has a prefix ("p:name").
  bool hasPrefix() const;
  // The value of an xmlns="..." declared on this element itself, if any.
  std::optional<std::string_view> ownDefaultNamespace() const;
  // The character data (text and CDATA) directly inside the element, joined.
  std::string text() const;

  XmlElement firstChild() const;
  XmlElement nextSibling() const;

 private:
  friend class XmlDocument;
  explicit XmlElement(pugi::xml_node_struct* node) : _node(node) {}
  pugi::xml_node_struct* _node = nullptr;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Parses UTF-8 text (whatever encoding the declaration names). On malformed
  // XML returns false with the reason and the byte offset in `error`.
  bool Parse(std::string_view text, std::string& error);
  // The document element.
  XmlElement root() const;

 private:
  std::unique_ptr<pugi::xml_document> _doc;
};

}  // namespace engine
