#pragma once
// An embedded web page: load a document from HTML text and run script calls in it.
//
// Every backend serves the program's own resources to the page: a relative address that is a
// resource id (the map page's marker picture "196") loads that resource. The view shows no context
// menu: right-button presses inside it are swallowed before the page sees them.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace kemlog::platform {

// The bytes of the program's resource `id`, or an empty span when it has none. The bytes stay valid
// for as long as the program runs.
using ResourceLookup = std::function<std::span<const std::uint8_t>(int id)>;

class WebView {
 public:
  virtual ~WebView() = default;

  // Replaces the shown document with `html` (UTF-8 text without byte order mark), whose relative
  // addresses resolve to the resources that `resources` finds. The document may come into existence
  // later, once the view has parsed it; loading again resets the page.
  virtual void LoadPage(std::string_view html, ResourceLookup resources) = 0;

  // Whether the view holds a document that can run script calls.
  virtual bool HasDocument() const = 0;

  // Runs one call text as JavaScript in the document's window; its result and errors are not
  // reported. Calls run in the order in which they were made, each on its own: an error in one does
  // not keep the next from running.
  virtual void RunScript(std::string_view text) = 0;
};

}  // namespace kemlog::platform
