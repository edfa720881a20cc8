// NMEA files: export of a log's points, import of such files, and the log built from an import.

#include "track/nmea_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "track/device_time.h"
#include "track/number_text.h"
#include "track/number_writer.h"
#include "track/text_scan.h"
#include "track/written_file.h"

namespace kemlog::track {
namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

int32_t TimeAsDeviceSeconds(uint32_t time) { return SaturateToInt32(time); }

// Closes the sentence that starts with '$' at `start` of out: "*" + checksum + CR LF, the checksum
// being the XOR of the bytes between '$' and '*'.
// Eight bytes are XORed at a time, then their bytes folded into one.
void CloseSentence(std::string& out, size_t start) {
  size_t i = start + 1;
  uint64_t wide = 0;
  for (; i + 8 <= out.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, out.data() + i, sizeof word);
    wide ^= word;
  }
  for (int shift = 32; shift >= 8; shift /= 2) wide ^= wide >> shift;
  uint8_t sum = static_cast<uint8_t>(wide);
  for (; i < out.size(); ++i) sum = static_cast<uint8_t>(sum ^ static_cast<uint8_t>(out[i]));
  char tail[5] = {'*', 0, 0, '\r', '\n'};
  WriteHexByte(tail + 1, sum);
  out.append(tail, sizeof tail);
}

// Appends "%d" of a value.
void AppendInt(std::string& out, int32_t value) {
  char text[kMaxNumberText];
  out.append(text, WriteInt(text, value));
}

// "hhmmss" or "ddmmyy": three values of "%02d".
void AppendTwoDigitTriple(std::string& out, uint32_t a, uint32_t b, uint32_t c) {
  char text[3 * kMaxNumberText];
  out.append(text, WriteTwoDigits(WriteTwoDigits(WriteTwoDigits(text, a), b), c));
}

enum class Sentence { kNone, kRmc, kGga, kWqd, kZda };

// In order of precedence: when a line holds several sentence tags, the first of this table that it
// holds decides how it is read, from its first place in the line.
struct SentenceTag {
  std::string_view text;
  Sentence type;
};
constexpr SentenceTag kSentences[] = {
    {"$GPRMC", Sentence::kRmc}, {"$GPGGA", Sentence::kGga}, {"$GPWQD", Sentence::kWqd}, {"$GPZDA", Sentence::kZda}};
constexpr size_t kNoSentence = std::size(kSentences);

// The index of the sentence tag that starts `text`, kNoSentence when none does.
size_t SentenceAt(std::string_view text) {
  constexpr std::string_view kTalker = "$GP";
  if (!text.starts_with(kTalker)) return kNoSentence;
  for (size_t i = 0; i < kNoSentence; ++i) {
    if (text.substr(kTalker.size(), 3) == kSentences[i].text.substr(kTalker.size())) return i;
  }
  return kNoSentence;
}

// The broken-down time of one RMC or ZDA sentence, as read.
struct ClockFields {
  int64_t year = 0;  // years since 2000
  int64_t month = 0;
  int64_t day = 0;
  int64_t hour = 0;
  int64_t minute = 0;
  int64_t second = 0;
};

// The device time of the fields, or nothing when they do not make one (month outside 1..12, a year
// before 2000 or too far on, a time past the largest count).
std::optional<int32_t> ClockSeconds(const ClockFields& c) {
  if (c.month < 1 || c.month > 12 || c.year < 0 || c.year > 255) return std::nullopt;
  DeviceTime t;
  t.year = static_cast<uint8_t>(c.year);
  t.month = static_cast<uint8_t>(c.month);
  t.day = static_cast<uint8_t>(c.day);
  t.hour = static_cast<uint8_t>(c.hour);
  t.minute = static_cast<uint8_t>(c.minute);
  t.second = static_cast<uint8_t>(c.second);
  if (!IsEncodableDeviceTime(t)) return std::nullopt;
  return EncodeDeviceSeconds(t);
}

