#pragma once
// Driving KEM LOG in a real Qt window as a person would: clicks and double clicks through Qt's test
// input, answers to file dialogs, waits that keep the event loop turning, the page's state read back
// with a script, and the window's pixels read off the X screen.

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QLineEdit>
#include <QJsonObject>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>
#include <functional>

#include "platform/qt/qt_ui.h"

namespace kemlog::testing {

class QtWindowDriver {
 public:
  explicit QtWindowDriver(platform::qt::QtUi& ui) : ui_(ui) {}

  QWidget* Widget(platform::WindowId window) const { return ui_.Widget(window); }

  void Click(platform::WindowId control, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* widget = Widget(control);
    if (widget != nullptr) QTest::mouseClick(widget, button, {}, widget->rect().center());
  }
  void ClickAt(platform::WindowId control, QPoint at) {
    if (QWidget* widget = Widget(control)) QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  }
  // A double click on a row of a list view, in its viewport.
  void DoubleClickRow(platform::WindowId list, int row) {
    auto* view = qobject_cast<QAbstractItemView*>(Widget(list));
    if (view == nullptr) return;
    Settle();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  }

  // Turns the event loop until `done` or the limit; true when done.
  static bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > limitMs) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  static void Pass(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  static void Settle() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) static_cast<void>(QTest::qWaitForWindowExposed(window, 5000));
    }
    Pass(100);
  }

  // The next file dialog that opens is answered with `path` (a dialog of Qt's own, as the toolkit
  // shows them); false from `answered` until then.
  static void AnswerNextFileDialog(const QString& path, bool& answered) {
    answered = false;
    auto* poll = new QTimer();
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path, &answered, named = false]() mutable {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      if (!named) {
        // Put into the name field (typing it would open the field's completion list over it).
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return;
        name->setText(path);
        named = true;
        return;  // the dialog enables its button once it has looked at the name
      }
      // Pressed as a person presses it: the dialog's accepting button (Open or Save).
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      if (buttons == nullptr) return;
      for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) != QDialogButtonBox::AcceptRole || !button->isEnabled()) continue;
        button->click();
        answered = true;
        poll->deleteLater();
        return;
      }
    });
    poll->start();
  }

  // Runs `act` once, as soon as `ready` holds (checked every 50 ms while the event loop turns, in
  // whatever modal loop runs then).
  static void WhenReady(std::function<bool()> ready, std::function<void()> act) {
    auto* poll = new QTimer();
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready = std::move(ready), act = std::move(act)] {
      if (!ready()) return;
      poll->stop();
      poll->deleteLater();
      act();
    });
    poll->start();
  }

  // The value of a script expression in the page (JSON text of it), or an empty object.
  static QJsonObject PageState(QWebEnginePage& page, const QString& expression) {
    QString json;
    bool done = false;
    page.runJavaScript(QStringLiteral("JSON.stringify(%1)").arg(expression), [&](const QVariant& value) {
      json = value.toString();
      done = true;
    });
    WaitUntil([&] { return done; }, 10000);
    return QJsonDocument::fromJson(json.toUtf8()).object();
  }

  // The window as the X server shows it now.
  QImage Screen(platform::WindowId window) const {
    QWidget* widget = Widget(window);
    if (widget == nullptr) return {};
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  }

 private:
  platform::qt::QtUi& ui_;
};

}  // namespace kemlog::testing
