#include "ui/setup_window.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <utility>

#include "core/context/job_context.h"
#include "core/settings/setting_ranges.h"
#include "core/settings/settings_file.h"
#include "ui/ui_text.h"

namespace varnolith {
namespace {

constexpr int kShownTools = 7;  // TD(8) exists for the route output but is not shown

QString Text(const std::string& text) { return DisplayText(text); }
std::string Bytes(const QString& text) { return FileSystemName(text); }

template <typename Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

QString ProductText(const char* before, const char* after) {
  return QString::fromLatin1(before) + QString::fromLatin1(ProductName()) +
         QString::fromLatin1(after);
}

}  // namespace

void SetupWindow::BoxQuestions::Tell(const std::string& text) {
  QMessageBox::information(&window_, QString::fromLatin1(ProductName()), Text(text));
}

bool SetupWindow::BoxQuestions::AskYesNo(const std::string& text) {
  return QMessageBox::warning(&window_, QString::fromLatin1(ProductName()), Text(text),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

SetupWindow::SetupWindow(Settings& settings, std::string settingsFile, QWidget* parent)
    : QDialog(parent), settings_(settings), settingsFile_(std::move(settingsFile)) {
  setObjectName(QStringLiteral("SetUp"));
  setWindowTitle(QStringLiteral("SetUp"));
  tabs_ = Named(new QTabWidget(this), "SSTab1");
  tabs_->addTab(BuildPathsTab(), QStringLiteral("Paths"));
  tabs_->addTab(BuildAutoActionTab(), QStringLiteral("Auto Action"));
  tabs_->addTab(BuildPreferencesTab(), QStringLiteral("Preferences"));
  tabs_->addTab(BuildToolsTab(), QStringLiteral("Tools"));

  ok_ = Named(new QPushButton(QStringLiteral("OK"), this), "PrefOK");
  cancel_ = Named(new QPushButton(QStringLiteral("Cancel"), this), "PrefCan");
  ok_->setDefault(true);
  for (QPushButton* button : {ok_, cancel_}) button->setMinimumWidth(96);
  connect(ok_, &QPushButton::clicked, this, &SetupWindow::accept);
  connect(cancel_, &QPushButton::clicked, this, &SetupWindow::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
  ApplyCursorHelp();
  resize(520, 330);
}

QWidget* SetupWindow::BuildPathsTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  const auto pathFrame = [&](const char* caption, PathField& field, const char* name,
                             const std::string& value, bool trimmed, QPushButton*& browse,
                             const char* browseName) {
    auto* frame = new QGroupBox(QString::fromLatin1(caption), tab);
    field.edit = Named(new QLineEdit(Text(value), frame), name);
    field.trimmed = trimmed;
    field.checked = field.edit->text();
    field.edit->installEventFilter(this);
    browse = Named(new QPushButton(QStringLiteral("Browse..."), frame), browseName);
    browse->setAutoDefault(false);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(field.edit, 1);
    row->addWidget(browse);
    layout->addWidget(frame);
  };
  pathFrame("DXF Source Path ", dxfPath_, "DXFPath", settings_.DXFPath, true, browseDxf_, "SPB1");
  pathFrame("G Code Destination Path ", gCodePath_, "GCodePath", settings_.GCodePath, false,
            browseGCode_, "SPB2");
  layout->addStretch();
  connect(browseDxf_, &QPushButton::clicked, this,
          [this] { Browse(dxfPath_, QStringLiteral("Select DXF Path")); });
  connect(browseGCode_, &QPushButton::clicked, this,
          [this] { Browse(gCodePath_, QStringLiteral("Select G Code Path")); });
  return tab;
}

QWidget* SetupWindow::BuildAutoActionTab() {
  auto* tab = new QWidget;
  auto* frame = new QGroupBox(QStringLiteral("Automatic Start"), tab);
  as1_ = Named(new QRadioButton(QStringLiteral("AutoStart on TEMP.DXF"), frame), "AS1");
  as2_ = Named(new QRadioButton(QStringLiteral("AutoStart on BATCH.LST"), frame), "AS2");
  as0_ = Named(new QRadioButton(QStringLiteral("AutoStart OFF"), frame), "AS0");
  gaap_ = Named(new QCheckBox(QStringLiteral("Graphic After Auto Process"), frame), "GAAP");
  gamp_ = Named(new QCheckBox(QStringLiteral("Graphic After Man Process"), tab), "GAMP");
  pfm_ = Named(new QCheckBox(QStringLiteral("Pause for Messages"), tab), "PFM");
  auto* options = new QVBoxLayout(frame);
  for (QWidget* option :
       {static_cast<QWidget*>(as1_), static_cast<QWidget*>(as2_), static_cast<QWidget*>(as0_)}) {
    options->addWidget(option);
  }
  options->addSpacing(6);
  options->addWidget(gaap_);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(frame);
  layout->addWidget(gamp_);
  layout->addWidget(pfm_);
  layout->addStretch();

  // The window opens on one of the three; neither automatic start on is "off".
  as1_->setChecked(settings_.AS1);
  as2_->setChecked(!settings_.AS1 && settings_.AS2);
  as0_->setChecked(!settings_.AS1 && !settings_.AS2);
  gaap_->setChecked(settings_.GAAP != 0);
  gamp_->setChecked(settings_.GAMP != 0);
  pfm_->setChecked(settings_.PFM != 0);
  // With no automatic start there is no automatic graphic or pause to choose.
  const auto greyOut = [this](bool off) {
    gaap_->setEnabled(!off);
    pfm_->setEnabled(!off);
  };
  greyOut(as0_->isChecked());
  connect(as0_, &QRadioButton::toggled, this, greyOut);
  return tab;
}

QWidget* SetupWindow::BuildPreferencesTab() {
  auto* tab = new QWidget;
  tips_ = Named(new QCheckBox(QStringLiteral("Enable Cursor Help"), tab), "Tips");
  tips_->setChecked(settings_.Tips != 0);
  connect(tips_, &QCheckBox::clicked, this, [this](bool on) {
    settings_.Tips = on ? 1 : 0;
    ApplyCursorHelp();
    emit CursorHelpSwitched();
  });
  graphicDelay_ = Named(new QLineEdit(Text(settings_.GRDly), tab), "GRDly");
  graphicDelay_->setMaxLength(4);
  graphicDelay_->setAlignment(Qt::AlignRight);
  graphicDelay_->setFixedWidth(60);
  // Seconds: digits with at most one decimal point.
  graphicDelay_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), graphicDelay_));
  auto* delay = new QHBoxLayout;
  delay->addWidget(graphicDelay_);
  delay->addWidget(new QLabel(QStringLiteral("Time delay to graphic"), tab));
  delay->addStretch();
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(tips_);
  layout->addSpacing(8);
  layout->addLayout(delay);
  layout->addStretch();
  return tab;
}

