// Tests of the map host: the call texts it runs in the page, the calls it drops, and the resources
// compiled into it.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include "map/html_map_host.h"
#include "platform/headless/recording_webview.h"

namespace kemlog::map {
namespace {

using platform::headless::RecordingWebView;


// Reads a whole file as raw bytes; a file that cannot be opened yields an empty vector, so a
// missing resource shows up as a failed comparison rather than an exception.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test starts with the map page loaded and a document present, so calls reach the recording
// view; view is declared before host, so it is constructed first and host is built from it.
class MapHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.LoadMapPage();
    // ASSERT inside SetUp ends the test before its body if loading left no document, instead of
    // letting every later call be dropped without notice.
    ASSERT_TRUE(view.HasDocument());
  }
  RecordingWebView view;
  CHtmlMapDlg host{view};
};

// One operation: a name for failure messages, the call made on the host, and the single call text
// it must produce.
struct CallCase {
  const char* name;
  std::function<void(CHtmlMapDlg&)> call;
  const char* text;
};

// Coordinates are printed with six decimals, padded or rounded: 35.6812 becomes "35.681200" and
// -33.8688197 becomes "-33.868820".
TEST_F(MapHostTest, EachOperationRunsItsCallText) {
  const std::vector<CallCase> cases = {
      {"SetPos", [](CHtmlMapDlg& h) { h.SetPos(35.679916, 139.770161); }, "setpos(35.679916, 139.770161)"},
      {"MovPos", [](CHtmlMapDlg& h) { h.MovPos(35.6812, 139.7671); }, "movpos(35.681200, 139.767100)"},
      {"SetCenter", [](CHtmlMapDlg& h) { h.SetCenter(-33.8688197, 151.2092957); },
       "set_center(-33.868820, 151.209296)"},
      {"PathStart", [](CHtmlMapDlg& h) { h.PathStart(51.4778, -0.0015); }, "path_start(51.477800, -0.001500)"},
      {"DrawFilePathPlot", [](CHtmlMapDlg& h) { h.DrawFilePathPlot(-22.9519, -43.2105); },
       "draw_file_path_plot(-22.951900, -43.210500)"},
      {"DrawFilePathEnd", [](CHtmlMapDlg& h) { h.DrawFilePathEnd(0.0, 180.0); },
       "draw_file_path_end(0.000000, 180.000000)"},
      {"DrawFilePathClearAll", [](CHtmlMapDlg& h) { h.DrawFilePathClearAll(); }, "draw_file_path_clear_all()"},
      {"DrawFilePathBegin", [](CHtmlMapDlg& h) { h.DrawFilePathBegin(); }, "draw_file_path_begin()"},
  };
  for (const auto& c : cases) {
    // The view keeps every call made, so clearing first leaves only this case's call to compare.
    view.ClearCalls();
    c.call(host);
    EXPECT_EQ(view.Calls(), std::vector<std::string>{c.text}) << c.name;
  }
}

// Each call produces one text, kept in call order; 35.000001 keeps its sixth decimal instead of
// rounding to 35.000000.
TEST_F(MapHostTest, CallsReachThePageInTheOrderMade) {
  host.DrawFilePathClearAll();
  host.DrawFilePathBegin();
  host.SetCenter(35.0, 139.0);
  host.PathStart(35.0, 139.0);
  host.DrawFilePathPlot(35.0, 139.0);
  host.DrawFilePathPlot(35.000001, 139.000002);
  host.DrawFilePathEnd(35.000001, 139.000002);
  EXPECT_EQ(view.Calls(), (std::vector<std::string>{
                              "draw_file_path_clear_all()",
                              "draw_file_path_begin()",
                              "set_center(35.000000, 139.000000)",
                              "path_start(35.000000, 139.000000)",
                              "draw_file_path_plot(35.000000, 139.000000)",
                              "draw_file_path_plot(35.000001, 139.000002)",
                              "draw_file_path_end(35.000001, 139.000002)",
                          }));
}

// Script text is run as given, with no formatting and no splitting at the semicolon.
TEST_F(MapHostTest, RunScriptPassesTheTextUnchanged) {
  host.RunScript("set_center(1, 2); movpos(3, 4)");
  EXPECT_EQ(view.Calls(), std::vector<std::string>{"set_center(1, 2); movpos(3, 4)"});
}

struct FormatCase {
  double value;
  const char* text;
};

