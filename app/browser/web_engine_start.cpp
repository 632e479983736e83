#include "app/browser/web_engine_start.h"

#include <unistd.h>

#include <QCoreApplication>

void PrepareWebEngine() {
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QString WebProfileFolder(const QString& programDirectory) {
  QString folder = programDirectory;
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + QStringLiteral("浏览器资料");
}
