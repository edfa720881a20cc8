/*
 * Looks up the map page and marker picture among the program's "HTML" resources, hands the page to
 * the web view without its byte order mark, and turns each position operation into one script call
 * text. Each such text is built by CallWithPosition and passes through RunScript, which drops it
 * until the view has a document.
 */
#include "map/html_map_host.h"

#include <charconv>
#include <cmath>

#include "resources/program_resources.h"

namespace kemlog::map {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::span<const std::uint8_t> MapPageResource() { return resources::FindProgramResource("HTML", kMapPageId); }

std::span<const std::uint8_t> MarkerPictureResource() {
  return resources::FindProgramResource("HTML", kMarkerPictureId);
}

std::string FormatCoordinate(double value) {
  // Large enough for the longest fixed-notation double with six decimals.
  char text[400];
  // std::to_chars ignores the locale, so 48.8584 always becomes "48.858400"; on failure the
  // coordinate is an empty text.
  auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  if (error != std::errc()) return {};
  return std::string(text, end);
}

// Any id is looked up among the "HTML" resources; the view calls this for the page's relative
// addresses such as "196".
std::span<const std::uint8_t> MapPageReachableResource(int id) {
  return resources::FindProgramResource("HTML", id);
}

void CHtmlMapDlg::LoadMapPage() {
  auto page = MapPageResource();
  std::string_view html(reinterpret_cast<const char*>(page.data()), page.size());
  // The view takes text; the byte order mark only marks the stored resource's encoding.
  if (html.starts_with(kByteOrderMark)) html.remove_prefix(kByteOrderMark.size());
  view_.LoadPage(html, MapPageReachableResource);
}

void CHtmlMapDlg::RunScript(std::string_view text) {
  // A call made before loading finishes is dropped rather than queued.
  if (!view_.HasDocument()) return;
  view_.RunScript(text);
}

void CHtmlMapDlg::DrawFilePathClearAll() { RunScript("draw_file_path_clear_all()"); }

void CHtmlMapDlg::DrawFilePathBegin() { RunScript("draw_file_path_begin()"); }

void CHtmlMapDlg::SetCenter(double latitude, double longitude) {
  CallWithPosition("set_center", latitude, longitude);
}

void CHtmlMapDlg::PathStart(double latitude, double longitude) {
  CallWithPosition("path_start", latitude, longitude);
}

void CHtmlMapDlg::DrawFilePathPlot(double latitude, double longitude) {
  CallWithPosition("draw_file_path_plot", latitude, longitude);
}

void CHtmlMapDlg::DrawFilePathEnd(double latitude, double longitude) {
  CallWithPosition("draw_file_path_end", latitude, longitude);
}

void CHtmlMapDlg::MovPos(double latitude, double longitude) { CallWithPosition("movpos", latitude, longitude); }

void CHtmlMapDlg::SetPos(double latitude, double longitude) { CallWithPosition("setpos", latitude, longitude); }

void CHtmlMapDlg::CallWithPosition(std::string_view function, double latitude, double longitude) {
  // "nan" or "inf" would make a call text that is not valid script.
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return;
  // For example, SetPos(48.5, -3.25) runs "setpos(48.500000, -3.250000)".
  std::string text(function);
  text += '(';
  text += FormatCoordinate(latitude);
  text += ", ";
  text += FormatCoordinate(longitude);
  text += ')';
  RunScript(text);
}

}  // namespace kemlog::map
