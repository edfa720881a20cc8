// Stands in for a program the installer launcher starts (the installer package's handler, the device
// tools): appends a line "NAME start|COMMAND LINE" to calls.log in its working directory, waits
// KEMLOG_STANDIN_MS milliseconds (0 when unset), then appends "NAME end" and exits.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Narrow(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size > 0 ? size : 1), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
  narrow.resize(narrow.size() - 1);
  return narrow;
}

void Append(const std::string& line) {
  std::FILE* log = _wfopen(L"calls.log", L"ab");
  if (log == nullptr) return;
  std::fputs((line + "\n").c_str(), log);
  std::fclose(log);
}

}  // namespace

int main() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::string name = Narrow(path);
  name = name.substr(name.find_last_of("\\/") + 1);
  // The command line after the program's own (quoted or bare) name, as the launcher passed it.
  std::string line = Narrow(GetCommandLineW());
  const size_t end = line.starts_with("\"") ? line.find('"', 1) + 1 : line.find(' ');
  line = end == std::string::npos || end > line.size() ? std::string() : line.substr(end);
  Append(name + " start|" + line);
  const char* wait = std::getenv("KEMLOG_STANDIN_MS");
  if (wait != nullptr) Sleep(static_cast<DWORD>(std::atoi(wait)));
  Append(name + " end");
  return 0;
}