// A double truncated toward zero into the 32-bit range; not-a-number gives 0.
int64_t TruncateClamped(double value, int64_t low, int64_t high) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t <= static_cast<double>(low)) return low;
  if (t >= static_cast<double>(high)) return high;
  return static_cast<int64_t>(t);
}

struct ReadState {
  tagTrackLog record;
  ClockFields clock;
};

// A field reader gets the field's first ShortText::kMaxText characters.
using FieldReader = void (*)(ReadState& s, std::string_view text);
struct FieldRule {
  Sentence sentence;
  size_t field;
  FieldReader read;
};

void ReadClock(ReadState& s, std::string_view text) {
  const int64_t v = TextToInteger(text);
  s.clock.hour = v / 10000;
  s.clock.minute = (v % 10000) / 100;
  s.clock.second = v % 100;
}
void ReadRmcDate(ReadState& s, std::string_view text) {
  const int64_t v = TextToInteger(text);
  s.clock.day = v / 10000;
  s.clock.month = (v % 10000) / 100;
  s.clock.year = v % 100;
}
void ReadLatitude(ReadState& s, std::string_view text) { s.record.latitude = TextToDouble(text) / 100; }
void ReadLongitude(ReadState& s, std::string_view text) { s.record.longitude = TextToDouble(text) / 100; }
void ReadElevation(ReadState& s, std::string_view text) {
  s.record.elevation = static_cast<int16_t>(TextToInteger(text));
}
void ReadDistance(ReadState& s, std::string_view text) {
  s.record.distance = static_cast<uint32_t>(TextToInteger(text));
}
void ReadSpeed(ReadState& s, std::string_view text) { s.record.speed = static_cast<uint32_t>(TextToInteger(text)); }
void ReadCalories(ReadState& s, std::string_view text) {
  s.record.calories = static_cast<uint32_t>(TruncateClamped(TextToDouble(text), 0, std::numeric_limits<uint32_t>::max()));
}
void ReadPace(ReadState& s, std::string_view text) { s.record.pace = ReadFloat(text).value_or(0.0f); }
void ReadHeartRate(ReadState& s, std::string_view text) {
  s.record.heartRate = static_cast<int32_t>(TextToInteger(text));
}
void ReadDay(ReadState& s, std::string_view text) { s.clock.day = TextToInteger(text); }
void ReadMonth(ReadState& s, std::string_view text) { s.clock.month = TextToInteger(text); }
// Years 2000..2255 fit the year byte; any other year makes the sentence's time unusable.
void ReadFourDigitYear(ReadState& s, std::string_view text) {
  const int64_t year = TextToInteger(text);
  s.clock.year = (year < 2000 || year > 2255) ? -1 : year - 2000;
}

constexpr FieldRule kFieldRules[] = {
    {Sentence::kRmc, 0, ReadClock},    {Sentence::kRmc, 2, ReadLatitude},  {Sentence::kRmc, 4, ReadLongitude},
    {Sentence::kRmc, 8, ReadRmcDate},  {Sentence::kGga, 1, ReadLatitude},  {Sentence::kGga, 3, ReadLongitude},
    {Sentence::kGga, 8, ReadElevation}, {Sentence::kWqd, 1, ReadDistance}, {Sentence::kWqd, 2, ReadSpeed},
    {Sentence::kWqd, 3, ReadCalories}, {Sentence::kWqd, 4, ReadPace},      {Sentence::kWqd, 5, ReadHeartRate},
    {Sentence::kZda, 0, ReadClock},    {Sentence::kZda, 1, ReadDay},       {Sentence::kZda, 2, ReadMonth},
    {Sentence::kZda, 3, ReadFourDigitYear},
};

// The rules as a table by sentence and field: the reader of each field, or none.
constexpr size_t kSentenceTypes = 5;
constexpr size_t kReadFields = 9;  // fields 0..8 are read; later ones never
struct FieldTable {
  FieldReader readers[kSentenceTypes][kReadFields] = {};
};
constexpr FieldTable MakeFieldTable() {
  FieldTable table;
  for (const FieldRule& rule : kFieldRules) table.readers[static_cast<size_t>(rule.sentence)][rule.field] = rule.read;
  return table;
}
constexpr FieldTable kFieldTable = MakeFieldTable();

