#pragma once
// The program's own URL scheme, kemlog://program/..., under which a QtWebView shows its document
// and serves the program's resources to it: a path that is a decimal resource id ("/196") answers
// with the bytes of that resource.
//
// Qt WebEngine takes custom schemes only before it starts. Call RegisterProgramUrlSchemes() once at
// the very start of main, before the QApplication is created; a scheme registered later does not
// take effect.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include "platform/webview.h"

class QWebEngineUrlRequestJob;

namespace kemlog::platform::qt {

void RegisterProgramUrlSchemes();

// The scheme's name, "kemlog".
QByteArray ProgramSchemeName();

// kemlog://program/<path>; `path` has no leading slash.
QUrl ProgramUrl(const QString& path);

// The path (without leading slash) at which ProgramResourceScheme serves the view's document.
inline constexpr char kDocumentPath[] = "document";

// Answers the requests of one profile's pages under the program's scheme: the document at
// kDocumentPath, the resources by id, and "not found" for everything else (other hosts, paths that
// are not a plain decimal number, ids without bytes).
class ProgramResourceScheme : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

  // What is served from now on: `html` (UTF-8) as the document, `resources` for the ids.
  void SetContent(QByteArray html, ResourceLookup resources);

  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  QByteArray html_;
  ResourceLookup resources_;
};

}  // namespace kemlog::platform::qt
