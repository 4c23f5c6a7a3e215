#include "ui/report_grid.h"

#include <QFontDatabase>
#include <QHeaderView>

#include "ui/ui_text.h"

namespace varnolith {

ReportGrid::ReportGrid(QWidget* parent) : QTableView(parent), model_(0, 1) {
  model_.setHorizontalHeaderLabels({QStringLiteral("Process Report")});
  setModel(&model_);
  // Report lines line up by their blanks, as in the banner.
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(true);
  setTextElideMode(Qt::ElideNone);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignTop);
}

void ReportGrid::AddRow(std::string_view text) {
  QString lines = DisplayText(text);
  lines.replace('\r', '\n');
  auto* item = new QStandardItem(lines);
  item->setEditable(false);
  item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
  model_.appendRow(item);
  const QModelIndex added = model_.index(model_.rowCount() - 1, 0);
  setCurrentIndex(added);
  scrollTo(added);
}

void ReportGrid::Clear() { model_.removeRows(0, model_.rowCount()); }

QString ReportGrid::RowText(int row) const {
  if (row < 1 || row > RowCount()) return {};
  QString text = model_.item(row - 1)->text();
  return text.replace('\n', '\r');
}

}  // namespace varnolith
