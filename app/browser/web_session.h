#pragma once
// The web session: the service's own web pages in the browser engine the program carries
// (Qt WebEngine, in its module: web_engine.h), in one profile that keeps its cookies and
// storage in a folder beside the program, readable by the user alone, as the database is:
// it holds a login. The session presents itself as the Chrome it is built on. Nothing is
// loaded or started until a page is first needed: a program that never opens a page loads
// no engine and holds no more memory.
//
// The session lives on the window thread, as every object of the engine must. Its cookies
// of the service's web host are copied, as they change, into a store that any thread reads.

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/browser/web_engine.h"
#include "app/service/service_endpoints.h"
#include "common/text_types.h"

class QLibrary;

struct WebSessionSettings {
  ServiceEndpoints endpoints;
  QString profileFolder;  // made with mode 0700 when the engine starts
  QString engineModule;   // the engine's module (trawlix-web-engine.so), loaded when needed
  // How long a page route waits: for a page's first answer after it was opened; for an
  // answer after a scroll; for the user, when a page needs them (a captcha, a login wall).
  int firstAnswerMilliseconds = 30000;
  int scrollAnswerMilliseconds = 4000;
  int userWaitMilliseconds = 10 * 60 * 1000;
  // Scrolls in a row that bring no work not seen before end an author's list.
  int fruitlessScrolls = 5;
};

// The cookies of the profile that belong to the service's web host: the window thread
// writes them, any thread reads them.
class SessionCookies {
 public:
  explicit SessionCookies(Text webHost) : webHost_(std::move(webHost)) {}
  // Keeps or forgets a cookie; one of another host, or one that cannot go into a header
  // line, is left out.
  void Keep(const EngineCookie& cookie);
  void Forget(const EngineCookie& cookie);
  // "name=value; name=value" of every kept cookie; empty without any.
  Text Header() const;
  // A login cookie ("sessionid") is among them.
  bool LoggedIn() const;

 private:
  bool OfServiceHost(const EngineCookie& cookie) const;

  const Text webHost_;
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<std::string, std::string>> cookies_;  // domain|path|name
};

class WebSession : public QObject {
  Q_OBJECT

 public:
  explicit WebSession(WebSessionSettings settings, QObject* parent = nullptr);
  ~WebSession() override;

  const WebSessionSettings& Settings() const { return settings_; }
  // The engine with the session's profile; the first call loads the module and starts it.
  // nullptr when the module cannot be loaded. Window thread only.
  WebEngine* Engine();
  // An earlier run left cookies in the profile's folder: a login to read. Any thread.
  bool LeftCookiesBefore() const;
  // Shows the window on the service's home page in the session's profile, where the user
  // logs in as in any browser; raises it when it is open. Window thread only.
  void ShowLoginWindow();

  // The cookies of the service's web host, as the Cookie line; any thread.
  Text CookieHeader() const { return cookies_.Header(); }
  bool LoggedIn() const { return cookies_.LoggedIn(); }

  // Runs task on the window thread, after the tasks posted before it; any thread. The task
  // waits in a queue under the session's own lock, so what it carries is handed over as a
  // thread checker can see (Qt's own queue is out of its sight). Tasks not run when the
  // session goes are dropped.
  void Post(std::function<void()> task);

 signals:
  // The login cookie came or went.
  void LoginChanged(bool loggedIn);

 private:
  void CookieChanged(const EngineCookie& cookie, bool added);
  Q_INVOKABLE void RunNextTask();

  const WebSessionSettings settings_;
  std::unique_ptr<QLibrary> module_;
  std::unique_ptr<WebEngine> engine_;
  bool moduleFailed_ = false;
  SessionCookies cookies_;
  bool loggedIn_ = false;
  std::mutex tasksMutex_;
  std::deque<std::function<void()>> tasks_;
};