QWidget* SetupWindow::BuildToolsTab() {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  for (int tool = 1; tool <= kShownTools; ++tool) {
    const auto t = static_cast<std::size_t>(tool);
    auto* edit = new QLineEdit(Text(settings_.TD[t]), tab);
    edit->setObjectName(QStringLiteral("TD(%1)").arg(tool));
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(80);
    toolDiameters_[t] = edit;
    // Two columns: tools 1 to 4 on the left, 5 to 7 on the right.
    const int row = (tool - 1) % 4;
    const int column = (tool - 1) / 4 * 3;
    grid->addWidget(new QLabel(QStringLiteral("Tool Diameter TS#%1").arg(tool), tab), row, column);
    grid->addWidget(edit, row, column + 1);
  }
  // They are not kept in the settings file: the shop sees that here.
  auto* note =
      new QLabel(QStringLiteral("Diameters in millimetres, kept until the program ends."), tab);
  note->setObjectName(QStringLiteral("ToolsNote"));
  grid->addWidget(note, 5, 0, 1, 6);
  grid->setColumnMinimumWidth(2, 24);
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(4, 1);
  return tab;
}

void SetupWindow::ApplyCursorHelp() {
  const bool on = settings_.Tips != 0;
  const auto tip = [on](QWidget* widget, const QString& text) {
    widget->setToolTip(on ? text : QString());
  };
  tip(dxfPath_.edit, QStringLiteral("Path to where DXF files are to be found."));
  tip(gCodePath_.edit,
      QStringLiteral("Path that points to location where Progam files are to be placed."));
  tip(browseDxf_, QStringLiteral("Brings up path browser"));
  tip(browseGCode_, QStringLiteral("Brings up path browser"));
  tip(as1_, ProductText("If this button is selected ",
                        " will automatically start when TEMP.DXF appears in the specified DXF "
                        "subdirectory.  The file will be processed and TEMP.DXF will be deleted."));
  tip(as2_, ProductText("If this button is selected ",
                        " will automatically start when the file BATCH.LST appears in the "
                        "specified DXF subdirectory.  The DXF files whose names are contained in "
                        "this file will be processed and Batch.LST will be deleted."));
  tip(as0_, ProductText("If this button is selected ", " will not autostart."));
  tip(gaap_, ProductText("This will cause ",
                         " to start the Graphic Editor after the AutoStarted conversion is "
                         "completed.  The part will then be displayed in the Graphic Editor."));
  tip(gamp_, ProductText("This will cause ",
                         " to start the Graphic Editor after the Manually Started conversion is "
                         "completed.  The part will then be displayed in the Graphic Editor."));
  tip(pfm_, ProductText("Checking this box will cause ",
                        " to pause after the conversion to allow the reading of the process "
                        "messages before the Graphic Editor displays the part."));
  tip(ok_, QStringLiteral("Saves the changes and closes Setup."));
  tip(cancel_, QStringLiteral("Closes Setup without saving changes."));
  tip(tips_, QStringLiteral("Enables / Disables this Cursor Help."));
}

