// Drives the real main window offscreen: start-up, the file list, the
// manual batch with Stop and the pause for messages, Erase, the preview,
// the layouts and the settings they write.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "core/settings/settings_file.h"
#include "shop_files.h"
#include "ui/main_window.h"
#include "ui/single_instance.h"
#include "window_driving.h"

namespace varnolith {
namespace {

FileGrid* Files(QWidget& window) { return Child<FileGrid>(window, "list1"); }
ReportGrid* Report(QWidget& window) { return Child<ReportGrid>(window, "List2"); }
QPushButton* ButtonNamed(QWidget& window, const char* name) {
  return Child<QPushButton>(window, name);
}

// Clicks file-list rows (from 1) as a user does: the first plainly, the
// others with Ctrl held.
void ClickRows(FileGrid& grid, std::initializer_list<int> rows) {
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  for (const int row : rows) {
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, FileGrid::kFile - 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, cell.center());
    modifiers = Qt::ControlModifier;
  }
}

void ClickHeader(FileGrid& grid, FileGrid::Column column) {
  QHeaderView* header = grid.horizontalHeader();
  const int x = header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(x, header->height() / 2));
}

QStringList Column(const FileGrid& grid, FileGrid::Column column) {
  QStringList texts;
  for (int row = 1; row <= grid.RowCount(); ++row) texts << grid.Text(row, column);
  return texts;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void StartUpShowsBannerListAndSavedWidths();
  void RefreshPicksUpANewDrawingAndHeaderSortsBySize();
  void NarrowFileColumnShowsShortNames();
  void ManualBatchOfTwoOfThreeWritesTheCommandLinesPrograms();
  void StopDuringABatchOfThreeEndsItAfterTheFirstJob();
  void PauseForMessagesWaitsForContinue();
  void EraseWarnsWhenNothingIsSelectedAndKeepsFilesOnNo();
  void PreviewLoadsOncePerRowChange();
  void LowerHalfDoubleClickAndExitSaveTheSettingsCompactLayoutIncluded();
  void ProgressTimerCreepsStartedMetersAfterReading();
  void SecondStartAsksTheFirstToComeForward();
  void Timer1ConvertsATempDrawingDroppedInTheSourceDirectory();
  void ShowProgramDrawsTheLastProgramWithItsGouges();
};

void MainWindowTest::StartUpShowsBannerListAndSavedWidths() {
  ShopFiles shop("ListColumnWidth3= 25\r\nListColumnWidth5= 14\r\nTipsEnable= 1\r\n");
  MainWindow window;
  window.show();
  ReportGrid& report = *Report(window);
  QCOMPARE(report.RowCount(), 1);
  QCOMPARE(report.RowText(1), QStringLiteral("\r    Varnolith for Windows  Version 1.20\r") +
                                  QString(29, ' ') + "\r" + QString(12, ' ') + "\r\r");

  FileGrid& files = *Files(window);
  QVERIFY(files.isColumnHidden(FileGrid::kShortName - 1));
  QVERIFY(files.isColumnHidden(FileGrid::kLongName - 1));
  QCOMPARE(files.columnWidth(FileGrid::kFile - 1), 25 * FileGrid::kPixelsPerUnit);
  QCOMPARE(files.columnWidth(FileGrid::kDate - 1), 14 * FileGrid::kPixelsPerUnit);
  QCOMPARE(Column(files, FileGrid::kFile),
           (QStringList{"cabinet_side.dxf", "door_inches.dxf", "shelf.dxf"}));
  QVERIFY(Child<QTimer>(window, "LoadDr")->isActive());
  QVERIFY(!Child<QTimer>(window, "PBTimer")->isActive());
  QCOMPARE(ButtonNamed(window, "EraseBtn")->toolTip(),
           QStringLiteral("Erases selected DXF files from directory."));

  window.RefreshPreview();  // the preview starts on row 1
  QCOMPARE(Child<QGroupBox>(window, "FrameDXF")->title(), QStringLiteral("cabinet_side.dxf"));
}

