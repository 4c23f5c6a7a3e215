// The preview of a large drawing: what a row change in the file list costs
// the window, reading and preparing the drawing, then painting it.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "support/panel_drawing.h"
#include "ui/preview_drawing.h"

namespace varnolith {
namespace {

void BM_LoadPreviewDrawing(benchmark::State& state) {
  const std::string& path = PanelDrawingPath(state.range(0));
  for (auto _ : state) {
    auto drawing = LoadPreviewDrawing(path);
    if (!drawing) state.SkipWithError("drawing not read");
    benchmark::DoNotOptimize(drawing);
  }
}
BENCHMARK(BM_LoadPreviewDrawing)->Arg(30'000)->Unit(benchmark::kMillisecond);

// A preview of the size the main window gives it.
void BM_PaintPreviewDrawing(benchmark::State& state) {
  const auto drawing = LoadPreviewDrawing(PanelDrawingPath(state.range(0)));
  if (!drawing) state.SkipWithError("drawing not read");
  QImage picture(870, 320, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&picture);
    PaintPreviewDrawing(painter, *drawing, QRectF(picture.rect()));
  }
}
BENCHMARK(BM_PaintPreviewDrawing)->Arg(30'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnolith

// Painting texts needs the fonts a GUI application finds; no screen is used.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