// Worked roundings: 139.7701616 has a 6 in the seventh decimal and rounds up to 139.770162; 1/128
// is exact in binary, so 0.0078125 is a true tie and goes down to the even 2; a tiny negative
// keeps its sign as "-0.000000".
TEST(MapFormatCoordinate, PrintsSixDecimalsRoundedAsPrintfDoes) {
  const FormatCase cases[] = {
      {35.679916, "35.679916"},
      {139.770161, "139.770161"},
      {35.6799164, "35.679916"},
      {139.7701616, "139.770162"},
      {-35.6799164, "-35.679916"},
      {-139.7701616, "-139.770162"},
      {0.9999996, "1.000000"},         // the rounding carries into the whole degrees
      {-0.9999996, "-1.000000"},
      {0.0078125, "0.007812"},         // exactly half way (1/128): ties go to the even digit
      {0.0234375, "0.023438"},         // 3/128
      {0.0, "0.000000"},
      {-0.0000004, "-0.000000"},
      {1e-7, "0.000000"},
      {-180.0, "-180.000000"},
      {123456789.25, "123456789.250000"},
      {1e21, "1000000000000000000000.000000"},  // fixed notation, never an exponent
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCoordinate(c.value), c.text) << c.text;
}

// Twenty thousand uniformly drawn longitudes are compared with snprintf's "%f"; the fixed seed
// gives the same values on every run, and ASSERT stops at the first mismatch instead of reporting
// thousands.
TEST(MapFormatCoordinate, AgreesWithPrintfOverManyCoordinates) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> degrees(-180.0, 180.0);
  for (int i = 0; i < 20000; ++i) {
    double value = degrees(random);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%f", value);
    ASSERT_EQ(FormatCoordinate(value), expected) << "value " << value;
  }
}

// The largest double is about 1.8e308, so its whole part has 309 digits; with the sign, the point
// and six decimals the text is 1 + 309 + 1 + 6 = 317 characters.
TEST(MapFormatCoordinate, HugeValuesPrintInFull) {
  double largest = std::numeric_limits<double>::max();
  std::string text = FormatCoordinate(-largest);
  ASSERT_EQ(text.size(), 1 + 309 + 1 + 6);
  EXPECT_EQ(text.substr(0, 6), "-17976");
  EXPECT_EQ(text.substr(text.size() - 7), ".000000");
}

// A numeric format of the program's locale with a decimal comma.
struct CommaDecimal : std::numpunct<char> {
  // A decimal comma, a full-stop thousands separator and groups of three digits, so a locale-aware
  // stream in fixed notation would print 1139.770161 as "1.139,770161".
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST_F(MapHostTest, DecimalPointIsAFullStopWhateverTheLocale) {
  // The locale takes ownership of the facet made with new; the previous global locale is restored
  // before the check, so later tests run under it again.
  std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  // A longitude with four whole digits, so that grouping would show in the text too.
  host.SetPos(35.679916, 1139.770161);
  std::locale::global(previous);
  EXPECT_EQ(view.Calls(), std::vector<std::string>{"setpos(35.679916, 1139.770161)"});
}

// The host never loads a page, so nothing reaches the view, not even raw script text.
TEST(MapHostDocument, CallsBeforeAnyPageAreDropped) {
  RecordingWebView view;
  CHtmlMapDlg host(view);
  host.DrawFilePathClearAll();
  host.DrawFilePathBegin();
  host.SetCenter(35.0, 139.0);
  host.PathStart(35.0, 139.0);
  host.DrawFilePathPlot(35.0, 139.0);
  host.DrawFilePathEnd(35.0, 139.0);
  host.MovPos(35.0, 139.0);
  host.SetPos(35.0, 139.0);
  host.RunScript("set_center(0, 0)");
  EXPECT_TRUE(view.Calls().empty());
}

TEST(MapHostDocument, CallsWhileThePageLoadsAreDroppedNotQueued) {
  RecordingWebView view;
  view.SetLoadsPending(true);
  CHtmlMapDlg host(view);
  host.LoadMapPage();
  host.MovPos(35.0, 139.0);
  host.SetPos(35.5, 139.5);
  EXPECT_TRUE(view.Calls().empty());

  // Once the document exists only the call made now appears: the two earlier calls were not kept
  // for replay.
  view.SetDocumentExists(true);
  host.SetCenter(36.0, 140.0);
  EXPECT_EQ(view.Calls(), std::vector<std::string>{"set_center(36.000000, 140.000000)"});

  // Loading the page again: until the new document exists, calls are dropped once more.
  host.LoadMapPage();
  host.MovPos(1.0, 2.0);
  // Still one call: the MovPos after the second load was dropped, while the view recorded both
  // loads.
  EXPECT_EQ(view.Calls().size(), 1u);
  EXPECT_EQ(view.Loads().size(), 2u);
}

// A NaN or infinite value in either coordinate drops the whole call; the finite call afterwards
// still goes through, so a dropped call leaves nothing behind that blocks later ones.
TEST_F(MapHostTest, PositionsThatAreNotFiniteAreNotSent) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  host.SetPos(nan, 139.0);
  host.MovPos(35.0, nan);
  host.SetCenter(inf, 139.0);
  host.PathStart(35.0, -inf);
  host.DrawFilePathPlot(nan, nan);
  host.DrawFilePathEnd(-inf, inf);
  EXPECT_TRUE(view.Calls().empty());
  host.DrawFilePathPlot(35.0, 139.0);
  EXPECT_EQ(view.Calls(), std::vector<std::string>{"draw_file_path_plot(35.000000, 139.000000)"});
}

