#pragma once
// The program's single instance on a desktop without window classes: a lock file says who holds
// it, and the holder listens on a local socket of the same name, where a second start asks it to
// come to the front.

#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

namespace kemlog::platform::qt {

class QtSingleInstance {
 public:
  // Nothing when another process holds `name`: that one has been asked to come to the front. A
  // lock left by a process that has ended is taken over.
  static std::unique_ptr<QtSingleInstance> Claim(const QString& name, std::function<void()> onActivate);
  ~QtSingleInstance();

 private:
  QtSingleInstance(std::unique_ptr<QLockFile> lock, std::function<void()> onActivate);
  void Listen(const QString& name);

  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
  std::function<void()> onActivate_;
};

// The channel's name for a program: per user, and per scope when one is given (tests).
QString SingleInstanceName(std::string_view title, std::string_view scope);

}  // namespace kemlog::platform::qt
