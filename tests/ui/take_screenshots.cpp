// Writes main-window-full.png and main-window-compact.png into the given
// directory: the example drawings listed, a batch of them converted and the
// preview showing cabinet_side.dxf, drawn offscreen; and setup-paths.png,
// setup-auto-action.png, setup-preferences.png and setup-tools.png, the
// setup window's four tabs filled as a shop might fill them.
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

#include "shop_files.h"
#include "ui/main_window.h"
#include "ui/setup_window.h"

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

  varnolith::Settings settings = window.CurrentSettings();
  settings.DXFPath = "/home/shop/dxf/";
  settings.GCodePath = "/home/shop/programs/";
  settings.AS1 = true;
  settings.GAAP = 1;
  settings.Tips = 1;
  settings.TD[1] = "6";
  settings.TD[2] = "8";
  settings.TD[3] = "10";
  settings.TD[5] = "12.7";
  varnolith::SetupWindow setup(settings, shop.Path("unused.ini").toStdString());
  setup.show();
  auto& tabs = *setup.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
  bool tabsSaved = true;
  for (const char* name : {"paths", "auto-action", "preferences", "tools"}) {
    QApplication::processEvents();
    tabsSaved = setup.grab().save(dir + "setup-" + name + ".png") && tabsSaved;
    tabs.setCurrentIndex(tabs.currentIndex() + 1);
  }
  if (!full || !compact || !tabsSaved) {
    std::fprintf(stderr, "varnolith-screenshots: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
