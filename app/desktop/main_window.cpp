#include "app/desktop/main_window.h"

#include <QAction>
#include <QMenu>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/collection/desktop.h"
#include "app/desktop/elided_label.h"
#include "app/desktop/notice_balloon.h"
#include "app/desktop/qt_text.h"
#include "app/desktop/screen_fit.h"

namespace {

// Lines of the usage text the window shows at least, and at most when the text is longer
// (the list has the room then); the rest scrolls.
constexpr int kLeastUsageLines = 3;
constexpr int kMostUsageLines = 8;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QLabel* MakeLabel(QWidget* parent, const char* name, const char* utf8) {
  auto* label = new QLabel(U(utf8), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// The usage text's box: as tall as its text at the box's width, at most kMostUsageLines,
// and down to kLeastUsageLines when the window has no more room; the text then scrolls.
class UsageScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

  QSize sizeHint() const override {
    const int line = fontMetrics().lineSpacing();
    int height = line * kMostUsageLines;
    // Before the first layout the width is not known yet: the most, until it is.
    if (widget() && laidOutWidth_ > 0) {
      height = std::clamp(widget()->heightForWidth(laidOutWidth_), line * kLeastUsageLines, height);
    }
    return QSize(QScrollArea::sizeHint().width(), height + 2 * frameWidth());
  }

  QSize minimumSizeHint() const override {
    return QSize(QScrollArea::minimumSizeHint().width(),
                 fontMetrics().lineSpacing() * kLeastUsageLines + 2 * frameWidth());
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    // The text's height follows the width: ask the layout again when the width changed.
    if (viewport()->width() != laidOutWidth_) {
      laidOutWidth_ = viewport()->width();
      updateGeometry();
    }
  }

 private:
  int laidOutWidth_ = 0;
};

// The links a drag carries: every web address of a drag of addresses, one a line (a drag of
// files carries none), or else its text without the blanks around it. Empty when there is
// none.
QString DroppedLinks(const QMimeData* data) {
  if (!data) return QString();
  if (data->hasUrls()) {
    QStringList links;
    for (const QUrl& url : data->urls()) {
      const QString scheme = url.scheme().toLower();
      if (url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))) {
        links.append(url.toString());
      }
    }
    return links.join(QLatin1Char('\n'));
  }
  return data->hasText() ? data->text().trimmed() : QString();
}

// The available areas of the screens there are now, the primary screen's first.
QList<QRect> ScreenAreas() {
  QList<QRect> areas;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) areas.append(primary->availableGeometry());
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) areas.append(screen->availableGeometry());
  }
  return areas;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(U("Trawlixv1.0  —  Trawlix 开发组出品"));
  MakeToolBar();
  setCentralWidget(MakeCentralArea());
  MakeStatusBar();
  balloon_ = new NoticeBalloon(this);
  balloon_->setObjectName(QStringLiteral("NoticeBalloon"));
  setAcceptDrops(true);
  FitToolBar();
}

void MainWindow::MakeToolBar() {
  toolBar_ = addToolBar(U("操作"));
  toolBar_->setObjectName(QStringLiteral("ActionBar"));
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // No menu to hide the tool bar: its actions are the window's only way to them.
  toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
  // Collects every author of the database anew: what each published since, and what is
  // still owed.
  updateAllAction_ = AddAction("UpdateAll", "更新全部作者", &onUpdateAll_);
  toolBar_->addSeparator();
  // Opens the service's home page in the web session, where the user logs in.
  loginAction_ = AddAction("Login", "登录抖音", &onLogin_);
  // The login's menu collects the logged-in user's own lists, each kept as a list of its
  // own in the archive; the tool bar keeps its width.
  auto* ownLists = new QMenu(this);
  ownLists->setObjectName(QStringLiteral("OwnListsMenu"));
  ownLikesAction_ = Wire(ownLists->addAction(U("我的喜欢")), "OwnLikes", &onOwnLikes_);
  ownFavouritesAction_ = Wire(ownLists->addAction(U("我的收藏")), "OwnFavourites", &onOwnFavourites_);
  LoginButton()->setMenu(ownLists);
  LoginButton()->setPopupMode(QToolButton::MenuButtonPopup);
  toolBar_->addSeparator();
  AddAction("Settings", "设置", &onSettings_);
  AddAction("Config", "查看预配置文件", &onConfig_);
  AddAction("SaveFolder", "更改视频保存位置", &onSaveFolder_);
}

QAction* MainWindow::Wire(QAction* action, const char* name, std::function<void()>* handler) {
  action->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
  connect(action, &QAction::triggered, this, [handler] {
    if (*handler) (*handler)();
  });
  return action;
}

QAction* MainWindow::AddAction(const char* name, const char* caption,
                               std::function<void()>* handler) {
  QAction* action = Wire(toolBar_->addAction(U(caption)), name, handler);
  QToolButton* button = ButtonOf(action);
  button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
  // Reached with Tab as well, as the window's other buttons are.
  button->setFocusPolicy(Qt::TabFocus);
  return action;
}

