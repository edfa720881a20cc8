#pragma once
// What the installer launcher needs of the system: a named mutex, the component library, the current
// directory, what a path names, starting a program or document through the shell and waiting for it,
// the system's version and its processor. Texts are UTF-8; a backend converts at its calls.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kemlog::platform {

enum class PathKind : uint8_t { Missing, File, Folder };

// Processor architectures as the system reports them.
inline constexpr uint16_t kProcessorX86 = 0;
inline constexpr uint16_t kProcessorItanium = 6;
inline constexpr uint16_t kProcessorX64 = 9;

struct StartRequest {
  std::string file;        // a program or a document, opened with its default action
  std::string parameters;  // the command line after the file, as it stands
  std::string folder;      // the working directory
  bool hidden = false;     // a hidden window instead of a normal one
  friend bool operator==(const StartRequest&, const StartRequest&) = default;
};

class Os {
 public:
  virtual ~Os() = default;

  // Creates a named mutex without owning it; false when one of that name existed already (another
  // process holds it). A mutex created here lives as long as this object.
  virtual bool CreateNamedMutex(std::string_view name) = 0;
  // The component library for this thread (multithreaded), around the shell's calls.
  virtual void InitializeComponents() = 0;
  virtual void UninitializeComponents() = 0;
  // The current directory; nothing when it cannot be had (or is longer than the 259 characters a
  // path buffer of 260 holds).
  virtual std::optional<std::string> CurrentDirectory() = 0;
  virtual PathKind Kind(const std::string& path) = 0;
  // Starts the request through the shell with a process handle and waits for that process without a
  // time limit. False when nothing was started; then nothing is waited for.
  virtual bool StartAndWait(const StartRequest& request) = 0;
  // The major version that "RtlGetVersion" of "ntdll.dll" reports; nothing when it is not found.
  virtual std::optional<uint32_t> MajorVersion() = 0;
  // The processor architecture of the native system information.
  virtual uint16_t ProcessorArchitecture() = 0;
};

}  // namespace kemlog::platform
