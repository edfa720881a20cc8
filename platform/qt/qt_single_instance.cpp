/*
 * Keeps one process per name: the first to take a lock file in the temp directory also listens on
 * a local socket of that name, and any later process that fails to take the lock connects and
 * writes a line, which makes the holder call onActivate. Claim does both steps in that order, so
 * Listen runs only once the lock is held. SingleInstanceName builds the name from the user id and
 * a hash of the title and scope.
 */
#include "platform/qt/qt_single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace kemlog::platform::qt {

namespace {

// Timeout in milliseconds, for connecting and for writing.
constexpr int kConnectMs = 1000;
constexpr char kActivate[] = "activate\n";

// Asks the holder to come to the front; false when no holder listens.
bool AskHolder(const QString& name) {
  QLocalSocket socket;
  socket.connectToServer(name);
  // Without a listener within a second this gives up.
  if (!socket.waitForConnected(kConnectMs)) return false;
  socket.write(kActivate);
  socket.waitForBytesWritten(kConnectMs);
  socket.disconnectFromServer();
  return true;
}

}  // namespace

QString SingleInstanceName(std::string_view title, std::string_view scope) {
  // The '\0' separator keeps ("ab", "c") and ("a", "bc") from giving the same key.
  const QByteArray key = QByteArray(title.data(), static_cast<qsizetype>(title.size())) + '\0' +
                         QByteArray(scope.data(), static_cast<qsizetype>(scope.size()));
  // The first 16 hex digits of the SHA-1, that is 64 bits.
  const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
  // The user id keeps different users' instances apart.
  return QStringLiteral("kemlog-%1-%2").arg(static_cast<qulonglong>(getuid())).arg(QString::fromLatin1(hash));
}

std::unique_ptr<QtSingleInstance> QtSingleInstance::Claim(const QString& name, std::function<void()> onActivate) {
  auto lock = std::make_unique<QLockFile>(QDir::temp().filePath(name + QStringLiteral(".lock")));
  // tryLock(0) does not wait; a lock held elsewhere returns at once.
  if (!lock->tryLock(0)) {
    AskHolder(name);
    return nullptr;
  }
  std::unique_ptr<QtSingleInstance> instance(new QtSingleInstance(std::move(lock), std::move(onActivate)));
  instance->Listen(name);
  return instance;
}

QtSingleInstance::QtSingleInstance(std::unique_ptr<QLockFile> lock, std::function<void()> onActivate)
    : lock_(std::move(lock)), onActivate_(std::move(onActivate)) {}

QtSingleInstance::~QtSingleInstance() { server_.close(); }

// A socket left by a holder that ended without closing it is removed first: the lock says it is ours.
void QtSingleInstance::Listen(const QString& name) {
  QLocalServer::removeServer(name);
  server_.listen(name);
  QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
    // Takes every pending connection, not just one per signal.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        // Any read holding a newline activates; nothing else in the message is checked.
        if (socket->readAll().contains('\n') && onActivate_) onActivate_();
      });
      // Each socket deletes itself once its peer disconnects.
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

}  // namespace kemlog::platform::qt
