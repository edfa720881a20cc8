// The platform's PNG decoder on any bytes: a picture it accepts is consistent, and encodes and
// decodes again to the same pixels.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/picture.h"

using namespace kemlog::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Picture picture;
  if (!DecodePicture(std::span<const uint8_t>(data, size), picture)) {
    if (!picture.Empty() || picture.width != 0 || picture.height != 0) std::abort();
    return 0;
  }
  if (!picture.Valid()) std::abort();
  std::vector<uint8_t> encoded;
  if (!EncodePicture(picture, encoded)) std::abort();
  Picture again;
  if (!DecodePicture(encoded, again) || !(again == picture)) std::abort();
  return 0;
}
