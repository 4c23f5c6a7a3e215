// Drives the setup window offscreen: the directory check with its
// questions, OK and Cancel against the settings file, the automatic start
// options and a tool diameter that the next conversion cuts with.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <string>
#include <vector>

#include "core/settings/settings_file.h"
#include "shop_files.h"
#include "ui/check_path.h"
#include "ui/main_window.h"
#include "ui/setup_window.h"
#include "window_driving.h"

namespace varnolith {
namespace {

// Answers Yes or No in order, then No; records every text shown.
class ScriptedQuestions : public PathQuestions {
 public:
  explicit ScriptedQuestions(QList<bool> answers) : answers_(std::move(answers)) {}
  void Tell(const std::string& text) override { told << QString::fromStdString(text); }
  bool AskYesNo(const std::string& text) override {
    asked << QString::fromStdString(text);
    return !answers_.isEmpty() && answers_.takeFirst();
  }
  QStringList told;
  QStringList asked;

 private:
  QList<bool> answers_;
};

QString Question(const QString& path) {
  return path + "\nPath Does Not Exist.\nDo You Wish to Create Path?";
}

// Opens the setup window with the main window's Setup button and hands it
// to `use` once it is up; returns when it is closed, by `use` or, when a
// check in `use` failed, by Cancel.
void UseSetupWindow(MainWindow& window, std::function<void(SetupWindow&)> use) {
  WhenShown<SetupWindow>([use](SetupWindow& setup) {
    use(setup);
    if (setup.isVisible()) setup.reject();
  });
  QTest::mouseClick(Child<QPushButton>(window, "SetB"), Qt::LeftButton);
}

}  // namespace

class SetupWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void CheckPathAsksForEachMissingDirectory_data();
  void CheckPathAsksForEachMissingDirectory();
  void TypedSourcePathIsCreatedOnYesAndLeftAloneOnNo_data();
  void TypedSourcePathIsCreatedOnYesAndLeftAloneOnNo();
  void CancelRestoresTheDestinationSavedOnOpening();
  void AutoStartOffGreysOutGraphicAndPause();
  void OkSavesAToolDiameterTheNextConversionCutsWith();
};

// Paths are below a fresh temporary directory, written "@/".
void SetupWindowTest::CheckPathAsksForEachMissingDirectory_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QList<bool>>("answers");
  QTest::addColumn<QString>("result");
  QTest::addColumn<int>("state");
  QTest::addColumn<QStringList>("asked");  // the whole path each time
  QTest::addColumn<QStringList>("told");
  QTest::addColumn<QStringList>("made");     // directories there afterwards
  QTest::addColumn<QStringList>("notMade");  // and not

  const int exists = static_cast<int>(PathState::Exists);
  const int missing = static_cast<int>(PathState::Missing);
  const int invalid = static_cast<int>(PathState::DriveInvalid);
  QTest::newRow("two missing, Yes twice")
      << "@/new/sub/" << QList<bool>{true, true} << "@/new/sub/" << exists
      << QStringList{Question("@/new/sub"), Question("@/new/sub")} << QStringList{}
      << QStringList{"@/new", "@/new/sub"} << QStringList{};
  QTest::newRow("No at the first leaves nothing")
      << "@/new/sub" << QList<bool>{false} << "@/new/sub/" << missing
      << QStringList{Question("@/new/sub")} << QStringList{} << QStringList{}
      << QStringList{"@/new"};
  QTest::newRow("Yes then No keeps the first")
      << "@/new/sub" << QList<bool>{true, false} << "@/new/sub/" << missing
      << QStringList{Question("@/new/sub"), Question("@/new/sub")} << QStringList{}
      << QStringList{"@/new"} << QStringList{"@/new/sub"};
  QTest::newRow("existing in another case: nothing asked")
      << "@/OLD\\" << QList<bool>{} << "@/OLD/" << exists << QStringList{} << QStringList{}
      << QStringList{"@/old"} << QStringList{"@/OLD"};
  QTest::newRow("a file in the way cannot become a directory")
      << "@/file/sub" << QList<bool>{true} << "@/file/sub/" << missing
      << QStringList{Question("@/file/sub")} << QStringList{"Unable to create @/file: File exists"}
      << QStringList{} << QStringList{};
  QTest::newRow("a drive letter names nothing here")
      << "Q:\\DXF\\" << QList<bool>{} << "Q:\\DXF\\" << invalid << QStringList{}
      << QStringList{"Drive Q: Invalid!"} << QStringList{} << QStringList{};
  QTest::newRow("the root") << "/" << QList<bool>{} << "/" << exists << QStringList{}
                            << QStringList{} << QStringList{} << QStringList{};
}

