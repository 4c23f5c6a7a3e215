#include "ui/drawing_preview.h"

#include <QPainter>

namespace varnolith {

DrawingPreview::DrawingPreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DXF1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 120);
}

void DrawingPreview::LoadDrawing(const std::string& path) {
  drawing_ = LoadPreviewDrawing(path).value_or(PreviewDrawing{});
  picture_ = QPixmap();
  update();
  emit DrawingLoaded(QString::fromStdString(path));
}

// A large drawing is painted once per load or size, not on every exposure.
void DrawingPreview::paintEvent(QPaintEvent*) {
  const qreal ratio = devicePixelRatioF();
  if (picture_.isNull()) {
    picture_ = QPixmap(size() * ratio);
    picture_.setDevicePixelRatio(ratio);
    QPainter painter(&picture_);
    PaintPreviewDrawing(painter, drawing_, QRectF(QPointF(0, 0), QSizeF(size())));
  }
  QPainter(this).drawPixmap(0, 0, picture_);
}

void DrawingPreview::resizeEvent(QResizeEvent*) { picture_ = QPixmap(); }

}  // namespace varnolith
