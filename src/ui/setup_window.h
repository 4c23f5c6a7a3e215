// The setup window. Its options (paths, automatic start, graphics editor,
// tool diameters, parts list) are not editable here yet: it opens empty.
#pragma once

#include <QDialog>

namespace varnolith {

class SetupWindow : public QDialog {
  Q_OBJECT

 public:
  explicit SetupWindow(QWidget* parent = nullptr);
};

}  // namespace varnolith
