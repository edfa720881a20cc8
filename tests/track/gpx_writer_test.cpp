// Writing GPX track files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"
#include "temp_folder.h"
#include "track/device_time.h"
#include "track/gpx_file.h"

namespace kemlog::track {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// The exact bytes that open every written file, up to and including the trk line; the name and
// trkseg lines follow and depend on the start time.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<gpx version=\"v1.1.5\" creator=\"Ostrel Tech Inc. - http://www.ostreltech.com\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd "
    "http://www.topografix.com/GPX/gpx_overlay/0/3 http://www.topografix.com/GPX/gpx_overlay/0/3/gpx_overlay.xsd "
    "http://www.topografix.com/GPX/gpx_modified/0/1 "
    "http://www.topografix.com/GPX/gpx_modified/0/1/gpx_modified.xsd\">\r\n"
    "<trk>\r\n";
// The last line of a written file has no line end.
const std::string kTail = "</trkseg>\r\n</trk>\r\n</gpx>";

struct WriterTest : ::testing::Test {
  TempFolder folder;
  std::vector<std::string> errors;
  // Messages are collected so tests can compare them with the system's error texts.
  FileErrorReporter reporter = [this](const std::string& message) { errors.push_back(message); };

  // Only the start time and the point count are set; all other summary fields keep their defaults.
  LogSummaryRecord Summary(int32_t startTime, uint32_t pointCount) {
    LogSummaryRecord s;
    s.startTime = startTime;
    s.pointCount = pointCount;
    return s;
  }
};

TEST_F(WriterTest, EmptyLogIsEightLinesAndNamedAfterTheShiftedStart) {
  LogSummaryRecord summary = Summary(515403000, 0);
  ASSERT_TRUE(WriteGpxFile({}, kLocalTimeOffset, summary, folder.Path(), reporter));
  // WriteGpxFile shifts summary.startTime in place, here by 32400 s from 515403000 to 515435400,
  // and names the file after the shifted value.
  EXPECT_EQ(summary.startTime, 515435400);
  const std::string path = folder.Path() + platform::kPathSeparator + "Kem_20160501_163000.gpx";
  EXPECT_EQ(GpxFilePath(folder.Path(), summary.startTime), path);
  const std::string text = ReadBytes(path);
  EXPECT_EQ(text, kHead + "<name>Kem_20160501_163000</name>\r\n<trkseg>\r\n" + kTail);
  // The XML declaration is 38 characters, plus CRLF gives 40.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1).size(), 40u);
  size_t lines = 1;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  // Three head lines, the name and trkseg lines and three tail lines make 8; one is added to the
  // newline count because the last line has none.
  EXPECT_EQ(lines, 8u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(WriterTest, PointBlocksCarryEveryFieldInItsFormat) {
  // Fields in order: time, latitude, longitude, elevation, speed, heartRate, fatigue, exercise,
  // distance, calories.
  const std::vector<TrackPointRecord> points = {
      {515403000, -12345678, 21600000, -5, 125, 150, 7, 100, 2000, 123},
      {515403600, 21400123, -300000, 32767, 0, 0, 255, 0, 3000000000u, 0x80000001u},
  };
  LogSummaryRecord summary = Summary(515403000, 2);
  ASSERT_TRUE(WriteGpxFile(points, kLocalTimeOffset, summary, folder.Path(), reporter));
  // Coordinates are in units of 1/600000 degree: -12345678 / 600000 = -20.576130 and -300000 /
  // 600000 = -0.5. Distance 3000000000 and calories 0x80000001 come out as signed numbers.
  const std::string expected = kHead + "<name>Kem_20160501_163000</name>\r\n<trkseg>\r\n" +
                               "<trkpt lat=\"-20.576130\" lon=\"36.000000\">\r\n"
                               "<time>2016-05-01T16:30:00Z</time>\r\n"
                               "<ele>-5.000000</ele>\r\n"
                               "<dist>2000</dist>\r\n"
                               "<speed>125</speed>\r\n"
                               "<calorie>123</calorie>\r\n"
                               "<desc>hr=150bpm,fatique=7,exercise=100%</desc>\r\n"
                               "</trkpt>\r\n"
                               "<trkpt lat=\"35.666872\" lon=\"-0.500000\">\r\n"
                               "<time>2016-05-01T16:40:00Z</time>\r\n"
                               "<ele>32767.000000</ele>\r\n"
                               "<dist>-1294967296</dist>\r\n"
                               "<speed>0</speed>\r\n"
                               "<calorie>-2147483647</calorie>\r\n"
                               "<desc>hr=0bpm,fatique=255,exercise=0%</desc>\r\n"
                               "</trkpt>\r\n" +
                               kTail;
  EXPECT_EQ(ReadBytes(folder.File("Kem_20160501_163000.gpx")), expected);
}

// glibc's printf is the reference; the Windows C library's "%f" is not taken as one.
#ifndef _WIN32
// The point block as the writer has always made it with printf, kept here as the reference.
std::string PrintedPointBlock(const TrackPointRecord& p, int32_t offset) {
  // The point's time is shifted by the offset in 64 bits and saturated into int32 before decoding,
  // so an extreme offset cannot wrap; the year field is printed plus 2000.
  const DeviceTime t = DecodeDeviceSeconds(SaturateToInt32(static_cast<int64_t>(p.time) + offset));
  char text[512];
  const int n = std::snprintf(
      text, sizeof text,
      "<trkpt lat=\"%f\" lon=\"%f\">\r\n<time>%d-%02d-%02dT%02d:%02d:%02dZ</time>\r\n<ele>%f</ele>\r\n"
      "<dist>%d</dist>\r\n<speed>%d</speed>\r\n<calorie>%d</calorie>\r\n"
      "<desc>hr=%dbpm,fatique=%d,exercise=%d%%</desc>\r\n</trkpt>\r\n",
      p.latitude / 600000.0, p.longitude / 600000.0, t.year + 2000, t.month, t.day, t.hour, t.minute, t.second,
      static_cast<double>(p.elevation), static_cast<int32_t>(p.distance), p.speed, static_cast<int32_t>(p.calories),
      p.heartRate, p.fatigue, p.exercise);
  return std::string(text, static_cast<size_t>(n));
}

// Values across the whole range of a field of `bits` bits: every one for up to 16 bits, else the ends,
// zero's neighbourhood, the signed ends and a stride.
std::vector<uint32_t> FieldRange(int bits) {
  std::vector<uint32_t> values;
  // Up to 16 bits, every value of the field is tried.
  if (bits <= 16) {
    for (uint32_t v = 0; v < (1u << bits); ++v) values.push_back(v);
    return values;
  }
  // Above 16 bits, 300 values each go up from 0, down from the wrap past zero, down from INT32_MAX
  // and up from INT32_MIN.
  for (uint32_t v = 0; v < 300; ++v) {
    values.insert(values.end(), {v, 0u - v, 0x7FFFFFFFu - v, 0x80000000u + v});
  }
  // The counter is 64-bit so that stepping past 0xFFFFFFFF ends the loop instead of wrapping.
  for (uint64_t v = 0; v <= 0xFFFFFFFFu; v += 999983) values.push_back(static_cast<uint32_t>(v));
  return values;
}

// One field at a time runs over its whole range while the others keep the base values, and the
// file must match the printf output byte for byte.
TEST_F(WriterTest, PointBlocksAreWhatPrintfWrote) {
  using Set = void (*)(TrackPointRecord&, uint32_t);
  struct Field {
    const char* name;
    int bits;
    Set set;
  };
  const Field fields[] = {
      {"time", 32, [](TrackPointRecord& p, uint32_t v) { p.time = static_cast<int32_t>(v); }},
      {"latitude", 32, [](TrackPointRecord& p, uint32_t v) { p.latitude = static_cast<int32_t>(v); }},
      {"longitude", 32, [](TrackPointRecord& p, uint32_t v) { p.longitude = static_cast<int32_t>(v); }},
      {"elevation", 16, [](TrackPointRecord& p, uint32_t v) { p.elevation = static_cast<int16_t>(v); }},
      {"speed", 16, [](TrackPointRecord& p, uint32_t v) { p.speed = static_cast<uint16_t>(v); }},
      {"heartRate", 8, [](TrackPointRecord& p, uint32_t v) { p.heartRate = static_cast<uint8_t>(v); }},
      {"fatigue", 8, [](TrackPointRecord& p, uint32_t v) { p.fatigue = static_cast<uint8_t>(v); }},
      {"exercise", 8, [](TrackPointRecord& p, uint32_t v) { p.exercise = static_cast<uint8_t>(v); }},
      {"distance", 32, [](TrackPointRecord& p, uint32_t v) { p.distance = v; }},
      {"calories", 32, [](TrackPointRecord& p, uint32_t v) { p.calories = v; }},
  };
  const TrackPointRecord base{515403000, 21401232, 83859672, -12, 250, 120, 3, 40, 1234, 56};
  for (const Field& field : fields) {
    SCOPED_TRACE(field.name);
    std::vector<TrackPointRecord> points;
    for (const uint32_t v : FieldRange(field.bits)) {
      points.push_back(base);
      field.set(points.back(), v);
    }
    // The offset goes into the time only: the other fields are written with the usual one.
    std::vector<int32_t> offsets = {kLocalTimeOffset};
    // For time, zero and both int32 ends are added as offsets, so the shift also saturates in both
    // directions.
    if (std::string_view(field.name) == "time") offsets.insert(offsets.end(), {0, -2147483647 - 1, 2147483647});
    for (const int32_t offset : offsets) {
      // The start of 0 is shifted by the offset as well, so each offset may name a different file;
      // the path is therefore taken from the summary afterwards.
      LogSummaryRecord summary = Summary(0, static_cast<uint32_t>(points.size()));
      ASSERT_TRUE(WriteGpxFile(points, offset, summary, folder.Path(), reporter));
      const std::string path = GpxFilePath(folder.Path(), summary.startTime);
      std::string expected = kHead + "<name>" + GpxFileName(summary.startTime) + "</name>\r\n<trkseg>\r\n";
      for (const TrackPointRecord& p : points) expected += PrintedPointBlock(p, offset);
      expected += kTail;
      const std::string written = ReadBytes(path);
      // The first differing byte; up to 400 bytes around it are shown on failure.
      const size_t at = static_cast<size_t>(
          std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first - written.begin());
      const size_t from = at < 200 ? 0 : at - 200;
      ASSERT_EQ(written.size(), expected.size()) << offset;
      ASSERT_EQ(at, written.size()) << offset << ": written\n" << written.substr(from, 400) << "\nexpected\n"
                                    << expected.substr(from, 400);
      // Removing each file keeps the files of earlier offsets out of the folder.
      std::filesystem::remove(path);
    }
  }
}
#endif

// The writer writes the smaller of the summary's count and the number of points given: 1000 asked
// of 3 points gives 3.
TEST_F(WriterTest, WritesNoMorePointsThanTheCountOrTheBuffer) {
  const std::vector<TrackPointRecord> points(3);
  struct Case {
    uint32_t pointCount;
    size_t blocks;
  };
  for (const Case c : {Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{1000, 3}}) {
    LogSummaryRecord summary = Summary(0, c.pointCount);
    ASSERT_TRUE(WriteGpxFile(points, 0, summary, folder.Path(), reporter));
    // Start 0 with offset 0 gives this name, so each case overwrites the previous case's file.
    const std::string text = ReadBytes(folder.File("Kem_20000101_000000.gpx"));
    size_t blocks = 0;
    for (size_t at = text.find("<trkpt "); at != std::string::npos; at = text.find("<trkpt ", at + 1)) ++blocks;
    EXPECT_EQ(blocks, c.blocks) << c.pointCount;
  }
}

// 2147483000 plus the offset passes INT32_MAX, so the start and the point time both saturate at
// 2147483647 and the file name follows the saturated value.
TEST_F(WriterTest, OffsetShiftsEveryPointAndSaturatesAtTheLargestCount) {
  const std::vector<TrackPointRecord> points = {{2147483000, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  LogSummaryRecord summary = Summary(2147483000, 1);
  ASSERT_TRUE(WriteGpxFile(points, kLocalTimeOffset, summary, folder.Path(), reporter));
  EXPECT_EQ(summary.startTime, 2147483647);
  const std::string text = ReadBytes(folder.File("Kem_20680119_031407.gpx"));
  EXPECT_NE(text.find("<time>2068-01-19T03:14:07Z</time>\r\n"), std::string::npos);
}

// The second write with count 0 must leave only head and tail, so the earlier file's point blocks
// are not kept.
TEST_F(WriterTest, SameStartReplacesTheEarlierFile) {
  std::vector<TrackPointRecord> points(2);
  LogSummaryRecord first = Summary(100, 2);
  ASSERT_TRUE(WriteGpxFile(points, 0, first, folder.Path(), reporter));
  LogSummaryRecord second = Summary(100, 0);
  ASSERT_TRUE(WriteGpxFile(points, 0, second, folder.Path(), reporter));
  // A start of 100 s is 1 minute 40 seconds past the first count.
  EXPECT_EQ(ReadBytes(folder.File("Kem_20000101_000140.gpx")),
            kHead + "<name>Kem_20000101_000140</name>\r\n<trkseg>\r\n" + kTail);
}

// A full disk is made with posix's file size limit and /dev/full; Windows has neither.
#ifndef _WIN32
TEST_F(WriterTest, AFileCutShortIsReportedAndRemoved) {
  const std::vector<TrackPointRecord> points(100);
  struct Case {
    size_t room;           // bytes the file may grow to
    const char* reason;
  };
  // 0: not even the head fits; 2000: the head and some points do.
  const Case cases[] = {{0, "File too large"}, {2000, "File too large"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    errors.clear();
    LogSummaryRecord summary = Summary(0, 100);
    {
      // The limit is lifted at the end of the block, before the checks and the later full write.
      testing::FileSizeLimit limit(c.room);
      EXPECT_FALSE(WriteGpxFile(points, 0, summary, folder.Path(), reporter));
    }
    EXPECT_EQ(errors, std::vector<std::string>{c.reason});
    // The partly written file is removed.
    EXPECT_FALSE(std::filesystem::exists(folder.File("Kem_20000101_000000.gpx")));
  }
  // With room enough the same log is written whole.
  LogSummaryRecord summary = Summary(0, 100);
  ASSERT_TRUE(WriteGpxFile(points, 0, summary, folder.Path(), reporter));
  EXPECT_TRUE(ReadBytes(folder.File("Kem_20000101_000000.gpx")).ends_with(kTail));
}

TEST_F(WriterTest, AFailedWriteLeavesADeviceTheNameLeadsToAlone) {
  // The name leads to a device on which every write fails for want of space.
  const std::string path = folder.File("Kem_20000101_000000.gpx");
  // /dev/full fails every write for want of space.
  std::filesystem::create_symlink("/dev/full", path);
  LogSummaryRecord summary = Summary(0, 0);
  EXPECT_FALSE(WriteGpxFile({}, 0, summary, folder.Path(), reporter));
  EXPECT_EQ(errors, std::vector<std::string>{"No space left on device"});
  // The link is left in place and the device it points to is untouched.
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}
#endif

TEST_F(WriterTest, MissingFolderIsReportedAndWritesNothing) {
  LogSummaryRecord summary = Summary(515403000, 0);
  const std::string missing = folder.File("no_such_folder");
  EXPECT_FALSE(WriteGpxFile({}, kLocalTimeOffset, summary, missing, reporter));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "No such file or directory");
  // The start is shifted before the folder is tried, so the caller gets the shifted value even on
  // failure.
  EXPECT_EQ(summary.startTime, 515435400);  // shifted all the same; the caller lists the path
  EXPECT_FALSE(std::filesystem::exists(missing));
  // An empty reporter is allowed.
  EXPECT_FALSE(WriteGpxFile({}, 0, summary, missing, nullptr));
}

}  // namespace
}  // namespace kemlog::track
