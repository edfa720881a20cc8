#pragma once
// Pages stored in a module as HTML resources (type 23, RT_HTML) and the addresses of the system's
// resource protocol by which the browser control loads them: res://<module's full path>/<id>. A page
// loaded so reaches the module's other resources by their ids as relative addresses ("196" becomes
// res://<module>/196, an HTML resource too, whatever its content).

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace kemlog::platform::win32 {

// The id of the HTML resource of `module` whose text is `html`: a byte order mark at the start of
// either is not part of the text. Resources with a name rather than an id are not considered.
std::optional<int> FindModulePage(HMODULE module, std::string_view html);

// res://<full path of `module`>/<id>, with "%" and "#" in the path escaped; empty when the module's
// path cannot be found.
std::wstring ResourceAddress(HMODULE module, int id);

}  // namespace kemlog::platform::win32