// The compiled-in page and marker must match the files in KEMLOG_RESOURCES_DIR byte for byte.
TEST(MapResources, CompiledInBytesEqualTheResourceFiles) {
  auto page = MapPageResource();
  auto picture = MarkerPictureResource();
  EXPECT_EQ(std::vector<std::uint8_t>(page.begin(), page.end()),
            ReadFile(KEMLOG_RESOURCES_DIR "/map_page.html"));
  EXPECT_EQ(std::vector<std::uint8_t>(picture.begin(), picture.end()),
            ReadFile(KEMLOG_RESOURCES_DIR "/marker_196.png"));
}

TEST(MapResources, PageIsUtf8WithByteOrderMarkAndCrLfLines) {
  auto page = MapPageResource();
  std::string text(page.begin(), page.end());
  ASSERT_GT(text.size(), 3u);
  // The UTF-8 byte order mark, then the doctype line ending in CR LF: 15 characters plus 2 make
  // the 17 taken.
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(text.substr(3, 17), "<!DOCTYPE html>\r\n");
  size_t lines = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    ++lines;
    // Every line feed must follow a carriage return; a lone LF reports its byte offset.
    EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at byte " << i;
  }
  EXPECT_EQ(text.find('\r', text.size() - 2), text.size() - 2) << "the last line ends with CR LF";
  EXPECT_GT(lines, 20u);
}

TEST(MapResources, MarkerPictureIs24By24EightBitRgba) {
  auto png = MarkerPictureResource();
  // 33 bytes reach through the IHDR chunk: 8 of signature, 4 of length, 4 of type, 13 of data and
  // 4 of CRC.
  ASSERT_GE(png.size(), 33u);
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
  // Reads four bytes at an offset as a big-endian unsigned number, the way PNG stores its
  // integers.
  auto be32 = [&](size_t at) {
    return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
           (std::uint32_t{png[at + 2]} << 8) | std::uint32_t{png[at + 3]};
  };
  EXPECT_EQ(be32(8), 13u);  // IHDR length
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(be32(16), 24u);  // width
  EXPECT_EQ(be32(20), 24u);  // height
  EXPECT_EQ(png[24], 8);     // bit depth
  EXPECT_EQ(png[25], 6);     // colour type: RGBA
  // IEND carries no data, so its type sits eight bytes from the end, followed only by its
  // four-byte CRC.
  EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
}

TEST(MapHostLoad, HandsThePageTextWithoutByteOrderMarkAndServesTheMarker) {
  RecordingWebView view;
  CHtmlMapDlg host(view);
  host.LoadMapPage();
  ASSERT_EQ(view.Loads().size(), 1u);
  auto page = MapPageResource();
  // The view receives the page text with its three byte-order-mark bytes removed.
  EXPECT_EQ(view.Loads()[0].html, std::string(page.begin() + 3, page.end()));
  EXPECT_TRUE(view.HasDocument());
  // The page's relative "196" reaches the marker picture; "153" the page itself; others nothing,
  // the skin's pictures neither.
  auto marker = view.Fetch("196");
  EXPECT_EQ(std::vector<std::uint8_t>(marker.begin(), marker.end()),
            ReadFile(KEMLOG_RESOURCES_DIR "/marker_196.png"));
  // "153" serves the whole resource, byte order mark included, as its size shows.
  EXPECT_EQ(view.Fetch("153").size(), page.size());
  EXPECT_TRUE(view.Fetch("9999").empty());
  EXPECT_TRUE(view.Fetch("129").empty());
  // Only exact names resolve: a suffix, a sign or an empty name gets nothing.
  EXPECT_TRUE(view.Fetch("196x").empty());
  EXPECT_TRUE(view.Fetch("-196").empty());
  EXPECT_TRUE(view.Fetch("").empty());
}

}  // namespace
}  // namespace kemlog::map
