#pragma once
// A web server on 127.0.0.1 that answers every request with one script: it stands in for the map
// service in tests of pages that load scripts from the internet.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <utility>

namespace kemlog::platform::qt {

class ScriptServer {
 public:
  explicit ScriptServer(QByteArray script) : script_(std::move(script)) {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { AcceptAll(); });
    server_.listen(QHostAddress::LocalHost);
  }

  bool Listening() const { return server_.isListening(); }
  QString Address(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(path);
  }

 private:
  void AcceptAll() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      auto request = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        *request += socket->readAll();
        if (request->contains("\r\n\r\n")) Answer(socket);
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  }

  void Answer(QTcpSocket* socket) const {
    socket->write(
        "HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\nConnection: close\r\nContent-Length: " +
        QByteArray::number(script_.size()) + "\r\n\r\n" + script_);
    socket->disconnectFromHost();
  }

  QByteArray script_;
  QTcpServer server_;
};

}  // namespace kemlog::platform::qt