bool SetupWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !checking_) {
    // A box this window shows, or a menu, takes the focus for a moment only.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      for (PathField* field : {&dxfPath_, &gCodePath_}) {
        if (watched == field->edit) CheckField(*field);
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void SetupWindow::CheckField(PathField& field) {
  QString text = field.edit->text();
  if (text == field.checked) return;
  if (field.trimmed) text = text.trimmed();
  if (text.isEmpty()) {
    field.edit->setText(text);
    field.checked = text;
    return;
  }
  checking_ = true;
  const CheckedPath checked = CheckPath(Bytes(text), &questions_);
  checking_ = false;
  field.edit->setText(Text(checked.Text));
  field.checked = field.edit->text();
}

void SetupWindow::Browse(PathField& field, const QString& caption) {
  const CheckedPath checked = CheckPath(Bytes(field.edit->text()), nullptr);
  // The chooser opens on the directory when it exists, else on the root.
  const QString start = checked.State == PathState::Exists
                            ? QDir::fromNativeSeparators(Text(checked.Text))
                            : QDir::rootPath();
  const QString chosen = QFileDialog::getExistingDirectory(this, caption, start);
  if (chosen.isEmpty()) return;
  field.edit->setText(chosen.endsWith('/') ? chosen : chosen + '/');
  field.checked = field.edit->text();
}

bool SetupWindow::RefuseToolDiameter() {
  for (int tool = 1; tool <= kShownTools; ++tool) {
    QLineEdit& edit = *toolDiameters_[static_cast<std::size_t>(tool)];
    const std::string text = Bytes(edit.text().trimmed());
    if (text.empty()) continue;
    const std::string problem = ToolDiameterProblem(text);
    if (problem.empty()) continue;
    questions_.Tell("Tool Diameter TS#" + std::to_string(tool) + ": " + text + " is " + problem +
                    ".");
    tabs_->setCurrentWidget(edit.parentWidget());
    edit.setFocus();
    edit.selectAll();
    return true;
  }
  return false;
}

void SetupWindow::accept() {
  CheckField(dxfPath_);
  CheckField(gCodePath_);
  if (RefuseToolDiameter()) return;
  settings_.DXFPath = Bytes(dxfPath_.edit->text());
  settings_.GCodePath = Bytes(gCodePath_.edit->text());
  settings_.AS1 = as1_->isChecked();
  settings_.AS2 = as2_->isChecked();
  settings_.GAAP = gaap_->isChecked() ? 1 : 0;
  settings_.GAMP = gamp_->isChecked() ? 1 : 0;
  settings_.PFM = pfm_->isChecked() ? 1 : 0;
  settings_.Tips = tips_->isChecked() ? 1 : 0;
  settings_.GRDly = Bytes(graphicDelay_->text());
  for (int tool = 1; tool <= kShownTools; ++tool) {
    const auto t = static_cast<std::size_t>(tool);
    settings_.TD[t] = Bytes(toolDiameters_[t]->text().trimmed());
  }
  SaveSettings(settingsFile_, settings_);
  QDialog::accept();
}

void SetupWindow::reject() {
  // The file's problems were reported when the program started.
  static_cast<void>(LoadSettings(settingsFile_, settings_));
  QDialog::reject();
}

}  // namespace varnolith
