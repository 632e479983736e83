/*
 * Keeps one window per database. TakeWindowLock takes the database lock; when another process
 * holds it, the new window asks that process over a local socket to come to the front, or shows a
 * message when nothing answers. BringToFrontOnRequest, run by the holder, listens on that socket
 * and raises its window on each request line.
 */
#include "app/desktop/window_front.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QThread>
#include <QWidget>

#include "app/cli/exit_status.h"
#include "app/desktop/qt_text.h"
#include "app/messages/command_line_texts.h"
#include "app/messages/workflow_texts.h"
#include "app/store/database_lock.h"

namespace {

// What a later window sends.
constexpr char kFrontRequest[] = "front\n";
// How long a later window keeps asking: the window that took the lock may still be starting
// to listen.
constexpr int kAskMilliseconds = 3000;

// Each try waits up to 500 ms to connect and 1 s to write, then sleeps 100 ms, until 3 s have
// passed. The result is true only once the whole request was written.
bool AskEarlierWindowToFront(const QString& name) {
  QElapsedTimer asking;
  asking.start();
  while (asking.elapsed() < kAskMilliseconds) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(500)) {
      socket.write(kFrontRequest);
      const bool sent = socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      if (sent) return true;
    }
    QThread::msleep(100);
  }
  return false;
}

}  // namespace

QString FrontSocketName(const FileLock& lock) {
  // The user id and the lock's identity both go into the name, so different users or different
  // lock files never share a socket.
  return QStringLiteral("trawlix-%1-%2").arg(::getuid()).arg(QString::fromStdString(lock.Identity()));
}

WindowLock TakeWindowLock(const Text& database) {
  WindowLock start{TakeDatabaseLock(database)};
  // Every outcome but HeldElsewhere lets this window show.
  if (start.lock.outcome() != FileLock::Outcome::HeldElsewhere) {
    start.taken = true;
    return start;
  }
  if (AskEarlierWindowToFront(FrontSocketName(start.lock))) {
    // taken stays false, so the program ends without an error once the earlier window was asked.
    start.exitStatus = 0;
    return start;
  }
  QMessageBox box(QMessageBox::Information, ToQt(MessageTitle()), ToQt(DatabaseHeldMessage(database)),
                  QMessageBox::Ok);
  // exec() blocks until the user answers; no window of this process is shown yet.
  box.exec();
  start.exitStatus = kExitDatabaseHeld;
  return start;
}

void BringToFrontOnRequest(const FileLock& lock, QWidget& window) {
  if (!lock.Held()) return;
  auto* server = new QLocalServer(&window);
  // UserAccessOption limits who may connect to the same user, matching the uid in the name.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = FrontSocketName(lock);
  // A socket file an earlier holder left when it was killed: only the lock's holder
  // listens, so whatever is there is nobody's now.
  QLocalServer::removeServer(name);
  // When listening fails, the window works on, but later windows cannot bring it forward and will
  // show the message instead.
  if (!server->listen(name)) return;
  QObject::connect(server, &QLocalServer::newConnection, &window, [server, &window] {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, &window, [socket, &window] {
        // Anything but one complete "front" line is ignored; a partial line returns here, and the
        // next readyRead completes it.
        if (!socket->canReadLine() || socket->readLine() != kFrontRequest) return;
        // Clearing the minimized bit restores a minimized window before it is raised.
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
      });
    }
  });
}
