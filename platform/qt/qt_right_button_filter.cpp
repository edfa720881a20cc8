#include "platform/qt/qt_right_button_filter.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>

namespace kemlog::platform::qt {

RightButtonFilter::RightButtonFilter(QWidget* root) : QObject(root) { Watch(root); }

bool RightButtonFilter::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      // The child may still be under construction; installing a filter needs only its QObject part.
      Watch(static_cast<QChildEvent*>(event)->child());
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
      return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

void RightButtonFilter::Watch(QObject* object) {
  if (object == this) return;
  // Installing again moves the filter to the front instead of adding it twice.
  object->installEventFilter(this);
  for (QObject* child : object->children()) Watch(child);
}

}  // namespace kemlog::platform::qt