// Fields are the texts between commas; the text before the first comma and after the last are not.
// A field is read as its first ShortText::kMaxText characters, as a C string (up to a NUL byte).
void ReadFields(ReadState& s, Sentence sentence, std::string_view rest) {
  const FieldReader* readers = kFieldTable.readers[static_cast<size_t>(sentence)];
  size_t comma = rest.find(',');
  for (size_t field = 0; comma != std::string_view::npos && field < kReadFields; ++field) {
    const size_t next = rest.find(',', comma + 1);
    if (next == std::string_view::npos) break;
    if (readers[field] != nullptr) readers[field](s, rest.substr(comma + 1, std::min(next - comma - 1, ShortText::kMaxText)));
    comma = next;
  }
}

class NmeaReader {
 public:
  // The line's first tag is read at its start; the rest of the line is still walked from '$' to '$'
  // for a tag that takes precedence over it, so that a line holding several tags reads as before.
  void Examine(std::string_view line) {
    size_t best = kNoSentence;
    size_t bestAt = 0;
    for (size_t at = line.find('$'); at != std::string_view::npos && best != 0; at = line.find('$', at + 1)) {
      const size_t tag = SentenceAt(line.substr(at));
      if (tag < best) {
        best = tag;
        bestAt = at;
      }
    }
    if (best == kNoSentence) return;
    Read(kSentences[best].type, line.substr(bestAt + kSentences[best].text.size()));
  }

  NmeaReadResult Finish() {
    if (recordStart_ != Sentence::kNone) result_.points.push_back(state_.record);
    return std::move(result_);
  }

 private:
  void Read(Sentence type, std::string_view rest) {
    if (recordStart_ == Sentence::kNone) {
      recordStart_ = type;
    } else if (type == recordStart_) {
      result_.points.push_back(state_.record);
    }
    if (type == Sentence::kWqd) result_.proprietarySeen = true;
    state_.clock = ClockFields{};
    ReadFields(state_, type, rest);
    if (type == Sentence::kRmc || type == Sentence::kZda) {
      // A date that makes no device time leaves the record's time as it was.
      if (const std::optional<int32_t> seconds = ClockSeconds(state_.clock)) {
        state_.record.time = static_cast<uint32_t>(*seconds);
      }
    }
  }

  NmeaReadResult result_;
  ReadState state_;
  Sentence recordStart_ = Sentence::kNone;
};

int32_t DegreesToUnits(double degrees) {
  return static_cast<int32_t>(TruncateClamped(degrees * 600000.0, std::numeric_limits<int32_t>::min(), kInt32Max));
}

TrackPointRecord ToTrackPoint(const tagTrackLog& p) {
  TrackPointRecord r;
  r.time = TimeAsDeviceSeconds(p.time);
  r.latitude = DegreesToUnits(p.latitude);
  r.longitude = DegreesToUnits(p.longitude);
  r.elevation = p.elevation;
  r.speed = static_cast<uint16_t>(p.speed);
  r.heartRate = static_cast<uint8_t>(p.heartRate);
  r.distance = p.distance;
  r.calories = p.calories;
  return r;
}

}  // namespace

