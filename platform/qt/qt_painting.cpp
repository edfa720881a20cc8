// Painting: a dialog's background and OnPaint, a control's delegate or the toolkit's own drawing of
// text statics and progress bars; invalidation from any thread, off-screen surfaces, and copies of
// a parent's pixels behind a control.

#include <QPainter>
#include <QRegion>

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
  if (node == nullptr || node->leftOut) return;
  QPainter painter(&widget);
  if (node->delegate != nullptr) {
    QtCanvas canvas(painter, Size{widget.width(), widget.height()}, fonts_);
    node->delegate->Paint(canvas, PaintState{node->pressed, widget.underMouse(), !widget.isEnabled()});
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

// The parent renders the control's rectangle with everything in it but the control itself.
bool QtUi::CopyParentPixels(WindowId control, Picture& pixels) {
  Node* node = Find(control);
  if (node == nullptr || node->dialog || !node->widget) return false;
  Node* parent = Find(node->parent);
  if (parent == nullptr || !parent->widget) return false;
  const QRect area = node->widget->geometry();
  if (area.isEmpty()) return false;
  QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  node->leftOut = true;
  parent->widget->render(&image, QPoint(0, 0), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  if (Node* again = Find(control)) again->leftOut = false;
  return ImageToPicture(image, pixels);
}

}  // namespace kemlog::platform::qt