void MainWindowTest::RefreshPicksUpANewDrawingAndHeaderSortsBySize() {
  ShopFiles shop;
  MainWindow window;
  window.show();
  FileGrid& files = *Files(window);
  QSignalSpy rebuilt(files.model(), &QAbstractItemModel::rowsInserted);
  window.RefreshFileList();
  QCOMPARE(rebuilt.count(), 0);  // nothing changed, nothing redrawn

  QFile added(shop.DxfDir() + "Another.DXF");
  added.open(QIODevice::WriteOnly);
  added.write(QByteArray(5000, ' '));
  added.flush();
  added.setFileTime(QDateTime(QDate(2024, 7, 4), QTime(9, 5, 3)),
                    QFileDevice::FileModificationTime);
  added.close();
  QFile(shop.DxfDir() + "notes.txt").open(QIODevice::WriteOnly);
  window.RefreshFileList();
  QCOMPARE(rebuilt.count(), 1);
  QCOMPARE(Column(files, FileGrid::kFile),
           (QStringList{"Another.DXF", "cabinet_side.dxf", "door_inches.dxf", "shelf.dxf"}));
  QCOMPARE(files.Text(1, FileGrid::kSize), QStringLiteral("5000"));
  QCOMPARE(files.Text(1, FileGrid::kDate), QStringLiteral("07/04/2024"));
  QCOMPARE(files.Text(1, FileGrid::kTime), QStringLiteral("09:05:03"));

  ClickHeader(files, FileGrid::kSize);
  QCOMPARE(Column(files, FileGrid::kSize), (QStringList{"720", "1048", "2037", "5000"}));
  ClickHeader(files, FileGrid::kSize);
  QCOMPARE(Column(files, FileGrid::kSize), (QStringList{"5000", "2037", "1048", "720"}));
}

void MainWindowTest::NarrowFileColumnShowsShortNames() {
  ShopFiles shop;
  MainWindow window;
  FileGrid& files = *Files(window);
  // The width as the settings file holds it: a whole number of units after a blank.
  const auto width = [&shop] {
    const QByteArray text = FileBytes(shop.SettingsFile());
    const qsizetype at = text.indexOf("ListColumnWidth3");
    return QString::fromLatin1(text.mid(at, text.indexOf('\r', at) - at));
  };
  files.horizontalHeader()->resizeSection(FileGrid::kFile - 1, 11 * FileGrid::kPixelsPerUnit);
  QCOMPARE(Column(files, FileGrid::kFile), (QStringList{"CABINE~1", "DOOR_I~1", "SHELF"}));
  QCOMPARE(width(), QStringLiteral("ListColumnWidth3 =  11"));
  files.horizontalHeader()->resizeSection(FileGrid::kFile - 1, 12 * FileGrid::kPixelsPerUnit);
  QCOMPARE(Column(files, FileGrid::kFile),
           (QStringList{"cabinet_side.dxf", "door_inches.dxf", "shelf.dxf"}));
  QCOMPARE(width(), QStringLiteral("ListColumnWidth3 =  12"));
}

void MainWindowTest::ManualBatchOfTwoOfThreeWritesTheCommandLinesPrograms() {
  ShopFiles shop;
  MainWindow window;
  window.show();
  FileGrid& files = *Files(window);
  ClickRows(files, {1, 3});
  QTest::mouseClick(ButtonNamed(window, "Start"), Qt::LeftButton);

  ReportGrid& report = *Report(window);
  QCOMPARE(report.RowCount(), 2);
  QVERIFY2(report.RowText(1).startsWith("cabinet_side\r"), qPrintable(report.RowText(1)));
  QVERIFY2(report.RowText(2).startsWith("shelf\r"), qPrintable(report.RowText(2)));
  QVERIFY(files.selectionModel()->selectedRows().isEmpty());
  QCOMPARE(ButtonNamed(window, "EX1")->text(), QStringLiteral("Exit"));
  QVERIFY(ButtonNamed(window, "Start")->isEnabled());
  QVERIFY(Child<QTimer>(window, "LoadDr")->isActive());

  // The same drawings through the command line, into a directory of their own.
  QDir().mkdir(shop.Path("cli"));
  for (const char* name : {"cabinet_side.dxf", "shelf.dxf"}) {
    QProcess cli;
    cli.start(QStringLiteral(VARNOLITH_CLI_PATH),
              {"--config", shop.SettingsFile(), "--dest", shop.Path("cli/"),
               shop.DxfDir() + QString::fromLatin1(name)});
    QVERIFY(cli.waitForFinished());
    QCOMPARE(cli.exitCode(), 0);
  }
  const QStringList written = QDir(shop.OutDir()).entryList(QDir::Files);
  QCOMPARE(written.size(), 2);
  QCOMPARE(QDir(shop.Path("cli")).entryList(QDir::Files), written);
  for (const QString& program : written) {
    QCOMPARE(FileBytes(shop.OutDir() + program), FileBytes(shop.Path("cli/") + program));
  }
}

