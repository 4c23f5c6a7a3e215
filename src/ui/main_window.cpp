#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/base/number_text.h"
#include "core/platform/file_lookup.h"
#include "core/settings/pts_definitions.h"
#include "core/settings/settings_file.h"
#include "ui/setup_window.h"
#include "ui/ui_text.h"

namespace varnolith {
namespace {

constexpr int kFullLayout = 0;
constexpr int kCompactLayout = -1;
// Below this interval the progress timer runs while a drawing is read.
constexpr int kSlowProgressInterval = 100;  // milliseconds

// Column widths in the settings file's units when it holds none.
constexpr std::array<int, 7> kDefaultColumnUnits{0, 0, 0, 26, 9, 12, 10};

// Places a window in the middle of its screen, never above or left of it.
void Centre(QWidget& window) {
  const QScreen* screen =
      window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window.frameGeometry().size();
  window.move(area.left() + std::max(0, (area.width() - size.width()) / 2),
              area.top() + std::max(0, (area.height() - size.height()) / 2));
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

MainWindow::MainWindow(const std::vector<std::string>& arguments, QWidget* parent)
    : QMainWindow(parent) {
  BuildWidgets();
  host_ = std::make_unique<WindowHost>(*this, *reportGrid_, *meters_, progressTimer_, settings_);
  job_ = std::make_unique<JobContext>(*host_);
  batch_ = std::make_unique<ManualBatch>(*job_, *this);
  autoStart_ = std::make_unique<AutomaticStart>(*job_, *this, arguments);
  StartUp();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildWidgets() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(ProductName()));
  auto* central = new QWidget(this);
  setCentralWidget(central);

  frame1_ = new QWidget(central);
  frame1_->setObjectName(QStringLiteral("Frame1"));
  fileGrid_ = new FileGrid(frame1_);
  fileGrid_->setObjectName(QStringLiteral("list1"));
  fileGrid_->setMinimumWidth(313);
  reportGrid_ = new ReportGrid(frame1_);
  reportGrid_->setObjectName(QStringLiteral("List2"));
  reportGrid_->setMinimumWidth(240);
  meters_ = new StatusMeters(frame1_);
  meters_->setObjectName(QStringLiteral("StatusFrame"));
  startButton_ = Button(QStringLiteral("Start"), QStringLiteral("Start"), frame1_);
  exitButton_ = Button(QStringLiteral("EX1"), QStringLiteral("Exit"), frame1_);
  eraseButton_ = Button(QStringLiteral("EraseBtn"), QStringLiteral("E"), frame1_);
  layoutButton_ = Button(QStringLiteral("CmdDF"), QStringLiteral("df"), frame1_);
  for (QPushButton* wide : {startButton_, exitButton_}) wide->setMinimumWidth(96);
  for (QPushButton* narrow : {eraseButton_, layoutButton_}) narrow->setFixedWidth(40);

  auto* upper = new QGridLayout(frame1_);
  upper->setContentsMargins(0, 0, 0, 0);
  upper->setHorizontalSpacing(8);
  upper->addWidget(fileGrid_, 0, 0);
  upper->addWidget(reportGrid_, 0, 1);
  upper->setColumnStretch(0, 4);
  upper->setColumnStretch(1, 5);
  upper->setRowStretch(0, 1);
  auto* controls = new QHBoxLayout;
  controls->setSpacing(6);
  controls->addWidget(meters_, 1);
  controls->addSpacing(6);
  controls->addWidget(startButton_);
  controls->addWidget(exitButton_);
  controls->addWidget(eraseButton_);
  controls->addWidget(layoutButton_);
  upper->addLayout(controls, 1, 0, 1, 2);

  frame2_ = new QWidget(central);
  frame2_->setObjectName(QStringLiteral("Frame2"));
  frameDXF_ = new QGroupBox(frame2_);
  frameDXF_->setObjectName(QStringLiteral("FrameDXF"));
  preview_ = new DrawingPreview(frameDXF_);
  auto* previewLayout = new QVBoxLayout(frameDXF_);
  previewLayout->setContentsMargins(4, 4, 4, 4);
  previewLayout->addWidget(preview_);
  setupButton_ = Button(QStringLiteral("SetB"), QStringLiteral("Setup"), frame2_);
  setupButton_->setMinimumWidth(96);
  // A double click anywhere on the lower half saves the settings.
  for (QWidget* part :
       {frame2_, static_cast<QWidget*>(frameDXF_), static_cast<QWidget*>(preview_)}) {
    part->installEventFilter(this);
  }
  auto* lower = new QHBoxLayout(frame2_);
  lower->setContentsMargins(0, 0, 0, 0);
  lower->addWidget(frameDXF_, 1);
  auto* side = new QVBoxLayout;
  side->addSpacing(8);
  side->addWidget(setupButton_);
  side->addStretch();
  lower->addLayout(side);

  auto* halves = new QVBoxLayout(central);
  halves->setContentsMargins(8, 8, 8, 8);
  halves->setSpacing(8);
  halves->addWidget(frame1_, 1);
  halves->addWidget(frame2_, 1);
  frame1_->setMinimumHeight(220);
  frame2_->setMinimumHeight(180);
  setMinimumSize(660, 300);
  resize(980, 720);

  for (QTimer* timer : {&progressTimer_, &fileListTimer_, &previewTimer_}) timer->setParent(this);
  progressTimer_.setObjectName(QStringLiteral("PBTimer"));
  progressTimer_.setInterval(20);
  fileListTimer_.setObjectName(QStringLiteral("LoadDr"));
  fileListTimer_.setInterval(1000);
  previewTimer_.setObjectName(QStringLiteral("TimerDXF"));
  previewTimer_.setInterval(100);
  connect(&progressTimer_, &QTimer::timeout, this, &MainWindow::ProgressTick);
  connect(&fileListTimer_, &QTimer::timeout, this, &MainWindow::RefreshFileList);
  connect(&previewTimer_, &QTimer::timeout, this, &MainWindow::RefreshPreview);
  autoStartTimer_.setParent(this);
  autoStartTimer_.setObjectName(QStringLiteral("Timer1"));
  autoStartTimer_.setInterval(500);
  connect(&autoStartTimer_, &QTimer::timeout, this, &MainWindow::AutoStartTick);

  connect(startButton_, &QPushButton::pressed, this, [this] { batch_->StartPressed(); });
  connect(startButton_, &QPushButton::released, this, [this] { batch_->StartReleased(); });
  connect(exitButton_, &QPushButton::clicked, this, &MainWindow::ExitOrStop);
  connect(eraseButton_, &QPushButton::clicked, this, &MainWindow::Erase);
  connect(layoutButton_, &QPushButton::clicked, this, [this] {
    ToggleLayout();
    fileGrid_->setFocus();
  });
  connect(setupButton_, &QPushButton::clicked, this, &MainWindow::OpenSetup);
  connect(fileGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            if (current.isValid()) {
              previewRow_ = current.row() + 1;
            } else if (previous.isValid()) {
              previewRow_ = previous.row() + 1;
            }
          });
}

void MainWindow::StartUp() {
  Centre(*this);
  settings_.ProgramDirectory = ProgramDirectory();
  settingsFile_ = SettingsFilePath(settings_.ProgramDirectory);
  // What the settings file could not give is shown under the banner: the
  // values it read as missing are the defaults now in force.
  const std::vector<std::string> settingsProblems = LoadSettings(settingsFile_, settings_);
  ApplyCursorHelp();
  ReadPtsDefinitions(settingsFile_, settings_);
  ApplyColumnWidths();
  fileListTimer_.start();
  ApplyLayout();

  ProcessReport& report = job_->report;
  report.ReportAppend("");
  report.ReportAppend(std::string("    ") + std::string(ProductName()) +
                      " for Windows  Version 1.20");
  report.ReportAppend(std::string(29, ' '));
  report.ReportAppend(std::string(12, ' '));
  report.ReportAppend("");
  report.ReportAppend("");
  report.ReportFlush();
  for (const std::string& problem : settingsProblems) {
    report.ReportAppend("Settings file " + settingsFile_ + ": " + problem);
    report.ReportFlush();
  }

  autoStartTimer_.start();
  previewRow_ = 1;
  previewTimer_.start();
  // The list shows at once rather than at the first tick.
  RefreshFileList();
}

void MainWindow::ApplyColumnWidths() {
  for (int column = FileGrid::kFile; column <= FileGrid::kTime; ++column) {
    const auto c = static_cast<std::size_t>(column);
    const double saved = RoundHalfEven(ParseDrawingNumber(settings_.ListColumnWidth[c]));
    const int units = saved > 0 && saved < 1000 ? static_cast<int>(saved) : kDefaultColumnUnits[c];
    fileGrid_->SetColumnUnits(static_cast<FileGrid::Column>(column), units);
  }
  // Only widths the user sets are written back.
  connect(fileGrid_, &FileGrid::ColumnWidthChanged, this, [this](int column, int units) {
    const std::string width = Str(units);
    settings_.ListColumnWidth[static_cast<std::size_t>(column)] = width;
    WriteSetting(settingsFile_, "ListColumnWidth" + std::to_string(column), width);
  });
}

// The lower half shows in the full layout only; hiding it gives its room
// to the file list and the report.
void MainWindow::ApplyLayout() { frame2_->setVisible(settings_.FormState != kCompactLayout); }

void MainWindow::ToggleLayout() {
  settings_.FormState = settings_.FormState == kCompactLayout ? kFullLayout : kCompactLayout;
  ApplyLayout();
}

void MainWindow::ApplyCursorHelp() {
  const bool on = settings_.Tips != 0;
  const auto tip = [on](QWidget* widget, const QString& text) {
    widget->setToolTip(on ? text : QString());
  };
  tip(eraseButton_, QStringLiteral("Erases selected DXF files from directory."));
  tip(startButton_, QStringLiteral("Start conversion process on selected files."));
  tip(layoutButton_, QStringLiteral("Hide or expose Default Settings Section."));
  tip(exitButton_, QStringLiteral("Save all settings and exit program."));
  tip(meters_, QStringLiteral("Process Status Bar"));
  tip(setupButton_, QStringLiteral("Enter Setup for selecting various options."));
}

std::string MainWindow::FileRowLongName(int row) const {
  return FileSystemName(fileGrid_->Text(row, FileGrid::kLongName));
}

void MainWindow::ClearFileSelection() {
  fileGrid_->clearSelection();
  fileGrid_->setFocus();
}

void MainWindow::ShowBatchRunning(bool running) {
  exitButton_->setText(running ? QStringLiteral("Stop") : QStringLiteral("Exit"));
  frame2_->setEnabled(!running);
  if (running) {
    autoStartTimer_.stop();
  } else {
    autoStartTimer_.start();
  }
}

void MainWindow::ShowConverting(bool converting) {
  if (converting) {
    fileListTimer_.stop();
  } else {
    fileListTimer_.start();
  }
  startButton_->setEnabled(!converting);
  fileGrid_->SetSortable(!converting);
}

void MainWindow::ShowPaused(bool paused) {
  startButton_->setText(paused ? QStringLiteral("Continue") : QStringLiteral("Start"));
  startButton_->setEnabled(paused);
  if (paused) startButton_->setFocus();
}

// Sleeps until an event comes; the preview timer's ticks come ten times a
// second, so a pause never holds the processor.
void MainWindow::WaitForEvents() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

void MainWindow::RefreshFileList() {
  if (fileGrid_->Refresh(settings_.DXFPath)) loadedRow_ = 0;
}

void MainWindow::RefreshPreview() {
  if (previewRow_ <= 0 || !frameDXF_->isVisible()) return;
  const QString name = fileGrid_->Text(previewRow_, FileGrid::kLongName);
  if (previewRow_ == loadedRow_ && name == loadedName_) return;
  loadedRow_ = previewRow_;
  loadedName_ = name;
  if (name.trimmed().isEmpty()) return;
  preview_->LoadDrawing(DrawingPath(settings_.DXFPath, name), settings_);
  frameDXF_->setTitle(name);
}

void MainWindow::ProgressTick() {
  // While a drawing is read the reader keeps meter 0 up to date itself;
  // afterwards the meters of the stages under way creep on.
  if (progressTimer_.interval() >= kSlowProgressInterval) meters_->CreepMeters();
}

// A tick that comes while a job of an earlier one runs returns at once.
void MainWindow::AutoStartTick() { autoStart_->Tick(); }

void MainWindow::EnableFileListRefresh(bool enabled) {
  if (enabled) {
    fileListTimer_.start();
  } else {
    fileListTimer_.stop();
  }
}

void MainWindow::BringToFront() {
  formerFront_ = QApplication::activeWindow();
  StayOnTop(true);
}

void MainWindow::RestoreFront() {
  if (formerFront_ != nullptr && formerFront_ != this) formerFront_->raise();
}

void MainWindow::SendToBack() {
  fileGrid_->setFocus();
  StayOnTop(false);
  lower();
}

// Ends as a command-line job or a BATCH.LST with /K asks: the settings
// file stays as the user left it.
void MainWindow::EndProgram() {
  endWithoutSaving_ = true;
  autoStartTimer_.stop();
  close();
}

void MainWindow::StayOnTop(bool onTop) {
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);  // hides the window
    if (shown) show();
  }
  if (onTop) raise();
}

