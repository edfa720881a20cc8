// KEM LOG in a real window under X, started as `kemlog --demo` starts it (the simulated watch in
// real time on a pseudo-terminal), driven as a person would: Load, open a log, play, click the
// graph, save and open NMEA files through the file dialogs, show the watch's version, leave. What a
// person sees is checked on the screen's pixels; the map's state is read back from its page, where
// a stand-in for the map service's script objects takes the place of the internet.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QMenu>
#include <QJsonArray>
#include <QWebEngineScript>
#include <cmath>
#include <string>
#include <vector>

#include "app/program_main.h"
#include "app/program_pages.h"
#include "device/version_query.h"
#include "platform/files.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_web_view.h"
#include "resources/dialog_templates.h"
#include "resources/program_resources.h"
#include "sim/simulated_watch.h"
#include "tests/platform/qt/qt_window_driver.h"
#include "tests/track/temp_folder.h"

namespace kemlog::app {
namespace {

namespace res = resources;
using platform::WindowId;
using testing::QtWindowDriver;

constexpr int kFlowLimitMs = 90000;

// The stand-in for the map service, in every page from the start of its document.
void StandInForTheMapService() {
  static bool added = false;
  if (added) return;
  QFile file(QStringLiteral(KEMLOG_SOURCE_DIR "/tests/map/maps_api_standin.js"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QWebEngineScript script;
  script.setName(QStringLiteral("maps stand-in"));
  script.setSourceCode(QString::fromUtf8(file.readAll()));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  platform::qt::QtWebView::AddScriptToEveryPage(script);
  added = true;
}

// The opaque pixels of a picture resource, compared with the screen where it is drawn: the share
// that match exactly.
double PictureMatch(const QImage& screen, QPoint at, int pictureId) {
  platform::Picture picture;
  if (!platform::DecodePicture(resources::FindProgramResource("PNG", pictureId), picture)) return 0;
  int opaque = 0;
  int same = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
      if (picture.rgba[i + 3] != 255) continue;
      ++opaque;
      const QRgb pixel = screen.pixel(at.x() + x, at.y() + y);
      same += qRed(pixel) == picture.rgba[i] && qGreen(pixel) == picture.rgba[i + 1] &&
              qBlue(pixel) == picture.rgba[i + 2];
    }
  }
  return opaque == 0 ? 0 : static_cast<double>(same) / opaque;
}

// Pixels of a region that are near a colour (text drawn in that colour, the graph's lines).
int PixelsNear(const QImage& image, const QRect& area, QColor colour, int tolerance = 60) {
  int count = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                   std::abs(c.blue() - colour.blue()) <=
               tolerance;
    }
  }
  return count;
}

class QtProgramFlow : public ::testing::Test {
 protected:
  QtProgramFlow() { StandInForTheMapService(); }