void MainWindowTest::StopDuringABatchOfThreeEndsItAfterTheFirstJob() {
  ShopFiles shop;
  MainWindow window;
  window.show();
  ClickRows(*Files(window), {1, 2, 3});
  QPushButton& stop = *ButtonNamed(window, "EX1");
  // Stop while the first drawing is being read.
  int stops = 0;
  connect(Child<QProgressBar>(window, "ProgressBar0"), &QProgressBar::valueChanged, &window,
          [&](int percent) {
            if (percent > 0 && percent < 100 && stops++ == 0) {
              QCOMPARE(stop.text(), QStringLiteral("Stop"));
              QTest::mouseClick(&stop, Qt::LeftButton);
            }
          });
  QTest::mouseClick(ButtonNamed(window, "Start"), Qt::LeftButton);

  ReportGrid& report = *Report(window);
  QCOMPARE(report.RowCount(), 1);
  QCOMPARE(report.RowText(1), QStringLiteral("cabinet_side\r USER ABORTED "));
  QVERIFY(QDir(shop.OutDir()).isEmpty());
  QCOMPARE(stop.text(), QStringLiteral("Exit"));
  QVERIFY(window.isVisible());  // the Stop ended the batch, not the program
  QVERIFY(Files(window)->selectionModel()->selectedRows().isEmpty());
}

void MainWindowTest::PauseForMessagesWaitsForContinue() {
  ShopFiles shop("GraphicAfterMan= 1\r\nPauseForMessages= 1\r\n");
  MainWindow window;
  window.show();
  ClickRows(*Files(window), {2, 3});
  QPushButton& start = *ButtonNamed(window, "Start");
  ReportGrid& report = *Report(window);
  int pauses = 0;
  QTimer user;
  connect(&user, &QTimer::timeout, &window, [&] {
    if (start.text() != QStringLiteral("Continue")) return;
    ++pauses;
    QVERIFY(start.isEnabled());
    QCOMPARE(ButtonNamed(window, "EX1")->text(), QStringLiteral("Stop"));
    QCOMPARE(report.RowCount(), pauses);  // the job's row is there to be read
    QTest::mouseClick(&start, Qt::LeftButton);
  });
  user.start(10);
  QTest::mouseClick(&start, Qt::LeftButton);
  user.stop();

  QCOMPARE(pauses, 2);
  QCOMPARE(report.RowCount(), 2);
  QCOMPARE(start.text(), QStringLiteral("Start"));
  QVERIFY(start.isEnabled());
  QCOMPARE(QDir(shop.OutDir()).entryList(QDir::Files).size(), 2);
}

void MainWindowTest::EraseWarnsWhenNothingIsSelectedAndKeepsFilesOnNo() {
  ShopFiles shop;
  MainWindow window;
  window.show();
  QString shown;
  AnswerNextBox([&](QMessageBox& box) {
    shown = box.windowTitle() + ": " + box.text();
    box.button(QMessageBox::Ok)->click();
  });
  QTest::mouseClick(ButtonNamed(window, "EraseBtn"), Qt::LeftButton);
  QCOMPARE(shown, QStringLiteral("Erase Selected Files: No files selected to Erase."));

  FileGrid& files = *Files(window);
  ClickRows(files, {2});
  AnswerNextBox([&](QMessageBox& box) {
    shown = box.windowTitle() + ": " + box.text();
    box.button(QMessageBox::No)->click();
  });
  QTest::mouseClick(ButtonNamed(window, "EraseBtn"), Qt::LeftButton);
  QCOMPARE(shown, QStringLiteral("Erase Selected Files: Do you wish to Erase these files?"));
  QVERIFY(QFile::exists(shop.DxfDir() + "door_inches.dxf"));
  QVERIFY(files.selectionModel()->selectedRows().isEmpty());
}

