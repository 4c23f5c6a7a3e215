// The main window `Form1`: the file list and the process report with the
// status meters and the Start, Exit/Stop, Erase and layout buttons above;
// the preview of the current drawing and the Setup button below. It owns
// the settings the conversions read and runs the manual batch.
#pragma once

#include <QGroupBox>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "core/context/job_context.h"
#include "core/job/automatic_start.h"
#include "core/job/manual_batch.h"
#include "core/settings/settings.h"
#include "ui/drawing_preview.h"
#include "ui/file_grid.h"
#include "ui/report_grid.h"
#include "ui/status_meters.h"
#include "ui/window_host.h"

namespace varnolith {

class MainWindow : public QMainWindow, public BatchWindow, public AutoStartWindow {
  Q_OBJECT

 public:
  // Starts up: settings and parts-list field names read, the file list's
  // columns set, the banner in the report, the automatic start polling.
  // `arguments`: the program's command line, a job line and switches.
  explicit MainWindow(const std::vector<std::string>& arguments = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  const Settings& CurrentSettings() const { return settings_; }

  // The manual batch's view of the window.
  int FileRowCount() const override { return fileGrid_->RowCount(); }
  bool FileRowSelected(int row) const override { return fileGrid_->RowSelected(row); }
  std::string FileRowLongName(int row) const override;
  void ClearFileSelection() override;
  void ShowBatchRunning(bool running) override;
  void ShowConverting(bool converting) override;
  void ShowPaused(bool paused) override;
  void WaitForEvents() override;
  void ShowMainWindow(bool shown) override { setVisible(shown); }

  // The automatic start's view of the window.
  bool Attended() const override { return true; }
  void EnablePreview(bool enabled) override { frame2_->setEnabled(enabled); }
  void EnableFileListRefresh(bool enabled) override;
  void BringToFront() override;
  void RestoreFront() override;
  void SendToBack() override;
  void EndProgram() override;

 public slots:
  void RefreshFileList();  // each tick of `LoadDr`
  void RefreshPreview();   // each tick of `TimerDXF`
  void ProgressTick();     // each tick of `PBTimer`
  void AutoStartTick();    // each tick of `Timer1`
  void ComeForward();      // a second start of the program asked for this window

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWidgets();
  void StartUp();
  void ApplyColumnWidths();
  void ApplyLayout();
  void ToggleLayout();
  void ApplyCursorHelp();
  void ExitOrStop();
  void Erase();
  void OpenSetup();
  void SaveAllSettings() const;
  void StayOnTop(bool onTop);

  Settings settings_;
  std::string settingsFile_;

  QWidget* frame1_ = nullptr;  // the upper half
  QWidget* frame2_ = nullptr;  // the lower half: preview and Setup
  FileGrid* fileGrid_ = nullptr;
  ReportGrid* reportGrid_ = nullptr;
  StatusMeters* meters_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* exitButton_ = nullptr;
  QPushButton* eraseButton_ = nullptr;
  QPushButton* layoutButton_ = nullptr;
  QPushButton* setupButton_ = nullptr;
  QGroupBox* frameDXF_ = nullptr;
  DrawingPreview* preview_ = nullptr;

  QTimer progressTimer_;  // `PBTimer`
  QTimer fileListTimer_;  // `LoadDr`
  QTimer previewTimer_;   // `TimerDXF`

  // `Timer1`: polls for the automatic start; off while a manual batch runs
  // and while the setup window is open.
  QTimer autoStartTimer_;

  std::unique_ptr<WindowHost> host_;
  std::unique_ptr<JobContext> job_;
  std::unique_ptr<ManualBatch> batch_;
  std::unique_ptr<AutomaticStart> autoStart_;
  QPointer<QWidget> formerFront_;  // the window active when an automatic batch began
  bool endWithoutSaving_ = false;  // the automatic start ends the program

  int previewRow_ = 0;  // the file list's row last entered; from 1
  int loadedRow_ = 0;   // the row whose drawing the preview shows,
  QString loadedName_;  // and that drawing's name
};

}  // namespace varnolith
