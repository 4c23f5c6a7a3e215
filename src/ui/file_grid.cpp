#include "ui/file_grid.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <algorithm>

#include "core/base/text_utils.h"
#include "core/platform/file_lookup.h"
#include "ui/ui_text.h"

namespace varnolith {
namespace {

// Rows sort by this role: numbers, times and upper-case names, so that sizes
// sort by value, dates by time and names without regard to case.
constexpr int kSortRole = Qt::UserRole + 1;

bool IsShortNameCharacter(QChar c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         QStringLiteral("!#$%&'()-@^_`{}~").contains(c);
}

// The short name Windows would give: the name itself when it fits eight
// characters and an extension of three, else its first six usable
// characters and "~n", counted up past the names already taken.
QString ShortNameOf(const QString& longName, QSet<QString>& taken) {
  const qsizetype dot = longName.lastIndexOf('.');
  const QString base = (dot < 0 ? longName : longName.left(dot)).toUpper();
  const QString extension = dot < 0 ? QString() : longName.mid(dot + 1);
  const bool fits = !base.isEmpty() && base.size() <= 8 && extension.size() <= 3 &&
                    std::all_of(base.begin(), base.end(), IsShortNameCharacter);
  if (fits && !taken.contains(base)) {
    taken.insert(base);
    return base;
  }
  QString usable;
  for (const QChar c : base) {
    if (c == ' ' || c == '.') continue;
    usable += IsShortNameCharacter(c) ? c : QChar('_');
  }
  for (int n = 1;; ++n) {
    const QString tail = QStringLiteral("~%1").arg(n);
    const QString name = usable.left(8 - tail.size()) + tail;
    if (!taken.contains(name)) {
      taken.insert(name);
      return name;
    }
  }
}

QStandardItem* Cell(const QString& text, const QVariant& sortKey) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  item->setData(sortKey, kSortRole);
  return item;
}

// The source directory as the file system spells it; an empty path is the
// working directory.
std::string SourceDirectory(const std::string& dxfPath) {
  const std::string dir = dxfPath.empty() ? std::string("./") : NativePath(dxfPath);
  return FindPathNoCase(dir).value_or(dir);
}

}  // namespace

std::string DrawingPath(const std::string& dxfPath, const QString& longName) {
  std::string path = SourceDirectory(dxfPath);
  if (!EndsInSeparator(path)) path.push_back('/');
  return path + FileSystemName(longName);
}

std::vector<DrawingFile> ListDrawings(const std::string& dxfPath) {
  const QDir listed(QFile::decodeName(SourceDirectory(dxfPath).c_str()));
  const QFileInfoList entries =
      listed.entryInfoList({QStringLiteral("*.dxf")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  std::vector<DrawingFile> files;
  files.reserve(static_cast<std::size_t>(entries.size()));
  QSet<QString> taken;
  for (const QFileInfo& entry : entries) {
    files.push_back({ShortNameOf(entry.fileName(), taken), entry.fileName(), entry.size(),
                     entry.lastModified()});
  }
  return files;
}

FileGrid::FileGrid(QWidget* parent) : QTableView(parent), model_(0, kTime) {
  model_.setHorizontalHeaderLabels({QStringLiteral("File (Short)"), QStringLiteral("File (Long)"),
                                    QStringLiteral("File"), QStringLiteral("Size"),
                                    QStringLiteral("Date"), QStringLiteral("Time")});
  model_.setSortRole(kSortRole);
  setModel(&model_);
  setColumnHidden(kShortName - 1, true);
  setColumnHidden(kLongName - 1, true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(false);
  setAlternatingRowColors(true);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int section) { SortByHeader(static_cast<Column>(section + 1)); });
  connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int pixels) {
    const int column = section + 1;
    if (column < kFile) return;
    if (column == kFile) ShowNamesFor(pixels);
    emit ColumnWidthChanged(column, ColumnUnits(static_cast<Column>(column)));
  });
}

bool FileGrid::Refresh(const std::string& dxfPath) {
  std::vector<DrawingFile> files = ListDrawings(dxfPath);
  if (files == listed_) return false;
  Rebuild(files);
  listed_ = std::move(files);
  return true;
}

void FileGrid::Rebuild(const std::vector<DrawingFile>& files) {
  setUpdatesEnabled(false);
  model_.removeRows(0, model_.rowCount());
  model_.setRowCount(static_cast<int>(files.size()));
  for (int row = 0; row < static_cast<int>(files.size()); ++row) {
    const DrawingFile& file = files[static_cast<std::size_t>(row)];
    const QString& shown = showingShortNames_ ? file.ShortName : file.LongName;
    model_.setItem(row, kShortName - 1, Cell(file.ShortName, file.ShortName.toUpper()));
    model_.setItem(row, kLongName - 1, Cell(file.LongName, file.LongName.toUpper()));
    model_.setItem(row, kFile - 1, Cell(shown, shown.toUpper()));
    auto* size = Cell(QString::number(file.Size), file.Size);
    size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model_.setItem(row, kSize - 1, size);
    model_.setItem(row, kDate - 1,
                   Cell(file.Modified.toString(QStringLiteral("MM/dd/yyyy")), file.Modified));
    model_.setItem(row, kTime - 1,
                   Cell(file.Modified.toString(QStringLiteral("HH:mm:ss")), file.Modified.time()));
  }
  Sort(kFile, Qt::AscendingOrder);
  setUpdatesEnabled(true);
}

bool FileGrid::RowSelected(int row) const {
  return row >= 1 && row <= RowCount() && selectionModel()->isRowSelected(row - 1, QModelIndex());
}

QString FileGrid::Text(int row, Column column) const {
  if (row < 1 || row > RowCount()) return {};
  return model_.item(row - 1, column - 1)->text();
}

void FileGrid::SortByHeader(Column column) {
  if (!sortable_) {
    // Put back the indicator the header flipped on its own.
    horizontalHeader()->setSortIndicator(indicatorColumn_ - 1, indicatorOrder_);
    return;
  }
  const Qt::SortOrder order = column == sortedColumn_ && sortedOrder_ == Qt::AscendingOrder
                                  ? Qt::DescendingOrder
                                  : Qt::AscendingOrder;
  Sort(column, order);
  sortedColumn_ = column;
  sortedOrder_ = order;
}

void FileGrid::Sort(Column column, Qt::SortOrder order) {
  model_.sort(column - 1, order);
  indicatorColumn_ = column;
  indicatorOrder_ = order;
  horizontalHeader()->setSortIndicator(column - 1, order);
}

int FileGrid::ColumnUnits(Column column) const {
  return (columnWidth(column - 1) + kPixelsPerUnit / 2) / kPixelsPerUnit;
}

void FileGrid::SetColumnUnits(Column column, int units) {
  setColumnWidth(column - 1, units * kPixelsPerUnit);
}

void FileGrid::ShowNamesFor(int fileColumnPixels) {
  const bool shortNames = fileColumnPixels <= kShortNamesWidth * kPixelsPerUnit;
  if (shortNames == showingShortNames_) return;
  showingShortNames_ = shortNames;
  const int from = (shortNames ? kShortName : kLongName) - 1;
  for (int row = 0; row < model_.rowCount(); ++row) {
    const QString name = model_.item(row, from)->text();
    model_.setItem(row, kFile - 1, Cell(name, name.toUpper()));
  }
}

}  // namespace varnolith
