#pragma once
// The web view of the Qt backend: a QWebEngineView that shows the program's pages under the
// program's own URL scheme (see qt_resource_scheme.h, whose RegisterProgramUrlSchemes() must run
// before the QApplication exists).

#include <QPointer>
#include <QUrl>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/webview.h"

class QWebEngineLoadingInfo;
class QWebEngineNavigationRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineScript;
class QWebEngineView;
class QWidget;

namespace kemlog::platform::qt {

class ProgramResourceScheme;

class QtWebView : public WebView {
 public:
  // Creates the view widget as a child of `parent`, which owns it. The view has a browser profile
  // of its own that keeps nothing on disk.
  explicit QtWebView(QWidget* parent);
  // Deletes the view widget if its parent has not done so already.
  ~QtWebView() override;
  QtWebView(const QtWebView&) = delete;
  QtWebView& operator=(const QtWebView&) = delete;

  void LoadPage(std::string_view html, ResourceLookup resources) override;
  bool HasDocument() const override;
  // Queues the call; the queued calls go to the page together once the event loop turns.
  void RunScript(std::string_view text) override;

  // The view widget, for the toolkit that places it; null once its parent has deleted it.
  QWidget* Widget() const;
  // The page, for tests that read its state back; null once the view widget is gone.
  QWebEnginePage* Page() const;
  // A script that every view made from now on runs in each of its documents, at the start of the
  // document (tests stand in for the map service's script objects this way, as there is no
  // internet here).
  static void AddScriptToEveryPage(const QWebEngineScript& script);

 private:
  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  void OnNavigationRequested(QWebEngineNavigationRequest& request) const;
  void ForgetDocument();
  void RunQueuedCalls();

  // Outlives the view, which the destructor deletes first: a profile must outlive its pages.
  std::unique_ptr<QWebEngineProfile> profile_;
  ProgramResourceScheme* scheme_;  // owned by profile_
  QPointer<QWebEngineView> view_;
  QUrl documentUrl_;
  unsigned loadCount_ = 0;
  bool documentLoaded_ = false;
  bool runPosted_ = false;
  std::vector<std::string> queuedCalls_;
};

}  // namespace kemlog::platform::qt
