#pragma once
// The desktop's notification service (org.freedesktop.Notifications) as a test runs it on
// the session bus, over a connection of its own: it keeps what each notification says.
//
// There is one for the whole test program and it is never deleted: Qt's D-Bus thread lets
// go of an exported object on its own time, after the connection is closed, and would then
// read an object already gone.

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class NotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // The service, listening on the session bus from the first call on; nothing it heard
  // before this call is kept. Fails the calling test when there is no bus or the name is taken.
  static NotificationService& Fresh();

  QStringList Summaries() const;
  QStringList Bodies() const;

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);

 private:
  NotificationService();
  bool Listen();

  QDBusConnection connection_;
  bool listening_ = false;
  mutable QMutex mutex_;
  QStringList summaries_;
  QStringList bodies_;
};
