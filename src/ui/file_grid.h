// The file list `list1`: the drawings of the source directory, one row
// each. Columns 1 and 2 (short and long name) are hidden; column 3 shows
// the long name, or the short name when it is narrow; then size, date and
// time. Rows are selected, never edited; a header click sorts.
#pragma once

#include <QDateTime>
#include <QStandardItemModel>
#include <QString>
#include <QTableView>
#include <string>
#include <vector>

namespace varnolith {

// A drawing as the directory listing gives it.
struct DrawingFile {
  QString ShortName;  // up to 8 characters, upper case, without extension
  QString LongName;   // the file's name with its extension
  qint64 Size = 0;    // bytes
  QDateTime Modified;

  bool operator==(const DrawingFile&) const = default;
};

// The drawings ("*.DXF" without regard to case) of `dxfPath`, by name.
std::vector<DrawingFile> ListDrawings(const std::string& dxfPath);
// The path of the listed drawing `longName` in `dxfPath`.
std::string DrawingPath(const std::string& dxfPath, const QString& longName);

class FileGrid : public QTableView {
  Q_OBJECT

 public:
  // Columns as the window names them, from 1.
  enum Column { kShortName = 1, kLongName, kFile, kSize, kDate, kTime };
  // One unit of column width, the unit the settings file keeps widths in,
  // is 7 pixels: about one character of the list's font.
  static constexpr int kPixelsPerUnit = 7;
  // Column 3 shows short names at this width in units and below.
  static constexpr int kShortNamesWidth = 11;

  explicit FileGrid(QWidget* parent = nullptr);

  // Lists the directory again and rebuilds the rows, sorted by column 3,
  // only when its drawings changed; true when it rebuilt them.
  bool Refresh(const std::string& dxfPath);

  int RowCount() const { return model_.rowCount(); }
  // Rows from 1; a row beyond the list reads as blank and unselected.
  bool RowSelected(int row) const;
  QString Text(int row, Column column) const;

  // A header click on `column`: ascending, or descending when the same
  // column was last sorted ascending.
  void SortByHeader(Column column);
  // Header clicks sort only while this is on: rows must not move under a
  // running batch.
  void SetSortable(bool sortable) { sortable_ = sortable; }

  int ColumnUnits(Column column) const;
  void SetColumnUnits(Column column, int units);

 signals:
  // The user changed the width of column 3, 4, 5 or 6; units as above.
  void ColumnWidthChanged(int column, int units);

 private:
  void Rebuild(const std::vector<DrawingFile>& files);
  void ShowNamesFor(int fileColumnPixels);
  void Sort(Column column, Qt::SortOrder order);

  QStandardItemModel model_;
  std::vector<DrawingFile> listed_;  // the entries shown, as last listed
  bool showingShortNames_ = false;
  bool sortable_ = true;
  int sortedColumn_ = 0;  // by the last header click; 0 for none
  Qt::SortOrder sortedOrder_ = Qt::AscendingOrder;
  int indicatorColumn_ = 0;  // the rows' order as the header shows it
  Qt::SortOrder indicatorOrder_ = Qt::AscendingOrder;
};

}  // namespace varnolith