  // Runs the program with the demo watch; `script` drives it from inside the running window.
  void Run(const std::function<void(CZQN4170_ZEZureDlg&)>& script) {
    ProgramOptions options;
    options.watch = ProgramOptions::Watch::Demo;
    ProgramHooks hooks;
    hooks.logFolder = folder;
    hooks.mapServiceReachable = [] { return true; };
    hooks.onStart = [this, script](CZQN4170_ZEZureDlg& window) {
      main = &window;
      QtWindowDriver::Settle();
      script(window);
      main = nullptr;
      // A script that stopped early (a failed assertion) leaves the window open: close it.
      ui.PostClose(window.Window());
    };
    // A flow that waits for ever (a dialog nobody answers) fails instead of hanging the run.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
      ADD_FAILURE() << "the flow did not finish in time";
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      if (main != nullptr) ui.PostClose(main->Window());
    });
    watchdog.start(kFlowLimitMs);
    EXPECT_EQ(RunProgram(ui, options, hooks), 0);
  }

  WindowId Part(platform::ControlId id) const { return ui.Control(main->Window(), id); }
  LogPageSlot& LogPage() const { return dynamic_cast<LogPageSlot&>(*main->LogPage()); }
  WindowId PagePart(platform::ControlId id) const { return ui.Control(LogPage().Window(), id); }
  QWebEnginePage& MapPage() {
    const WindowId browser = ui.Control(LogPage().Page().MapView().Window(), res::kMapBrowser);
    return *dynamic_cast<platform::qt::QtWebView&>(*ui.WebViewOf(browser)).Page();
  }
  bool MapDocumentReady() { return LogPage().Page().MapView().Host() != nullptr &&
                                         ui.WebViewOf(ui.Control(LogPage().Page().MapView().Window(),
                                                                 res::kMapBrowser))->HasDocument(); }

  // Whether the screen comes to show what `seen` looks for within a few seconds: the X server shows
  // what the window has painted a moment later. `screen` keeps the last capture.
  bool ScreenShows(const std::function<bool(const QImage&)>& seen, QImage& screen) {
    return QtWindowDriver::WaitUntil([&] {
      screen = driver.Screen(main->Window());
      return seen(screen);
    }, 5000);
  }

  // Load through the button; the popup closes by itself once the watch's logs are stored.
  void Load() {
    driver.Click(Part(res::kMainLoad));
    ASSERT_TRUE(QtWindowDriver::WaitUntil([&] { return ui.ListRowCount(LogPage().HistoryList()) == 3; }));
    QtWindowDriver::Settle();
  }

  // Opens the first log once the map's page can take the route.
  void OpenFirstLog() {
    ASSERT_TRUE(QtWindowDriver::WaitUntil([&] { return MapDocumentReady(); }, 20000)) << "the map page never loaded";
    driver.DoubleClickRow(LogPage().HistoryList(), 0);
    ASSERT_TRUE(QtWindowDriver::WaitUntil([&] { return !LogPage().Page().Points().empty(); }));
    QtWindowDriver::Settle();
  }

  track::testing::TempFolder root;
  std::string folder = root.File("KemLog");
  platform::qt::QtUi ui{platform::qt::QtUiOptions{"flow-" + std::to_string(getpid())}};
  QtWindowDriver driver{ui};
  CZQN4170_ZEZureDlg* main = nullptr;
};

