#pragma once
// Keeps the right mouse button away from a web view's page, so that the page opens no menu and sees
// no right-button press: presses, double-clicks and releases of the right button and context menu
// events are swallowed in the view and in every object inside it, including those Qt WebEngine
// creates later (its render widget appears once a page loads).

#include <QObject>

class QWidget;

namespace kemlog::platform::qt {

class RightButtonFilter : public QObject {
  Q_OBJECT

 public:
  // Filters `root` and everything inside it, now and later. The filter is a child of `root`.
  explicit RightButtonFilter(QWidget* root);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Filters `object` and its children.
  void Watch(QObject* object);
};

}  // namespace kemlog::platform::qt
