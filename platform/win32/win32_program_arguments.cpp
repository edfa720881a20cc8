// The arguments of a console program on Windows, read from the wide command line as UTF-8.

#include <windows.h>
#include <shellapi.h>

#include "platform/program_arguments.h"
#include "platform/win32/utf16.h"

namespace kemlog::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // What the program prints (paths, the watch's texts) is UTF-8.
  SetConsoleOutputCP(CP_UTF8);
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return argc < 1 ? std::vector<std::string>() : std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(win32::WideToUtf8(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace kemlog::platform
