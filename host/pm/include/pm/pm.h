// The host's property-file library: a tree of nodes and text properties read from a property file
// (format: docs/property-files.md), addressed by paths whose parts are separated by the separator
// given to load (the driver uses "\"), and the DRC caps loader that fills a plotter definition's
// capabilities from the driver's DRC file.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "plotcfg/plotter.h"

// The file type of property files in the text format.
constexpr int PM_FILE_TYPE_TEXT = 5;

namespace pm {
// The limits of what PM_Object::load reads: a file larger than this many bytes, or with nodes
// nested deeper than this many levels, is refused with TV_Error 103.
constexpr std::size_t max_file_bytes = 4 * 1024 * 1024;
constexpr int max_nesting_depth = 1000;
}  // namespace pm

// Node types reported by PM_Iterator::nextNode.
constexpr int PM_NODE = 1;                // a node (it may hold nodes and properties)
constexpr int PM_COMPOUND_PROPERTY = 2;   // a property of two or more values
constexpr int PM_TEXT_PROPERTY = 3;       // a property of one value

// Walks the children of one node, in file order.
class PM_Iterator : public TV_Object {
 public:
  struct Entry {
    std::u16string name;
    int type;
  };
  explicit PM_Iterator(std::vector<Entry> entries) : entries_(std::move(entries)) {}
  // The next child's name (valid until the next call), with its type; null after the last one.
  const WCHAR* nextNode(int& node_type);

 private:
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
};

class PM_Object : public TV_Object {
 public:
  explicit PM_Object(TV_Smart_Pointer<TV_Error_Handler> handler = nullptr);
  ~PM_Object() override;
  PM_Object(const PM_Object&) = delete;
  PM_Object& operator=(const PM_Object&) = delete;

  // Reads a property file of file type 5 (any other type: false). A file that cannot be read, that
  // is larger than pm::max_file_bytes, or that breaks the format or nests deeper than
  // pm::max_nesting_depth throws TV_Error 103 (where "PM_Object::load", what the file name,
  // "larger than N bytes: <file name>" or "line N: <problem>"). Returns true when loaded. Every
  // call is recorded (pm::control::loads).
  bool load(const WCHAR* path, int file_type, const WCHAR* separator);
  // An iterator over the children of the node at path (made with TV_Object's operator new, owned
  // by the caller); null when path names no node or memory ran out. mode 1 lists the direct
  // children; mode 0 every node and property below, depth first.
  PM_Iterator* newIterator(const WCHAR* path, int mode) const;
  // The size in bytes of a property's text (UTF-16, no terminator): index -1 the whole value,
  // index i its value i. -1 when there is no such property or value.
  long getPropertySize(const WCHAR* path, int index) const;
  // Copies at most size bytes of the same text into buffer (no terminator is added); returns the
  // bytes copied, -1 as above.
  long GetProperty(const WCHAR* path, void* buffer, long size, int index) const;
  // The same text as a string; false when absent.
  bool get_text(const WCHAR* path, int index, std::u16string& text) const;

  struct Node;

 private:
  const Node* find(const WCHAR* path) const;

  TV_Smart_Pointer<TV_Error_Handler> handler_;
  std::unique_ptr<Node> root_;
  std::u16string separator_;
};

// Splits a compound text ("first","second": two quoted parts, '\' escaping '"' and '\') into its
// parts. False, with both parts empty, when the text is not a compound of exactly two parts.
bool extract_compound_str_ex(const WCHAR* text, TV_String& first, TV_String& second);

// The host's loader of DRC files: finds the DRC file of a definition's driver (its driver path
// with the extension ".DRC", in the language subfolder named by GetLanguage() or else beside the
// driver) and fills the definition's capabilities from it: media sizes, descriptions and sources,
// the colour settings with their resolutions, and the custom capabilities.
class PM_DRC_Caps_Loader : public TV_Caps_Loader {
 public:
  PM_DRC_Caps_Loader() = default;
  explicit PM_DRC_Caps_Loader(TV_Smart_Pointer<TV_Error_Handler> handler) : TV_Caps_Loader(handler) {}
  // False when the definition, its meta capabilities, driver path, capabilities or DRC file is
  // missing; exceptions of the property-file load pass through. Replace empties the areas' lists
  // first; Merge adds to them.
  bool Load(TV_Smart_Pointer<TV_Plotter_Definition> definition, Load_Policy policy) override;
};

namespace pm::control {
struct LoadCall {
  std::u16string path;
  int file_type;
  std::u16string separator;
};
// Every PM_Object::load, in call order.
const std::vector<LoadCall>& loads();
// The next load throws instead of reading: a TV_Error (or TV_Severe_Error) 103 whose trace
// already holds trace_names names ("PM_Parser::step1", ...).
void fail_next_load(int trace_names, bool severe = false);
void reset();
}  // namespace pm::control
