#include "app/desktop/save_folder_dialog.h"

#include <QFileInfo>
#include <QMessageBox>

SaveFolderDialog::SaveFolderDialog(const QString& fileName, QWidget* parent)
    : QFileDialog(parent) {
  setObjectName(QStringLiteral("SaveFolderDialog"));
  // The checks below live in accept(), which only the toolkit's own dialog calls.
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::DontConfirmOverwrite);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setWindowModality(Qt::NonModal);
  selectFile(fileName);
}

void SaveFolderDialog::accept() {
  const QString chosen = selectedFiles().value(0);
  const QFileInfo info(chosen);
  if (chosen.isEmpty() || info.isDir()) {
    QFileDialog::accept();  // an empty name is ignored, a folder is entered
    return;
  }
  // The chosen file's folder must exist: the dialog stays open for another choice.
  if (!info.absoluteDir().exists()) {
    Ask(QString::fromUtf8("文件夹不存在，请检查路径：\n") + info.absolutePath(),
        QMessageBox::Ok);
    return;
  }
  if (info.exists()) {
    Ask(QString::fromUtf8("%1 已存在。\n要替换它吗？").arg(info.fileName()),
        QMessageBox::Yes | QMessageBox::No, [this, chosen] {
          // Only the name the question was about: the user may have typed another meanwhile.
          if (selectedFiles().value(0) == chosen) QFileDialog::accept();
        });
    return;
  }
  QFileDialog::accept();
}

void SaveFolderDialog::Ask(const QString& text, QMessageBox::StandardButtons buttons,
                           std::function<void()> onYes) {
  auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, buttons, this);
  box->setObjectName(QStringLiteral("SaveFolderQuestion"));
  box->setWindowModality(Qt::NonModal);
  connect(box, &QMessageBox::finished, this, [this, box, onYes](int) {
    box->deleteLater();
    if (onYes && box->standardButton(box->clickedButton()) == QMessageBox::Yes && isVisible()) {
      onYes();
    }
  });
  box->show();
}
