/*
 * Stands in for the desktop notification service on the session bus, recording each Notify call's
 * summary and body for tests to read back. Fresh returns one process-wide instance, registers it
 * on first use and clears earlier records; Summaries, Bodies and Notify share one mutex.
 */
#include "tests/end_to_end/schedule/notification_service.h"

#include <gtest/gtest.h>

#include <QMutexLocker>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kConnectionName = QStringLiteral("notification-service");

}  // namespace

NotificationService::NotificationService()
    : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {}

NotificationService& NotificationService::Fresh() {
  // Never deleted, so the bus registration lasts the whole process and each later call reuses it.
  static NotificationService* const service = new NotificationService;
  EXPECT_TRUE(service->Listen()) << "run this with dbus-run-session";
  QMutexLocker lock(&service->mutex_);
  service->summaries_.clear();
  service->bodies_.clear();
  return *service;
}

bool NotificationService::Listen() {
  // A failed attempt leaves listening_ false, so the next call tries again.
  if (!listening_) {
    listening_ = connection_.isConnected() && connection_.registerService(kService) &&
                 connection_.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
  }
  return listening_;
}

QStringList NotificationService::Summaries() const {
  QMutexLocker lock(&mutex_);
  return summaries_;
}

QStringList NotificationService::Bodies() const {
  QMutexLocker lock(&mutex_);
  return bodies_;
}

uint NotificationService::Notify(const QString&, uint, const QString&, const QString& summary,
                                 const QString& body, const QStringList&, const QVariantMap&, int) {
  QMutexLocker lock(&mutex_);
  summaries_.append(summary);
  bodies_.append(body);
  // The returned id counts notifications so far: the first gets 1, the third 3.
  return static_cast<uint>(bodies_.size());
}
