#include "app/browser/web_engine_start.h"

#include <unistd.h>

#include <QByteArray>

namespace {

QString Beside(const QString& programDirectory, const QString& name) {
  QString path = programDirectory;
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path + name;
}

}  // namespace

void PrepareWebEngine() {
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!flags.contains("--disable-gpu")) {
    flags += flags.isEmpty() ? "--disable-gpu" : " --disable-gpu";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  }
}

QString WebProfileFolder(const QString& programDirectory) {
  return Beside(programDirectory, QStringLiteral("浏览器资料"));
}

QString WebEngineModule(const QString& programDirectory) {
  return Beside(programDirectory, QStringLiteral("trawlix-web-engine.so"));
}