void MainWindowTest::PreviewLoadsOncePerRowChange() {
  ShopFiles shop;
  MainWindow window;
  window.show();
  auto& preview = *Child<DrawingPreview>(window, "DXF1");
  QSignalSpy loads(&preview, &DrawingPreview::DrawingLoaded);
  window.RefreshPreview();
  window.RefreshPreview();
  QCOMPARE(loads.count(), 1);
  QVERIFY(loads.last().first().toString().endsWith("/cabinet_side.dxf"));

  // The drawing as our reader reads it: the border, two routing layers and
  // the notes, the border drawn as the outline.
  QStringList layers;
  for (const PreviewLayer& layer : preview.Drawing().Layers) {
    layers << layer.Name + (layer.Outline ? "*" : "");
  }
  QVERIFY2(layers.startsWith(QStringLiteral("BORDERZ18*")), qPrintable(layers.join(',')));
  QVERIFY(layers.contains(QStringLiteral("NOTES")));
  QCOMPARE(preview.Drawing().Bounds.left(), 0.0);
  QCOMPARE(preview.Drawing().Bounds.width(), 720.0);

  ClickRows(*Files(window), {3});
  window.RefreshPreview();
  window.RefreshPreview();
  QCOMPARE(loads.count(), 2);
  QCOMPARE(Child<QGroupBox>(window, "FrameDXF")->title(), QStringLiteral("shelf.dxf"));
}

void MainWindowTest::LowerHalfDoubleClickAndExitSaveTheSettingsCompactLayoutIncluded() {
  ShopFiles shop;
  const std::string settings = shop.SettingsFile().toStdString();
  MainWindow window;
  window.show();
  QVERIFY(ButtonNamed(window, "EraseBtn")->toolTip().isEmpty());  // cursor help off
  QWidget& lower = *Child<QWidget>(window, "Frame2");
  QVERIFY(lower.isVisible());
  QCOMPARE(ReadSetting(settings, "AutoStartTemp"), std::string());
  QTest::mouseDClick(Child<QWidget>(window, "DXF1"), Qt::LeftButton);  // saves the settings
  QCOMPARE(ReadSetting(settings, "AutoStartTemp"), std::string("False"));
  const int fullHeight = Report(window)->height();
  QTest::mouseClick(ButtonNamed(window, "CmdDF"), Qt::LeftButton);
  QVERIFY(!lower.isVisible());
  QApplication::processEvents();  // the layout gives the lower half's room to the report
  QVERIFY(Report(window)->height() > fullHeight + lower.height() / 2);
  QTest::mouseClick(ButtonNamed(window, "EX1"), Qt::LeftButton);
  QVERIFY(!window.isVisible());
  QCOMPARE(ReadSetting(settings, "FormState"), std::string("-1"));
  QCOMPARE(ReadSetting(settings, "LeadLength"), std::string("10.00"));
  QCOMPARE(ReadSetting(settings, "DXFPath"), shop.DxfDir().toStdString());

  MainWindow again;  // starts compact
  again.show();
  QVERIFY(!Child<QWidget>(again, "Frame2")->isVisible());
}

void MainWindowTest::ProgressTimerCreepsStartedMetersAfterReading() {
  ShopFiles shop;
  MainWindow window;
  const std::array<int, 6> before{0, 40, 100, 0, 99, 0};
  const auto meters = [&window] {
    std::array<int, 6> values{};
    for (int m = 0; m < 6; ++m) {
      values[static_cast<std::size_t>(m)] =
          Child<QProgressBar>(window, qPrintable(QStringLiteral("ProgressBar%1").arg(m)))->value();
    }
    return values;
  };
  for (int m = 0; m < 6; ++m) {
    Child<QProgressBar>(window, qPrintable(QStringLiteral("ProgressBar%1").arg(m)))
        ->setValue(before[static_cast<std::size_t>(m)]);
  }
  QTimer& timer = *Child<QTimer>(window, "PBTimer");
  timer.setInterval(25);  // still reading: the meters stay
  window.ProgressTick();
  QVERIFY(meters() == before);
  timer.setInterval(1000);
  window.ProgressTick();
  QVERIFY((meters() == std::array<int, 6>{0, 41, 100, 0, 100, 0}));
}

void MainWindowTest::SecondStartAsksTheFirstToComeForward() {
  const QString name = QStringLiteral("varnolith-test-%1").arg(QCoreApplication::applicationPid());
  SingleInstance first(name);
  QVERIFY(first.Claim());
  QSignalSpy asked(&first, &SingleInstance::ComeForwardAsked);
  SingleInstance second(name);
  QVERIFY(!second.Claim());
  QTRY_COMPARE(asked.count(), 1);
}

