#pragma once
// CAboutDlg: the About box, opened from the main window's system menu: the program's icon, its name
// and version, and the OK button that closes it.

#include "platform/ui.h"
#include "skin/dialog_skin.h"

namespace kemlog::app {

inline constexpr char kAboutTitle[] = "關於 ZQN-4170_ZEZure";
// The system menu item that opens the box, and the ids of the commands that open it.
inline constexpr char kAboutMenuText[] = "關於 ZQN-4170_ZEZure(&A)...";
inline constexpr int kAboutCommand = 16;
inline constexpr int kAboutCommandLast = 31;

class CAboutDlg : public platform::DialogHandler {
 public:
  explicit CAboutDlg(platform::Ui& ui) : ui_(ui) {}

  // Runs the box modally over `owner` until OK or a close request ends it.
  int DoModal(platform::WindowId owner);

  void OnInitDialog(platform::WindowId self) override;
  void OnCommand(platform::ControlId control) override;
  void OnDestroy() override;

 private:
  platform::Ui& ui_;
  platform::WindowId self_;
  skin::DialogSkin skin_;
};

}  // namespace kemlog::app
