/*
 * Carries out the Desktop calls on the main window from any thread. Calls that only change what is
 * shown go through Post, which runs them at once on the window thread or queues them for
 * RunNextCall. Calls that need an answer go through Ask or AskLater, which block the caller until
 * the window thread replies, using a local event loop when the caller is the window thread itself.
 * Rows live in rows_ and are shown through a WorkListModel. The save dialog and message boxes
 * reply to their waiters when they finish, and the destructor answers or drops every waiter and
 * queued call still pending.
 */
#include "app/desktop/qt_desktop.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTreeView>
#include <QUrl>
#include <condition_variable>

#include "app/desktop/download_progress_delegate.h"
#include "app/desktop/main_window.h"
#include "app/desktop/notice_balloon.h"
#include "app/desktop/qt_text.h"
#include "app/desktop/save_folder_dialog.h"
#include "app/desktop/work_list_actions.h"
#include "app/desktop/work_list_model.h"

QtDesktop::QtDesktop(MainWindow& window)
    : window_(window), saveFileName_(kSaveFolderPreset) {
  // The model reads rows_ and progress_ and is a child of this object; the destructor deletes it
  // early.
  model_ = new WorkListModel(rows_, &progress_, this);
  QTreeView* view = window_.WorkList();
  view->setModel(model_);
  // Only the rows' own "下载" cells show progress; a later collection's columns do not.
  view->setItemDelegateForColumn(WorkListModel::kDownloadColumn,
                                 new DownloadProgressDelegate(model_));
  // The model's signals set a shown column's width and scroll the view to a row's first cell.
  connect(model_, &WorkListModel::ColumnShown, view,
          [view](int column, int width) { view->header()->resizeSection(column, width); });
  connect(model_, &WorkListModel::ScrollRequested, view, [this, view](int row) {
    view->scrollTo(model_->index(row, 0));
  });
  // Row actions open links through OpenUrl, so a set UrlOpener replaces the system handler for
  // them too.
  rowActions_ = new WorkListActions(*view, rows_, [this](const QUrl& url) { OpenUrl(url); }, this);
}

QtDesktop::~QtDesktop() {
  // Whoever waits for a dialog gets its answer as on cancel; the dialogs go with us.
  std::vector<Reply<Text>> waiters;
  // Waiters are swapped out before any is answered, and each gets the current save name.
  waiters.swap(saveWaiters_);
  for (auto& waiter : waiters) waiter(saveFileName_);
  delete saveDialog_;
  // Deleting a box that is still open fires its destroyed signal, which answers its waiting
  // ShowMessage.
  for (const QPointer<QMessageBox>& box : messageBoxes_) delete box;
  window_.WorkList()->setItemDelegateForColumn(WorkListModel::kDownloadColumn, nullptr);
  window_.WorkList()->setModel(nullptr);
  // The model leaves the rows and the registry while they still exist: as a child it would
  // only go after our members.
  delete model_;
  model_ = nullptr;
  delete rowActions_;
  rowActions_ = nullptr;
  std::deque<std::function<void(bool)>> dropped;
  {
    std::lock_guard lock(callsMutex_);
    dropped.swap(calls_);
  }
  // Queued calls run with false: a Post's function is dropped and an AskLater replies Value{}, so
  // no worker stays blocked.
  for (auto& call : dropped) call(false);
}

// Runs f on the window thread: at once when already there, otherwise queued behind the
// earlier calls, so calls from one worker keep their order.
template <typename F>
void QtDesktop::Post(F f) {
  if (QThread::currentThread() == thread()) {
    f();
    return;
  }
  {
    std::lock_guard lock(callsMutex_);
    calls_.emplace_back([f = std::move(f)](bool run) mutable {
      if (run) f();
    });
  }
  // Each entry queues one RunNextCall, and each run takes the oldest entry, so entries run in the
  // order they were added.
  QMetaObject::invokeMethod(this, "RunNextCall", Qt::QueuedConnection);
}

