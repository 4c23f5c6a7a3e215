#include "ui/single_instance.h"

#include <unistd.h>
#include <QLocalSocket>

namespace varnolith {
namespace {

constexpr int kAnswerWait = 1000;  // milliseconds a running instance has to answer
const QByteArray kComeForward = "come forward\n";

}  // namespace

QString SingleInstance::NameForUser() {
  return QStringLiteral("varnolith-%1").arg(static_cast<qulonglong>(::getuid()));
}

bool SingleInstance::Claim() {
  QLocalSocket first;
  first.connectToServer(name_);
  if (first.waitForConnected(kAnswerWait)) {
    first.write(kComeForward);
    first.waitForBytesWritten(kAnswerWait);
    first.disconnectFromServer();
    return false;
  }
  // Nobody answers: a socket left by a program that crashed is stale.
  QLocalServer::removeServer(name_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(name_)) return true;  // runs alone, unseen by later starts
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* later = server_.nextPendingConnection()) {
      connect(later, &QLocalSocket::disconnected, later, &QObject::deleteLater);
      // The only thing a later start says is to come forward.
      connect(later, &QLocalSocket::readyRead, this, [this, later] {
        later->readAll();
        emit ComeForwardAsked();
      });
    }
  });
  return true;
}

}  // namespace varnolith