TEST_F(QtProgramFlow, LoadOpenPlayAndTheGraphDriveTheMapAndShowOnTheScreen) {
  size_t points = 0;
  Run([&](CZQN4170_ZEZureDlg&) {
    // The skin: the emblem, the title bar and the untouched buttons are their pictures, pixel for pixel.
    QImage screen;
    EXPECT_TRUE(ScreenShows([](const QImage& s) { return PictureMatch(s, {3, 2}, 129) > 0.99; }, screen));
    ASSERT_EQ(screen.size(), QSize(900, 620));
    EXPECT_GT(PictureMatch(screen, {3, 23}, 148), 0.6);  // the tabs lie over parts of it
    EXPECT_GT(PictureMatch(screen, {900 - 39, 3}, 133), 0.99);
    EXPECT_GT(PictureMatch(screen, {900 - 58, 3}, 136), 0.99);

    Load();
    EXPECT_EQ(ui.Text(PagePart(res::kLogCountCaption)), "合計   3 履歷");
    EXPECT_EQ(ui.ListCell(LogPage().HistoryList(), 0, 4).substr(ui.ListCell(LogPage().HistoryList(), 0, 4).size() - 3), " km");

    OpenFirstLog();
    const auto track = LogPage().Page().Points();
    points = track.size();
    EXPECT_EQ(ui.ListRowCount(LogPage().Page().PointTable()), static_cast<int>(points));
    // The route reached the page: one polyline with every point, start and end markers at its ends.
    ASSERT_TRUE(QtWindowDriver::WaitUntil([&] {
      const QJsonObject s = QtWindowDriver::PageState(MapPage(), QStringLiteral(
          "{points: file_path_array[0] ? file_path_array[0].getLength() : -1}"));
      return s.value("points").toInt() == static_cast<int>(points);
    })) << "the route's points did not all reach the map page";
    QJsonObject map = QtWindowDriver::PageState(MapPage(), QStringLiteral(
        "{start: [startMarker.getPosition().lat(), startMarker.getPosition().lng()],"
        " end: [endMarker.getPosition().lat(), endMarker.getPosition().lng()], idx: file_poly_idx}"));
    EXPECT_NEAR(map["start"].toArray()[0].toDouble(), track.front().latitude, 1e-6);
    EXPECT_NEAR(map["end"].toArray()[1].toDouble(), track.back().longitude, 1e-6);
    EXPECT_EQ(map["idx"].toInt(), 1);

    // The graph is drawn: red and green lines inside the plotting area, tick labels in the axis
    // strips (the X server shows what the window has painted a moment later).
    const QRect graph = driver.Widget(PagePart(res::kLogGraph))->geometry().translated(3, 55);
    const platform::Rect area = LogPage().Page().Chart().PlottingRect();
    const QRect plot = QRect(area.left + 2, area.top + 2, area.Width() - 4, area.Height() - 4).translated(graph.topLeft());
    EXPECT_TRUE(ScreenShows([&](const QImage& s) {
      return PixelsNear(s, plot, QColor(255, 0, 0)) > 200 && PixelsNear(s, plot, QColor(0, 120, 0)) > 100;
    }, screen)) << "the graph's lines are not on the screen";
    EXPECT_GT(PixelsNear(screen, QRect(graph.left(), graph.top(), 45, graph.height()), QColor(0, 120, 0), 200), 30)
        << "no tick labels on the left axis";
    EXPECT_GT(PixelsNear(screen, QRect(graph.left() + 40, graph.bottom() - 25, graph.width() - 80, 25), QColor(0, 0, 0), 150), 30)
        << "no tick labels on the distance axis";

    // Play moves the marker along the route.
    driver.Click(PagePart(res::kLogPlay));
    ASSERT_TRUE(QtWindowDriver::WaitUntil([&] {
      return QtWindowDriver::PageState(MapPage(), QStringLiteral("{on: !!aitmarker.getPosition()}")).value("on").toBool();
    }));
    QtWindowDriver::Pass(400);
    const QJsonObject played = QtWindowDriver::PageState(MapPage(), QStringLiteral(
        "{at: [aitmarker.getPosition().lat(), aitmarker.getPosition().lng()]}"));
    driver.Click(PagePart(res::kLogStop));
    const double latitude = played["at"].toArray()[0].toDouble();
    const auto onRoute = std::find_if(track.begin() + 1, track.end(), [&](const track::tagTrackLog& p) {
      return std::abs(p.latitude - latitude) < 1e-6;
    });
    EXPECT_NE(onRoute, track.end()) << "the marker is not on a later point of the route";

    // A click on a point of the heart-rate line puts the selection marker on that track point.
    const platform::Point dot = LogPage().Panel().HeartRateSeries()->PointToPixel(100);
    driver.ClickAt(PagePart(res::kLogGraph), QPoint(dot.x, dot.y));
    ASSERT_TRUE(QtWindowDriver::WaitUntil([&] {
      const QJsonObject s = QtWindowDriver::PageState(MapPage(), QStringLiteral(
          "{at: redMarker.getPosition() ? [redMarker.getPosition().lat(), redMarker.getPosition().lng()] : null}"));
      return s["at"].isArray() && std::abs(s["at"].toArray()[0].toDouble() - track[100].latitude) < 1e-6;
    })) << "the selection marker did not move to point 100";

    // The detail view shows the table's text: dark pixels in its rows.
    driver.Click(PagePart(res::kLogDetailTab));
    const QRect table = driver.Widget(LogPage().Page().PointTable())->geometry().translated(3, 55);
    EXPECT_TRUE(ScreenShows([&](const QImage& s) {
      return PixelsNear(s, table.adjusted(5, 30, -20, -20), QColor(0, 0, 0), 150) > 500;
    }, screen)) << "the table's text is not drawn";
    screen.save(QString::fromStdString(root.File("opened.png")));
    driver.Click(Part(res::kMainClose));
  });
  EXPECT_GT(points, 100u);
  EXPECT_FALSE(platform::PathExists(folder)) << "the close button leaves the runs and their folder";
}