void SetupWindowTest::CheckPathAsksForEachMissingDirectory() {
  QFETCH(QString, path);
  QFETCH(QList<bool>, answers);
  QFETCH(QString, result);
  QFETCH(int, state);
  QFETCH(QStringList, asked);
  QFETCH(QStringList, told);
  QFETCH(QStringList, made);
  QFETCH(QStringList, notMade);
  QTemporaryDir root;
  QDir(root.path()).mkdir("old");
  QFile(root.path() + "/file").open(QIODevice::WriteOnly);
  const auto at = [&root](QString text) { return text.replace('@', root.path()); };
  const auto atAll = [&at](QStringList texts) {
    for (QString& text : texts) text = at(text);
    return texts;
  };

  ScriptedQuestions questions(answers);
  const CheckedPath checked = CheckPath(at(path).toStdString(), &questions);
  QCOMPARE(QString::fromStdString(checked.Text), at(result));
  QCOMPARE(static_cast<int>(checked.State), state);
  QCOMPARE(questions.asked, atAll(asked));
  QCOMPARE(questions.told, atAll(told));
  for (const QString& dir : atAll(made)) QVERIFY2(QFileInfo(dir).isDir(), qPrintable(dir));
  for (const QString& dir : atAll(notMade)) QVERIFY2(!QFileInfo::exists(dir), qPrintable(dir));

  // Asking nothing, a check stops at the first missing part and makes nothing.
  const CheckedPath silent = CheckPath(at(path + "/more").toStdString(), nullptr);
  QVERIFY(silent.State != PathState::Exists);
}

void SetupWindowTest::TypedSourcePathIsCreatedOnYesAndLeftAloneOnNo_data() {
  QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
  QTest::addColumn<bool>("created");
  QTest::newRow("Yes, Yes") << QList<QMessageBox::StandardButton>{QMessageBox::Yes,
                                                                  QMessageBox::Yes}
                            << true;
  QTest::newRow("No") << QList<QMessageBox::StandardButton>{QMessageBox::No} << false;
}

void SetupWindowTest::TypedSourcePathIsCreatedOnYesAndLeftAloneOnNo() {
  QFETCH(QList<QMessageBox::StandardButton>, answers);
  QFETCH(bool, created);
  ShopFiles shop;
  MainWindow window;
  window.show();
  const QString typed = "  " + shop.Path("NEW/SUB");  // the blanks go
  QStringList shown;
  UseSetupWindow(window, [&](SetupWindow& setup) {
    QVERIFY(!Child<QTimer>(window, "Timer1")->isActive());
    Child<QLineEdit>(setup, "DXFPath")->setText(typed);
    AnswerBoxes(answers, shown);
    QTest::mouseClick(Child<QPushButton>(setup, "PrefOK"), Qt::LeftButton);
  });
  QVERIFY(Child<QTimer>(window, "Timer1")->isActive());
  QCOMPARE(shown, QStringList(answers.size(), Question(shop.Path("NEW/SUB"))));
  QCOMPARE(QFileInfo(shop.Path("NEW")).isDir(), created);
  QCOMPARE(QFileInfo(shop.Path("NEW/SUB")).isDir(), created);
  // The text stays as typed, with its separator, whatever the answer.
  const std::string saved = shop.Path("NEW/SUB/").toStdString();
  QCOMPARE(window.CurrentSettings().DXFPath, saved);
  QCOMPARE(ReadSetting(shop.SettingsFile().toStdString(), "DXFPath"), saved);
}

void SetupWindowTest::CancelRestoresTheDestinationSavedOnOpening() {
  ShopFiles shop;
  QDir().mkdir(shop.Path("elsewhere"));
  MainWindow window;
  window.show();
  UseSetupWindow(window, [&](SetupWindow& setup) {
    QLineEdit& destination = *Child<QLineEdit>(setup, "GCodePath");
    QCOMPARE(destination.text(), shop.OutDir());
    setup.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&setup));
    destination.setFocus();
    destination.setText(shop.Path("elsewhere"));
    Child<QPushButton>(setup, "PrefCan")->setFocus();  // checked on leaving: it exists
    QCOMPARE(destination.text(), shop.Path("elsewhere/"));
    QTest::mouseClick(Child<QPushButton>(setup, "PrefCan"), Qt::LeftButton);
  });
  QCOMPARE(window.CurrentSettings().GCodePath, shop.OutDir().toStdString());
  QCOMPARE(ReadSetting(shop.SettingsFile().toStdString(), "DestinationPath"),
           shop.OutDir().toStdString());
}

