#include "platform/qt/qt_resource_scheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <charconv>
#include <optional>
#include <string_view>

namespace kemlog::platform::qt {

namespace {

constexpr char kHost[] = "program";
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";

// The resource id that `path` ("/196") names: digits only, nothing before or after them.
std::optional<int> ResourceIdOf(const QString& path) {
  if (!path.startsWith(u'/')) return std::nullopt;
  const QByteArray digits = path.mid(1).toLatin1();
  const char* begin = digits.constData();
  const char* end = begin + digits.size();
  if (begin == end || *begin < '0' || *begin > '9') return std::nullopt;  // from_chars takes a '-'
  int id = 0;
  auto [stop, error] = std::from_chars(begin, end, id);
  if (error != std::errc() || stop != end) return std::nullopt;
  return id;
}

QByteArray ContentTypeOf(const QByteArray& bytes) {
  if (bytes.startsWith(QByteArray::fromRawData(kPngSignature.data(), kPngSignature.size()))) {
    return "image/png";
  }
  return "text/html;charset=UTF-8";
}

// Hands `bytes` to the job; the job owns the buffer that reads them.
void Reply(QWebEngineUrlRequestJob* job, const QByteArray& bytes) {
  auto* buffer = new QBuffer(job);
  buffer->setData(bytes);
  buffer->open(QIODevice::ReadOnly);
  job->reply(ContentTypeOf(bytes), buffer);
}

}  // namespace

void RegisterProgramUrlSchemes() {
  QWebEngineUrlScheme scheme(ProgramSchemeName());
  // A host makes the scheme hierarchical, so that relative addresses resolve against the document.
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // Secure: the document is a secure context, so the https scripts of the map service are no mixed
  // content. Not local: a page of a local scheme may not load scripts from the internet at all.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QByteArray ProgramSchemeName() { return "kemlog"; }

QUrl ProgramUrl(const QString& path) {
  QUrl url;
  url.setScheme(QString::fromLatin1(ProgramSchemeName()));
  url.setHost(QString::fromLatin1(kHost));
  url.setPath(u'/' + path);
  return url;
}

void ProgramResourceScheme::SetContent(QByteArray html, ResourceLookup resources) {
  html_ = std::move(html);
  resources_ = std::move(resources);
}

void ProgramResourceScheme::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  if (url.host() != QLatin1String(kHost)) return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  const QString path = url.path();
  if (path == u'/' + QLatin1String(kDocumentPath)) return Reply(job, html_);
  std::optional<int> id = ResourceIdOf(path);
  std::span<const std::uint8_t> bytes;
  if (id && resources_) bytes = resources_(*id);
  if (bytes.empty()) return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  // The lookup's bytes stay valid for as long as the program runs: no copy needed.
  Reply(job, QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

}  // namespace kemlog::platform::qt