QToolButton* MainWindow::ButtonOf(QAction* action) const {
  return qobject_cast<QToolButton*>(toolBar_->widgetForAction(action));
}

QToolButton* MainWindow::UpdateAllButton() const { return ButtonOf(updateAllAction_); }

QToolButton* MainWindow::LoginButton() const { return ButtonOf(loginAction_); }



QWidget* MainWindow::MakeCentralArea() {
  auto* area = new QWidget(this);
  area->setObjectName(QStringLiteral("CentralArea"));

  QLabel* linkLabel = MakeLabel(area, "LinkLabel", "抖音链接");
  linkLabel->setWordWrap(false);
  linkLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  linkEdit_ = new QLineEdit(
      QString::fromUtf8(kExampleShortLink.data(), static_cast<int>(kExampleShortLink.size())),
      area);
  linkEdit_->setObjectName(QStringLiteral("LinkEdit"));
  linkLabel->setBuddy(linkEdit_);
  // Several links pasted one a line keep their line breaks (the box shows each as a space):
  // "采集" removes the spaces, so a break folded into one would glue a line's words onto
  // the link before it. A long list is not cut at the edit's usual 32767 characters.
  linkEdit_->setMaxLength(kLinkTextLimit);
  // A drop on the link box replaces its text, as a drop anywhere else on the window does,
  // instead of inserting into it.
  linkEdit_->setAcceptDrops(false);
  collectButton_ = new QPushButton(U("采集中"), area);
  collectButton_->setObjectName(QStringLiteral("CollectButton"));
  // As wide as its longer caption, so the row stays put while a collection runs.
  collectButton_->setMinimumWidth(collectButton_->sizeHint().width());
  collectButton_->setText(U("采集"));
  connect(collectButton_, &QPushButton::clicked, this, [this] {
    if (onCollect_) onCollect_();
  });
  connect(linkEdit_, &QLineEdit::returnPressed, this, [this] {
    if (collectButton_->isEnabled()) collectButton_->click();
  });
  auto* linkRow = new QHBoxLayout;
  linkRow->addWidget(linkLabel);
  linkRow->addWidget(linkEdit_, 1);
  linkRow->addWidget(collectButton_);

  auto* usageText = new QWidget;
  usageText->setObjectName(QStringLiteral("UsageText"));
  auto* usageLayout = new QVBoxLayout(usageText);
  usageLayout->setContentsMargins(6, 4, 6, 4);
  usageLayout->setSpacing(4);
  usageLayout->addWidget(MakeLabel(usageText, "UsageLabel",
                                   "使用说明：\n"
                                   "非置顶的最新作品链接，复制到上面的链接框，点击采集。"
                                   "复制置顶的链接将会无法采集！！！\n"
                                   "也可以粘贴合集、喜欢、收藏的链接，各存一个文件夹。"
                                   "已采集的作者和列表，只采集新作品！"));
  usageLayout->addWidget(MakeLabel(usageText, "HintLabel",
                                   "保存视频，图文作品的图片和实况；封面、音乐、日期范围和作品信息表在"
                                   "“设置”里选。\n禁止保存的作品无法下载。"));
  usageLayout->addStretch(1);
  usageArea_ = new UsageScrollArea(area);
  usageArea_->setObjectName(QStringLiteral("UsageArea"));
  usageArea_->setWidgetResizable(true);
  // Its height is its text's; what the window gains goes to the list.
  usageArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  usageArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  usageArea_->setWidget(usageText);

  workList_ = new QTreeView(area);
  workList_->setObjectName(QStringLiteral("WorkList"));
  workList_->setRootIsDecorated(false);
  workList_->setItemsExpandable(false);
  workList_->setUniformRowHeights(true);
  workList_->setAllColumnsShowFocus(true);
  workList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  workList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  workList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  workList_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  workList_->header()->setStretchLastSection(false);
  workList_->header()->setSectionsMovable(false);

  auto* layout = new QVBoxLayout(area);
  layout->addLayout(linkRow);
  layout->addWidget(usageArea_);
  layout->addWidget(workList_, 1);
  return area;
}

void MainWindow::MakeStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  loginStatus_ = new QLabel(bar);
  loginStatus_->setObjectName(QStringLiteral("LoginStatus"));
  loginStatus_->setContentsMargins(4, 0, 8, 0);
  saveFolderStatus_ = new ElidedLabel(Qt::ElideMiddle, bar);
  saveFolderStatus_->setObjectName(QStringLiteral("SaveFolderStatus"));
  saveFolderStatus_->setContentsMargins(0, 0, 8, 0);
  // Empty until an update has run: nothing to say before.
  lastUpdateStatus_ = new ElidedLabel(Qt::ElideRight, bar);
  lastUpdateStatus_->setObjectName(QStringLiteral("LastUpdateStatus"));
  lastUpdateStatus_->hide();
  // Empty while no update of the window's own is scheduled.
  nextUpdateStatus_ = new ElidedLabel(Qt::ElideRight, bar);
  nextUpdateStatus_->setObjectName(QStringLiteral("NextUpdateStatus"));
  nextUpdateStatus_->hide();
  bar->addWidget(loginStatus_);
  bar->addWidget(saveFolderStatus_, 1);
  bar->addWidget(lastUpdateStatus_, 1);
  bar->addWidget(nextUpdateStatus_);
  SetLoggedIn(false);
  ShowSaveFolder(QString());
}

