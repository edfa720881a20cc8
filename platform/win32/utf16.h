#pragma once
// UTF-8 in the program, UTF-16 at every Win32 call.

#include <optional>
#include <string>
#include <string_view>

namespace kemlog::platform::win32 {

// The UTF-16 form of UTF-8 text; nothing when the bytes are not valid UTF-8 (a name that cannot be
// spelled must not reach the system as some other name).
std::optional<std::wstring> Utf8ToWide(std::string_view text);
// The same for text that is only shown (a page's script, a window's text): bytes that are not UTF-8
// become U+FFFD.
std::wstring Utf16(std::string_view text);
// The UTF-8 form of UTF-16 text; a lone surrogate comes out as U+FFFD.
std::string WideToUtf8(std::wstring_view text);

}  // namespace kemlog::platform::win32
