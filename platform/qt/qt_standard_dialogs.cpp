// The standard dialogs: message boxes with one OK button and the open and save file dialogs (Qt's
// own, so that they look and behave the same everywhere and tests can answer them).

#include <QFileDialog>
#include <QMessageBox>

#include "platform/qt/qt_file_filters.h"
#include "platform/qt/qt_ui_node.h"

namespace kemlog::platform::qt {

void QtUi::ShowMessageBox(WindowId owner, std::string_view text, std::string_view caption) {
  QMessageBox box(QMessageBox::NoIcon, ToQString(caption), ToQString(text), QMessageBox::Ok, Widget(owner));
  box.exec();
}

std::optional<std::string> QtUi::FileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(Widget(request.owner), ToQString(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const bool save = request.kind == FileDialogKind::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!save && (request.flags & kFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & kOverwritePrompt));
  const QStringList filters = FileDialogFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(DefaultSuffix(request.defaultExtension));
  if (!request.initialFileName.empty()) dialog.selectFile(ToQString(request.initialFileName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first().toStdString();
}

}  // namespace kemlog::platform::qt
