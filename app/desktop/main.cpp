#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QString::fromUtf8("Trawlixv1.0"));
  window.setGeometry(50, 50, 508, 605);
  window.show();
  return app.exec();
}
