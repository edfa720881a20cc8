/*
 * Converts text between UTF-8 and UTF-16 with the Win32 converters, each in two calls: one that
 * measures the output, then one that fills a string of exactly that length. Inputs longer than
 * INT_MAX are refused, because the converters take int lengths.
 */
#include "platform/win32/utf16.h"

#include <windows.h>

#include <climits>

namespace kemlog::platform::win32 {

std::optional<std::wstring> Utf8ToWide(std::string_view text) {
  // Empty input is valid and has an empty result; the converters would return 0 for it, which the
  // check below would take for failure.
  if (text.empty()) return std::wstring();
  if (text.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  const int length = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  // With MB_ERR_INVALID_CHARS an invalid byte makes the call return 0, so no text comes back.
  if (wide <= 0) return std::nullopt;
  std::wstring out(static_cast<size_t>(wide), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, out.data(), wide) != wide) {
    return std::nullopt;
  }
  return out;
}

std::wstring Utf16(std::string_view text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (wide <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(wide), L'\0');
  // The result is not checked: the measuring call succeeded on the same bytes.
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), wide);
  return out;
}

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return std::string();
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr) != bytes) {
    return std::string();
  }
  return out;
}

}  // namespace kemlog::platform::win32
