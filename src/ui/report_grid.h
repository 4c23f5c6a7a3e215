// The process report `List2`: one column, "Process Report", one row per
// job or summary, each row as tall as its lines.
#pragma once

#include <QStandardItemModel>
#include <QTableView>
#include <string_view>

namespace varnolith {

class ReportGrid : public QTableView {
  Q_OBJECT

 public:
  explicit ReportGrid(QWidget* parent = nullptr);

  // Adds a row of CR-separated lines, makes it current and shows it.
  void AddRow(std::string_view text);
  void Clear();
  int RowCount() const { return model_.rowCount(); }
  // Rows from 1, lines separated by CR as they were added.
  QString RowText(int row) const;

 private:
  QStandardItemModel model_;
};

}  // namespace varnolith
