#include "app/desktop/qt_desktop.h"

#include <QApplication>
#include <condition_variable>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTreeView>
#include <QUrl>

#include "app/desktop/download_progress_delegate.h"
#include "app/desktop/main_window.h"
#include "app/desktop/notice_balloon.h"
#include "app/desktop/work_list_model.h"
#include "fields/local_utf8.h"

namespace {

QString ToQt(const Text& text) { return QString::fromStdString(LocalToUtf8(text)); }

Text FromQt(const QString& text) { return Utf8ToLocal(text.toStdString()); }

}  // namespace

QtDesktop::QtDesktop(MainWindow& window)
    : window_(window), saveFileName_(kSaveFolderPreset) {
  model_ = new WorkListModel(rows_, &progress_, this);
  QTreeView* view = window_.WorkList();
  view->setModel(model_);
  // Only the rows' own "下载" cells show progress; a later collection's columns do not.
  view->setItemDelegateForColumn(WorkListModel::kDownloadColumn,
                                 new DownloadProgressDelegate(model_));
  connect(model_, &WorkListModel::ColumnShown, view,
          [view](int column, int width) { view->header()->resizeSection(column, width); });
  connect(model_, &WorkListModel::ScrollRequested, view, [this, view](int row) {
    view->scrollTo(model_->index(row, 0));
  });
}

QtDesktop::~QtDesktop() {
  window_.WorkList()->setItemDelegateForColumn(WorkListModel::kDownloadColumn, nullptr);
  window_.WorkList()->setModel(nullptr);
  // The model leaves the rows and the registry while they still exist: as a child it would
  // only go after our members.
  delete model_;
  model_ = nullptr;
  std::deque<std::function<void(bool)>> dropped;
  {
    std::lock_guard lock(callsMutex_);
    dropped.swap(calls_);
  }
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
  QMetaObject::invokeMethod(this, "RunNextCall", Qt::QueuedConnection);
}

// Runs f on the window thread and waits for its value.
template <typename F>
auto QtDesktop::Ask(F f) -> decltype(f()) {
  using Value = decltype(f());
  if (QThread::currentThread() == thread()) return f();
  struct Reply {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    Value value{};
  };
  auto reply = std::make_shared<Reply>();
  {
    std::lock_guard lock(callsMutex_);
    calls_.emplace_back([reply, f = std::move(f)](bool run) mutable {
      Value value{};
      if (run) value = f();
      std::lock_guard lock(reply->mutex);
      reply->value = std::move(value);
      reply->done = true;
      reply->ready.notify_all();
    });
  }
  QMetaObject::invokeMethod(this, "RunNextCall", Qt::QueuedConnection);
  std::unique_lock lock(reply->mutex);
  reply->ready.wait(lock, [&] { return reply->done; });
  return std::move(reply->value);
}

void QtDesktop::RunNextCall() {
  std::function<void(bool)> call;
  {
    std::lock_guard lock(callsMutex_);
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

void QtDesktop::SetCollectCaption(const Text& caption) {
  Post([this, shown = ToQt(caption)] { window_.CollectButton()->setText(shown); });
}

void QtDesktop::SetCollectEnabled(bool enabled) {
  Post([this, enabled] { window_.CollectButton()->setEnabled(enabled); });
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

void QtDesktop::SetNoticeDisplayTime(int milliseconds) {
  Post([this, milliseconds] { window_.Balloon()->SetDisplayTime(milliseconds); });
}

void QtDesktop::PopUpNotice(const Text& text, int x, int y, bool autoHide) {
  Post([this, shown = ToQt(text), x, y, autoHide] {
    window_.Balloon()->PopUp(shown, x, y, autoHide);
  });
}

Text QtDesktop::AskSaveFileName() {
  return Ask([this] {
    QFileDialog dialog(&window_);
    dialog.setObjectName(QStringLiteral("SaveFolderDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(ToQt(saveFileName_));
    // The chosen file's folder must exist: a name in a folder that is not there is
    // refused and the dialog stays open for another choice.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      QString chosen = dialog.selectedFiles().constFirst();
      if (QFileInfo(chosen).absoluteDir().exists()) {
        saveFileName_ = FromQt(chosen);
        break;
      }
      QMessageBox refusal(QMessageBox::Warning, dialog.windowTitle(),
                          QString::fromUtf8("文件夹不存在，请检查路径：\n") +
                              QFileInfo(chosen).absolutePath(),
                          QMessageBox::Ok, &dialog);
      refusal.exec();
    }
    return saveFileName_;
  });
}

void QtDesktop::ShowMessage(const Text& text, const Text& title) {
  Ask([shownText = ToQt(text), shownTitle = ToQt(title)] {
    QMessageBox box(QMessageBox::NoIcon, shownTitle, shownText, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBox"));
    return box.exec();
  });
}

void QtDesktop::SetClipboardText(const Text& text) {
  Post([shown = ToQt(text)] { QGuiApplication::clipboard()->setText(shown); });
}

void QtDesktop::ExploreFolder(const Text& folder) {
  Post([shown = ToQt(folder)] { QDesktopServices::openUrl(QUrl::fromLocalFile(shown)); });
}

ScreenSize QtDesktop::PrimaryScreenSize() {
  return Ask([] {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return ScreenSize{};
    QSize size = screen->size();
    return ScreenSize{size.width(), size.height()};
  });
}
