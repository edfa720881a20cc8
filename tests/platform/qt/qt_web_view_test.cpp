// Tests of the Qt WebEngine web view: the map page and the resources it reaches under the program's
// scheme, script calls in order and on their own, the document's life across loads, and the right
// mouse button kept from the page. They need an X server.

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/html_map_host.h"
#include "platform/qt/qt_web_view.h"
#include "tests/platform/qt/script_server.h"

namespace kemlog::platform::qt {
namespace {

constexpr int kWaitMs = 30000;

// A page with a global function that records its arguments, and listeners that record the mouse
// buttons the page sees. No charset is declared: it comes with the reply.
constexpr std::string_view kRecordingPage = R"(<!DOCTYPE html>
<html><head><title>Carte é</title>
<script>
var seen = [];
var mouse = [];
function record(value) { seen.push(value); }
addEventListener("mousedown", function (e) { mouse.push("down" + e.button + (e.shiftKey ? "+shift" : "")); });
addEventListener("contextmenu", function (e) { mouse.push("menu"); });
</script></head>
<body style="margin: 0; height: 100vh"></body></html>
)";

// The page's value of `script`, run in its main world; invalid when no answer came in time.
QVariant Evaluate(QWebEnginePage* page, const QString& script) {
  auto answer = std::make_shared<std::optional<QVariant>>();
  page->runJavaScript(script, QWebEngineScript::MainWorld,
                      [answer](const QVariant& value) { *answer = value; });
  if (!QTest::qWaitFor([&] { return answer->has_value(); }, kWaitMs)) return QVariant();
  return answer->value();
}

// What the promise `expression` settles with in the page: its value as text, or "rejected".
std::string Settle(QWebEnginePage* page, const QString& expression) {
  Evaluate(page, QStringLiteral(
                     "window.settled = undefined; Promise.resolve().then(() => %1)"
                     ".then(v => { settled = { value: v }; }, () => { settled = { value: 'rejected' }; });"
                     "0")
                     .arg(expression));
  QVariant settled;
  const bool ok = QTest::qWaitFor(
      [&] {
        settled = Evaluate(page, QStringLiteral("window.settled === undefined ? null : settled.value"));
        return !settled.isNull();
      },
      kWaitMs);
  return ok ? settled.toString().toStdString() : "no answer";
}

// A promise of what a request for `address` gets: "status content-type length", or "rejected".
QString Request(const QString& address) {
  return QStringLiteral(
             "new Promise((done, fail) => { const r = new XMLHttpRequest(); r.open('GET', '%1');"
             "r.responseType = 'arraybuffer'; r.onerror = fail;"
             "r.onload = () => done(r.status + ' ' + r.getResponseHeader('content-type') + ' ' + "
             "r.response.byteLength); r.send(); })")
      .arg(address);
}

bool WaitUntilTrue(QWebEnginePage* page, const QString& expression) {
  return QTest::qWaitFor([&] { return Evaluate(page, expression).toBool(); }, kWaitMs);
}

std::string Text(QWebEnginePage* page, const QString& expression) {
  return Evaluate(page, expression).toString().toStdString();
}

std::string Json(QWebEnginePage* page, const QString& expression) {
  return Evaluate(page, QStringLiteral("JSON.stringify(%1)").arg(expression)).toString().toStdString();
}

class QtWebViewTest : public ::testing::Test {
 protected:
  void SetUp() override { window.resize(400, 300); }

  // Loads `html` and waits until the view holds its document.
  void Load(std::string_view html, ResourceLookup resources = {}) {
    view.LoadPage(html, std::move(resources));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.HasDocument(); }, kWaitMs));
  }

  QWebEnginePage* Page() { return view.Page(); }

  QWidget window;
  QtWebView view{&window};
};