void AppendNmeaPoint(std::string& out, const tagTrackLog& point) {
  const DeviceTime t = DecodeDeviceSeconds(TimeAsDeviceSeconds(point.time));
  // Degrees times 100 with four decimals ("%.4f"); any double, however long its text.
  std::string latitude;
  AppendFixed(latitude, point.latitude * 100, 4);
  std::string longitude;
  AppendFixed(longitude, point.longitude * 100, 4);

  size_t start = out.size();
  out += "$GPRMC,";
  AppendTwoDigitTriple(out, t.hour, t.minute, t.second);
  out += ",,";
  out += latitude;
  out += ",,";
  out += longitude;
  out += ",,,,";
  AppendTwoDigitTriple(out, t.day, t.month, t.year);
  out += ",,,";
  CloseSentence(out, start);

  start = out.size();
  out += "$GPGGA,";
  AppendTwoDigitTriple(out, t.hour, t.minute, t.second);
  out += ',';
  out += latitude;
  out += ",,";
  out += longitude;
  out += ",,,,,";
  AppendInt(out, point.elevation);
  out += ",M,,M,,";
  CloseSentence(out, start);

  // Unsigned values go through "%d" as the format has always had them.
  start = out.size();
  out += "$GPWQD,KemWatch,";
  AppendInt(out, static_cast<int32_t>(point.distance));
  out += ", ";
  AppendInt(out, static_cast<int32_t>(point.speed));
  out += ", ";
  AppendInt(out, static_cast<int32_t>(point.calories));
  out += ", ";
  AppendFixed(out, static_cast<double>(point.pace), 2);
  out += ", ";
  AppendInt(out, point.heartRate);
  out += ',';
  CloseSentence(out, start);
}

std::string FormatNmeaPoint(const tagTrackLog& point) {
  std::string out;
  AppendNmeaPoint(out, point);
  return out;
}

bool WriteNmeaFile(const std::string& path, std::span<const tagTrackLog> points) {
  platform::File file = platform::OpenFile(path, "wb");
  if (!file) return false;
  // Lines are gathered up to about this many bytes before they go to the file.
  constexpr size_t kWriteChunk = size_t{64} << 10;
  std::string chunk;
  chunk.reserve(2 * kWriteChunk);
  bool ok = true;
  for (size_t i = 0; ok && i < points.size(); ++i) {
    AppendNmeaPoint(chunk, points[i]);
    if (chunk.size() < kWriteChunk && i + 1 < points.size()) continue;
    ok = std::fwrite(chunk.data(), 1, chunk.size(), file.get()) == chunk.size();
    chunk.clear();
  }
  // An export cut short is removed rather than left looking like the whole log.
  return CloseWrittenFile(std::move(file), path, ok) == 0;
}

NmeaReadResult ReadNmeaFile(const std::string& path) {
  platform::File file = platform::OpenFile(path, "rb");
  if (!file) return {};
  NmeaReader reader;
  LineReader lines(file.get());
  while (const std::optional<std::string_view> line = lines.Next()) reader.Examine(*line);
  file.reset();
  NmeaReadResult result = reader.Finish();
  result.opened = true;
  return result;
}

std::optional<ImportedLog> BuildImportedLog(const NmeaReadResult& read) {
  if (read.points.empty() || !read.proprietarySeen) return std::nullopt;
  const tagTrackLog& first = read.points.front();
  const tagTrackLog& last = read.points.back();
  ImportedLog log;
  const int64_t duration = static_cast<int64_t>(last.time) - static_cast<int64_t>(first.time);
  log.row = FormatHistoryRow(TimeAsDeviceSeconds(first.time), TimeAsDeviceSeconds(last.time),
                             SaturateToInt32(duration < 0 ? 0 : duration),
                             last.pace, last.calories, last.distance);
  log.summary.startTime = TimeAsDeviceSeconds(first.time);
  log.summary.pointCount = static_cast<uint32_t>(read.points.size());
  log.summary.distance = last.distance;
  log.summary.calories = last.calories;
  log.points.reserve(read.points.size());
  for (const tagTrackLog& p : read.points) log.points.push_back(ToTrackPoint(p));
  return log;
}

std::string StoreImportedLog(const ImportedLog& log, const std::string& folder,
                             const FileErrorReporter& reportError) {
  LogSummaryRecord summary = log.summary;
  WriteGpxFile(log.points, 0, summary, folder, reportError);
  return GpxFilePath(folder, log.summary.startTime);
}

}  // namespace kemlog::track
