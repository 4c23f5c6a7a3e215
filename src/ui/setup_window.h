// The setup window `SetUp`: the source and destination directories, the
// automatic start, the graphic and pause options, the graphic delay, the
// cursor help and the tool diameters, on four tabs. It edits the settings
// in force: OK checks the directories and saves them; Cancel reads the
// settings file again, which holds what was saved when the window opened.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <array>
#include <string>

#include "core/settings/settings.h"
#include "ui/check_path.h"

namespace varnolith {

class SetupWindow : public QDialog {
  Q_OBJECT

 public:
  // The controls start from `settings`, which OK and Cancel write back.
  SetupWindow(Settings& settings, std::string settingsFile, QWidget* parent = nullptr);

  // OK: the changed directories checked, the tool diameters and the delay
  // refused with a message when unusable, else settings saved and closed.
  void accept() override;
  // Cancel, Escape or closing: the settings as the file holds them.
  void reject() override;

 signals:
  // `Tips` was clicked: the settings' cursor help is switched already.
  void CursorHelpSwitched();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class BoxQuestions : public PathQuestions {
   public:
    explicit BoxQuestions(QWidget& window) : window_(window) {}
    void Tell(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;

   private:
    QWidget& window_;
  };

  // One of the two directory texts, with the text it held when last checked.
  struct PathField {
    QLineEdit* edit = nullptr;
    bool trimmed = false;  // leading and trailing blanks removed first
    QString checked;
  };

  QWidget* BuildPathsTab();
  QWidget* BuildAutoActionTab();
  QWidget* BuildPreferencesTab();
  QWidget* BuildToolsTab();
  void ApplyCursorHelp();
  // Checks the field's text, asking about what is missing, unless it is
  // the text checked last; an empty text stays empty.
  void CheckField(PathField& field);
  void Browse(PathField& field, const QString& caption);
  // The first unusable tool diameter named in a message, with its box
  // given the focus; false when there is none.
  bool RefuseToolDiameter();

  Settings& settings_;
  std::string settingsFile_;
  BoxQuestions questions_{*this};
  bool checking_ = false;  // a question box takes the focus from the text being checked

  QTabWidget* tabs_ = nullptr;
  PathField dxfPath_;
  PathField gCodePath_;
  QPushButton* browseDxf_ = nullptr;
  QPushButton* browseGCode_ = nullptr;
  QRadioButton* as1_ = nullptr;
  QRadioButton* as2_ = nullptr;
  QRadioButton* as0_ = nullptr;
  QCheckBox* gaap_ = nullptr;
  QCheckBox* gamp_ = nullptr;
  QCheckBox* pfm_ = nullptr;
  QCheckBox* tips_ = nullptr;
  QLineEdit* graphicDelay_ = nullptr;
  // TD(1)..TD(7); the eighth is not shown and keeps its value.
  std::array<QLineEdit*, 8> toolDiameters_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace varnolith
