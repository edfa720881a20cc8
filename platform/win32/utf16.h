#pragma once
// UTF-8 text as the UTF-16 text that the system's wide calls take.

#include <string>
#include <string_view>

namespace kemlog::platform::win32 {

// Bytes that are not UTF-8 become U+FFFD.
std::wstring Utf16(std::string_view text);

}  // namespace kemlog::platform::win32
