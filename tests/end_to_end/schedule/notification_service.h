#pragma once
// The desktop's notification service (org.freedesktop.Notifications) as a test runs it on
// the session bus, over a connection of its own: it keeps what each notification says.

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class NotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  NotificationService();
  ~NotificationService() override;

  // Takes the service's name on the session bus; false when there is no bus, or the name is
  // taken.
  bool Listen();

  QStringList Summaries() const;
  QStringList Bodies() const;

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);

 private:
  QDBusConnection connection_;
  mutable QMutex mutex_;
  QStringList summaries_;
  QStringList bodies_;
};
