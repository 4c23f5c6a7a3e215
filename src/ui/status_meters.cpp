#include "ui/status_meters.h"

#include <QGridLayout>
#include <QLabel>

namespace varnolith {
namespace {

constexpr int kHiddenMeter = 3;

}  // namespace

StatusMeters::StatusMeters(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(8, 4, 8, 6);
  layout->setHorizontalSpacing(10);
  layout->setVerticalSpacing(2);
  const std::array<const char*, kMeters> captions{"Parsing", "Reading Info", "Processing",
                                                  "",        "Syn Leads",    "G Code"};
  int column = 0;
  for (int meter = 0; meter < kMeters; ++meter) {
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("ProgressBar%1").arg(meter));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFixedHeight(12);
    bars_[static_cast<std::size_t>(meter)] = bar;
    if (meter == kHiddenMeter) {
      bar->hide();
      continue;
    }
    auto* caption =
        new QLabel(QString::fromLatin1(captions[static_cast<std::size_t>(meter)]), this);
    layout->addWidget(caption, 0, column);
    layout->addWidget(bar, 1, column);
    layout->setColumnStretch(column, 1);
    ++column;
  }
}

void StatusMeters::SetMeter(int meter, int percent) {
  bars_.at(static_cast<std::size_t>(meter))->setValue(percent);
}

int StatusMeters::Meter(int meter) const {
  return bars_.at(static_cast<std::size_t>(meter))->value();
}

void StatusMeters::CreepMeters() {
  for (int meter = 1; meter < kMeters; ++meter) {
    const int value = Meter(meter);
    if (value > 0 && value < 100) SetMeter(meter, value + 1);
  }
}

}  // namespace varnolith
