// One running program per user: a second start asks the first to come
// forward, through a local socket only this user can reach, and ends.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace varnolith {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // `name` names the socket; one per user in normal use.
  explicit SingleInstance(QString name, QObject* parent = nullptr)
      : QObject(parent), name_(std::move(name)) {}

  // The socket's name for the user running the program.
  static QString NameForUser();

  // True when no other instance runs: this one then answers later starts.
  // False after asking the running one to come forward.
  bool Claim();

 signals:
  // A later start asked this instance to come forward.
  void ComeForwardAsked();

 private:
  QString name_;
  QLocalServer server_;
};

}  // namespace varnolith
