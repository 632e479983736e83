// The progress registry beside the rows, and how the list's model gives it to the view:
// the registry never changes what a cell says.

#include "app/desktop/download_progress.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <atomic>
#include <thread>
#include <vector>

#include "app/desktop/work_list_model.h"
#include "app/desktop/work_list.h"
#include "fields/local_utf8.h"

namespace {

// The listener hears of Begin, of every Update of a tracked row and of End: one Begin, five
// Updates and one End make the seven calls checked at the end. Updates and Ends for a row no
// longer tracked, and Begin of a negative row, are not reported.
TEST(DownloadProgressTest, RowGoesFromStartToAHundredAndIsRemovedAtTheEnd) {
  DownloadProgressRegistry registry;
  std::vector<int> told;
  registry.SetListener([&](int row) { told.push_back(row); });

  EXPECT_FALSE(registry.Find(2).has_value());
  registry.Begin(2);
  ASSERT_TRUE(registry.Find(2).has_value());
  EXPECT_EQ(registry.Find(2)->received, 0);
  EXPECT_EQ(registry.Find(2)->Percent(), -1) << "length unknown until announced";
  EXPECT_TRUE(registry.Find(2)->waiting) << "until the transfer's first report";

  registry.Update(2, 0, -1);  // its turn came
  EXPECT_FALSE(registry.Find(2)->waiting);
  registry.Update(2, 0, 4000);
  EXPECT_EQ(registry.Find(2)->Percent(), 0);
  registry.Update(2, 1000, 4000);
  EXPECT_EQ(registry.Find(2)->Percent(), 25);
  // Percent truncates: 3999 * 100 / 4000 is 99.975, shown as 99, so 100 comes only at the last
  // byte.
  registry.Update(2, 3999, 4000);
  EXPECT_EQ(registry.Find(2)->Percent(), 99) << "not done before the last byte";
  registry.Update(2, 4000, 4000);
  EXPECT_EQ(registry.Find(2)->Percent(), 100);
  EXPECT_FALSE(registry.Find(1).has_value());
  EXPECT_EQ(registry.Count(), 1);

  registry.End(2);
  EXPECT_FALSE(registry.Find(2).has_value());
  EXPECT_EQ(registry.Count(), 0);
  registry.Update(2, 10, 20);  // a late update of a finished download
  EXPECT_FALSE(registry.Find(2).has_value());
  registry.End(2);
  registry.Begin(-1);
  EXPECT_EQ(registry.Count(), 0);

  EXPECT_EQ(told, (std::vector<int>{2, 2, 2, 2, 2, 2, 2}));
}

TEST(DownloadProgressTest, UnknownAndOddLengths) {
  struct Case {
    std::int64_t received, total;
    int percent;
    std::int64_t shownTotal;
  };
  // A total of zero or below means no length, both as Percent -1 and as a shown total of -1.
  // Received is held to 0..100 percent, and the 50 GiB case still gives 99 one byte short of a
  // length beyond 32 bits.
  const Case cases[] = {
      {5000, -1, -1, -1},  // chunked body: no length
      {5000, 0, -1, -1},   // curl's "unknown"
      {0, 10, 0, 10},
      {15, 10, 100, 10},   // more than announced never shows beyond 100
      {-3, 10, 0, 10},
      {(std::int64_t{50} << 30) - 1, std::int64_t{50} << 30, 99, std::int64_t{50} << 30},
  };
  for (const Case& c : cases) {
    // A fresh registry for each case, so rows of earlier cases do not leak in.
    DownloadProgressRegistry registry;
    registry.Begin(0);
    registry.Update(0, c.received, c.total);
    ASSERT_TRUE(registry.Find(0).has_value());
    EXPECT_EQ(registry.Find(0)->Percent(), c.percent) << c.received << "/" << c.total;
    EXPECT_EQ(registry.Find(0)->total, c.shownTotal) << c.received << "/" << c.total;
  }
}

TEST(DownloadProgressTest, RowDownloadedTwiceEndsWithItsLastDownload) {
  DownloadProgressRegistry registry;
  // Begin is counted per row: two Begins need two Ends before the row leaves the registry.
  registry.Begin(4);
  registry.Begin(4);
  registry.End(4);
  EXPECT_TRUE(registry.Find(4).has_value());
  registry.End(4);
  EXPECT_FALSE(registry.Find(4).has_value());
}

TEST(DownloadProgressTest, ManyTransfersAndAReaderAtOnce) {
  DownloadProgressRegistry registry;
  std::atomic<int> told{0};
  registry.SetListener([&](int) { ++told; });
  constexpr int kThreads = 8;
  constexpr int kSteps = 2000;
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  // The reader polls while the writers run; Find finds nothing before Begin or after End, and
  // those rows are skipped.
  std::thread reader([&] {
    std::vector<std::int64_t> last(kThreads, 0);
    while (!done) {
      for (int row = 0; row < kThreads; ++row) {
        auto p = registry.Find(row);
        if (!p) continue;
        // Each row has one writer, so what a reader sees only grows and stays in range.
        if (p->received < last[row] || p->Percent() > 100) ++wrong;
        last[row] = p->received;
      }
    }
  });
  std::vector<std::thread> transfers;
  for (int row = 0; row < kThreads; ++row) {
    transfers.emplace_back([&registry, row] {
      registry.Begin(row);
      for (int i = 0; i <= kSteps; ++i) registry.Update(row, i, kSteps);
      registry.End(row);
    });
  }
  for (auto& t : transfers) t.join();
  done = true;
  reader.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(registry.Count(), 0);
  // Each writer causes one Begin, kSteps + 1 Updates (i runs 0..kSteps inclusive) and one End,
  // hence kSteps + 3 notifications per thread.
  EXPECT_EQ(told, kThreads * (kSteps + 3));
}

TEST(DownloadProgressTest, ModelGivesProgressOnlyInTheDownloadCellAndKeepsItsText) {
  WorkList rows;
  DownloadProgressRegistry registry;
  WorkListModel model(rows, &registry);
  // Ten columns make column 8 exist in the model, so the invalid progress checked there comes from
  // the model, not from a bad index.
  for (int c = 0; c < 10; ++c) rows.AppendColumn("c", 60);  // a second collection's columns too
  const Text marks[] = {"", Utf8ToLocal("真"), Utf8ToLocal("假")};
  for (const Text& mark : marks) {
    const int row = rows.AppendRow();
    rows.SetCell(row, 0, std::to_string(row + 1));
    rows.SetCell(row, 3, mark);
  }
  auto text = [&](int row, int column) {
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
  };
  auto progress = [&](int row, int column) {
    return model.data(model.index(row, column), WorkListModel::kProgressRole);
  };
  const QStringList texts = {"", "真", "假"};
  auto textsUnchanged = [&] {
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(text(r, 3), texts[r]) << r;
      EXPECT_EQ(text(r, 0), QString::number(r + 1)) << r;
    }
  };

  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  // The three Begins and the one Update each emit one dataChanged: 3 + 1 = 4 signals.
  for (int r = 0; r < 3; ++r) registry.Begin(r);
  registry.Update(1, 30, 60);
  textsUnchanged();
  ASSERT_TRUE(progress(1, 3).isValid());
  EXPECT_EQ(progress(1, 3).value<DownloadProgress>().Percent(), 50);
  // Row 0 was begun but never updated, so it has no length and shows -1.
  EXPECT_EQ(progress(0, 3).value<DownloadProgress>().Percent(), -1);
  EXPECT_FALSE(progress(1, 8).isValid()) << "the later collection's 下载 column holds no row data";
  EXPECT_FALSE(progress(1, 2).isValid());
  ASSERT_EQ(changed.count(), 4);
  const auto last = changed.last();
  EXPECT_EQ(last.at(0).toModelIndex(), model.index(1, 3));
  // The third argument of dataChanged lists only kProgressRole, not the display role.
  EXPECT_EQ(last.at(2).value<QList<int>>(), QList<int>{WorkListModel::kProgressRole});

  for (int r = 0; r < 3; ++r) registry.End(r);
  textsUnchanged();
  for (int r = 0; r < 3; ++r) EXPECT_FALSE(progress(r, 3).isValid()) << r;
  // The three Ends add three signals, 4 + 3 = 7; Begin on row 7, outside the model's three rows,
  // adds none.
  EXPECT_EQ(changed.count(), 7);
  registry.Begin(7);  // a row the view does not hold
  EXPECT_EQ(changed.count(), 7);
}

}  // namespace
