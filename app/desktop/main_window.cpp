#include "app/desktop/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include "app/collection/desktop.h"
#include "app/desktop/notice_balloon.h"
#include "app/desktop/qt_text.h"

namespace {

// A push button whose caption wraps onto more lines when the button is too narrow, as the
// narrow, tall buttons of this window need.
class WrappingButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::ButtonText));
    painter.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap,
                     text());
  }
};

QLabel* MakeLabel(QWidget* parent, const char* name, const char* utf8) {
  auto* label = new QLabel(QString::fromUtf8(utf8), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* utf8) {
  auto* button = new WrappingButton(QString::fromUtf8(utf8), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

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

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QString::fromUtf8("Trawlixv1.0  —  Trawlix 开发组出品"));
  QFont font = this->font();
  font.setPixelSize(12);
  setFont(font);

  linkLabel_ = MakeLabel(this, "LinkLabel", "抖音链接");
  linkLabel_->setGeometry(4, 8, 52, 40);
  linkLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  linkEdit_ = new QLineEdit(
      QString::fromUtf8(kExampleShortLink.data(), static_cast<int>(kExampleShortLink.size())),
      this);
  linkEdit_->setObjectName(QStringLiteral("LinkEdit"));
  linkEdit_->setGeometry(56, 8, 248, 40);
  // Several links pasted one a line keep their line breaks (the box shows each as a space):
  // "采集" removes the spaces, so a break folded into one would glue a line's words onto
  // the link before it. A long list is not cut at the edit's usual 32767 characters.
  linkEdit_->setMaxLength(kLinkTextLimit);
  // A drop on the link box replaces its text, as a drop anywhere else on the window does,
  // instead of inserting into it.
  linkEdit_->setAcceptDrops(false);
  setAcceptDrops(true);

  saveFolderButton_ = MakeButton(this, "SaveFolderButton", "更改视频保存位置");
  saveFolderButton_->setGeometry(8, 56, 136, 40);

  collectButton_ = MakeButton(this, "CollectButton", "采集");
  collectButton_->setGeometry(152, 56, 72, 40);

  // Collects every author of the database anew: what each published since, and what is
  // still owed.
  updateAllButton_ = MakeButton(this, "UpdateAllButton", "更新全部作者");
  updateAllButton_->setGeometry(228, 56, 76, 40);

  hintLabel_ = MakeLabel(this, "HintLabel",
                         "保存视频，图文作品的图片和实况；封面、音乐、日期范围和作品信息表在"
                         "“设置”里选。\n"
                         "禁止保存的作品无法下载。");
  hintLabel_->setGeometry(8, 104, 180, 72);

  settingsButton_ = MakeButton(this, "SettingsButton", "设置");
  settingsButton_->setGeometry(188, 104, 40, 64);

  configButton_ = MakeButton(this, "ConfigButton", "查看预配置文件");
  configButton_->setGeometry(232, 104, 72, 64);

  usageLabel_ = MakeLabel(this, "UsageLabel",
                          "使用说明：\n\n"
                          "    非置顶的最新作品链接，复制到左边，点击采集。\n"
                          "    复制置顶的链接将会无法采集！！！\n\n"
                          "    只支持作品链接，其他链接无法采集作者的作品。\n"
                          "    已采集的作者，只采集新作品！");
  usageLabel_->setGeometry(312, 8, 184, 144);

  // Opens the service's home page in the web session, where the user logs in.
  loginButton_ = MakeButton(this, "LoginButton", "登录抖音");
  loginButton_->setGeometry(312, 152, 184, 22);

  workList_ = new QTreeView(this);
  workList_->setObjectName(QStringLiteral("WorkList"));
  workList_->setGeometry(kWorkListPlace);
  workList_->setRootIsDecorated(false);
  workList_->setItemsExpandable(false);
  workList_->setUniformRowHeights(true);
  workList_->setAllColumnsShowFocus(true);
  workList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  workList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  workList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  workList_->header()->setStretchLastSection(false);
  workList_->header()->setSectionsMovable(false);

  balloon_ = new NoticeBalloon(this);
  balloon_->setObjectName(QStringLiteral("NoticeBalloon"));

  connect(collectButton_, &QPushButton::clicked, this, [this] {
    if (onCollect_) onCollect_();
  });
  connect(linkEdit_, &QLineEdit::returnPressed, this, [this] {
    if (collectButton_->isEnabled()) collectButton_->click();
  });
  connect(updateAllButton_, &QPushButton::clicked, this, [this] {
    if (onUpdateAll_) onUpdateAll_();
  });
  connect(saveFolderButton_, &QPushButton::clicked, this, [this] {
    if (onSaveFolder_) onSaveFolder_();
  });
  connect(configButton_, &QPushButton::clicked, this, [this] {
    if (onConfig_) onConfig_();
  });
  connect(settingsButton_, &QPushButton::clicked, this, [this] {
    if (onSettings_) onSettings_();
  });
  connect(loginButton_, &QPushButton::clicked, this, [this] {
    if (onLogin_) onLogin_();
  });

  setGeometry(kLeft, kTop, kOuterWidth, kOuterHeight);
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

void MainWindow::SetLoggedIn(bool loggedIn) {
  loginButton_->setText(QString::fromUtf8(loggedIn ? "已登录抖音" : "登录抖音"));
}

void MainWindow::SetPressButtons(const PressButtons& buttons) {
  collectButton_->setText(ToQt(buttons.collectCaption));
  collectButton_->setEnabled(buttons.collectEnabled);
  updateAllButton_->setText(ToQt(buttons.updateAllCaption));
  updateAllButton_->setEnabled(buttons.updateAllEnabled);
}

void MainWindow::SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }

void MainWindow::ShowAtPlace() {
  show();
  FitOuterFrame();
  // A window manager tells the frame some time after the window is shown: fit once more
  // when it has, unless the frame was already right.
  QTimer::singleShot(300, this, [this] {
    if (frameGeometry() != QRect(kLeft, kTop, kOuterWidth, kOuterHeight)) FitOuterFrame();
  });
}

void MainWindow::FitOuterFrame() {
  // The place and size are those of the outer frame: take the frame's margins off the
  // client area once the window system has told them.
  QRect frame = frameGeometry();
  QRect client = geometry();
  int extraWidth = frame.width() - client.width();
  int extraHeight = frame.height() - client.height();
  startSize_ = QSize(kOuterWidth - extraWidth, kOuterHeight - extraHeight);
  setMinimumSize(startSize_);
  resize(startSize_);
  move(kLeft, kTop);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize beyond = (size() - startSize_).expandedTo(QSize(0, 0));
  workList_->resize(kWorkListPlace.size() + beyond);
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
