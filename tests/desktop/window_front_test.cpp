// One window per database: the window that holds the database comes to the front when a
// later one asks, and a later one that finds no window to ask (a run of the command line
// holds the database) says so and ends with 75.

#include "app/desktop/window_front.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/store/database_lock.h"
#include "fields/local_utf8.h"
#include "tests/support/scratch_folder.h"

namespace {

Text DatabaseIn(const ScratchFolder& scratch) {
  return Utf8ToLocal((scratch.Path() / "数据库文件.ini").string());
}

TEST(WindowFrontTest, ALaterWindowOfTheDatabaseBringsTheFirstToTheFrontAndEnds) {
  ScratchFolder scratch;
  const Text database = DatabaseIn(scratch);
  const WindowLock first = TakeWindowLock(database);
  ASSERT_TRUE(first.taken);
  ASSERT_TRUE(first.lock.Held());
  QWidget window;
  window.showMinimized();
  BringToFrontOnRequest(first.lock, window);
  ASSERT_TRUE(window.isMinimized());

  // The lock is per open file: a second take in this process finds it held, as a second
  // process does.
  const WindowLock later = TakeWindowLock(database);
  EXPECT_FALSE(later.taken);
  EXPECT_EQ(later.exitStatus, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && !window.isMinimized(); }, 5000));

  // Another database has a lock and a window of its own.
  ScratchFolder other;
  const WindowLock elsewhere = TakeWindowLock(DatabaseIn(other));
  EXPECT_TRUE(elsewhere.taken);
  EXPECT_NE(FrontSocketName(elsewhere.lock), FrontSocketName(first.lock));
}

TEST(WindowFrontTest, ADatabaseHeldWithoutAWindowIsSaidAndTheLaterWindowEndsWith75) {
  ScratchFolder scratch;
  const Text database = DatabaseIn(scratch);
  // A run of the command line: the lock, and no window listening.
  const FileLock run = TakeDatabaseLock(database);
  ASSERT_TRUE(run.Held());
  QString said;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      said = box->text();
      box->accept();
    }
  });
  answer.start(50);
  const WindowLock later = TakeWindowLock(database);
  EXPECT_FALSE(later.taken);
  EXPECT_EQ(later.exitStatus, 75);
  EXPECT_TRUE(said.startsWith(QString::fromUtf8("另一个 Trawlix 正在使用数据库 "))) << said.toStdString();
}

}  // namespace