TEST_F(QtWebViewTest, MapPageLoadsAndReachesItsMarkerPicture) {
  map::CHtmlMapDlg host(view);
  EXPECT_FALSE(view.HasDocument());
  QElapsedTimer clock;
  clock.start();
  host.LoadMapPage();
  EXPECT_FALSE(view.HasDocument());
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.HasDocument(); }, kWaitMs));
  std::printf("map page loaded (map service unreachable) after %lld ms\n",
              static_cast<long long>(clock.elapsed()));

  EXPECT_EQ(Text(Page(), "typeof draw_file_path_plot"), "function");
  const QString picture = QStringLiteral(
      "new Promise((done, fail) => { const img = new Image(); img.onerror = fail;"
      "img.onload = () => done(img.naturalWidth + 'x' + img.naturalHeight); img.src = '196'; })");
  EXPECT_EQ(Settle(Page(), picture), "24x24");
  EXPECT_EQ(Settle(Page(), Request("196")),
            "200 image/png " + std::to_string(map::MarkerPictureResource().size()));
  // The unreachable map service script shows nothing of its own.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(QtWebViewTest, PagesLoadScriptsFromTheInternet) {
  ScriptServer server("var mapService = 'reached';");
  ASSERT_TRUE(server.Listening());
  Load("<!DOCTYPE html><html><head><script src=\"" + server.Address("maps/api/js").toStdString() +
       "\"></script></head><body></body></html>");
  EXPECT_EQ(Text(Page(), "typeof mapService === 'string' ? mapService : 'not loaded'"), "reached");
}

// The test's resources: a picture at 7 and at -7 (so that a sign is refused by the address, not by
// the lookup), a text at 8.
constexpr std::string_view kText = "<p>é</p>";
std::span<const std::uint8_t> TestResources(int id) {
  if (id == 7 || id == -7) return map::MarkerPictureResource();
  if (id == 8) return {reinterpret_cast<const std::uint8_t*>(kText.data()), kText.size()};
  return {};
}

TEST_F(QtWebViewTest, ServesTheDocumentAsUtf8AndResourcesByDecimalIdOnly) {
  Load(kRecordingPage, TestResources);
  EXPECT_EQ(Text(Page(), "document.characterSet"), "UTF-8");
  EXPECT_EQ(Text(Page(), "document.title"), "Carte é");

  const std::string picture = "200 image/png " + std::to_string(map::MarkerPictureResource().size());
  // As the page reads it back: Chromium spells the type its own way.
  const std::string text = "200 text/html; charset=utf-8 " + std::to_string(kText.size());
  struct Case {
    const char* address;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"7", picture},
      {"kemlog://program/7", picture},
      {"007", picture},
      {"8", text},
      {"9", "rejected"},  // no such resource
      {"abc", "rejected"},
      {"7x", "rejected"},
      {"7.0", "rejected"},
      {"7/", "rejected"},
      {"7/8", "rejected"},
      {"-7", "rejected"},
      {"+7", "rejected"},
      {"%207", "rejected"},        // " 7"
      {"4294967303", "rejected"},  // 2^32 + 7: too large, not 7 again
      {"kemlog://program/", "rejected"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Settle(Page(), Request(QString::fromLatin1(c.address))), c.reply) << c.address;
  }
}

TEST_F(QtWebViewTest, CallsRunInOrderEachOnItsOwn) {
  Load(kRecordingPage);
  std::vector<std::string> expected;
  auto run = [&](const std::string& text, std::optional<std::string> recorded) {
    view.RunScript(text);
    if (recorded) expected.push_back(*recorded);
  };
  for (int i = 0; i < 3000; ++i) run("record(" + std::to_string(i) + ")", std::to_string(i));
  run("throw new Error('thrown')", std::nullopt);
  run("record(", std::nullopt);  // a syntax error
  run("no_such_function()", std::nullopt);
  run("record('before'); null.x; record('after')", "before");
  run("} record('outside')", std::nullopt);  // cannot break out into the calls around it
  run("record(\"quote \\\" backslash \\\\ \xC3\xA9 \xE2\x80\xA8 end\")",
      "quote \" backslash \\ \xC3\xA9 \xE2\x80\xA8 end");
  run("record(1 +\r\n 2) // a comment", "3");
  run("var declared = 'global'", std::nullopt);
  run("record(declared)", "global");
  // The event loop turns in between: these calls go to the page later, still after the others.
  QCoreApplication::processEvents();
  for (int i = 3000; i < 6000; ++i) run("record(" + std::to_string(i) + ")", std::to_string(i));
  run("record('end')", "end");

  ASSERT_TRUE(WaitUntilTrue(Page(), "seen[seen.length - 1] === 'end'"));
  std::vector<std::string> seen;
  for (const QString& value : Evaluate(Page(), "seen.map(String)").toStringList())
    seen.push_back(value.toStdString());
  EXPECT_EQ(seen, expected);
}