void MainWindow::SetCollectHandler(std::function<void()> handler) {
  onCollect_ = std::move(handler);
}
void MainWindow::SetUpdateAllHandler(std::function<void()> handler) {
  onUpdateAll_ = std::move(handler);
}
void MainWindow::SetSaveFolderHandler(std::function<void()> handler) {
  onSaveFolder_ = std::move(handler);
}
void MainWindow::SetConfigHandler(std::function<void()> handler) {
  onConfig_ = std::move(handler);
}
void MainWindow::SetSettingsHandler(std::function<void()> handler) {
  onSettings_ = std::move(handler);
}

void MainWindow::SetLoginHandler(std::function<void()> handler) { onLogin_ = std::move(handler); }

void MainWindow::SetOwnLikesHandler(std::function<void()> handler) { onOwnLikes_ = std::move(handler); }

void MainWindow::SetOwnFavouritesHandler(std::function<void()> handler) {
  onOwnFavourites_ = std::move(handler);
}

void MainWindow::SetLoggedIn(bool loggedIn) {
  loginAction_->setText(U(loggedIn ? "已登录抖音" : "登录抖音"));
  loginStatus_->setText(U(loggedIn ? "已登录抖音" : "未登录抖音"));
  ownLikesAction_->setEnabled(loggedIn);
  ownFavouritesAction_->setEnabled(loggedIn);
  FitToolBar();
}

void MainWindow::ShowSaveFolder(const QString& folder) {
  saveFolderStatus_->SetFullText(U("保存位置：") + (folder.isEmpty() ? U("未选择") : folder));
}

void MainWindow::ShowLastUpdate(const QString& text) {
  lastUpdateStatus_->SetFullText(text);
  lastUpdateStatus_->setVisible(!text.isEmpty());
}

void MainWindow::ShowNextUpdate(const QString& text) {
  nextUpdateStatus_->SetFullText(text);
  nextUpdateStatus_->setVisible(!text.isEmpty());
}

void MainWindow::SetPressButtons(const PressButtons& buttons) {
  collectButton_->setText(ToQt(buttons.collectCaption));
  collectButton_->setEnabled(buttons.collectEnabled);
  updateAllAction_->setText(ToQt(buttons.updateAllCaption));
  updateAllAction_->setEnabled(buttons.updateAllEnabled);
}

void MainWindow::SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }

void MainWindow::FitToolBar() {
  toolBar_->setMinimumWidth(0);
  toolBar_->setMinimumWidth(toolBar_->sizeHint().width());
}

void MainWindow::ShowAtPlace(const std::optional<WindowPlace>& kept) {
  const QRect asked =
      kept ? QRect(kept->left, kept->top, kept->width, kept->height) : kFirstFrame;
  frame_ = FitFrameOnScreens(asked, ScreenAreas(), kFirstFrame.topLeft());
  ensurePolished();
  FitToolBar();
  // Before it is shown the window has no frame: its client area takes the frame's place.
  move(frame_.topLeft());
  resize(frame_.size());
  show();
  FitOuterFrame();
  if (kept && kept->maximized) showMaximized();
  // A window manager tells the frame some time after the window is shown: fit once more
  // when it has.
  QTimer::singleShot(300, this, [this] {
    if (windowState() == Qt::WindowNoState) FitOuterFrame();
  });
}

void MainWindow::FitOuterFrame() {
  // The place and size are those of the outer frame: take the frame's margins off the
  // client area once the window system has told them.
  const QSize margins = frameGeometry().size() - size();
  const QSize client = frame_.size() - margins;
  // A window manager that sizes windows its own way (a tiling one, or one that fills the
  // screen) has the last word: the window keeps the size it was given.
  if (margins.isNull() || (size() != frame_.size() && size() != client)) return;
  resize(client);
  move(frame_.topLeft());
}

WindowPlace MainWindow::Place() const {
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  // normalGeometry is the client area the window has when not maximized.
  const QRect normal = normalGeometry();
  const QRect outer(normal.topLeft() - (client.topLeft() - frame.topLeft()),
                    normal.size() + (frame.size() - client.size()));
  return {outer.x(), outer.y(), outer.width(), outer.height(), isMaximized()};
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    FitToolBar();
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedLinks(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString link = DroppedLinks(event->mimeData());
  if (link.isEmpty()) return;
  linkEdit_->setText(link);
  linkEdit_->setFocus();
  event->acceptProposedAction();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (onClose_) onClose_();
}
