#pragma once
// SaveFolderDialog: the save-file dialog in which the user picks where videos go.
//
// It never blocks the main window: it is shown without modality, and so are the questions it
// asks itself (a folder that is not there, a file that would be replaced). The main window
// can therefore always be closed, which ends the process at once.

#include <QFileDialog>
#include <QMessageBox>
#include <functional>

class SaveFolderDialog : public QFileDialog {
  Q_OBJECT

 public:
  // fileName: the file-name value the dialog starts with (the preset, or an earlier choice).
  SaveFolderDialog(const QString& fileName, QWidget* parent);

  void accept() override;

 private:
  // Shows a question or refusal above the dialog without blocking anything; runs onYes
  // when the user answers yes.
  void Ask(const QString& text, QMessageBox::StandardButtons buttons,
           std::function<void()> onYes = {});
};
