// The GPS data file check on any file: the check of the file at a path and the header check on the
// same bytes must agree, and a file that passes makes its information block.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "device/gps_data_update.h"
#include "fuzz/scratch_folder.h"

using namespace kemlog::device;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kemlog::fuzz::Scratch().Write("input.dat", data, size);
  std::string shown;
  const bool valid = CheckGpsDataFile(path, [&](const std::string& text) { shown = text; });
  const std::span<const uint8_t> bytes(data, size);
  const bool headerValid = IsValidGpsDataHeader(bytes.first(std::min(size, kGpsDataHeaderSize)),
                                                static_cast<uint32_t>(size));
  if (valid != headerValid) std::abort();
  if (valid != shown.empty() || (!valid && shown != kGpsFileInvalidMessage)) std::abort();
  if (valid && GpsDataInfoBlock(bytes)[8] != static_cast<uint8_t>(size)) std::abort();
  return 0;
}
