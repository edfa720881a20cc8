#pragma once
// PNG files made by hand for the decoder's tests: 8-bit samples of any colour type, the image data
// in stored (uncompressed) deflate blocks. Independent of every system's PNG library, so the same
// bytes test libpng on Linux and GDI+ on Windows.

#include <cstdint>
#include <string_view>
#include <vector>

namespace kemlog::platform::test {

enum class PngColour : uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

// CRC-32 as PNG chunks use it (polynomial 0xEDB88320).
inline uint32_t PngCrc(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, PngCrc(out.data() + start, out.size() - start));
}

// A zlib stream holding `raw` in stored blocks.
inline std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    out.push_back(at + n == raw.size() ? 1 : 0);  // final block or not; stored
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(~n));
    out.push_back(static_cast<uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (const uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(out, (b << 16) | a);
  return out;
}

inline size_t SamplesPerPixel(PngColour colour) {
  switch (colour) {
    case PngColour::Rgb: return 3;
    case PngColour::GreyAlpha: return 2;
    case PngColour::Rgba: return 4;
    default: return 1;
  }
}

// A PNG of width x height pixels, row by row, each pixel SamplesPerPixel(colour) bytes. A palette
// picture takes `palette` as red, green, blue, alpha for each entry (alpha goes into tRNS).
inline std::vector<uint8_t> MakePng(int width, int height, PngColour colour, const std::vector<uint8_t>& pixels,
                                    const std::vector<uint8_t>& palette = {}) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, static_cast<uint8_t>(colour), 0, 0, 0});  // depth, type, deflate, filter, no interlace
  PutChunk(png, "IHDR", header);
  if (colour == PngColour::Palette) {
    std::vector<uint8_t> rgb, alpha;
    for (size_t i = 0; i + 3 < palette.size(); i += 4) {
      rgb.insert(rgb.end(), {palette[i], palette[i + 1], palette[i + 2]});
      alpha.push_back(palette[i + 3]);
    }
    PutChunk(png, "PLTE", rgb);
    PutChunk(png, "tRNS", alpha);
  }
  const size_t rowBytes = static_cast<size_t>(width) * SamplesPerPixel(colour);
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes);
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
  }
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace kemlog::platform::test