TEST_F(QtProgramFlow, SaveAndOpenNmeaThroughTheFileDialogs) {
  const std::string saved = root.File("run.nmea");
  Run([&](CZQN4170_ZEZureDlg&) {
    Load();
    OpenFirstLog();
    bool answered = false;
    QtWindowDriver::AnswerNextFileDialog(QString::fromStdString(root.File("run")), answered);
    driver.Click(PagePart(res::kLogSave));
    EXPECT_TRUE(answered);
    ASSERT_TRUE(platform::IsRegularFile(saved)) << "the save dialog's default extension is .nmea";
    QtWindowDriver::AnswerNextFileDialog(QString::fromStdString(saved), answered);
    driver.Click(PagePart(res::kLogOpen));
    EXPECT_TRUE(answered);
    EXPECT_EQ(ui.ListRowCount(LogPage().HistoryList()), 4);
    EXPECT_EQ(ui.Text(PagePart(res::kLogCountCaption)), "合計   4 履歷");
    EXPECT_EQ(ui.ListCell(LogPage().HistoryList(), 3, 4), ui.ListCell(LogPage().HistoryList(), 0, 4));
    driver.Click(Part(res::kMainClose));
  });
  EXPECT_TRUE(platform::IsRegularFile(saved)) << "a file the user saved stays";
}

TEST_F(QtProgramFlow, TheSettingsPageShowsTheWatchsVersionAndTheAboutBoxOpensFromTheMenu) {
  std::string version;
  bool aboutShown = false;
  Run([&](CZQN4170_ZEZureDlg& window) {
    driver.Click(Part(res::kMainSettingTab));
    QtWindowDriver::Settle();
    EXPECT_TRUE(window.SettingTabLatched());
    const WindowId page = window.SettingPage()->Window();
    EXPECT_TRUE(ui.IsVisible(page));
    EXPECT_FALSE(ui.IsVisible(LogPage().Window()));
    driver.Click(ui.Control(page, res::kSettingShowVersion));
    version = ui.Text(ui.Control(page, res::kSettingVersionLine));
    EXPECT_EQ(ui.Text(ui.Control(page, res::kSettingProgramVersion)), "1.00");
    // The version line is drawn on the page: dark text pixels where it stands.
    QImage screen;
    EXPECT_TRUE(ScreenShows([](const QImage& s) {
      return PixelsNear(s, QRect(3 + 202, 55 + 52, 400, 40), QColor(0, 0, 0), 150) > 20;
    }, screen)) << "the version line is not drawn";
    // The system menu (a right click on the top strip, as the window has no caption) opens the About
    // box; its OK button closes it.
    QtWindowDriver::WhenReady(
        [] {
          auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          return menu != nullptr && menu->isVisible() && !menu->actions().isEmpty();
        },
        [&] {
          QtWindowDriver::WhenReady(
              [&] { return ui.TemplateId(ui.ActiveModal()) == res::kAboutDialog && ui.IsVisible(ui.ActiveModal()); },
              [&] {
                const WindowId about = ui.ActiveModal();
                aboutShown = ui.Text(ui.Control(about, res::kAboutText)) == "ZQN-4170_ZEZure, 1.0 版";
                driver.Click(ui.Control(about, res::kAboutOk));
              });
          // The About item, chosen from the keyboard: its only item.
          auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          QTest::keyClick(menu, Qt::Key_Down);
          QTest::keyClick(menu, Qt::Key_Return);
        });
    driver.Click(window.Window(), Qt::RightButton);  // the window's centre is below the strip: nothing
    QTest::mouseClick(driver.Widget(window.Window()), Qt::RightButton, {}, QPoint(400, 10));
    driver.Click(Part(res::kMainClose));
  });
  const sim::SimulatedWatch watch({});
  EXPECT_EQ(version, device::VersionText(watch.firmwareVersion, watch.gpsDataDate))
      << "the simulated watch's version, as the page shows it";
  EXPECT_TRUE(aboutShown);
}

}  // namespace
}  // namespace kemlog::app