// Runs f on the window thread and waits for its value.
template <typename F>
auto QtDesktop::Ask(F f) -> decltype(f()) {
  using Value = decltype(f());
  // On the window thread f runs directly, since there is no other thread to hand it to.
  if (QThread::currentThread() == thread()) return f();
  return AskLater<Value>([f = std::move(f)](const Reply<Value>& reply) mutable { reply(f()); });
}

template <typename Value>
Value QtDesktop::AskLater(std::function<void(Reply<Value>)> start) {
  struct Answer {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    Value value{};
    QPointer<QEventLoop> loop;  // the window thread's own wait, when it asks
  };
  auto answer = std::make_shared<Answer>();
  // Only the first value counts; later ones (a dialog going away after its answer) do not.
  Reply<Value> reply = [answer](const Value& value) {
    std::lock_guard lock(answer->mutex);
    if (answer->done) return;
    answer->value = value;
    answer->done = true;
    answer->ready.notify_all();
    if (answer->loop) answer->loop->quit();
  };
  // The window thread cannot block on the condition variable, because the reply it waits for comes
  // from its own events. It runs a local QEventLoop instead, which the reply quits.
  if (QThread::currentThread() == thread()) {
    QEventLoop loop;
    answer->loop = &loop;
    start(reply);
    bool done;
    {
      std::lock_guard lock(answer->mutex);
      done = answer->done;
    }
    // The check covers a reply given inside start, whose quit would come before the loop runs.
    if (!done) loop.exec();
    std::lock_guard lock(answer->mutex);
    return answer->value;
  }
  {
    std::lock_guard lock(callsMutex_);
    calls_.emplace_back([reply, start = std::move(start)](bool run) {
      if (run) {
        start(reply);
      } else {
        reply(Value{});
      }
    });
  }
  QMetaObject::invokeMethod(this, "RunNextCall", Qt::QueuedConnection);
  std::unique_lock lock(answer->mutex);
  // The worker sleeps until the first reply; the done flag makes later replies do nothing.
  answer->ready.wait(lock, [&] { return answer->done; });
  return std::move(answer->value);
}

void QtDesktop::RunNextCall() {
  std::function<void(bool)> call;
  {
    std::lock_guard lock(callsMutex_);
    // Nothing to run when the entries were already taken.
    if (calls_.empty()) return;
    call = std::move(calls_.front());
    calls_.pop_front();
  }
  call(true);
}

Text QtDesktop::LinkText() {
  return Ask([this] { return FromQt(window_.LinkEdit()->text()); });
}

void QtDesktop::SetLinkText(const Text& text) {
  Post([this, shown = ToQt(text)] { window_.LinkEdit()->setText(shown); });
}

void QtDesktop::SetPressButtons(const PressButtons& buttons) {
  Post([this, buttons] { window_.SetPressButtons(buttons); });
}

int QtDesktop::AppendColumn(const Text& caption, int width) {
  return rows_.AppendColumn(caption, width);
}

int QtDesktop::AppendRow() { return rows_.AppendRow(); }

void QtDesktop::SetCell(int row, int column, const Text& text) {
  rows_.SetCell(row, column, text);
}

Text QtDesktop::CellText(int row, int column) { return rows_.Cell(row, column); }

int QtDesktop::RowCount() { return rows_.RowCount(); }

int QtDesktop::ColumnCount() { return rows_.ColumnCount(); }

void QtDesktop::ScrollToRow(int row) { rows_.ScrollTo(row); }

void QtDesktop::SetRowFile(int row, const Text& path) { rows_.SetRowFile(row, path); }

Text QtDesktop::RowFile(int row) { return rows_.RowFile(row); }

void QtDesktop::SetRowTooltip(int row, const Text& text) { rows_.SetRowTooltip(row, text); }

Text QtDesktop::RowTooltip(int row) { return rows_.RowTooltip(row); }

void QtDesktop::SetNoticeDisplayTime(int milliseconds) {
  Post([this, milliseconds] { window_.Balloon()->SetDisplayTime(milliseconds); });
}

void QtDesktop::PopUpNotice(const Text& text, int x, int y, bool autoHide) {
  Post([this, shown = ToQt(text), x, y, autoHide] {
    window_.Balloon()->PopUp(shown, x, y, autoHide);
  });
}