TEST_F(QtWebViewTest, CallsWithoutADocumentAreNotRun) {
  EXPECT_FALSE(view.HasDocument());
  view.RunScript("record('before any page')");
  QCoreApplication::processEvents();
  Load(kRecordingPage);
  // Session storage outlives the document: it shows a call that ran in the old one as well.
  view.LoadPage(kRecordingPage, {});
  EXPECT_FALSE(view.HasDocument());
  view.RunScript("record('while loading'); sessionStorage.setItem('early', 'ran')");
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.HasDocument(); }, kWaitMs));
  view.RunScript("record('loaded')");
  ASSERT_TRUE(WaitUntilTrue(Page(), "seen.length > 0"));
  EXPECT_EQ(Json(Page(), "seen"), R"(["loaded"])");
  EXPECT_EQ(Json(Page(), "sessionStorage.getItem('early')"), "null");
}

TEST_F(QtWebViewTest, LoadingAgainDropsTheQueuedCalls) {
  Load(kRecordingPage);
  // Session storage outlives the document: it shows what ran in either of them.
  view.RunScript("sessionStorage.setItem('kept', 'yes')");
  ASSERT_TRUE(WaitUntilTrue(Page(), "sessionStorage.getItem('kept') === 'yes'"));
  view.RunScript("record('queued'); sessionStorage.setItem('queued', 'ran')");
  std::string second(kRecordingPage);
  second.replace(second.find("Carte"), 5, "Second");
  view.LoadPage(second, {});
  EXPECT_FALSE(view.HasDocument());
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.HasDocument(); }, kWaitMs));
  EXPECT_EQ(Text(Page(), "document.title"), "Second é");
  view.RunScript("record('new')");
  ASSERT_TRUE(WaitUntilTrue(Page(), "seen.length > 0"));
  EXPECT_EQ(Json(Page(), "seen"), R"(["new"])");
  EXPECT_EQ(Json(Page(), "[sessionStorage.getItem('kept'), sessionStorage.getItem('queued')]"),
            R"(["yes",null])");
}

TEST_F(QtWebViewTest, ThePageCannotLeaveItsDocument) {
  Load(kRecordingPage, TestResources);
  view.RunScript("record('here'); location.href = '8'");
  ASSERT_TRUE(WaitUntilTrue(Page(), "seen.length > 0"));
  // Waits for nothing to happen: the resource would have replaced the document well within this.
  QTest::qWait(1000);
  EXPECT_TRUE(view.HasDocument());
  EXPECT_EQ(Json(Page(), "[document.title, seen]"), "[\"Carte \xC3\xA9\",[\"here\"]]");
}

TEST_F(QtWebViewTest, ARendererThatEndedTakesTheDocument) {
  Load(kRecordingPage);
  const qint64 renderer = Page()->renderProcessPid();
  ASSERT_GT(renderer, 0);
  ASSERT_EQ(kill(pid_t(renderer), SIGKILL), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view.HasDocument(); }, kWaitMs));
  view.RunScript("record(1)");
  // A new load brings a new renderer and a document again.
  Load(kRecordingPage);
  view.RunScript("record('back')");
  ASSERT_TRUE(WaitUntilTrue(Page(), "seen.length > 0"));
  EXPECT_EQ(Json(Page(), "seen"), R"(["back"])");
}

