#pragma once
// SettingsDialog "设置": the options a user chooses once and keeps (a date range, quality,
// covers, music, the works tables, the window's own updates), each a key of section "全局存放" that can also be edited
// by hand (app/collection/settings.h). Like every dialog of the window it blocks nothing:
// it is shown without modality, and the window can be closed while it is open.
//
// Its controls carry their names as objectName ("FirstDayCheck", "FirstDayEdit",
// "LastDayCheck", "LastDayEdit", "QualityBox", "SaveCoverCheck", "SaveMusicCheck",
// "WorksTableCheck", "AutoUpdateSpin", "SettingsSaveButton", "SettingsCancelButton",
// "SettingsProblem") so tests find them.

#include <QDialog>
#include <functional>

#include "app/collection/settings.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QSpinBox;

class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // save writes the values and gives what went wrong (empty when they were saved); the
  // dialog closes when they were, and shows what went wrong when not.
  using Saver = std::function<Text(const SettingsValues&)>;
  SettingsDialog(const SettingsValues& values, Saver save, QWidget* parent);

  // What the controls hold now.
  SettingsValues Values() const;

 private:
  void Save();

  QCheckBox* firstDayCheck_;
  QDateEdit* firstDayEdit_;
  QCheckBox* lastDayCheck_;
  QDateEdit* lastDayEdit_;
  QComboBox* qualityBox_;
  QCheckBox* saveCoverCheck_;
  QCheckBox* saveMusicCheck_;
  QCheckBox* worksTableCheck_;
  QSpinBox* autoUpdateSpin_;
  QLabel* problem_;
  Saver save_;
};

// Shows the settings dialog over parent with the values read now, or raises the one already
// open.
void ShowSettingsDialog(QWidget* parent, const SettingsValues& values, SettingsDialog::Saver save);