Text QtDesktop::AskSaveFileName() {
  // The start function runs on the window thread, where saveWaiters_ and saveDialog_ are changed
  // while the program runs.
  return AskLater<Text>([this](Reply<Text> reply) {
    saveWaiters_.push_back(std::move(reply));
    if (saveDialog_) {
      // One dialog at a time: a second asker waits for the one already open.
      saveDialog_->raise();
      saveDialog_->activateWindow();
      return;
    }
    // The dialog opens at the name chosen last, or at the preset.
    saveDialog_ = new SaveFolderDialog(ToQt(saveFileName_), &window_);
    connect(saveDialog_, &QDialog::finished, this, [this, dialog = saveDialog_](int result) {
      // Only an accepted dialog with a selected file changes the name. A cancel answers every
      // waiter with the name kept before, for example the preset on first use.
      if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        saveFileName_ = FromQt(dialog->selectedFiles().constFirst());
      }
      // deleteLater is used because the dialog is still emitting finished. Clearing saveDialog_
      // lets the next ask open a new dialog.
      dialog->deleteLater();
      saveDialog_ = nullptr;
      std::vector<Reply<Text>> waiters;
      waiters.swap(saveWaiters_);
      for (auto& waiter : waiters) waiter(saveFileName_);
    });
    saveDialog_->show();
  });
}

void QtDesktop::ShowMessage(const Text& text, const Text& title) {
  // The bool answer only tells the worker the box is gone. It comes from destroyed, which follows
  // finished through deleteLater.
  AskLater<bool>([this, shownText = ToQt(text), shownTitle = ToQt(title)](Reply<bool> reply) {
    // No owner window and no modality: only the asking worker waits for the box.
    auto* box = new QMessageBox(QMessageBox::NoIcon, shownTitle, shownText, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setWindowModality(Qt::NonModal);
    connect(box, &QDialog::finished, box, &QObject::deleteLater);
    connect(box, &QObject::destroyed, [reply] { reply(true); });
    // Drops the pointers of boxes already deleted before adding this one.
    messageBoxes_.removeAll(nullptr);
    messageBoxes_.append(box);
    box->show();
  });
}

void QtDesktop::ShowSaveFolder(const Text& folder) {
  Post([this, shown = ToQt(folder)] { window_.ShowSaveFolder(shown); });
}

void QtDesktop::ShowDesktopNotification(const Text& text) {
  Post([shown = ToQt(text)] {
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app name, id to replace, icon, summary, body, actions, hints, expiry (the server's).
    notify << QStringLiteral("Trawlix") << 0u << QString() << QStringLiteral("Trawlix") << shown
           << QStringList() << QVariantMap() << -1;
    // Not waited for: a desktop without the service, or a slow one, holds nothing up.
    QDBusConnection::sessionBus().asyncCall(notify);
  });
}

void QtDesktop::ShowLastUpdate(const Text& text) {
  Post([this, shown = ToQt(text)] { window_.ShowLastUpdate(shown); });
}

void QtDesktop::SetClipboardText(const Text& text) {
  Post([shown = ToQt(text)] { QGuiApplication::clipboard()->setText(shown); });
}

void QtDesktop::ExploreFolder(const Text& folder) {
  // Folders are opened as local-file URLs through the same opener as links.
  Post([this, shown = ToQt(folder)] { OpenUrl(QUrl::fromLocalFile(shown)); });
}

void QtDesktop::SetUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }

void QtDesktop::OpenUrl(const QUrl& url) {
  // A set opener takes every URL; otherwise the desktop's default handler opens it.
  if (urlOpener_) {
    urlOpener_(url);
  } else {
    QDesktopServices::openUrl(url);
  }
}

ScreenSize QtDesktop::PrimaryScreenSize() {
  return Ask([] {
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the answer is a default ScreenSize.
    if (!screen) return ScreenSize{};
    QSize size = screen->size();
    return ScreenSize{size.width(), size.height()};
  });
}