void MainWindow::ComeForward() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) fileGrid_->setFocus();
  return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    SaveAllSettings();
    return true;  // once, not again for each half it passes through
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!endWithoutSaving_) SaveAllSettings();
  // A running batch ends after its current job; the program ends with it.
  if (batch_->Running()) batch_->Stop();
  event->accept();
}

void MainWindow::ExitOrStop() {
  if (batch_->Running()) {
    batch_->Stop();
  } else {
    close();
  }
}

void MainWindow::Erase() {
  const QString title = QStringLiteral("Erase Selected Files");
  bool anySelected = false;
  for (int row = 1; row <= fileGrid_->RowCount() && !anySelected; ++row) {
    anySelected = fileGrid_->RowSelected(row);
  }
  if (!anySelected) {
    QMessageBox::warning(this, title, QStringLiteral("No files selected to Erase."));
  } else if (QMessageBox::question(this, title,
                                   QStringLiteral("Do you wish to Erase these files?")) ==
             QMessageBox::Yes) {
    for (int row = 1; row <= fileGrid_->RowCount(); ++row) {
      if (!fileGrid_->RowSelected(row)) continue;
      // A file that cannot be deleted stays in the list.
      std::error_code ignored;
      std::filesystem::remove(
          DrawingPath(settings_.DXFPath, fileGrid_->Text(row, FileGrid::kLongName)), ignored);
    }
  }
  ClearFileSelection();
}

// The automatic start waits while the settings are edited; what the window
// was opened with is saved first, so that Cancel can go back to it.
void MainWindow::OpenSetup() {
  SetupWindow setup(settings_, settingsFile_, this);
  Centre(setup);
  autoStartTimer_.stop();
  SaveAllSettings();
  connect(&setup, &SetupWindow::CursorHelpSwitched, this, &MainWindow::ApplyCursorHelp);
  setup.exec();
  ApplyCursorHelp();
  autoStartTimer_.start();
  fileGrid_->setFocus();
}

void MainWindow::SaveAllSettings() const { SaveSettings(settingsFile_, settings_); }

}  // namespace varnolith
