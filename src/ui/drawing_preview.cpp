#include "ui/drawing_preview.h"

#include <QPainter>
#include <algorithm>

namespace varnolith {

DrawingPreview::DrawingPreview(QWidget* parent)
    : QWidget(parent), showProgram_(new QCheckBox(QStringLiteral("Show program"), this)) {
  setObjectName(QStringLiteral("DXF1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 120);
  showProgram_->setObjectName(QStringLiteral("ShowProgram"));
  showProgram_->setToolTip(
      QStringLiteral("Show the last program written for the drawing over its routes"));
  showProgram_->setStyleSheet(QStringLiteral("QCheckBox { color: white; }"));
  showProgram_->adjustSize();
  connect(showProgram_, &QCheckBox::toggled, this, [this] {
    ReloadProgram();
    picture_ = QPixmap();
    update();
  });
}

void DrawingPreview::LoadDrawing(const std::string& path, const Settings& settings) {
  path_ = path;
  settings_ = settings;
  drawing_ = LoadPreviewDrawing(path).value_or(PreviewDrawing{});
  ReloadProgram();
  picture_ = QPixmap();
  update();
  emit DrawingLoaded(QString::fromStdString(path));
}

void DrawingPreview::ReloadProgram() {
  program_ = showProgram_->isChecked() && !path_.empty() ? LoadPreviewProgram(path_, settings_)
                                                         : std::nullopt;
}

// A large drawing is painted once per load or size, not on every exposure.
void DrawingPreview::paintEvent(QPaintEvent*) {
  const qreal ratio = devicePixelRatioF();
  if (picture_.isNull()) {
    picture_ = QPixmap(size() * ratio);
    picture_.setDevicePixelRatio(ratio);
    QPainter painter(&picture_);
    const QRectF area(QPointF(0, 0), QSizeF(size()));
    if (program_) {
      PaintPreviewProgram(painter, *program_, area);
    } else {
      PaintPreviewDrawing(painter, drawing_, area);
    }
  }
  QPainter(this).drawPixmap(0, 0, picture_);
}

// The toggle sits in the top right corner, clear of the layer legend.
void DrawingPreview::resizeEvent(QResizeEvent*) {
  showProgram_->move(std::max(0, width() - showProgram_->width() - 6), 4);
  picture_ = QPixmap();
}

}  // namespace varnolith
