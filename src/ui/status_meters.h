// The status frame: six progress meters, `ProgressBar(0)` to
// `ProgressBar(5)`, each 0 to 100. Meter 3 is hidden and never set.
#pragma once

#include <QFrame>
#include <QProgressBar>
#include <array>

namespace varnolith {

class StatusMeters : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kMeters = 6;

  explicit StatusMeters(QWidget* parent = nullptr);

  void SetMeter(int meter, int percent);
  int Meter(int meter) const;
  // After the drawing is read: meters 1 to 5 that have started and are not
  // done creep on by one.
  void CreepMeters();

 private:
  std::array<QProgressBar*, kMeters> bars_{};
};

}  // namespace varnolith
