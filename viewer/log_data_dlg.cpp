/*
 * Runs the main window's log data page: it lays out the controls, creates the map, and watches
 * whether the map service can be reached. It reads a chosen log's GPX file and imports or exports
 * NMEA files. `points_` is the shared array: OpenLog refills it through TrackReader and
 * ImportNmeaFile replaces it. The graph hook, playback (through the span lambda), export and
 * ShowPointOnMap all read it. `logFiles_` is guarded by `logFilesMutex_` because a download worker
 * may append to it. OnInitDialog must run before anything that calls Part, since every control is
 * looked up through `self_`.
 */
#include "viewer/log_data_dlg.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <charconv>
#include <cstdio>
#include <optional>
#include <utility>

#include "map/html_map_host.h"
#include "track/device_time.h"
#include "track/gpx_file.h"
#include "track/history_row.h"
#include "track/nmea_file.h"
#include "resources/program_texts.h"

namespace kemlog::viewer {

namespace {

namespace res = resources;
using platform::ControlId;
using platform::RectXywh;
using platform::WindowId;

constexpr platform::Colour kWhite = 0xFFFFFF;
constexpr platform::Colour kBlack = 0x000000;
constexpr const char* kTextFace = resources::kRoundedFace;
constexpr int kTextPointSize = 80;  // tenths of a point
// Caption shown at initialisation, before RefreshLogCount first writes the real count.
constexpr char kStartCount[] = "合計   0履歷";

// Header text and width of each point table column; the order must follow PointColumn, whose
// values index both this table and TrackReader's cells.
const platform::ListColumn kPointColumns[] = {
    {"インデックス", 110}, {"時間", 150}, {"緯度", 100}, {"経度", 100}, {"距離", 100},
    {"速度", 100},         {"カロリー", 100}, {"ペース", 100}, {"脈拍数", 100},
};
// Columns of the history list; ImportNmeaFile fills a new row cell by cell in this order from
// `log->row`.
const platform::ListColumn kHistoryColumns[] = {
    {"日時", 160}, {"所要時間", 80}, {"ペース", 80}, {"消費カロリー", 105}, {"距離", 80},
};

// Column indexes of the point table; adding a column needs an entry here and one in kPointColumns
// at the same position.
enum PointColumn : int { kIndex, kTime, kLatitude, kLongitude, kDistance, kSpeed, kCalories, kPace, kHeartRate };
// Sizes TrackReader's cell array and the views passed to InsertListRowCells.
constexpr size_t kColumnCount = std::size(kPointColumns);

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[128];
  // snprintf returns the length the full text would have, so a result of 200 is cut to the 127
  // characters that fit; a negative result (an encoding error) gives an empty string.
  const int n = std::snprintf(text, sizeof text, format, args...);
  return n < 0 ? std::string() : std::string(text, std::min(static_cast<size_t>(n), sizeof text - 1));
}

std::string DegreesText(double degrees) { return map::FormatCoordinate(degrees) + "°"; }

// "%d" of a number; a table of 100,000 points makes half a million of these texts.
std::string IntText(int64_t value) {
  char text[24];
  // 24 bytes hold any int64_t, at most 20 characters with the sign, so the conversion cannot run
  // out of room.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

void AppendTwoDigits(std::string& out, unsigned value) {
  // Values of 100 or more are written in full, as %02d would (123 gives "123"); smaller ones are
  // zero-padded (7 gives "07").
  if (value >= 100) {
    out += IntText(value);
    return;
  }
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

// "20%02d-%02d-%02d %02d:%02d:%02d" of the year byte, month, day, hour, minute and second.
std::string TimeText(const track::DeviceTime& t) {
  std::string text = "20";
  // 19 is the length of the text when every field is below 100.
  text.reserve(19);
  // A '\0' separator marks the last field, so the seconds get nothing appended after them.
  const std::pair<unsigned, char> fields[] = {{t.year, '-'},  {t.month, '-'},  {t.day, ' '},
                                              {t.hour, ':'}, {t.minute, ':'}, {t.second, '\0'}};
  for (const auto& [value, separator] : fields) {
    AppendTwoDigits(text, value);
    if (separator != '\0') text += separator;
  }
  return text;
}

// Where a control goes for a page of w × h pixels.
struct Placement {
  ControlId control;
  // Computes the rectangle from the page's current width and height, so controls anchored to the
  // bottom or right follow a resize.
  platform::Rect (*rect)(int w, int h);
};

// The history list fills a left column; the map area starts at x 272 and the bar, buttons and
// views hang from the bottom edge. At 894 × 562 the point table lands at (272, 316) with size 621
// × 245. The table and graph share one rectangle, and the view buttons decide which is shown.
constexpr Placement kLayout[] = {
    {res::kLogBanner, [](int, int) { return RectXywh(1, 2, 269, 25); }},
    {res::kLogCountCaption, [](int, int) { return RectXywh(10, 6, 150, 20); }},
    {res::kLogOpen, [](int, int) { return RectXywh(231, 6, 18, 18); }},
    {res::kLogSave, [](int, int) { return RectXywh(250, 6, 18, 18); }},
    {res::kLogHistoryList, [](int, int h) { return RectXywh(1, 25, 270, h - 26); }},
    {res::kLogConnecting, [](int w, int h) { return RectXywh(272, 2, w - 273, h - 270); }},
    {res::kLogBar, [](int w, int h) { return RectXywh(272, h - 266, w - 274, 22); }},
    {res::kLogGraphTab, [](int, int h) { return RectXywh(274, h - 262, 82, 17); }},
    {res::kLogDetailTab, [](int, int h) { return RectXywh(356, h - 262, 82, 17); }},
    {res::kLogRewind, [](int w, int h) { return RectXywh(w - 97, h - 264, 18, 18); }},
    {res::kLogFastForward, [](int w, int h) { return RectXywh(w - 78, h - 264, 18, 18); }},
    {res::kLogStop, [](int w, int h) { return RectXywh(w - 59, h - 264, 18, 18); }},
    {res::kLogPause, [](int w, int h) { return RectXywh(w - 40, h - 264, 18, 18); }},
    {res::kLogPlay, [](int w, int h) { return RectXywh(w - 21, h - 264, 18, 18); }},
    {res::kLogPointTable, [](int w, int h) { return RectXywh(272, h - 246, w - 273, 245); }},
    {res::kLogGraph, [](int w, int h) { return RectXywh(272, h - 246, w - 273, 245); }},
};

// Covers the same area as the "Connecting" text, one pixel wider; ShowMap shows one or the other.
platform::Rect MapRect(int w, int h) { return RectXywh(272, 2, w - 272, h - 270); }

}  // namespace

// Fills the track point table and the point array and draws the route while ReadGpxTrack reads a
// file; keeps the largest distance for the graph. A point's row is gathered from its lines and goes
// into the table in one insert when the point ends (or the next begins, or the file ends); a line
// outside a point changes the row inserted last, as it always did.
class CLogDataDlg::TrackReader : public track::GpxTrackConsumer {
 public:
  // The table's window is looked up once, so every row and cell goes to the same list during one
  // read.
  explicit TrackReader(CLogDataDlg& page) : page_(page), ui_(page.ui_), table_(page.PointTable()) {}

  uint32_t LargestDistance() const { return largest_; }

  // Inserts the row being gathered, if any.
  void Flush() {
    if (!pending_) return;
    // Cleared before the insert so that Cell, from here on, edits the inserted row rather than the
    // cells being gathered.
    pending_ = false;
    // The views point into `cells_`, which stays unchanged until the insert returns.
    std::array<std::string_view, kColumnCount> views;
    for (size_t i = 0; i < views.size(); ++i) views[i] = cells_[i];
    // The row the insert reports becomes the one that lines arriving outside a point will change.
    page_.currentRow_ = ui_.InsertListRowCells(table_, pendingIndex_, views);
  }

  void OnPointBegin(int index, double latitude, double longitude) override {
    // A point that began without ending is still inserted before the next one starts.
    Flush();
    // Cleared so a column this point never sets does not show the previous point's value.
    for (std::string& cell : cells_) cell.clear();
    pending_ = true;
    pendingIndex_ = index;
    Cell(kIndex, IntText(index));
    Cell(kLatitude, DegreesText(latitude));
    Cell(kLongitude, DegreesText(longitude));
    map::CHtmlMapDlg* map = page_.mapView_.Host();
    // Without a map host the row is still gathered; only the route drawing is skipped.
    if (map == nullptr) return;
    // The first point clears any earlier route, starts a new one and centres the map on it.
    if (index == 0) {
      map->DrawFilePathClearAll();
      map->DrawFilePathBegin();
      map->SetCenter(latitude, longitude);
      map->PathStart(latitude, longitude);
    }
    map->DrawFilePathPlot(latitude, longitude);
  }
  void OnTime(const track::DeviceTime& time) override { Cell(kTime, TimeText(time)); }
  void OnDistance(uint32_t metres) override { Cell(kDistance, track::DistanceText(metres)); }
  // Integer division of the unsigned value before the conversion: 123 gives "12 km/h".
  void OnSpeed(uint32_t speed) override { Cell(kSpeed, IntText(static_cast<int>(speed / 10)) + " km/h"); }
  void OnCalories(uint32_t calories) override { Cell(kCalories, track::CaloriesText(calories)); }
  void OnHeartRate(int32_t bpm) override { Cell(kHeartRate, IntText(bpm)); }
  void OnPointEnd(const track::tagTrackLog& point) override {
    // The pace comes from the finished point, so its cell is filled just before the row is
    // inserted.
    Cell(kPace, track::PaceText(point.pace));
    Flush();
    // Only points that reach their end go into the point array and count towards the largest
    // distance.
    page_.points_.push_back(point);
    largest_ = std::max(largest_, point.distance);
  }
  void OnEndOfFile(double latitude, double longitude, bool hasPosition) override {
    // Inserts the last point's row when no end or next begin came after it.
    Flush();
    map::CHtmlMapDlg* map = page_.mapView_.Host();
    if (map != nullptr && hasPosition) map->DrawFilePathEnd(latitude, longitude);
  }

 private:
  void Cell(int column, const std::string& text) {
    // While a point is open the text waits in its cell; otherwise it goes straight into the row
    // inserted last.
    if (pending_) {
      cells_[static_cast<size_t>(column)] = text;
    } else {
      ui_.SetListCell(table_, page_.currentRow_, column, text);
    }
  }

  CLogDataDlg& page_;
  platform::Ui& ui_;
  WindowId table_;
  uint32_t largest_ = 0;
  bool pending_ = false;
  int pendingIndex_ = 0;
  std::array<std::string, kColumnCount> cells_;
};

// The playback reads the point array through a lambda at each call, so it always sees the array as
// OpenLog or ImportNmeaFile last left it.
CLogDataDlg::CLogDataDlg(settings::MainServices& services, LogPageOptions options)
    : services_(services),
      ui_(services.ui),
      options_(std::move(options)),
      mapView_(services.ui),
      chartHost_(services.ui, chart_),
      playback_([this] { return std::span<const track::tagTrackLog>(points_); }, *this) {}

CLogDataDlg::~CLogDataDlg() {
  // The chart host is detached before the members are destroyed; the window is destroyed here only
  // when OnDestroy has not already cleared `self_`.
  chartHost_.Detach();
  if (self_) ui_.DestroyWindow(self_);
}

WindowId CLogDataDlg::Part(ControlId control) const { return ui_.Control(self_, control); }

bool CLogDataDlg::CreateInPlaceholder(WindowId parent, ControlId placeholder) {
  const platform::DialogTemplate* dialog = res::FindDialogTemplate(res::kLogDataPage);
  // Fails when the page template is missing or the page already has a window.
  if (dialog == nullptr || self_) return false;
  return static_cast<bool>(platform::CreateInPlaceOf(ui_, *dialog, parent, placeholder, *this));
}

// --- Initialisation ------------------------------------------------------------------------------------

void CLogDataDlg::OnInitDialog(WindowId self) {
  // Set first: Part, and so every step below, looks controls up through it.
  self_ = self;
  ui_.SetBackground(self_, kWhite);
  CreateMap();
  // The map is created before its reachability decides which of map and "Connecting" text is
  // shown.
  ShowMap(CheckMapService());
  // The banners and buttons are skinned from the template's picture ids; the Graph view is the one
  // shown at start.
  if (const platform::DialogTemplate* dialog = res::FindDialogTemplate(res::kLogDataPage)) {
    skin_.Attach(ui_, self, *dialog);
  }
  // Starts in the Graph view, matching the state ShowGraph leaves.
  skin_.SetLatched(res::kLogGraphTab, true);
  ui_.Show(Part(res::kLogGraph), true);
  ui_.Show(Part(res::kLogPointTable), false);
  ui_.SetText(Part(res::kLogCountCaption), kStartCount);
  StyleControls();
  LayoutLogPage(kLogPageWidth, kLogPageHeight);
  AddColumns();
  ui_.Show(HistoryList(), true);
  // Runs last, once the graph control has been placed.
  SetUpGraph();
}

void CLogDataDlg::CreateMap() {
  if (!mapView_.CreateInPlaceholder(self_, res::kLogMapPlaceholder)) return;
  // The map page is loaded only when the map view was created in its placeholder.
  if (map::CHtmlMapDlg* map = mapView_.Host()) map->LoadMapPage();
}

bool CLogDataDlg::CheckMapService() const {
  // No check configured means the map is taken as reachable.
  return options_.mapServiceReachable ? options_.mapServiceReachable() : true;
}

void CLogDataDlg::ShowMap(bool ready) {
  mapReady_ = ready;
  ui_.Show(Part(res::kLogConnecting), !ready);
  // The map window is shown or hidden only when it exists; the "Connecting" text always takes the
  // other state.
  if (mapView_.Window()) ui_.Show(mapView_.Window(), ready);
}

// "Connecting..." black on white; every other text white over what lies behind it.
void CLogDataDlg::StyleControls() {
  const platform::Font font{kTextFace, kTextPointSize};
  ui_.SetTextStyle(Part(res::kLogConnecting), platform::TextStyle{kBlack, kWhite, font});
  ui_.SetTextStyle(Part(res::kLogCountCaption), platform::TextStyle{kWhite, std::nullopt, font});
}

void CLogDataDlg::AddColumns() {
  for (const platform::ListColumn& column : kPointColumns) ui_.AddListColumn(PointTable(), column);
  for (const platform::ListColumn& column : kHistoryColumns) ui_.AddListColumn(HistoryList(), column);
}

void CLogDataDlg::SetUpGraph() {
  // The chart is attached to its control before the set-up hook draws on it; the hook runs only
  // here, once per page.
  chartHost_.Attach(Part(res::kLogGraph));
  if (options_.graph.setUp) options_.graph.setUp(chart_);
}

void CLogDataDlg::LayoutLogPage(int width, int height) {
  // Every control is moved with a repaint; the map window is moved separately because it is not a
  // template control.
  for (const Placement& p : kLayout) ui_.Move(Part(p.control), p.rect(width, height), true);
  if (mapView_.Window()) ui_.Move(mapView_.Window(), MapRect(width, height), true);
}

// --- Painting ------------------------------------------------------------------------------------------

// Until the map service has been reached, every paint checks again; the first success reloads the
// map page and shows the map.
void CLogDataDlg::OnPaint(platform::Canvas& /*canvas*/) {
  if (mapReady_ || !CheckMapService()) return;
  if (map::CHtmlMapDlg* map = mapView_.Host()) map->LoadMapPage();
  ShowMap(true);
}

// --- The log file list ---------------------------------------------------------------------------------

int CLogDataDlg::AddLogFile(const std::string& path) {
  std::lock_guard lock(logFilesMutex_);
  // The index is taken under the same lock as the append, so appends from two threads get
  // different indexes.
  logFiles_.push_back(tagTrackHistory{path});
  return static_cast<int>(logFiles_.size()) - 1;
}

std::vector<tagTrackHistory> CLogDataDlg::LogFiles() const {
  std::lock_guard lock(logFilesMutex_);
  // Returns a copy, so the caller can keep it after the lock is released.
  return logFiles_;
}

std::vector<std::string> CLogDataDlg::LogFilePaths() const {
  std::lock_guard lock(logFilesMutex_);
  std::vector<std::string> paths;
  for (const tagTrackHistory& entry : logFiles_) paths.push_back(entry.filePath);
  return paths;
}

void CLogDataDlg::ClearLogFiles() {
  std::lock_guard lock(logFilesMutex_);
  logFiles_.clear();
}

int CLogDataDlg::LogFileCount() const {
  std::lock_guard lock(logFilesMutex_);
  return static_cast<int>(logFiles_.size());
}

void CLogDataDlg::RefreshLogCount() {
  // The count is read under the list's lock through LogFileCount.
  ui_.SetText(Part(res::kLogCountCaption), Format("合計   %d 履歷", LogFileCount()));
  // The caption is transparent: the banner under it is painted again.
  ui_.Invalidate(self_, true);
  ui_.UpdateNow(self_);
}

// --- Opening a log -------------------------------------------------------------------------------------

void CLogDataDlg::OpenLog(int row) {
  // For a row outside the list nothing is read, and the graph is filled again with the points
  // already held and a largest distance of 0.
  uint32_t largest = 0;
  if (std::optional<std::string> path = LogFilePath(row)) {
    platform::WaitCursor wait(ui_);
    ui_.DeleteAllListRows(PointTable());
    points_.clear();
    // Playback is marked stopped because the array it walks has just been emptied.
    playback_.MarkStopped();
    TrackReader reader(*this);
    track::ReadGpxTrack(*path, reader);
    // Inserts a row still being gathered when the reader ended without an end-of-file call.
    reader.Flush();
    largest = reader.LargestDistance();
  }
  FillGraph(largest);
}

std::optional<std::string> CLogDataDlg::LogFilePath(int row) const {
  std::lock_guard lock(logFilesMutex_);
  // A negative row or one past the end gives no path.
  if (row < 0 || row >= static_cast<int>(logFiles_.size())) return std::nullopt;
  return logFiles_[static_cast<size_t>(row)].filePath;
}

void CLogDataDlg::FillGraph(uint32_t largestDistance) {
  if (options_.graph.fillGraph) options_.graph.fillGraph(points_, largestDistance);
}

void CLogDataDlg::ShowPointOnMap(int index) {
  // The clicked table row is used as the index into the point array; rows outside it do nothing.
  if (index < 0 || index >= static_cast<int>(points_.size())) return;
  const track::tagTrackLog& point = points_[static_cast<size_t>(index)];
  if (map::CHtmlMapDlg* map = mapView_.Host()) map->SetPos(point.latitude, point.longitude);
}

void CLogDataDlg::OnListClick(ControlId list, int row) {
  if (list == res::kLogPointTable) ShowPointOnMap(row);
}

void CLogDataDlg::OnListDoubleClick(ControlId list, int row) {
  if (list == res::kLogHistoryList) OpenLog(row);
}

// --- Buttons -------------------------------------------------------------------------------------------

void CLogDataDlg::ShowGraph() {
  ui_.Show(PointTable(), false);
  ui_.Show(Part(res::kLogGraph), true);
  skin_.SetLatched(res::kLogGraphTab, true);
  skin_.SetLatched(res::kLogDetailTab, false);
}

void CLogDataDlg::ShowDetail() {
  ui_.Show(PointTable(), true);
  ui_.Show(Part(res::kLogGraph), false);
  skin_.SetLatched(res::kLogGraphTab, false);
  skin_.SetLatched(res::kLogDetailTab, true);
}

// The page's own buttons are tried first, then the playback buttons; any other control id does
// nothing.
void CLogDataDlg::OnCommand(ControlId control) {
  using Handler = void (CLogDataDlg::*)();
  struct Button {
    ControlId id;
    Handler handler;
  };
  static constexpr Button kButtons[] = {
      {res::kLogGraphTab, &CLogDataDlg::ShowGraph},
      {res::kLogDetailTab, &CLogDataDlg::ShowDetail},
      {res::kLogSave, &CLogDataDlg::ExportNmeaFile},
      {res::kLogOpen, &CLogDataDlg::ImportNmeaFile},
  };
  for (const Button& b : kButtons) {
    // The handlers return void, so returning the call ends the search after the first match.
    if (b.id == control) return (this->*b.handler)();
  }
  using PlaybackHandler = void (CTrackPlayback::*)();
  struct PlaybackButton {
    ControlId id;
    PlaybackHandler handler;
  };
  static constexpr PlaybackButton kPlaybackButtons[] = {
      {res::kLogPlay, &CTrackPlayback::Play},       {res::kLogFastForward, &CTrackPlayback::FastForward},
      {res::kLogRewind, &CTrackPlayback::Rewind},   {res::kLogPause, &CTrackPlayback::Pause},
      {res::kLogStop, &CTrackPlayback::Stop},
  };
  for (const PlaybackButton& b : kPlaybackButtons) {
    if (b.id == control) return (playback_.*b.handler)();
  }
}

// --- NMEA files ----------------------------------------------------------------------------------------

platform::FileDialogRequest CLogDataDlg::NmeaFileRequest(platform::FileDialogKind kind, const char* title,
                                                         uint32_t flags) const {
  platform::FileDialogRequest request;
  request.kind = kind;
  request.owner = self_;
  request.title = title;
  request.filter = kNmeaFilter;
  request.defaultExtension = kNmeaDefaultExtension;
  // Hiding the read-only box is always added to the flags the caller passes.
  request.flags = platform::kHideReadOnly | flags;
  return request;
}

void CLogDataDlg::ExportNmeaFile() {
  std::optional<std::string> path =
      ui_.FileDialog(NmeaFileRequest(platform::FileDialogKind::Save, kNmeaSaveTitle, platform::kOverwritePrompt));
  if (!path) return;
  // The chosen path is kept even when nothing gets written.
  nmeaSavePath_ = *path;
  // With no log in the list no file is written and no message is shown.
  if (LogFileCount() == 0) return;  // nothing downloaded or imported in this run
  // Writes whatever the point array holds now, from the last opened or imported log.
  if (!track::WriteNmeaFile(nmeaSavePath_, points_)) ui_.ShowMessageBox(self_, kNmeaWriteFailed, kMessageCaption);
}

void CLogDataDlg::ImportNmeaFile() {
  std::optional<std::string> path = ui_.FileDialog(NmeaFileRequest(
      platform::FileDialogKind::Open, kNmeaOpenTitle, platform::kPathMustExist | platform::kFileMustExist));
  if (!path) return;
  nmeaOpenPath_ = *path;
  track::NmeaReadResult read = track::ReadNmeaFile(nmeaOpenPath_);
  if (!read.opened) return;
  // The point array is the import's working store and keeps what was read.
  points_ = read.points;
  std::optional<track::ImportedLog> log = track::BuildImportedLog(read);
  if (!log) return;
  const int index = LogFileCount();
  // The row is appended after the existing history rows; the other cells are set only when the
  // insert succeeded.
  const int at = ui_.InsertListRow(HistoryList(), index, log->row[0]);
  for (size_t column = 1; at >= 0 && column < log->row.size(); ++column) {
    ui_.SetListCell(HistoryList(), at, static_cast<int>(column), log->row[column]);
  }
  services_.logFolderPath = services_.defaultLogFolder;
  // Any message from storing the log is shown in a box on this page.
  const std::string stored = track::StoreImportedLog(*log, services_.defaultLogFolder, [this](const std::string& m) {
    ui_.ShowMessageBox(self_, m, kMessageCaption);
  });
  // The path StoreImportedLog returns is listed, and the count caption is refreshed.
  AddLogFile(stored);
  RefreshLogCount();
}

// --- Playback ------------------------------------------------------------------------------------------

void CLogDataDlg::OnTimer(int timerId) {
  // Other timer ids are ignored.
  if (timerId == kPlaybackTimerId) playback_.OnTick();
}

void CLogDataDlg::StartTimer() { ui_.SetTimer(self_, kPlaybackTimerId, kPlaybackTimerMs); }

void CLogDataDlg::StopTimer() { ui_.KillTimer(self_, kPlaybackTimerId); }

void CLogDataDlg::MovPos(double latitude, double longitude) {
  if (map::CHtmlMapDlg* map = mapView_.Host()) map->MovPos(latitude, longitude);
}

// --- End -----------------------------------------------------------------------------------------------

void CLogDataDlg::OnDestroy() {
  // `self_` is cleared so the destructor does not destroy a window that is already gone.
  chartHost_.Detach();
  skin_.Detach();
  self_ = {};
}

}  // namespace kemlog::viewer
