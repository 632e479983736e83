// The window's size and place kept between runs in the database, and a kept place that lies
// off every screen brought back onto one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <memory>

#include "app/collection/collector_state.h"
#include "app/desktop/kept_window_place.h"
#include "app/desktop/main_window.h"
#include "app/desktop/screen_fit.h"
#include "app/store/collection_database.h"
#include "app/store/profile_file.h"
#include "app/store/window_place.h"
#include "fields/local_utf8.h"
#include "tests/desktop/qt_printers.h"
#include "tests/support/scratch_folder.h"

namespace {

TEST(ScreenFitTest, AFrameOffEveryScreenComesBackOntoOne) {
  const QRect primary(0, 0, 1920, 1040);  // a panel below
  const QRect left(-1280, 0, 1280, 1024);
  const QPoint offset(50, 50);
  struct Case {
    const char* what;
    QRect frame;
    QList<QRect> screens;
    QRect fitted;
  } cases[] = {
      {"on the primary screen", {120, 80, 700, 520}, {primary}, {120, 80, 700, 520}},
      {"half beyond the right edge", {1500, 80, 700, 520}, {primary}, {1500, 80, 700, 520}},
      {"its title strip just grabbable", {1820, 80, 700, 520}, {primary}, {1820, 80, 700, 520}},
      {"too little of it shows", {1821, 80, 700, 520}, {primary}, {50, 50, 700, 520}},
      {"on a second screen", {-1000, 100, 700, 520}, {primary, left}, {-1000, 100, 700, 520}},
      {"that screen removed", {-1000, 100, 700, 520}, {primary}, {50, 50, 700, 520}},
      {"its title above the screen", {120, -10, 700, 520}, {primary}, {50, 50, 700, 520}},
      {"its title below the screen", {120, 1030, 700, 520}, {primary}, {50, 50, 700, 520}},
      {"larger than its screen", {100, 40, 2500, 1500}, {primary}, {0, 0, 1920, 1040}},
      {"off every screen and too tall for the primary", {5000, 5000, 700, 1400}, {primary},
       {50, 0, 700, 1040}},
      {"moved so it keeps within the screen", {5000, 5000, 1900, 1000}, {primary},
       {20, 40, 1900, 1000}},
      {"no screens at all", {5000, 5000, 700, 520}, {}, {5000, 5000, 700, 520}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitFrameOnScreens(c.frame, c.screens, offset), c.fitted) << c.what;
  }
}

// Two runs of the window on one database: the second opens where the first was closed.
class KeptPlaceTest : public ::testing::Test {
 protected:
  KeptPlaceTest() : state(std::make_shared<CollectorState>(Utf8ToLocal(scratch.Utf8()))) {
    state->Database().WriteSaveFolder(Utf8ToLocal(scratch.Utf8() + "/"));
  }

  // One run: the window shown at the kept place, changed by change, then closed.
  template <typename Change>
  WindowPlace Run(Change change) {
    MainWindow window;
    bool closed = false;
    ShowWindowAtKeptPlace(window, state, [&] { closed = true; });
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    shown = window.frameGeometry();
    shownMaximized = window.isMaximized();
    change(window);
    QApplication::processEvents();
    window.close();
    EXPECT_TRUE(closed);
    return *ReadWindowPlace(state->Database());
  }

  Text KeptText() const {
    return ReadProfileValue(state->Database().Path(), kGlobalSection, kWindowPlaceKey);
  }

  ScratchFolder scratch;
  std::shared_ptr<CollectorState> state;
  QRect shown;
  bool shownMaximized = false;
};

TEST_F(KeptPlaceTest, SizeAndPlaceComeBackInTheNextRun) {
  const QRect moved(120, 80, 700, 520);
  Run([&](MainWindow& window) {
    // The user drags the frame: the client area is the frame less its margins.
    window.resize(moved.size() - (window.frameGeometry().size() - window.size()));
    window.move(moved.topLeft());
  });
  EXPECT_EQ(shown, MainWindow::kFirstFrame) << "nothing kept yet";
  EXPECT_EQ(KeptText(), "120,80,700,520");

  // Maximized over the kept frame: the next run is maximized again, and its normal frame
  // is the kept one.
  Run([](MainWindow& window) { window.showMaximized(); });
  EXPECT_EQ(shown, moved);
  EXPECT_FALSE(shownMaximized);
  EXPECT_EQ(LocalToUtf8(KeptText()), "120,80,700,520,最大化");
  Run([](MainWindow& window) { window.showNormal(); });
  EXPECT_TRUE(shownMaximized);
  EXPECT_EQ(KeptText(), "120,80,700,520");

  // A place on a screen since removed: brought onto the screen there is, at the first place.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  WriteProfileValue(state->Database().Path(), kGlobalSection, kWindowPlaceKey,
                    std::to_string(screen.right() + 500) + ",90,700,520");
  Run([](MainWindow&) {});
  EXPECT_EQ(shown, QRect(MainWindow::kFirstFrame.topLeft() + screen.topLeft(), QSize(700, 520)));

  // A value no one can read: the first place.
  WriteProfileValue(state->Database().Path(), kGlobalSection, kWindowPlaceKey, "here");
  Run([](MainWindow&) {});
  EXPECT_EQ(shown, MainWindow::kFirstFrame);
}

TEST(KeptPlaceWithoutDatabase, TheFirstStartLeavesNoFileBehind) {
  ScratchFolder scratch;
  auto state = std::make_shared<CollectorState>(Utf8ToLocal(scratch.Utf8()));
  {
    MainWindow window;
    ShowWindowAtKeptPlace(window, state, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.close();
  }
  EXPECT_FALSE(state->Database().Exists());
}

}  // namespace
