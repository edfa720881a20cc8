/*
 * Implements the Os interface on Windows, turning each UTF-8 argument into UTF-16 before it
 * reaches the system call. The object keeps one piece of state, the handle of the named mutex it
 * holds. That handle stays open until another successful CreateNamedMutex call or the object's
 * destruction. InitializeComponents and UninitializeComponents are meant to be called as a pair on
 * the same thread.
 */
#include "platform/win32/win32_os.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "platform/win32/utf16.h"

namespace kemlog::platform::win32 {

namespace {

// The version structure RtlGetVersion fills: 284 bytes with its size field set.
using RtlGetVersionFunction = LONG(WINAPI*)(RTL_OSVERSIONINFOEXW*);

class Win32Os : public Os {
 public:
  ~Win32Os() override {
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }

  bool CreateNamedMutex(std::string_view name) override {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, Utf16(name).c_str());
    // When the name already exists, CreateMutexW still returns a handle, to the existing mutex,
    // and sets ERROR_ALREADY_EXISTS. Closing it and returning false reports that another holder
    // owns the name.
    if (mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
      CloseHandle(mutex);
      return false;
    }
    // A second successful call releases the first mutex, so only the latest name stays held.
    if (mutex_ != nullptr) CloseHandle(mutex_);
    mutex_ = mutex;  // kept until the program ends
    return true;
  }

  void InitializeComponents() override { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  void UninitializeComponents() override { CoUninitialize(); }

  std::optional<std::string> CurrentDirectory() override {
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    // 0 is a failure; MAX_PATH or more is the size a longer folder would need.
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    return WideToUtf8(std::wstring_view(folder, length));
  }

  PathKind Kind(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(Utf16(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
  }

  bool StartAndWait(const StartRequest& request) override {
    const std::wstring file = Utf16(request.file);
    const std::wstring parameters = Utf16(request.parameters);
    const std::wstring folder = Utf16(request.folder);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = request.hidden ? SW_HIDE : SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) return false;
    // hProcess can be null when the shell completed the request without starting a process; the
    // call still counts as success, with nothing to wait for.
    if (info.hProcess != nullptr) {
      WaitForSingleObject(info.hProcess, INFINITE);
      CloseHandle(info.hProcess);
    }
    return true;
  }

  std::optional<uint32_t> MajorVersion() override {
    // RtlGetVersion is looked up at run time because it reports the real version, unaffected by
    // compatibility manifests.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return std::nullopt;
    const auto function = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    if (function == nullptr) return std::nullopt;
    RTL_OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    function(&version);
    return version.dwMajorVersion;
  }

  uint16_t ProcessorArchitecture() override {
    SYSTEM_INFO info = {};
    // The native call reports the machine's own architecture, even for a 32-bit process running
    // under WOW64.
    GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture;
  }

 private:
  HANDLE mutex_ = nullptr;
};

}  // namespace

std::unique_ptr<Os> MakeWin32Os() { return std::make_unique<Win32Os>(); }

}  // namespace kemlog::platform::win32
