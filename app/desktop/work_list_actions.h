#pragma once
// What a user can do with a row of the work list: double-click a row whose video is saved to
// play it with the desktop's default player; right-click for a menu that opens the video,
// opens the folder it is in, or copies the work's address or the video's address.
//
// The rows are the core's WorkList; a row's file is the one the listing set for it. URLs go
// out through the opener the desktop hands in, so a test sees them and nothing is launched.

#include <QObject>
#include <functional>

#include "common/text_types.h"

class QMenu;
class QTreeView;
class QUrl;
class QWidget;
class WorkList;

class WorkListActions : public QObject {
  Q_OBJECT

 public:
  using UrlOpener = std::function<void(const QUrl&)>;
  // The address of a work's page on the service, from the work's id.
  using WorkAddress = std::function<Text(const Text& workId)>;

  // The rows' own columns: "ID" and "无水印地址".
  static constexpr int kIdColumn = 2;
  static constexpr int kPlayUrlColumn = 4;

  WorkListActions(QTreeView& view, const WorkList& rows, UrlOpener open, QObject* parent);

  // Until set, the menu's "copy the work's address" stays disabled.
  void SetWorkAddress(WorkAddress address);

  // True when the row's video is saved: its file is there and not empty.
  bool VideoSaved(int row) const;

  // The row's menu, not yet shown, owned by parent. An entry with nothing to act on is
  // disabled.
  QMenu* MakeMenu(int row, QWidget* parent);

 private:
  void ShowMenu(const QPoint& viewportPos);

  QTreeView& view_;
  const WorkList& rows_;
  UrlOpener open_;
  WorkAddress workAddress_;
};
