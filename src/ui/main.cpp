// varnolith: the desktop program. One window per user; a second start
// brings the first one forward and ends. Arguments: a job line to convert
// before the program ends, and the switches /S, /K, /V and /A.
#include <QApplication>
#include <string>
#include <vector>

#include "core/context/job_context.h"
#include "ui/main_window.h"
#include "ui/single_instance.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(varnolith::ProductName()));
  QApplication::setStyle(QStringLiteral("Fusion"));
  varnolith::SingleInstance instance(varnolith::SingleInstance::NameForUser());
  if (!instance.Claim()) {
    QApplication::setApplicationDisplayName(QStringLiteral("... duplicate instance."));
    return 0;
  }
  // QApplication has taken its own options out of argv.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  varnolith::MainWindow window(arguments);
  QObject::connect(&instance, &varnolith::SingleInstance::ComeForwardAsked, &window,
                   &varnolith::MainWindow::ComeForward);
  window.show();
  return QApplication::exec();
}
