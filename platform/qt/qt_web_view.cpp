#include "platform/qt/qt_web_view.h"

#include <QMetaObject>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "platform/qt/qt_resource_scheme.h"
#include "platform/qt/qt_right_button_filter.h"
#include "platform/qt/qt_script_batch.h"

namespace kemlog::platform::qt {

namespace {

QList<QWebEngineScript>& ScriptsForEveryPage() {
  static QList<QWebEngineScript> scripts;
  return scripts;
}

}  // namespace

void QtWebView::AddScriptToEveryPage(const QWebEngineScript& script) { ScriptsForEveryPage().append(script); }

QtWebView::QtWebView(QWidget* parent)
    : profile_(std::make_unique<QWebEngineProfile>()), scheme_(new ProgramResourceScheme(profile_.get())) {
  profile_->installUrlSchemeHandler(ProgramSchemeName(), scheme_);
  profile_->scripts()->insert(ScriptsForEveryPage());
  view_ = new QWebEngineView(profile_.get(), parent);
  // No menu of the view's own; the filter keeps the right button from the page as well.
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  new RightButtonFilter(view_);
  QWebEnginePage* page = view_->page();
  QObject::connect(page, &QWebEnginePage::loadingChanged, page,
                   [this](const QWebEngineLoadingInfo& info) { OnLoadingChanged(info); });
  QObject::connect(page, &QWebEnginePage::navigationRequested, page,
                   [this](QWebEngineNavigationRequest& request) { OnNavigationRequested(request); });
  // A renderer that ended took the document with it; the page stays blank until the next load.
  QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page, [this] { ForgetDocument(); });
}

QtWebView::~QtWebView() { delete view_.data(); }

void QtWebView::LoadPage(std::string_view html, ResourceLookup resources) {
  ForgetDocument();
  scheme_->SetContent(QByteArray(html.data(), qsizetype(html.size())), std::move(resources));
  // The document is served under the scheme rather than handed over with setHtml: it gets an address
  // of the scheme (so "196" resolves to kemlog://program/196 and is same-origin), its charset comes
  // with the reply, and it is not bound by setHtml's 2 MB limit. Each load has an address of its own
  // so that the news of an earlier, abandoned load cannot pass for this one's.
  documentUrl_ = ProgramUrl(QString::fromLatin1(kDocumentPath));
  documentUrl_.setQuery(QStringLiteral("load=%1").arg(++loadCount_));
  if (view_) view_->page()->load(documentUrl_);
}

bool QtWebView::HasDocument() const { return documentLoaded_ && view_; }

void QtWebView::RunScript(std::string_view text) {
  if (!HasDocument()) return;
  queuedCalls_.emplace_back(text);
  if (runPosted_) return;
  runPosted_ = true;
  QMetaObject::invokeMethod(
      view_->page(), [this] { RunQueuedCalls(); }, Qt::QueuedConnection);
}

QWidget* QtWebView::Widget() const { return view_; }

QWebEnginePage* QtWebView::Page() const { return view_ ? view_->page() : nullptr; }

void QtWebView::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  if (info.url() != documentUrl_) return;
  if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && !info.isErrorPage()) {
    documentLoaded_ = true;
  } else {
    // Started again (a reload), stopped or failed: the document that ran the calls is gone.
    ForgetDocument();
  }
}

void QtWebView::OnNavigationRequested(QWebEngineNavigationRequest& request) const {
  // The view stays on the program's document: a link, a script or a dropped file cannot take it
  // elsewhere. Frames inside the document may go where they like.
  if (request.isMainFrame() && request.url() != documentUrl_) request.reject();
}

void QtWebView::ForgetDocument() {
  documentLoaded_ = false;
  queuedCalls_.clear();
}

void QtWebView::RunQueuedCalls() {
  runPosted_ = false;
  if (queuedCalls_.empty() || !view_) return;
  const std::string script = ScriptBatch(queuedCalls_);
  queuedCalls_.clear();
  view_->page()->runJavaScript(QString::fromUtf8(script.data(), qsizetype(script.size())),
                               QWebEngineScript::MainWorld);
}

}  // namespace kemlog::platform::qt
