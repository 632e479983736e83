// The module's engine: one persistent profile of Qt WebEngine beside the program, with the
// scripts added to every page, its cookies told to the program as they change, its pages
// and the login window.

#include <QDir>
#include <QFile>
#include <QNetworkCookie>
#include <QPointer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "app/browser/engine/engine_page.h"
#include "app/browser/engine/page_scripts.h"
#include "app/browser/web_engine.h"

namespace {

QWebEngineScript PageScript(const QString& name, const QString& source, quint32 world) {
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(source);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(world);
  script.setRunsOnSubFrames(false);
  return script;
}

// The User-Agent of the engine without its "QtWebEngine/<version>" token: the Chrome it is.
QString ChromeUserAgent(const QString& engineUserAgent) {
  QString agent = engineUserAgent;
  agent.remove(QRegularExpression(QStringLiteral("QtWebEngine/\\S+\\s*")));
  return agent.simplified();
}

EngineCookie CookieOf(const QNetworkCookie& cookie) {
  return {cookie.domain().toStdString(), cookie.path().toStdString(),
          cookie.name().toStdString(), cookie.value().toStdString()};
}

class QtWebEngine : public WebEngine {
 public:
  explicit QtWebEngine(const WebEngineOptions& options) : options_(options) {
    const QString folder = QString::fromStdString(options.profileFolder);
    // The folder holds a login: the user's alone, also when Chromium adds to it.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
    profile_ = new QWebEngineProfile(QStringLiteral("trawlix"));
    profile_->setPersistentStoragePath(folder);
    profile_->setCachePath(folder + QStringLiteral("/cache"));
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    profile_->setHttpUserAgent(ChromeUserAgent(profile_->httpUserAgent()));
    profile_->scripts()->insert(PageScript(QStringLiteral("trawlix-observer"),
                                           AnswerObserverScript(), QWebEngineScript::MainWorld));
    profile_->scripts()->insert(PageScript(QStringLiteral("trawlix-bridge"), AnswerBridgeScript(),
                                           QWebEngineScript::ApplicationWorld));
    QWebEngineCookieStore* store = profile_->cookieStore();
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, store,
                     [this](const QNetworkCookie& cookie) { Tell(cookie, true); });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, store,
                     [this](const QNetworkCookie& cookie) { Tell(cookie, false); });
    store->loadAllCookies();
  }

  ~QtWebEngine() override {
    delete loginWindow_;
    delete profile_;
  }

  std::unique_ptr<EnginePage> NewPage(std::shared_ptr<PageInbox> inbox) override {
    return std::make_unique<QtEnginePage>(profile_, std::move(inbox));
  }

  void ShowLoginWindow(const std::string& url) override {
    if (loginWindow_ == nullptr) {
      loginWindow_ = new QWebEngineView(profile_);
      loginWindow_->setObjectName(QStringLiteral("LoginWindow"));
      loginWindow_->setAttribute(Qt::WA_DeleteOnClose);
      loginWindow_->resize(1024, 768);
      loginWindow_->setUrl(QUrl(QString::fromStdString(url)));
    }
    loginWindow_->show();
    loginWindow_->raise();
    loginWindow_->activateWindow();
  }

 private:
  void Tell(const QNetworkCookie& cookie, bool added) {
    if (options_.cookieChanged) options_.cookieChanged(CookieOf(cookie), added);
  }

  const WebEngineOptions options_;
  QWebEngineProfile* profile_ = nullptr;
  QPointer<QWebEngineView> loginWindow_;
};

}  // namespace

extern "C" Q_DECL_EXPORT WebEngine* TrawlixMakeWebEngine(const WebEngineOptions& options) {
  // The scene graph the engine's views draw with, as Qt WebEngine sets it when it is linked
  // into a program (the GL context it shares is the session's: web_session.cpp).
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
  return new QtWebEngine(options);
}