void SetupWindowTest::AutoStartOffGreysOutGraphicAndPause() {
  ShopFiles shop("GraphicAfterAuto= 1\r\nPauseForMessages= 1\r\n");
  MainWindow window;
  window.show();
  UseSetupWindow(window, [&](SetupWindow& setup) {
    auto& off = *Child<QRadioButton>(setup, "AS0");
    auto& graphic = *Child<QCheckBox>(setup, "GAAP");
    auto& pause = *Child<QCheckBox>(setup, "PFM");
    QVERIFY(off.isChecked());  // neither automatic start is on
    QVERIFY(!graphic.isEnabled() && !pause.isEnabled());
    QVERIFY(graphic.isChecked() && pause.isChecked());  // greyed, not cleared
    for (const char* on : {"AS1", "AS2"}) {
      QTest::mouseClick(Child<QRadioButton>(setup, on), Qt::LeftButton);
      QVERIFY2(graphic.isEnabled() && pause.isEnabled(), on);
      QTest::mouseClick(&off, Qt::LeftButton);
      QVERIFY2(!graphic.isEnabled() && !pause.isEnabled(), on);
    }
    QTest::mouseClick(Child<QRadioButton>(setup, "AS2"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(setup, "PrefOK"), Qt::LeftButton);
  });
  QVERIFY(!window.CurrentSettings().AS1);
  QVERIFY(window.CurrentSettings().AS2);
  QCOMPARE(ReadSetting(shop.SettingsFile().toStdString(), "AutoStartBatch"), std::string("True"));
}

void SetupWindowTest::OkSavesAToolDiameterTheNextConversionCutsWith() {
  ShopFiles shop;
  MainWindow window;
  window.show();
  QStringList shown;
  UseSetupWindow(window, [&](SetupWindow& setup) {
    // An unusable diameter is named and keeps the window open.
    Child<QLineEdit>(setup, "TD(3)")->setText("ten");
    AnswerBoxes({QMessageBox::Ok}, shown);
    QTest::mouseClick(Child<QPushButton>(setup, "PrefOK"), Qt::LeftButton);
    QVERIFY(setup.isVisible());
    QCOMPARE(Child<QTabWidget>(setup, "SSTab1")->currentIndex(), 3);
    Child<QLineEdit>(setup, "TD(3)")->setText("10");
    QTest::mouseClick(Child<QPushButton>(setup, "PrefOK"), Qt::LeftButton);
  });
  QCOMPARE(shown, QStringList{"Tool Diameter TS#3: ten is not a diameter above 0 and at most "
                              "200 mm."});
  QCOMPARE(window.CurrentSettings().TD[3], std::string("10"));

  // shelf.dxf routes with tool 3: its program as the command line writes it
  // with that diameter.
  FileGrid& files = *Child<FileGrid>(window, "list1");
  files.selectRow(2);
  QCOMPARE(files.Text(3, FileGrid::kFile), QStringLiteral("shelf.dxf"));
  QTest::mouseClick(Child<QPushButton>(window, "Start"), Qt::LeftButton);
  for (const QString diameter : {"10", "12"}) {
    const QString dir = shop.Path("cli" + diameter + "/");
    QDir().mkdir(dir);
    QProcess cli;
    cli.start(QStringLiteral(VARNOLITH_CLI_PATH),
              {"--config", shop.SettingsFile(), "--dest", dir, "--tool-diameter", "3=" + diameter,
               shop.DxfDir() + "shelf.dxf"});
    QVERIFY(cli.waitForFinished());
  }
  const QStringList written = QDir(shop.OutDir()).entryList(QDir::Files);
  QCOMPARE(written.size(), 1);
  const QByteArray program = FileBytes(shop.OutDir() + written.first());
  QCOMPARE(program, FileBytes(shop.Path("cli10/") + written.first()));
  QVERIFY(program != FileBytes(shop.Path("cli12/") + written.first()));  // the diameter shows
}

}  // namespace varnolith

QTEST_MAIN(varnolith::SetupWindowTest)
#include "setup_window_test.moc"
