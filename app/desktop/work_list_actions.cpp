/*
 * Wires a tree view showing a WorkList to the actions a row offers. The constructor hooks
 * double-click and the view's custom context-menu request, and each later reads the clicked row's
 * file through RowFileOf and VideoSaved. MakeMenu builds a fresh menu for one row, and ShowMenu
 * shows it and schedules its deletion. Every URL goes out through the injected opener, and copies
 * go to the application clipboard.
 */
#include "app/desktop/work_list_actions.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QTreeView>
#include <QUrl>

#include "app/desktop/qt_text.h"
#include "app/desktop/work_list.h"

namespace {

// Maps an empty row path to a null QString, so callers test isEmpty() instead of converting a Text
// that holds nothing.
QString RowFileOf(const WorkList& rows, int row) {
  const Text path = rows.RowFile(row);
  return path.empty() ? QString() : ToQt(path);
}

}  // namespace

WorkListActions::WorkListActions(QTreeView& view, const WorkList& rows, UrlOpener open,
                                 QObject* parent)
    : QObject(parent), view_(view), rows_(rows), open_(std::move(open)) {
  // Indexes outside any row are invalid and do nothing; a row whose file is missing or zero bytes
  // opens nothing either.
  connect(&view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && VideoSaved(index.row())) {
      open_(QUrl::fromLocalFile(RowFileOf(rows_, index.row())));
    }
  });
  // Without CustomContextMenu the view never emits customContextMenuRequested, and ShowMenu would
  // never run.
  view_.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&view_, &QWidget::customContextMenuRequested, this, &WorkListActions::ShowMenu);
}

void WorkListActions::SetWorkAddress(WorkAddress address) { workAddress_ = std::move(address); }

bool WorkListActions::VideoSaved(int row) const {
  const QString file = RowFileOf(rows_, row);
  if (file.isEmpty()) return false;
  const QFileInfo info(file);
  return info.isFile() && info.size() > 0;
}

// Entries keep the file and URLs as they are when the menu is built, so a row that changes while
// the menu is open still acts on the old values.
QMenu* WorkListActions::MakeMenu(int row, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("WorkListMenu"));
  const bool saved = VideoSaved(row);
  const QString file = RowFileOf(rows_, row);
  const Text workId = rows_.Cell(row, kIdColumn);
  const Text playUrl = rows_.Cell(row, kPlayUrlColumn);

  QAction* play = menu->addAction(QString::fromUtf8("打开视频"), this, [this, file] {
    open_(QUrl::fromLocalFile(file));
  });
  play->setEnabled(saved);
  QAction* folder = menu->addAction(QString::fromUtf8("打开所在文件夹"), this, [this, file] {
    open_(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
  });
  folder->setEnabled(saved);
  menu->addSeparator();
  // The work address is empty when the row has no id or no WorkAddress has been set; either way
  // the copy entry below ends up disabled.
  const QString address =
      workId.empty() || !workAddress_ ? QString() : ToQt(workAddress_(workId));
  QAction* copyWork = menu->addAction(QString::fromUtf8("复制作品地址"), this, [address] {
    QGuiApplication::clipboard()->setText(address);
  });
  copyWork->setEnabled(!address.isEmpty());
  const QString video = ToQt(playUrl);
  QAction* copyVideo = menu->addAction(QString::fromUtf8("复制视频地址"), this, [video] {
    QGuiApplication::clipboard()->setText(video);
  });
  copyVideo->setEnabled(!video.isEmpty());
  return menu;
}

void WorkListActions::ShowMenu(const QPoint& viewportPos) {
  const QModelIndex index = view_.indexAt(viewportPos);
  if (!index.isValid()) return;
  QMenu* menu = MakeMenu(index.row(), &view_);
  // The menu has the view as parent, so without this each right-click would leave one more menu
  // alive; the queued deleteLater frees it only after the hide has finished and control is back in
  // the event loop.
  connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater, Qt::QueuedConnection);
  menu->popup(view_.viewport()->mapToGlobal(viewportPos));
}
