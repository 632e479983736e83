/*
 * Builds the non-modal settings dialog from SettingsValues and reads its controls back with
 * Values(). Save checks the day order, then hands the values to the saver and closes only when the
 * saver returns no problem. Days travel as text in kDayFormat, and an empty text means unbounded.
 * ShowSettingsDialog keeps at most one dialog per parent by finding it through its objectName.
 */
#include "app/desktop/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/desktop/qt_text.h"
#include "app/store/auto_update.h"
#include "app/store/video_quality.h"

namespace {

constexpr const char* kDayFormat = "yyyy-MM-dd";

// Sets the objectName that tests and ShowSettingsDialog look up, and returns the widget, so making
// and naming one fit in a single expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A day of the range: a check box that makes it bounded, and the day.
QHBoxLayout* DayRow(QCheckBox* check, QDateEdit* edit, const Text& day) {
  edit->setDisplayFormat(QString::fromLatin1(kDayFormat));
  edit->setCalendarPopup(true);
  edit->setMinimumDate(QDate(1970, 1, 1));
  const QDate date = QDate::fromString(ToQt(day), QString::fromLatin1(kDayFormat));
  check->setChecked(date.isValid());
  edit->setDate(date.isValid() ? date : QDate::currentDate());
  edit->setEnabled(date.isValid());
  QObject::connect(check, &QCheckBox::toggled, edit, &QWidget::setEnabled);
  auto* row = new QHBoxLayout;
  row->addWidget(check);
  row->addWidget(edit, 1);
  return row;
}

// An unchecked box gives the empty text, which is the unbounded day, whatever date the edit still
// shows.
Text DayOf(const QCheckBox* check, const QDateEdit* edit) {
  return check->isChecked() ? FromQt(edit->date().toString(QString::fromLatin1(kDayFormat))) : Text();
}

}  // namespace

