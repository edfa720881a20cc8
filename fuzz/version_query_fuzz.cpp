// The version reply on any bytes from the watch: the text shown is made whatever the watch answers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/version_query.h"
#include "fuzz/fuzzed_watch.h"

using kemlog::fuzz::FuzzedWatch;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedWatch watch(data, size, FuzzedWatch::Start::AtFirstWrite);
  const kemlog::device::VersionAnswer answer = kemlog::device::AskDeviceVersion(watch.Link());
  if (answer.text.empty()) std::abort();
  return 0;
}
