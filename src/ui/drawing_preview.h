// The preview `DXF1`: the drawing our reader reads, fitted to the view and
// centred, each layer in its own colour and the panel's outline in white.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <string>

#include "ui/preview_drawing.h"

namespace varnolith {

class DrawingPreview : public QWidget {
  Q_OBJECT

 public:
  explicit DrawingPreview(QWidget* parent = nullptr);

  // Reads and shows the drawing at `path`; one that cannot be read leaves
  // the view empty.
  void LoadDrawing(const std::string& path);
  const PreviewDrawing& Drawing() const { return drawing_; }

 signals:
  // After every load, whether the drawing could be read or not.
  void DrawingLoaded(const QString& path);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  PreviewDrawing drawing_;
  QPixmap picture_;  // the drawing painted at the view's size; null when stale
};

}  // namespace varnolith
