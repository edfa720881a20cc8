// PNG decoding and encoding with GDI+: a PNG is decoded from a stream over a memory block into
// 32-bit ARGB (straight alpha) and handed out as RGBA; pictures are written with GDI+'s PNG encoder.

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <array>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/common/png_chunks.h"
#include "platform/picture.h"

namespace kemlog::platform {
namespace {

namespace gp = Gdiplus::DllExports;

// GDI+'s PNG encoder.
constexpr CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// GDI+ is started once for the program's life (it must not be started or stopped while a picture
// of it is in use anywhere).
bool GdiplusReady() {
  static const bool ready = [] {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return ready;
}

bool WithinLimit(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width * height <= static_cast<uint64_t>(kMaxPicturePixels);
}

struct StreamReleaser {
  void operator()(IStream* stream) const noexcept { stream->Release(); }
};
using Stream = std::unique_ptr<IStream, StreamReleaser>;

struct BitmapDisposer {
  void operator()(Gdiplus::GpBitmap* bitmap) const noexcept { gp::GdipDisposeImage(bitmap); }
};
using Bitmap = std::unique_ptr<Gdiplus::GpBitmap, BitmapDisposer>;

// A stream over a copy of the bytes in a movable memory block, which the stream frees.
Stream StreamOver(std::span<const uint8_t> bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (block == nullptr) return nullptr;
  void* at = GlobalLock(block);
  if (at == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(at, bytes.data(), bytes.size());
  GlobalUnlock(block);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    GlobalFree(block);
    return nullptr;
  }
  return Stream(stream);
}

// The pixels of a locked 32-bit ARGB bitmap (B, G, R, A in memory) as RGBA rows.
void CopyArgbRows(const Gdiplus::BitmapData& data, std::vector<uint8_t>& rgba) {
  const auto* scan0 = static_cast<const uint8_t*>(data.Scan0);
  for (UINT y = 0; y < data.Height; ++y) {
    const uint8_t* row = scan0 + static_cast<ptrdiff_t>(y) * data.Stride;
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * data.Width * 4;
    for (UINT x = 0; x < data.Width; ++x, row += 4, out += 4) {
      out[0] = row[2];
      out[1] = row[1];
      out[2] = row[0];
      out[3] = row[3];
    }
  }
}

}  // namespace

bool DecodePicture(std::span<const uint8_t> encoded, Picture& out) {
  out = Picture{};
  uint32_t width = 0;
  uint32_t height = 0;
  if (!IntactPngSize(encoded, width, height) || !WithinLimit(width, height) || !GdiplusReady()) return false;
  const Stream stream = StreamOver(encoded);
  if (!stream) return false;
  Gdiplus::GpBitmap* decoded = nullptr;
  if (gp::GdipCreateBitmapFromStream(stream.get(), &decoded) != Gdiplus::Ok || decoded == nullptr) return false;
  const Bitmap bitmap(decoded);
  UINT decodedWidth = 0;
  UINT decodedHeight = 0;
  if (gp::GdipGetImageWidth(bitmap.get(), &decodedWidth) != Gdiplus::Ok ||
      gp::GdipGetImageHeight(bitmap.get(), &decodedHeight) != Gdiplus::Ok || decodedWidth != width ||
      decodedHeight != height) {
    return false;
  }
  const Gdiplus::GpRect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData data{};
  if (gp::GdipBitmapLockBits(bitmap.get(), &whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) !=
      Gdiplus::Ok) {
    return false;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  CopyArgbRows(data, rgba);
  gp::GdipBitmapUnlockBits(bitmap.get(), &data);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba = std::move(rgba);
  return true;
}

bool EncodePicture(const Picture& picture, std::vector<uint8_t>& out) {
  out.clear();
  if (!picture.Valid() || picture.width > INT_MAX / 4 || !GdiplusReady()) return false;
  // GDI+ takes the pixels as 32-bit ARGB: B, G, R, A in memory.
  std::vector<uint8_t> argb(picture.rgba.size());
  for (size_t i = 0; i < argb.size(); i += 4) {
    argb[i] = picture.rgba[i + 2];
    argb[i + 1] = picture.rgba[i + 1];
    argb[i + 2] = picture.rgba[i];
    argb[i + 3] = picture.rgba[i + 3];
  }
  Gdiplus::GpBitmap* made = nullptr;
  if (gp::GdipCreateBitmapFromScan0(picture.width, picture.height, picture.width * 4, PixelFormat32bppARGB,
                                    argb.data(), &made) != Gdiplus::Ok ||
      made == nullptr) {
    return false;
  }
  const Bitmap bitmap(made);
  IStream* created = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &created))) return false;
  const Stream stream(created);
  if (gp::GdipSaveImageToStream(bitmap.get(), stream.get(), &kPngEncoder, nullptr) != Gdiplus::Ok) return false;
  STATSTG status{};
  HGLOBAL block = nullptr;
  if (FAILED(stream->Stat(&status, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream.get(), &block))) {
    return false;
  }
  const uint64_t size = status.cbSize.QuadPart;
  if (size == 0 || size > GlobalSize(block)) return false;
  const void* at = GlobalLock(block);
  if (at == nullptr) return false;
  const auto* bytes = static_cast<const uint8_t*>(at);
  out.assign(bytes, bytes + static_cast<size_t>(size));
  GlobalUnlock(block);
  return true;
}

}  // namespace kemlog::platform
