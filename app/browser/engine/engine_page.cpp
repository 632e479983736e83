#include "app/browser/engine/engine_page.h"

#include <QCloseEvent>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "app/browser/engine/page_scripts.h"

// The page's window: painted at its size but kept off the screen until the user is needed;
// closing it tells the inbox and only hides it.
class PageWindow : public QWebEngineView {
 public:
  explicit PageWindow(std::shared_ptr<PageInbox> inbox) : inbox_(std::move(inbox)) {
    setObjectName(QStringLiteral("PageWindow"));
    setAttribute(Qt::WA_DontShowOnScreen);
    resize(1024, 768);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    {
      std::lock_guard lock(inbox_->mutex);
      inbox_->closedByUser = true;
    }
    inbox_->changed.notify_all();
    event->accept();
  }

 private:
  const std::shared_ptr<PageInbox> inbox_;
};

bool TitleNeedsUser(const QString& title) {
  return title.contains(QStringLiteral("验证码")) || title.contains(QStringLiteral("浏览器版本过低"));
}

void PageBridge::answer(const QString& path, const QString& body) {
  // The bridge passes only the watched paths; a page that reached it otherwise still gets
  // nothing else through.
  if (path != QLatin1String(kDetailAnswerPath) && path != QLatin1String(kPostAnswerPath)) return;
  {
    std::lock_guard lock(inbox_->mutex);
    inbox_->answers.push_back({path.toStdString(), body.toStdString()});
  }
  inbox_->changed.notify_all();
}

QtEnginePage::QtEnginePage(QWebEngineProfile* profile, std::shared_ptr<PageInbox> inbox)
    : inbox_(std::move(inbox)) {
  window_ = new PageWindow(inbox_);
  page_ = new QWebEnginePage(profile, window_);
  channel_ = new QWebChannel(page_);
  channel_->registerObject(QString::fromLatin1(kBridgeObjectName), new PageBridge(inbox_, channel_));
  page_->setWebChannel(channel_, QWebEngineScript::ApplicationWorld);
  window_->setPage(page_);
  connect(page_, &QWebEnginePage::titleChanged, this, &QtEnginePage::TitleChanged);
  // Painted and laid out at its size, as a page in front of a user is, yet not on screen.
  window_->show();
}

QtEnginePage::~QtEnginePage() { delete window_; }

void QtEnginePage::Open(const std::string& url) { page_->load(QUrl(QString::fromStdString(url))); }

void QtEnginePage::Scroll() { page_->runJavaScript(ScrollToEndScript(), QWebEngineScript::ApplicationWorld); }

void QtEnginePage::ShowToUser() {
  if (window_->testAttribute(Qt::WA_DontShowOnScreen)) {
    window_->hide();
    window_->setAttribute(Qt::WA_DontShowOnScreen, false);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void QtEnginePage::TitleChanged(const QString& title) {
  window_->setWindowTitle(title);
  {
    std::lock_guard lock(inbox_->mutex);
    inbox_->needsUser = TitleNeedsUser(title);
  }
  inbox_->changed.notify_all();
}
