#include "ui/setup_window.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace varnolith {

SetupWindow::SetupWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SetupWindow"));
  setWindowTitle(QStringLiteral("Setup"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  layout->addWidget(buttons);
  resize(480, 320);
}

}  // namespace varnolith
