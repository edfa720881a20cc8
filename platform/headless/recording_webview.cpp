#include "platform/headless/recording_webview.h"

#include <charconv>

namespace kemlog::platform::headless {

void RecordingWebView::LoadPage(std::string_view html, ResourceLookup resources) {
  loads_.push_back({std::string(html), std::move(resources)});
  documentExists_ = !loadsPending_;
}

void RecordingWebView::RunScript(std::string_view text) { calls_.emplace_back(text); }

std::span<const std::uint8_t> RecordingWebView::Fetch(std::string_view address) const {
  // A resource id is a plain decimal number: no sign, nothing before or after it.
  if (loads_.empty() || !loads_.back().resources || address.empty() || address[0] < '0' || address[0] > '9') return {};
  int id = 0;
  const char* end = address.data() + address.size();
  auto [stop, error] = std::from_chars(address.data(), end, id);
  if (error != std::errc() || stop != end) return {};
  return loads_.back().resources(id);
}

}  // namespace kemlog::platform::headless
