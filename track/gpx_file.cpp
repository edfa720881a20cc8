// GPX track files: the writer of downloaded and imported logs, and the line-oriented reader.

#include "track/gpx_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "track/history_row.h"
#include "track/number_writer.h"
#include "track/text_scan.h"
#include "track/written_file.h"

namespace kemlog::track {
namespace {

constexpr const char* kGpxHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<gpx version=\"v1.1.5\""
    " creator=\"Ostrel Tech Inc. - http://www.ostreltech.com\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns=\"http://www.topografix.com/GPX/1/1\""
    " xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd"
    " http://www.topografix.com/GPX/gpx_overlay/0/3 http://www.topografix.com/GPX/gpx_overlay/0/3/gpx_overlay.xsd"
    " http://www.topografix.com/GPX/gpx_modified/0/1"
    " http://www.topografix.com/GPX/gpx_modified/0/1/gpx_modified.xsd\">\r\n"
    "<trk>\r\n";
constexpr const char* kGpxTail = "</trkseg>\r\n</trk>\r\n</gpx>";

// Adds seconds to a device time, saturating at the ends of the 32-bit range instead of overflowing.
int32_t ShiftTime(int32_t time, int32_t offset) { return SaturateToInt32(static_cast<int64_t>(time) + offset); }

// The longest block of one point (every field at its longest text) fits this with room to spare.
constexpr size_t kMaxPointBlock = 512;
// Point blocks are gathered up to about this many bytes before they go to the file.
constexpr size_t kWriteChunk = size_t{64} << 10;

// The eight lines of one point at `at`; returns their end. The coordinates and the elevation carry
// six decimals as "%f" writes them; unsigned values are written as "%d" writes them, as the file
// format has always had them (the reader takes them back).
char* WritePointBlock(char* at, const TrackPointRecord& p, int32_t offset) {
  const DeviceTime t = DecodeDeviceSeconds(ShiftTime(p.time, offset));
  at = WriteText(at, "<trkpt lat=\"");
  at = WriteMicroDegrees(at, p.latitude);
  at = WriteText(at, "\" lon=\"");
  at = WriteMicroDegrees(at, p.longitude);
  at = WriteText(at, "\">\r\n<time>");
  at = WriteInt(at, t.year + 2000);
  *at++ = '-';
  at = WriteTwoDigits(at, t.month);
  *at++ = '-';
  at = WriteTwoDigits(at, t.day);
  *at++ = 'T';
  at = WriteTwoDigits(at, t.hour);
  *at++ = ':';
  at = WriteTwoDigits(at, t.minute);
  *at++ = ':';
  at = WriteTwoDigits(at, t.second);
  at = WriteText(at, "Z</time>\r\n<ele>");
  at = WriteInt(at, p.elevation);
  at = WriteText(at, ".000000</ele>\r\n<dist>");
  at = WriteInt(at, static_cast<int32_t>(p.distance));
  at = WriteText(at, "</dist>\r\n<speed>");
  at = WriteInt(at, p.speed);
  at = WriteText(at, "</speed>\r\n<calorie>");
  at = WriteInt(at, static_cast<int32_t>(p.calories));
  at = WriteText(at, "</calorie>\r\n<desc>hr=");
  at = WriteInt(at, p.heartRate);
  at = WriteText(at, "bpm,fatique=");
  at = WriteInt(at, p.fatigue);
  at = WriteText(at, ",exercise=");
  at = WriteInt(at, p.exercise);
  return WriteText(at, "%</desc>\r\n</trkpt>\r\n");
}

bool WriteBytes(const platform::File& file, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
}

// The point blocks of `points`, written in chunks; false at the first failed write.
bool WritePointBlocks(const platform::File& file, std::span<const TrackPointRecord> points, int32_t offset) {
  std::vector<char> chunk(kWriteChunk + kMaxPointBlock);
  char* const begin = chunk.data();
  char* at = begin;
  for (const TrackPointRecord& p : points) {
    at = WritePointBlock(at, p, offset);
    if (static_cast<size_t>(at - begin) < kWriteChunk) continue;
    if (!WriteBytes(file, std::string_view(begin, static_cast<size_t>(at - begin)))) return false;
    at = begin;
  }
  return WriteBytes(file, std::string_view(begin, static_cast<size_t>(at - begin)));
}

void Report(const FileErrorReporter& reportError, int error) {
  if (reportError) reportError(std::strerror(error));
}

}  // namespace

std::string GpxFileName(int32_t startTime) {
  const DeviceTime t = DecodeDeviceSeconds(startTime);
  char name[64];
  std::snprintf(name, sizeof name, "Kem_2%03d%02d%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return name;
}

std::string GpxFilePath(const std::string& folder, int32_t startTime) {
  return platform::JoinPath(folder, GpxFileName(startTime) + ".gpx");
}

bool WriteGpxFile(std::span<const TrackPointRecord> points, int32_t offset, LogSummaryRecord& summary,
                  std::string folder, const FileErrorReporter& reportError) {
  summary.startTime = ShiftTime(summary.startTime, offset);
  const std::string name = GpxFileName(summary.startTime);
  const std::string path = GpxFilePath(folder, summary.startTime);
  platform::File file = platform::OpenFile(path, "wb");
  if (!file) {
    Report(reportError, errno);
    return false;
  }
  std::string text = kGpxHead;
  text += "<name>" + name + "</name>\r\n<trkseg>\r\n";
  const size_t count = std::min<size_t>(summary.pointCount, points.size());
  bool ok = WriteBytes(file, text) && WritePointBlocks(file, points.first(count), offset);
  ok = ok && WriteBytes(file, kGpxTail);
  // A log cut short (the disk full) is not left to be read as the whole log.
  if (const int error = CloseWrittenFile(std::move(file), path, ok); error != 0) {
    Report(reportError, error);
    return false;
  }
  return true;
}

namespace {

// The tags of the reader's lines in order of precedence: when a line holds several, the first of this
// table that it holds decides how it is read, at its first place in the line.
constexpr std::string_view kTags[] = {"<trkpt", "</trkpt>", "<ele>", "<dist>", "<speed>", "<calorie>", "<desc>", "<time>"};
constexpr size_t kNoTag = std::size(kTags);

// The tag that starts `text` (which starts with '<'), told apart by the byte after the '<'; kNoTag when
// none does.
size_t TagAt(std::string_view text) {
  static constexpr std::string_view kSecondBytes = "t/edsc";
  static constexpr size_t kCandidates[][2] = {
      {0, 7},       // 't': <trkpt, <time>
      {1, kNoTag},  // '/': </trkpt>
      {2, kNoTag},  // 'e': <ele>
      {3, 6},       // 'd': <dist>, <desc>
      {4, kNoTag},  // 's': <speed>
      {5, kNoTag},  // 'c': <calorie>
  };
  // The row of kCandidates for each byte, one past the last row for bytes that start no tag.
  static constexpr auto kRows = [] {
    std::array<uint8_t, 256> rows{};
    rows.fill(static_cast<uint8_t>(kSecondBytes.size()));
    for (size_t i = 0; i < kSecondBytes.size(); ++i) rows[static_cast<uint8_t>(kSecondBytes[i])] = static_cast<uint8_t>(i);
    return rows;
  }();
  if (text.size() < 2) return kNoTag;
  const size_t row = kRows[static_cast<uint8_t>(text[1])];
  if (row == kSecondBytes.size()) return kNoTag;
  for (const size_t tag : kCandidates[row]) {
    if (tag != kNoTag && text.starts_with(kTags[tag])) return tag;
  }
  return kNoTag;
}

// Reads one file line by line into the current record and tells the consumer what it found.
class GpxReader {
 public:
  explicit GpxReader(GpxTrackConsumer& consumer) : consumer_(consumer) {}

  void Run(std::FILE* file) {
    LineReader lines(file);
    while (const std::optional<std::string_view> line = lines.Next()) Examine(*line);
    consumer_.OnEndOfFile(lastLatitude_, lastLongitude_, hasPosition_);
  }

 private:
  // A handler gets the line from its tag on, and the text after the tag.
  using Handler = void (GpxReader::*)(std::string_view fromTag, std::string_view afterTag);

  // The line's first tag is read at its start; the rest of the line is still walked from '<' to '<'
  // for a tag that takes precedence over it, so that a line holding several tags reads as before.
  void Examine(std::string_view line) {
    size_t best = kNoTag;
    size_t bestAt = 0;
    for (size_t at = line.find('<'); at != std::string_view::npos && best != 0; at = line.find('<', at + 1)) {
      const size_t tag = TagAt(line.substr(at));
      if (tag < best) {
        best = tag;
        bestAt = at;
      }
    }
    if (best == kNoTag) return;
    // In the order of kTags.
    static constexpr Handler kHandlers[] = {&GpxReader::PointBegin, &GpxReader::PointEnd, &GpxReader::Elevation,
                                            &GpxReader::Distance,   &GpxReader::Speed,    &GpxReader::Calories,
                                            &GpxReader::HeartRate,  &GpxReader::Time};
    static_assert(std::size(kHandlers) == kNoTag);
    const std::string_view fromTag = line.substr(bestAt);
    // Taken into a local first: g++ 12 with -fsanitize=bounds miscompiles a call through a member
    // pointer read straight from an indexed array.
    const Handler handler = kHandlers[best];
    (this->*handler)(fromTag, fromTag.substr(kTags[best].size()));
  }

  // The text between the next two double quotes from pos on; pos moves past the closing quote.
  static std::optional<std::string_view> NextQuoted(std::string_view line, size_t& pos) {
    const size_t open = line.find('"', pos);
    if (open == std::string_view::npos) return std::nullopt;
    const size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    pos = close + 1;
    return line.substr(open + 1, close - open - 1);
  }

  // Quoted coordinates are read as their first ShortText::kMaxText characters.
  void PointBegin(std::string_view line, std::string_view) {
    size_t pos = 0;
    const std::optional<std::string_view> first = NextQuoted(line, pos);
    const std::optional<std::string_view> second = first ? NextQuoted(line, pos) : std::nullopt;
    if (!second) return;
    record_.latitude = TextToDouble(first->substr(0, ShortText::kMaxText));
    record_.longitude = TextToDouble(second->substr(0, ShortText::kMaxText));
    lastLatitude_ = record_.latitude;
    lastLongitude_ = record_.longitude;
    hasPosition_ = true;
    consumer_.OnPointBegin(pointIndex_, record_.latitude, record_.longitude);
  }

  void PointEnd(std::string_view, std::string_view) {
    record_.pace = firstTime_ ? DownloadPace(record_.time - *firstTime_, record_.distance) : 0;
    consumer_.OnPointEnd(record_);
    if (!firstTime_) firstTime_ = record_.time;
    ++pointIndex_;
  }

  void Elevation(std::string_view, std::string_view text) {
    const std::optional<double> value = ScanDouble(text);
    if (!value || !std::isfinite(*value)) return;
    // Whole metres, kept within the 16-bit field.
    const double metres = std::trunc(*value);
    constexpr double kMin = std::numeric_limits<int16_t>::min();
    constexpr double kMax = std::numeric_limits<int16_t>::max();
    record_.elevation = static_cast<int16_t>(metres < kMin ? kMin : (metres > kMax ? kMax : metres));
  }

  void Distance(std::string_view, std::string_view text) {
    if (const std::optional<uint32_t> v = ScanInt32Bits(text)) record_.distance = *v;
    consumer_.OnDistance(record_.distance);
  }

  void Speed(std::string_view, std::string_view text) {
    if (const std::optional<uint32_t> v = ScanInt32Bits(text)) record_.speed = *v;
    consumer_.OnSpeed(record_.speed);
  }

  void Calories(std::string_view, std::string_view text) {
    if (const std::optional<uint32_t> v = ScanInt32Bits(text)) record_.calories = *v;
    consumer_.OnCalories(record_.calories);
  }

  void HeartRate(std::string_view, std::string_view text) {
    constexpr std::string_view kPrefix = "hr=";
    if (text.starts_with(kPrefix)) {
      if (const std::optional<uint32_t> v = ScanInt32Bits(text.substr(kPrefix.size()))) {
        record_.heartRate = static_cast<int32_t>(*v);
      }
    }
    consumer_.OnHeartRate(record_.heartRate);
  }

  // The six numbers of a time text in the form the program writes, "dddd-dd-ddTdd:dd:ddZ", read at
  // their fixed places; false for any other form.
  static bool ExactTimeFields(std::string_view text, int64_t (&values)[6]) {
    static constexpr std::string_view kForm = "0000-00-00T00:00:00Z";
    if (text.size() < kForm.size()) return false;
    for (size_t i = 0; i < kForm.size(); ++i) {
      const bool digit = text[i] >= '0' && text[i] <= '9';
      if (kForm[i] == '0' ? !digit : text[i] != kForm[i]) return false;
    }
    static constexpr size_t kStarts[6] = {0, 5, 8, 11, 14, 17};
    for (size_t f = 0; f < 6; ++f) {
      int64_t value = 0;
      for (size_t i = kStarts[f]; kForm[i] == '0'; ++i) value = value * 10 + (text[i] - '0');
      values[f] = value;
    }
    return true;
  }

  // The six numbers before the separators "--T::Z" in turn, each read as strtoll reads it; false
  // when a separator is missing.
  static bool TimeFields(std::string_view text, int64_t (&values)[6]) {
    static constexpr char kSeparators[6] = {'-', '-', 'T', ':', ':', 'Z'};
    for (size_t i = 0; i < 6; ++i) {
      const size_t separator = text.find(kSeparators[i]);
      if (separator == std::string_view::npos) return false;
      values[i] = TextToInteger(text.substr(0, separator));
      text.remove_prefix(separator + 1);
    }
    return true;
  }

  // "yyyy-mm-ddThh:mm:ssZ", up to the first NUL byte. A line without all six separators, with a month
  // outside 1..12 or with a time past the largest device count is skipped: it changes nothing and
  // raises nothing.
  void Time(std::string_view, std::string_view text) {
    int64_t values[6] = {};
    if (!ExactTimeFields(text, values) && !TimeFields(UpToNul(text), values)) return;
    if (values[1] < 1 || values[1] > 12) return;
    DeviceTime t;
    t.year = static_cast<uint8_t>(static_cast<uint64_t>(values[0]) - 2000u);  // years since 2000, modulo 256
    t.month = static_cast<uint8_t>(values[1]);
    t.day = static_cast<uint8_t>(values[2]);
    t.hour = static_cast<uint8_t>(values[3]);
    t.minute = static_cast<uint8_t>(values[4]);
    t.second = static_cast<uint8_t>(values[5]);
    if (!IsEncodableDeviceTime(t)) return;
    record_.time = static_cast<uint32_t>(EncodeDeviceSeconds(t));
    consumer_.OnTime(t);
  }

  GpxTrackConsumer& consumer_;
  tagTrackLog record_;
  int pointIndex_ = 0;
  std::optional<uint32_t> firstTime_;
  double lastLatitude_ = 0;
  double lastLongitude_ = 0;
  bool hasPosition_ = false;
};

class PointCollector final : public GpxTrackConsumer {
 public:
  std::vector<tagTrackLog> points;
  void OnPointBegin(int, double, double) override {}
  void OnTime(const DeviceTime&) override {}
  void OnDistance(uint32_t) override {}
  void OnSpeed(uint32_t) override {}
  void OnCalories(uint32_t) override {}
  void OnHeartRate(int32_t) override {}
  void OnPointEnd(const tagTrackLog& point) override { points.push_back(point); }
  void OnEndOfFile(double, double, bool) override {}
};

}  // namespace

void ReadGpxTrack(const std::string& path, GpxTrackConsumer& consumer) {
  if (!path.ends_with(".gpx")) return;
  const platform::File file = platform::OpenFile(path, "rb");
  if (!file) return;
  GpxReader(consumer).Run(file.get());
}

std::vector<tagTrackLog> ReadGpxPoints(const std::string& path) {
  PointCollector collector;
  ReadGpxTrack(path, collector);
  return std::move(collector.points);
}

}  // namespace kemlog::track