SettingsDialog::SettingsDialog(const SettingsValues& values, Saver save, QWidget* parent)
    : QDialog(parent), save_(std::move(save)) {
  setObjectName(QStringLiteral("SettingsDialog"));
  setWindowTitle(QString::fromUtf8("设置"));
  setWindowModality(Qt::NonModal);

  firstDayCheck_ = Named(new QCheckBox(QString::fromUtf8("起始日期"), this), "FirstDayCheck");
  firstDayEdit_ = Named(new QDateEdit(this), "FirstDayEdit");
  lastDayCheck_ = Named(new QCheckBox(QString::fromUtf8("截止日期"), this), "LastDayCheck");
  lastDayEdit_ = Named(new QDateEdit(this), "LastDayEdit");
  qualityBox_ = Named(new QComboBox(this), "QualityBox");
  for (const VideoQualityValue& choice : kVideoQualityValues) {
    qualityBox_->addItem(ToQt(Text(choice.text)));
  }
  // A value of the file that is none of the choices stays shown, and is kept when saved.
  const QString quality = ToQt(values.quality);
  // This keeps a hand-edited value that matches no choice, so findText on the next line finds it
  // and saving writes it back unchanged.
  if (!quality.isEmpty() && qualityBox_->findText(quality) < 0) qualityBox_->addItem(quality);
  // An empty value selects the first choice. A non-empty one is always found here, because the
  // line before adds it when it is missing.
  qualityBox_->setCurrentIndex(quality.isEmpty() ? 0 : qualityBox_->findText(quality));
  saveCoverCheck_ = Named(new QCheckBox(QString::fromUtf8("保存封面（<编号>、<标题>_封面）"), this),
                          "SaveCoverCheck");
  saveCoverCheck_->setChecked(values.saveCover);
  saveMusicCheck_ = Named(new QCheckBox(QString::fromUtf8("保存音乐（<编号>、<标题>_音乐.mp3）"), this),
                          "SaveMusicCheck");
  saveMusicCheck_->setChecked(values.saveMusic);
  worksTableCheck_ = Named(
      new QCheckBox(QString::fromUtf8("作品信息表（作者文件夹中的 作品信息.csv 和 .jsonl）"), this),
      "WorksTableCheck");
  worksTableCheck_->setChecked(values.worksTable);
  // "更新全部作者" of the window's own, every so many hours; 0 shows as off.
  autoUpdateSpin_ = Named(new QSpinBox(this), "AutoUpdateSpin");
  // The minimum, 0, shows the special text instead of "0 小时", so 0 reads as off.
  autoUpdateSpin_->setRange(0, kLongestAutoUpdateHours);
  autoUpdateSpin_->setSuffix(QString::fromUtf8(" 小时"));
  autoUpdateSpin_->setSpecialValueText(QString::fromUtf8("关闭"));
  autoUpdateSpin_->setValue(values.autoUpdateHours);
  autoUpdateSpin_->setToolTip(QString::fromUtf8(
      "窗口开着、没有在采集时，每隔这么多小时自动点击一次“更新全部作者”，从上次更新结束时算起。"));
  // Stays empty until a save fails; it then shows the last failure, whether from the day check or
  // from the saver.
  problem_ = Named(new QLabel(this), "SettingsProblem");
  problem_->setStyleSheet(QStringLiteral("color: #b00020"));
  problem_->setWordWrap(true);

  auto* range = new QLabel(
      QString::fromUtf8("只采集这段日期（北京时间）内发布的作品，不勾选为不限。"), this);
  range->setWordWrap(true);
  auto* form = new QFormLayout;
  form->addRow(range);
  form->addRow(DayRow(firstDayCheck_, firstDayEdit_, values.firstDay));
  form->addRow(DayRow(lastDayCheck_, lastDayEdit_, values.lastDay));
  form->addRow(QString::fromUtf8("画质"), qualityBox_);
  form->addRow(saveCoverCheck_);
  form->addRow(saveMusicCheck_);
  form->addRow(worksTableCheck_);
  form->addRow(QString::fromUtf8("自动更新"), autoUpdateSpin_);

  auto* saveButton = Named(new QPushButton(QString::fromUtf8("保存"), this), "SettingsSaveButton");
  auto* cancelButton =
      Named(new QPushButton(QString::fromUtf8("取消"), this), "SettingsCancelButton");
  saveButton->setDefault(true);
  connect(saveButton, &QPushButton::clicked, this, &SettingsDialog::Save);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(saveButton);
  buttons->addWidget(cancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addLayout(buttons);
}

SettingsValues SettingsDialog::Values() const {
  SettingsValues values;
  values.firstDay = DayOf(firstDayCheck_, firstDayEdit_);
  values.lastDay = DayOf(lastDayCheck_, lastDayEdit_);
  values.quality = FromQt(qualityBox_->currentText());
  values.saveCover = saveCoverCheck_->isChecked();
  values.saveMusic = saveMusicCheck_->isChecked();
  values.worksTable = worksTableCheck_->isChecked();
  values.autoUpdateHours = autoUpdateSpin_->value();
  return values;
}

void SettingsDialog::Save() {
  // The order is checked only when both ends are bounded; equal days pass.
  const bool bothDays = firstDayCheck_->isChecked() && lastDayCheck_->isChecked();
  if (bothDays && lastDayEdit_->date() < firstDayEdit_->date()) {
    problem_->setText(QString::fromUtf8("截止日期早于起始日期，请改正后再保存。"));
    return;
  }
  // The saver runs only after the day check passes. A non-empty result keeps the dialog open with
  // that text shown.
  const Text failed = save_(Values());
  if (!failed.empty()) {
    problem_->setText(ToQt(failed));
    return;
  }
  // accept() emits finished, which ShowSettingsDialog's slot turns into deletion of the dialog.
  accept();
}

void ShowSettingsDialog(QWidget* parent, const SettingsValues& values, SettingsDialog::Saver save) {
  // findChild searches all of parent's descendants by name. With one already open, this call's
  // values and saver are dropped, and the open dialog keeps what it had.
  if (auto* open = parent->findChild<SettingsDialog*>(QStringLiteral("SettingsDialog"))) {
    open->raise();
    open->activateWindow();
    return;
  }
  auto* dialog = new SettingsDialog(values, std::move(save), parent);
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
    // deleteLater only takes effect when control returns to the event loop; clearing the name at
    // once means a show requested meanwhile makes a new dialog instead of raising this closing
    // one.
    dialog->setObjectName(QString());  // a closed dialog is no longer the one open
    dialog->deleteLater();
  });
  dialog->show();
}
