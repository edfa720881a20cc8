// The standard dialogs: the system's message box and its open and save file dialogs.

#include "platform/win32/windows_api.h"

#include <commdlg.h>

#include <algorithm>

#include "platform/win32/win32_ui_node.h"

namespace kemlog::platform::win32 {

namespace {

// The system wants the filter's pairs separated by NULs and ended by two; the program's form
// separates them by bars and ends in "||".
std::wstring SystemFilter(std::string_view barSeparated) {
  std::wstring filter = Wide(barSeparated);
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  filter.append(2, L'\0');
  return filter;
}

// "*.bin", ".bin" and "bin" all name the extension "bin".
std::wstring DefaultExtension(std::string_view extension) {
  std::wstring wide = Wide(extension);
  const size_t start = wide.find_first_not_of(L"*.");
  return start == std::wstring::npos ? std::wstring() : wide.substr(start);
}

DWORD SystemFlags(const FileDialogRequest& request) {
  struct FlagPair {
    uint32_t ours;
    DWORD system;
  };
  static constexpr FlagPair kPairs[] = {
      {kHideReadOnly, OFN_HIDEREADONLY},
      {kPathMustExist, OFN_PATHMUSTEXIST},
      {kFileMustExist, OFN_FILEMUSTEXIST},
      {kOverwritePrompt, OFN_OVERWRITEPROMPT},
  };
  DWORD flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  for (const FlagPair& pair : kPairs) {
    if (request.flags & pair.ours) flags |= pair.system;
  }
  return flags;
}

}  // namespace

void Win32Ui::ShowMessageBox(WindowId owner, std::string_view text, std::string_view caption) {
  HWND ownerWindow = Hwnd(owner);
  MessageBoxW(ownerWindow, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | (ownerWindow ? 0 : MB_TASKMODAL));
}

std::optional<std::string> Win32Ui::FileDialog(const FileDialogRequest& request) {
  const std::wstring filter = SystemFilter(request.filter);
  const std::wstring title = Wide(request.title);
  const std::wstring extension = DefaultExtension(request.defaultExtension);
  std::wstring path = Wide(request.initialFileName);
  path.resize(std::max<size_t>(path.size() + 1, 32768), L'\0');

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = Hwnd(request.owner);
  dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  dialog.Flags = SystemFlags(request);
  const bool chosen = request.kind == FileDialogKind::Save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (!chosen) return std::nullopt;
  return Narrow(std::wstring_view(path.c_str()));
}

}  // namespace kemlog::platform::win32
