// The NMEA reader on any file, and the import that follows it: the log built from what was read is
// stored as a GPX file, which must read back with as many points as were imported.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/scratch_folder.h"
#include "track/gpx_file.h"
#include "track/nmea_file.h"

using namespace kemlog::track;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kemlog::fuzz::ScratchFolder& scratch = kemlog::fuzz::Scratch();
  const NmeaReadResult read = ReadNmeaFile(scratch.Write("input.nmea", data, size));
  if (!read.opened) std::abort();
  const std::optional<ImportedLog> log = BuildImportedLog(read);
  if (!log) return 0;
  if (log->points.size() != read.points.size() || log->summary.pointCount != read.points.size()) std::abort();
  bool stored = true;
  const std::string path = StoreImportedLog(*log, scratch.Path(), [&](const std::string&) { stored = false; });
  if (!stored) std::abort();  // the scratch folder takes any file
  if (ReadGpxPoints(path).size() != log->points.size()) std::abort();
  scratch.Empty();
  return 0;
}
