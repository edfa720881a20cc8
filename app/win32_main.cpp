// KEM LOG.exe: KEM LOG on Windows, in windows of the Win32 toolkit.

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <ole2.h>
#include <winsock2.h>

#include <string>
#include <vector>

#include "app/program_main.h"
#include "platform/program_arguments.h"
#include "platform/win32/gdiplus_session.h"
#include "platform/win32/utf16.h"
#include "platform/win32/win32_ui.h"

namespace {

constexpr wchar_t kCaption[] = L"KEM LOG";

void Tell(const std::string& text) {
  MessageBoxW(nullptr, kemlog::platform::win32::Utf8ToWide(text).value_or(L"").c_str(), kCaption, MB_OK);
}

// Windows sockets for the map service's reachability check, held for the program's run.
class SocketsSession {
 public:
  SocketsSession() {
    WSADATA data{};
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~SocketsSession() {
    if (started_) WSACleanup();
  }
  SocketsSession(const SocketsSession&) = delete;
  SocketsSession& operator=(const SocketsSession&) = delete;
  bool Started() const { return started_; }

 private:
  bool started_ = false;
};

// The host of the map's browser control: OLE, on this thread, for the program's run.
class OleSession {
 public:
  OleSession() : started_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleSession() {
    if (started_) OleUninitialize();
  }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;

 private:
  bool started_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/) {
  const std::vector<std::string> args = kemlog::platform::ProgramArguments(0, nullptr);
  std::string problem;
  const std::optional<kemlog::app::ProgramOptions> options = kemlog::app::ParseProgramOptions(args, problem);
  // A program without a console answers --help and a wrong command line in a message box.
  if (!options || options->help) {
    Tell(kemlog::app::ProgramUsage("\"KEM LOG.exe\"") + (options ? "" : "\n" + problem + "\n"));
    return options ? 0 : 2;
  }

  INITCOMMONCONTROLSEX controls{sizeof(controls), 0xFF};
  InitCommonControlsEx(&controls);
  kemlog::platform::win32::GdiplusSession gdiplus;
  SocketsSession sockets;
  if (!sockets.Started()) {
    MessageBoxW(nullptr, L"Windows 通訊端安裝失敗。", kCaption, MB_OK | MB_ICONSTOP);
    return 1;
  }
  OleSession ole;
  kemlog::platform::win32::Win32Ui ui(instance);
  return kemlog::app::RunProgram(ui, *options);
}
