#pragma once
// Line reading and number scanning shared by the GPX and NMEA readers.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace kemlog::track {

// Reads a file line by line. A line is handed out once its LF has been read; the bytes after the last
// LF are never handed out. A line longer than kMaxLine bytes is cut: its first kMaxLine bytes are
// handed out and the rest, up to and including the LF, is dropped, so a tail never passes for a line
// of its own. The file is read in large blocks (once a program has threads, every stdio call takes the
// file's lock) and lines are found with memchr; a line that lies inside a block is handed out where it
// lies, one that spans two blocks is gathered in a buffer of kMaxLine bytes.
class LineReader {
 public:
  static constexpr size_t kMaxLine = 1023;
  static constexpr size_t kBlock = size_t{256} << 10;

  explicit LineReader(std::FILE* file) : file_(file), block_(kBlock) {}
  // The next line with its CR LF (unless cut); valid until the next call. Nothing at the end.
  std::optional<std::string_view> Next();

 private:
  bool Fill();
  std::optional<std::string_view> Gather();

  std::FILE* file_;
  std::vector<char> block_;
  size_t begin_ = 0;  // the unread bytes of the block: begin_ up to end_
  size_t end_ = 0;
  char line_[kMaxLine] = {};
};

// A text as C string functions see it: up to its first NUL byte.
std::string_view UpToNul(std::string_view text);

// A short text copied into a bounded, NUL-terminated buffer; longer texts are cut to kMaxText chars.
class ShortText {
 public:
  static constexpr size_t kMaxText = 31;
  explicit ShortText(std::string_view text);
  const char* c_str() const { return text_; }

 private:
  char text_[kMaxText + 1] = {};
};

// The scans below read a text the way the C library reads a NUL-terminated one: they stop at the end
// of the view or at a NUL byte, whichever comes first.

// "%d"-style scan: leading blanks, an optional sign, decimal digits. Nothing when no digit starts the
// text. The value keeps its low 32 bits, so that unsigned values printed with "%d" read back.
// Texts longer than a line (LineReader::kMaxLine) are read as their first kMaxLine bytes.
std::optional<uint32_t> ScanInt32Bits(std::string_view text);
// Text-to-integer conversion: the value, or 0 when no number starts the text; saturates in 64 bits.
int64_t TextToInteger(const char* text);
// The same of a text cut to its first ShortText::kMaxText characters.
int64_t TextToInteger(std::string_view text);
// "%f"-style scan with '.' whatever the locale (see ReadDouble): nothing when no number starts the text.
std::optional<double> ScanDouble(std::string_view text);
// Text-to-double conversion with '.' whatever the locale: 0 when no number starts the text.
double TextToDouble(std::string_view text);

}  // namespace kemlog::track