TEST_F(QtWebViewTest, RightButtonNeverReachesThePage) {
  view.Widget()->setGeometry(window.rect());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Load(kRecordingPage);
  QWindow* screen = window.windowHandle();
  const QPoint centre = window.rect().center();
  // The page takes input once it has drawn: click until a left press arrives.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QTest::mouseClick(screen, Qt::LeftButton, {}, centre);
        return Evaluate(Page(), "mouse.length > 0").toBool();
      },
      kWaitMs));

  QTest::mouseClick(screen, Qt::RightButton, {}, centre);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  QTest::mouseDClick(screen, Qt::RightButton, {}, centre);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // Input reaches the page in the order made: once this press is there, right presses would be too.
  QTest::mouseClick(screen, Qt::LeftButton, Qt::ShiftModifier, centre + QPoint(50, 0));
  ASSERT_TRUE(WaitUntilTrue(Page(), "mouse.includes('down0+shift')"));
  EXPECT_EQ(Json(Page(), "mouse.filter(m => m !== 'down0' && m !== 'down0+shift')"), "[]");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(QtWebViewLifetime, OutlivesItsWidget) {
  auto parent = std::make_unique<QWidget>();
  QtWebView view(parent.get());
  EXPECT_EQ(view.Widget()->parentWidget(), parent.get());
  view.LoadPage(kRecordingPage, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.HasDocument(); }, kWaitMs));
  view.RunScript("record(1)");
  parent.reset();
  EXPECT_EQ(view.Widget(), nullptr);
  EXPECT_EQ(view.Page(), nullptr);
  EXPECT_FALSE(view.HasDocument());
  view.RunScript("record(2)");
  view.LoadPage(kRecordingPage, {});
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.HasDocument());
}

// Not a check of speed: prints how long a long track's points take to reach the map page.
TEST_F(QtWebViewTest, LongTrackReachesTheMapPage) {
  map::CHtmlMapDlg host(view);
  host.LoadMapPage();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.HasDocument(); }, kWaitMs));
  // Without the map service the page has no google.maps: a stand-in takes the route's points.
  host.RunScript(
      "google = { maps: { LatLng: function (x, y) { this.x = x; this.y = y; } } }; file_path_array[0] = []");
  ASSERT_TRUE(WaitUntilTrue(Page(), "Array.isArray(file_path_array[0])"));

  constexpr int kPoints = 100000;
  auto latitude = [](int i) { return 35.0 + i * 1e-5; };
  auto longitude = [](int i) { return 139.0 - i * 1e-5; };
  QElapsedTimer clock;
  std::optional<qint64> doneAt;
  QObject::connect(Page(), &QWebEnginePage::titleChanged, Page(), [&](const QString& title) {
    if (title == "plotted") doneAt = clock.elapsed();
  });
  clock.start();
  for (int i = 0; i < kPoints; ++i) host.DrawFilePathPlot(latitude(i), longitude(i));
  const qint64 madeAt = clock.elapsed();
  host.RunScript("document.title = 'plotted'");
  ASSERT_TRUE(QTest::qWaitFor([&] { return doneAt.has_value(); }, kWaitMs));
  std::printf("%d draw_file_path_plot calls: made in %lld ms, all run in the page after %lld ms\n", kPoints,
              static_cast<long long>(madeAt), static_cast<long long>(*doneAt));

  ASSERT_EQ(Evaluate(Page(), "file_path_array[0].length").toInt(), kPoints);
  for (int i : {0, kPoints / 2, kPoints - 1}) {
    const QVariantList point =
        Evaluate(Page(), QStringLiteral("[file_path_array[0][%1].x, file_path_array[0][%1].y]").arg(i))
            .toList();
    ASSERT_EQ(point.size(), 2);
    EXPECT_NEAR(point[0].toDouble(), latitude(i), 1e-6) << i;
    EXPECT_NEAR(point[1].toDouble(), longitude(i), 1e-6) << i;
  }
}

}  // namespace
}  // namespace kemlog::platform::qt
