#pragma once
// One page of the web session, and what it hands over: the answers of its own requests to
// the two watched API paths, as they come, and whether it needs the user. The page lives on
// the window thread; the inbox is where a worker waits for what it hands over.
//
// The page is shown in a window of its own, kept off the screen (laid out and painted at a
// real size, so it scrolls as a user's page does) until it needs the user: then the window
// comes to the front. Closing that window tells the inbox; the page stays until its reader
// goes.

#include <QObject>
#include <QUrl>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class QWebChannel;
class QWebEnginePage;
class WebSession;
class PageWindow;

// What a page hands over to the worker that reads it.
struct PageInbox {
  struct Answer {
    std::string path;  // kDetailAnswerPath or kPostAnswerPath
    std::string body;  // UTF-8, as the page received it
  };

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Answer> answers;
  bool needsUser = false;     // the page shows a captcha or says the browser is too old
  bool closedByUser = false;  // the user closed the page's window
};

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

class PageReader : public QObject {
  Q_OBJECT

 public:
  PageReader(WebSession& session, std::shared_ptr<PageInbox> inbox, QObject* parent = nullptr);
  ~PageReader() override;

  // Loads url in the page; what earlier pages handed over stays in the inbox.
  void Open(const QUrl& url);
  // Scrolls the page's list to its end.
  void Scroll();
  // Brings the page's window to the front, on the screen.
  void ShowToUser();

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
