// Driving the real windows in a test: their controls by name, and the
// modal windows and message boxes they open, handled once they are up.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace varnolith {

template <typename Widget>
Widget* Child(QWidget& window, const char* name) {
  auto* child = window.findChild<Widget*>(QString::fromLatin1(name));
  if (child == nullptr) qFatal("no control %s", name);
  return child;
}

// Whatever modal window of type `Modal` the program shows next, `handle`
// handles it once it is up.
template <typename Modal>
void WhenShown(std::function<void(Modal&)> handle) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, handle] {
    if (auto* shown = qobject_cast<Modal*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      handle(*shown);
    }
  });
  poll->start(10);
}

inline void AnswerNextBox(std::function<void(QMessageBox&)> answer) {
  WhenShown<QMessageBox>(std::move(answer));
}

// Answers the next message boxes, one button each in order, and records
// what each one said.
inline void AnswerBoxes(QList<QMessageBox::StandardButton> answers, QStringList& shown) {
  auto* poll = new QTimer;
  QPointer<QMessageBox> answered;  // a box closing may still be up at the next poll
  QObject::connect(poll, &QTimer::timeout, [poll, answered, answers, &shown]() mutable {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || box == answered) return;
    answered = box;
    shown << box->text();
    box->button(answers.takeFirst())->click();
    if (answers.isEmpty()) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(10);
}

}  // namespace varnolith