void MainWindowTest::Timer1ConvertsATempDrawingDroppedInTheSourceDirectory() {
  ShopFiles shop("AutoStartTemp=True\r\n");
  MainWindow window;
  window.show();
  QTimer& timer1 = *Child<QTimer>(window, "Timer1");
  QVERIFY(timer1.isActive());
  QCOMPARE(timer1.interval(), 500);
  timer1.stop();  // the test gives the ticks
  // The first ticks only clear stale drop files away.
  for (int tick = 0; tick < 3; ++tick) window.AutoStartTick();
  const QString temp = shop.DxfDir() + "TEMP.DXF";
  QVERIFY(QFile::copy(shop.DxfDir() + "shelf.dxf", temp));
  window.AutoStartTick();  // its size is seen
  QVERIFY(QFile::exists(temp));
  window.AutoStartTick();  // the same size: written whole, converted
  QVERIFY(!QFile::exists(temp));
  ReportGrid& report = *Report(window);
  QCOMPARE(report.RowCount(), 1);
  QVERIFY2(report.RowText(1).startsWith("Temp\r"), qPrintable(report.RowText(1)));
  QVERIFY(Child<QWidget>(window, "Frame2")->isEnabled());
  QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  // The same drawing as Temp.DXF through the command line.
  QDir().mkdir(shop.Path("cli"));
  QVERIFY(QFile::copy(shop.DxfDir() + "shelf.dxf", shop.Path("cli/Temp.DXF")));
  QProcess cli;
  cli.start(QStringLiteral(VARNOLITH_CLI_PATH), {"--config", shop.SettingsFile(), "--dest",
                                                 shop.Path("cli/"), shop.Path("cli/Temp.DXF")});
  QVERIFY(cli.waitForFinished());
  const QStringList written = QDir(shop.OutDir()).entryList(QDir::Files);
  QCOMPARE(written, QStringList{"Temp"});
  QCOMPARE(FileBytes(shop.OutDir() + "Temp"), FileBytes(shop.Path("cli/Temp")));
}

// The preview's "Show program" draws the drawing's last program over its
// routes as drawn: a drawing whose lead-out leaves its pocket into the part.
void MainWindowTest::ShowProgramDrawsTheLastProgramWithItsGouges() {
  ShopFiles shop;
  QVERIFY(QFile::copy(QStringLiteral(VARNOLITH_FIXTURES_DIR "/offset_line_missing_arc_circle.dxf"),
                      shop.DxfDir() + "pocket.dxf"));
  MainWindow window;
  window.resize(1000, 720);
  window.show();
  ClickRows(*Files(window), {3});
  window.RefreshPreview();
  QCOMPARE(Child<QGroupBox>(window, "FrameDXF")->title(), QStringLiteral("pocket.dxf"));
  auto& preview = *Child<DrawingPreview>(window, "DXF1");
  auto* showProgram = Child<QCheckBox>(window, "ShowProgram");
  showProgram->click();
  QVERIFY(showProgram->isChecked());
  QVERIFY(!preview.Program());  // nothing written yet: the drawing stays

  QTest::mouseClick(ButtonNamed(window, "Start"), Qt::LeftButton);
  showProgram->click();
  showProgram->click();
  QVERIFY(preview.Program());
  QVERIFY2(preview.Program()->File.ends_with("/out/Part2004"), preview.Program()->File.c_str());
  QCOMPARE(preview.Program()->Check.Gouges.size(), std::size_t{1});
  QCOMPARE(preview.Program()->Check.Gouges[0].Route, 7);

  // Painted: the gouge's red circle is there, and goes with the program.
  const auto redPixels = [&preview] {
    const QImage image = preview.grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        red += image.pixelColor(x, y) == QColor(0xff, 0x20, 0x20) ? 1 : 0;
      }
    }
    return red;
  };
  QVERIFY(redPixels() > 0);
  if (const QByteArray dir = qgetenv("VARNOLITH_SCREENSHOT_DIR"); !dir.isEmpty()) {
    preview.grab().save(QFile::decodeName(dir) + "/preview-program.png");
  }
  showProgram->click();
  QVERIFY(!preview.Program());
  QCOMPARE(redPixels(), 0);
}

}  // namespace varnolith

QTEST_MAIN(varnolith::MainWindowTest)
#include "main_window_test.moc"
