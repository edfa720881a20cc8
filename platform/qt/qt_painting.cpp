// Painting: a dialog's background and OnPaint, a control's delegate or the toolkit's own drawing of
// text statics and progress bars; invalidation from any thread, off-screen surfaces, and copies of
// a parent's pixels behind a control.

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include "platform/common/control_looks.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_ui_node.h"

namespace kemlog::platform::qt {

namespace {

void PaintText(QPainter& painter, const QtUi::Node& node, QtFonts& fonts, const QSize& size) {
  const TextStyle& style = node.textStyle;
  if (style.background) painter.fillRect(QRect(QPoint(0, 0), size), ToQColor(*style.background));
  if (node.text.empty()) return;
  painter.setFont(fonts.Get(style.font ? *style.font : node.font).font);
  painter.setPen(ToQColor(style.text));
  // A static wraps its text at word ends within its rectangle, from the top left.
  painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ToQString(node.text));
}

void PaintProgress(QPainter& painter, const QtUi::Node& node, int position, const QSize& size) {
  const auto [bar, face] = node.progressColours.value_or(std::make_pair(common::kProgressBar, common::kProgressFace));
  painter.fillRect(QRect(QPoint(0, 0), size), ToQColor(face));
  const int filled = common::ProgressFillWidth(size.width(), position);
  if (filled > 0) painter.fillRect(QRect(0, 0, filled, size.height()), ToQColor(bar));
}

}  // namespace

void QtUi::PaintDialog(WindowId dialog, QWidget& widget) {
  Node* node = Find(dialog);
  if (node == nullptr) return;
  QPainter painter(&widget);
  if (node->background) painter.fillRect(widget.rect(), ToQColor(*node->background));
  if (node->handler == nullptr) return;
  QtCanvas canvas(painter, Size{widget.width(), widget.height()}, fonts_);
  node->handler->OnPaint(canvas);
}

void QtUi::PaintControl(WindowId control, QWidget& widget) {
  Node* node = Find(control);
  if (node == nullptr) return;
  QPainter painter(&widget);
  if (node->delegate != nullptr) {
    // While the delegate paints, the window's pixels under the control are what its parent and the
    // controls before it have just painted there.
    QImage* target = dynamic_cast<QImage*>(painter.paintEngine()->paintDevice());
    const std::optional<PaintingControl> outer = painting_;
    painting_ = PaintingControl{control, target, painter.deviceTransform().mapRect(widget.rect())};
    QtCanvas canvas(painter, Size{widget.width(), widget.height()}, fonts_);
    node->delegate->Paint(canvas, PaintState{node->pressed, widget.underMouse(), !widget.isEnabled()});
    painting_ = outer;
    return;
  }
  if (node->kind == ControlKind::Static) PaintText(painter, *node, *fonts_, widget.size());
  if (node->kind == ControlKind::ProgressBar) PaintProgress(painter, *node, shared_.Progress(control), widget.size());
}

// From another thread the repaint goes through the queue, in order with what that thread posts.
void QtUi::Invalidate(WindowId window, bool /*erase*/) {
  if (!OnUiThread()) {
    Post([this, window] { Invalidate(window, true); });
    return;
  }
  if (QWidget* widget = Widget(window)) widget->update();
}

void QtUi::UpdateNow(WindowId window) {
  if (QWidget* widget = Widget(window)) widget->repaint();
}

std::unique_ptr<Canvas> QtUi::CreateSurface(WindowId window, int width, int height) {
  if (Find(window) == nullptr) return nullptr;
  return QtCanvas::MakeSurface(width, height, fonts_);
}

// Qt paints a window's parent and its earlier controls into the window's image before the control
// itself, so during the control's paint its rectangle there holds the pixels behind it. Outside
// that paint they cannot be had (the control paints later and reads them then).
bool QtUi::CopyParentPixels(WindowId control, Picture& pixels) {
  if (!painting_ || painting_->control != control || painting_->target == nullptr) return false;
  const QRect area = painting_->area.intersected(painting_->target->rect());
  if (area.size() != painting_->area.size()) return false;
  return ImageToPicture(painting_->target->copy(area), pixels);
}

}  // namespace kemlog::platform::qt
