// Writes main-window-full.png and main-window-compact.png into the given
// directory: the example drawings listed, a batch of them converted and the
// preview showing cabinet_side.dxf, drawn offscreen.
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "shop_files.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: varnolith-screenshots DIR\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  const QString dir = QFile::decodeName(argv[1]) + "/";
  varnolith::ShopFiles shop;

  varnolith::MainWindow window;
  window.resize(1000, 720);
  window.show();
  auto& files = *window.findChild<varnolith::FileGrid*>(QStringLiteral("list1"));
  files.selectAll();
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Start")), Qt::LeftButton);
  files.selectRow(0);
  window.RefreshPreview();
  QApplication::processEvents();
  const bool full = window.grab().save(dir + "main-window-full.png");

  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("CmdDF")), Qt::LeftButton);
  window.resize(1000, 400);
  QApplication::processEvents();
  const bool compact = window.grab().save(dir + "main-window-compact.png");
  if (!full || !compact) {
    std::fprintf(stderr, "varnolith-screenshots: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
