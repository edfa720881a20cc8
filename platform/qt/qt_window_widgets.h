#pragma once
// The widgets of the Qt toolkit's windows and controls. They know their toolkit and window id only,
// and ask the toolkit for everything else at each event, so a widget whose window has ended (it is
// deleted a little later) reaches no handler.

#include <QPushButton>
#include <QWidget>

#include "platform/qt/qt_ui.h"

namespace kemlog::platform::qt {

// A dialog: a top-level window without a frame of its own, or a child dialog (a page, the map host).
class QtDialogWidget : public QWidget {
 public:
  QtDialogWidget(QtUi& ui, WindowId id, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QtUi& ui_;
  WindowId id_;
};

// A control drawn by the toolkit or its delegate: text statics, picture statics, owner-drawn push
// buttons, custom controls, progress bars and placeholders.
class QtControlWidget : public QWidget {
 public:
  QtControlWidget(QtUi& ui, WindowId id, ControlKind kind, uint32_t style, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QtUi& ui_;
  WindowId id_;
};

// A push button with a text of its own (the About box's OK).
class QtTextButton : public QPushButton {
 public:
  QtTextButton(QtUi& ui, WindowId id, QWidget* parent);

 private:
  QtUi& ui_;
  WindowId id_;
};

}  // namespace kemlog::platform::qt
