// Track files whatever the user's locale: a desktop toolkit sets it at start, and a German one has a
// decimal comma. Also files under a folder with a Japanese name.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "temp_folder.h"
#include "track/device_time.h"
#include "track/gpx_file.h"
#include "track/history_row.h"
#include "track/nmea_file.h"

namespace kemlog::track {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// Sets a locale for the whole program while it lives, then puts the earlier one back.
class ProgramLocale {
 public:
  explicit ProgramLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    set_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ProgramLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  ProgramLocale(const ProgramLocale&) = delete;
  ProgramLocale& operator=(const ProgramLocale&) = delete;
  bool Set() const { return set_; }

 private:
  std::string previous_;
  bool set_ = false;
};

// German: a decimal comma. The Windows C library names its locales differently.
#ifdef _WIN32
constexpr const char* kCommaLocale = "German_Germany.1252";
#else
constexpr const char* kCommaLocale = "de_DE.UTF-8";
#endif

// Points on both sides of the equator and of Greenwich, with fractions in every field that has them.
std::vector<TrackPointRecord> SampleRun() {
  return {
      {515403000, 21401232, 83859672, -12, 250, 120, 3, 40, 0, 0},
      {515403005, -12345678, -300001, 35, 60123, 151, 4, 41, 1234, 7},
      {515403010, 3, -1, 32767, 1, 60, 5, 42, 2500, 15},
      {515403300, -54000000, 108000000, -32768, 0, 255, 6, 43, 3000, 222},
  };
}

// What one pass writes and reads: a GPX file, its points, the NMEA export of them, and the import.
struct Pass {
  std::string gpx;
  std::string nmea;
  std::vector<tagTrackLog> points;
  NmeaReadResult imported;
  HistoryRow row;
};

Pass WriteAndRead(const TempFolder& folder) {
  Pass pass;
  const std::vector<TrackPointRecord> run = SampleRun();
  LogSummaryRecord summary{run.front().time, 300, 0, static_cast<uint32_t>(run.size()), 3000, 222};
  EXPECT_TRUE(WriteGpxFile(run, kLocalTimeOffset, summary, folder.Path(), nullptr));
  const std::string gpx = GpxFilePath(folder.Path(), summary.startTime);
  pass.gpx = ReadBytes(gpx);
  pass.points = ReadGpxPoints(gpx);
  const std::string nmea = folder.File("export.nmea");
  EXPECT_TRUE(WriteNmeaFile(nmea, pass.points));
  pass.nmea = ReadBytes(nmea);
  pass.imported = ReadNmeaFile(nmea);
  if (const std::optional<ImportedLog> log = BuildImportedLog(pass.imported)) pass.row = log->row;
  return pass;
}

void ExpectSamePoints(const std::vector<tagTrackLog>& a, const std::vector<tagTrackLog>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

TEST(CommaLocale, FilesUseThePointAndReadBackTheSame) {
  TempFolder plainFolder;
  const Pass plain = WriteAndRead(plainFolder);

  TempFolder germanFolder;
  Pass german;
  {
    ProgramLocale locale(kCommaLocale);
    ASSERT_TRUE(locale.Set()) << "the " << kCommaLocale << " locale is missing: scripts/setup generates it";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    german = WriteAndRead(germanFolder);
  }

  // Byte for byte what the "C" locale writes.
  EXPECT_EQ(german.gpx, plain.gpx);
  EXPECT_EQ(german.nmea, plain.nmea);
  EXPECT_FALSE(std::regex_search(german.gpx, std::regex("[0-9],[0-9]")));
  EXPECT_NE(german.gpx.find("<trkpt lat=\"-20.576130\" lon=\"-0.500002\">\r\n"), std::string::npos);
  EXPECT_NE(german.gpx.find("<ele>-32768.000000</ele>\r\n"), std::string::npos);
  EXPECT_NE(german.nmea.find(",,-2057.6130,,-50.0002,,"), std::string::npos);
  EXPECT_NE(german.nmea.find("$GPWQD,KemWatch,1234, 60123, 7, 0.07, 151,*"), std::string::npos);

  // The values come back as written.
  const std::vector<TrackPointRecord> run = SampleRun();
  ASSERT_EQ(german.points.size(), run.size());
  for (size_t i = 0; i < run.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(german.points[i].latitude, run[i].latitude / 600000.0, 0.5e-6);
    EXPECT_NEAR(german.points[i].longitude, run[i].longitude / 600000.0, 0.5e-6);
    EXPECT_EQ(german.points[i].elevation, run[i].elevation);
  }
  ExpectSamePoints(german.points, plain.points);
  ASSERT_EQ(german.imported.points.size(), run.size());
  EXPECT_EQ(german.imported.points[1].pace, 0.07f);  // "0.07" read whole, not stopped at the point
  ExpectSamePoints(german.imported.points, plain.imported.points);
  EXPECT_EQ(german.row, plain.row);
  EXPECT_EQ(german.row[3], "22.2 kcal");
  EXPECT_EQ(german.row[4], "3.00 km");

  // The locale was put back.
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

TEST(CommaLocale, HistoryRowsShowThePoint) {
  ProgramLocale locale(kCommaLocale);
  ASSERT_TRUE(locale.Set()) << "the " << kCommaLocale << " locale is missing: scripts/setup generates it";
  LogSummaryRecord r;
  r.startTime = 515403000 + kLocalTimeOffset;
  r.duration = 1800;
  r.distance = 5123;
  r.calories = 3456;
  const HistoryRow row = DownloadHistoryRow(r);
  EXPECT_EQ(row[3], "345.6 kcal");
  EXPECT_EQ(row[4], "5.12 km");
}

TEST(JapaneseFolder, AGpxFileIsWrittenAndReadThere) {
  TempFolder root;
  const std::string folder = platform::JoinPath(root.Path(), "記録");
  ASSERT_TRUE(platform::CreateFolders(folder));
  const std::vector<TrackPointRecord> run = SampleRun();
  LogSummaryRecord summary{run.front().time, 300, 0, static_cast<uint32_t>(run.size()), 3000, 222};
  std::vector<std::string> errors;
  ASSERT_TRUE(WriteGpxFile(run, 0, summary, folder, [&](const std::string& m) { errors.push_back(m); }));
  EXPECT_TRUE(errors.empty());
  const std::string path = GpxFilePath(folder, summary.startTime);
  EXPECT_EQ(platform::FolderEntries(folder), std::vector<std::string>{path});

  const std::optional<std::vector<uint8_t>> bytes = platform::ReadWholeFile(path, 1 << 20);
  ASSERT_TRUE(bytes);
  const std::string text(bytes->begin(), bytes->end());
  EXPECT_NE(text.find("<name>Kem_20160501_073000</name>"), std::string::npos);
  EXPECT_NE(text.find("<trkpt lat=\"35.668720\" lon=\"139.766120\">"), std::string::npos);
  const std::vector<tagTrackLog> points = ReadGpxPoints(path);
  ASSERT_EQ(points.size(), run.size());
  EXPECT_EQ(points[3].latitude, -90.0);
  EXPECT_EQ(points[3].time, static_cast<uint32_t>(run[3].time));

  // The NMEA export sits beside it and imports from there.
  const std::string nmea = platform::JoinPath(folder, "書き出し.nmea");
  ASSERT_TRUE(WriteNmeaFile(nmea, points));
  EXPECT_EQ(ReadNmeaFile(nmea).points.size(), run.size());
}

}  // namespace
}  // namespace kemlog::track
