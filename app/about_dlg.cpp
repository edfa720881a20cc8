/*
 * Runs the About box modally from its dialog template and dresses it when the toolkit initialises
 * it: title, background and a skin. OK ends it with result 1, and OnDestroy detaches the skin. A
 * missing template makes DoModal return -1, and OnInitDialog then skips the skin.
 */
#include "app/about_dlg.h"

#include "resources/dialog_templates.h"

namespace kemlog::app {

namespace {
// The face of a plain dialog.
constexpr platform::Colour kDialogFace = platform::Rgb(240, 240, 240);
}  // namespace

int CAboutDlg::DoModal(platform::WindowId owner) {
  const platform::DialogTemplate* dialog = resources::FindDialogTemplate(resources::kAboutDialog);
  return dialog == nullptr ? -1 : ui_.RunModal(*dialog, owner, *this);
}

void CAboutDlg::OnInitDialog(platform::WindowId self) {
  // Kept so that OnCommand can end this same window; OnDestroy clears it again.
  self_ = self;
  ui_.SetText(self, kAboutTitle);
  ui_.SetBackground(self, kDialogFace);
  if (const platform::DialogTemplate* dialog = resources::FindDialogTemplate(resources::kAboutDialog)) {
    skin_.Attach(ui_, self, *dialog);  // the icon
  }
}

void CAboutDlg::OnCommand(platform::ControlId control) {
  if (control == resources::kAboutOk) ui_.EndDialog(self_, 1);
}

void CAboutDlg::OnDestroy() {
  skin_.Detach();
  self_ = {};
}

}  // namespace kemlog::app
