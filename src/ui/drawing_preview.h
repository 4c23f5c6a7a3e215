// The preview `DXF1`: the drawing our reader reads, fitted to the view and
// centred, each layer in its own colour and the panel's outline in white.
// Its check box "Show program" turns it to the last program written for
// the drawing, over the routes as drawn, with its leads and gouges.
#pragma once

#include <QCheckBox>
#include <QPixmap>
#include <QWidget>
#include <optional>
#include <string>

#include "core/settings/settings.h"
#include "ui/preview_drawing.h"
#include "ui/preview_program.h"

namespace varnolith {

class DrawingPreview : public QWidget {
  Q_OBJECT

 public:
  explicit DrawingPreview(QWidget* parent = nullptr);

  // Reads and shows the drawing at `path`; one that cannot be read leaves
  // the view empty. `settings` say where its program is written.
  void LoadDrawing(const std::string& path, const Settings& settings = {});
  const PreviewDrawing& Drawing() const { return drawing_; }
  // The program shown with "Show program" checked; nothing when unchecked
  // or when none is written for the drawing.
  const std::optional<PreviewProgram>& Program() const { return program_; }

 signals:
  // After every load, whether the drawing could be read or not.
  void DrawingLoaded(const QString& path);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Reads the drawing's program again when it is to be shown: a
  // conversion may have written it since.
  void ReloadProgram();

  QCheckBox* showProgram_;
  std::string path_;
  Settings settings_;
  std::optional<PreviewProgram> program_;
  PreviewDrawing drawing_;
  QPixmap picture_;  // the drawing painted at the view's size; null when stale
};

}  // namespace varnolith
