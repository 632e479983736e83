#pragma once
// One page of the session in the engine: a QWebEnginePage in the session's profile, with a
// web channel in the isolated world whose object takes what the bridge script hands over.
// The page is shown in a window of its own, kept off the screen (laid out and painted at a
// real size, so it scrolls as a user's page does) until it needs the user: then the window
// comes to the front. Closing that window tells the inbox; the page stays until it goes.

#include <QObject>
#include <QString>
#include <memory>

#include "app/browser/web_engine.h"

class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;
class PageWindow;

// The web channel's object in the isolated world: takes the answers the bridge hands over.
class PageBridge : public QObject {
  Q_OBJECT

 public:
  explicit PageBridge(std::shared_ptr<PageInbox> inbox, QObject* parent = nullptr)
      : QObject(parent), inbox_(std::move(inbox)) {}

  Q_INVOKABLE void answer(const QString& path, const QString& body);

 private:
  const std::shared_ptr<PageInbox> inbox_;
};

class QtEnginePage : public QObject, public EnginePage {
  Q_OBJECT

 public:
  QtEnginePage(QWebEngineProfile* profile, std::shared_ptr<PageInbox> inbox);
  ~QtEnginePage() override;

  void Open(const std::string& url) override;
  void Scroll() override;
  void ShowToUser() override;

 private:
  void TitleChanged(const QString& title);

  const std::shared_ptr<PageInbox> inbox_;
  PageWindow* window_;
  QWebEnginePage* page_;
  QWebChannel* channel_;
};

// Whether a page's title says that it waits for the user: a captcha ("验证码"), or a browser
// that the page finds too old.
bool TitleNeedsUser(const QString& title);
