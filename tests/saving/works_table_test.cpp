// The works tables: a hostile title through CSV and JSON lines, the formula guard, the
// times in Beijing time, the rows read back and merged, and a table written whole.

#include "app/saving/works_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/platform/file_system.h"
#include "fields/local_utf8.h"
#include "json/json_document.h"
#include "tests/support/sandbox.h"

namespace {

// Builds a work with every figure given, so each column of its row has a value; the title and
// hashtags are taken in as UTF-8 and turned into local text, the form the tool holds.
Work SampleWork(const std::string& titleUtf8) {
  Work work;
  work.id = "7300000000000000042";
  work.title = Utf8ToLocal(titleUtf8);
  work.createTime = "1767196800";  // 2026-01-01 00:00:00 in Beijing
  // The four figures land in the likes, comments, saves and shares columns in this order, as the
  // expected row below shows.
  work.figures = {20381, 312, 871, 102};
  // 15042 milliseconds show in the duration column as "15.0": seconds with one decimal place.
  work.durationMilliseconds = 15042;
  work.width = 720;
  work.height = 1280;
  work.hashtags = {Utf8ToLocal("日常"), Utf8ToLocal("旅行")};
  return work;
}

// The number fills the row's first column and also starts the file name, so rows built here differ
// only in number and title.
WorksTableRow SampleRow(const std::string& number, const std::string& titleUtf8) {
  const Work work = SampleWork(titleUtf8);
  return WorksTableRowOf(number, work, ChooseVideo(work, VideoQuality::Best),
                         "https://www.douyin.com/video/7300000000000000042",
                         Utf8ToLocal(number + "、标题.mp4"));
}

TEST(WorksTableTest, ARowHoldsTheWorkAsTheTableShowsIt) {
  const WorksTableRow row = SampleRow("3", "海边的日落");
  const WorksTableRow expected = {"3", "7300000000000000042", "海边的日落", "2026-01-01 00:00:00",
                                  "视频", "15.0", "720x1280", "20381", "312", "871", "102",
                                  "#日常 #旅行", "否", "https://www.douyin.com/video/7300000000000000042",
                                  "3、标题.mp4"};
  EXPECT_EQ(row, expected);

  // The same work made into an image post: two pictures set its kind, and the emptied figures with
  // a duration and width of -1 stand for values the service did not give.
  Work post = SampleWork("x");
  post.post.pictures.resize(2);
  post.pinned = true;
  post.figures = {};
  post.durationMilliseconds = -1;
  post.width = -1;
  const WorksTableRow postRow =
      WorksTableRowOf("4", post, ChooseVideo(post, VideoQuality::Best), "", "");
  EXPECT_EQ(postRow[kTableKind], "图文");
  EXPECT_EQ(postRow[kTablePinned], "是");
  for (int c : {kTableLikes, kTableComments, kTableSaves, kTableShares, kTableDuration, kTableResolution}) {
    EXPECT_EQ(postRow[c], "") << "a figure the service did not give stays empty: " << c;
  }
}

// Seconds since the epoch are shown eight hours ahead of UTC, so zero reads as eight in the
// morning.
TEST(WorksTableTest, BeijingTimes) {
  EXPECT_EQ(BeijingTimeText("0"), "1970-01-01 08:00:00");
  EXPECT_EQ(BeijingTimeText("1767196799"), "2025-12-31 23:59:59");
  // The last second of a leap day checks that the day count handles leap years.
  EXPECT_EQ(BeijingTimeText("1709222399"), "2024-02-29 23:59:59");
  // Empty, negative, non-digit, exponent and too-long texts each give the empty text rather than a
  // wrong time.
  for (const char* no : {"", "-1", "12a", "1e9", "99999999999999999999"}) {
    EXPECT_EQ(BeijingTimeText(no), "") << no;
  }
}

TEST(WorksTableTest, HostileTitlesSurviveCsvAndJsonLines) {
  // Titles that start with a formula sign or a tab, hold quotes, separators or line breaks,
  // already begin with a single quote, or are empty.
  const std::vector<std::string> titles = {
      "=HYPERLINK(\"http://evil/\",\"点我\")", "+1+1", "-2", "@SUM(A1)", "\tTab", "说\"引号\"",
      "逗号,分号;", "两行\r\n第二行", "只有\n换行", "'=已经有引号", "普通标题", ""};
  std::vector<WorksTableRow> rows;
  for (size_t i = 0; i < titles.size(); ++i) {
    WorksTableRow row = SampleRow(std::to_string(i + 1), titles[i]);
    // Distinct ids let the read-back check pair each row with its own id.
    row[kTableWorkId] = std::to_string(1000 + i);
    rows.push_back(row);
  }
  const std::string csv = WorksCsv(rows);
  ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF") << "a spreadsheet opens UTF-8 by its byte-order mark";
  // The header sits between the byte-order mark and the first CRLF, each name quoted like every
  // other cell.
  EXPECT_EQ(csv.substr(3, csv.find("\r\n") - 3),
            "\"编号\",\"作品ID\",\"标题\",\"发布时间\",\"类型\",\"时长\",\"分辨率\",\"点赞\",\"评论\","
            "\"收藏\",\"分享\",\"话题\",\"置顶\",\"作品地址\",\"文件\"");
  // No cell starts a formula: every field opens with a quote, then anything but = + - @.
  for (const char* formula : {"\"=", "\"+", "\"-", "\"@", "\"\t"}) {
    EXPECT_EQ(csv.find(formula), std::string::npos) << formula;
  }
  // The guard puts a single quote before a title starting with =, and the title's own double
  // quotes are doubled as CSV requires.
  EXPECT_NE(csv.find("\"'=HYPERLINK(\"\"http://evil/\"\",\"\"点我\"\")\""), std::string::npos);
  EXPECT_NE(csv.find("\"两行\r\n第二行\""), std::string::npos) << "a line break stays inside its quotes";
  // A title already starting with a single quote gets a second one, so taking one off on reading
  // gives it back unchanged.
  EXPECT_NE(csv.find("\"''=已经有引号\""), std::string::npos) << "a leading quote of its own is kept";

  // What is read back is what was written (the guard's quote taken off again).
  const std::vector<WorksTableRow> back = ParseWorksCsv(csv);
  ASSERT_EQ(back.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // Each title, the empty one and those with line breaks included, comes back exactly, so
    // reading removes only the quote the guard added.
    EXPECT_EQ(back[i][kTableTitle], titles[i]) << i;
    EXPECT_EQ(back[i][kTableWorkId], rows[i][kTableWorkId]);
  }

  // One JSON object a line, whatever the title holds; counts as numbers.
  const std::string lines = WorksJsonLines(rows);
  // start moves from line to line; each row must end in '\n', and after the last one start must
  // equal the text's size, so nothing follows the rows.
  size_t start = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t end = lines.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    JsonDocument json;
    // The document reads GBK, as the tool holds every text.
    ASSERT_TRUE(json.Parse(Utf8ToLocal(lines.substr(start, end - start)))) << i;
    EXPECT_EQ(LocalToUtf8(json.GetText(Utf8ToLocal("['标题']"))), titles[i]);
    // Counts are JSON numbers, while the id stays a string: its 19 digits exceed what a double
    // holds exactly.
    EXPECT_EQ(json.TypeOf(Utf8ToLocal("['点赞']")), JsonDocument::kTypeNumber);
    EXPECT_EQ(json.GetNumber(Utf8ToLocal("['时长']")), 15.0);
    EXPECT_EQ(json.TypeOf(Utf8ToLocal("['作品ID']")), JsonDocument::kTypeString);
    start = end + 1;
  }
  EXPECT_EQ(start, lines.size());
}

// The merge takes three lists: earlier rows, rows met again, and recorded works.
TEST(WorksTableTest, EarlierRowsStayMetRowsRefreshRecordsFillIn) {
  WorksTableRow one = SampleRow("1", "一");
  one[kTableWorkId] = "101";
  WorksTableRow two = SampleRow("2", "二");
  two[kTableWorkId] = "102";
  WorksTableRow twoNow = two;
  twoNow[kTableLikes] = "99999";
  WorksTableRow ten = SampleRow("10", "十");
  ten[kTableWorkId] = "110";
  const WorksTableRow threeRecorded = RecordedWorkRow("3", "103", "https://x/103", "");
  const WorksTableRow twoRecorded = RecordedWorkRow("2", "102", "https://x/102", "");

  // Work 102 is in all three lists and its met row wins; 103 is only recorded and gets that row;
  // the result is ordered by number read as a number: 1, 2, 3, 10.
  const std::vector<WorksTableRow> merged =
      MergeWorksTable({ten, two, one}, {twoNow}, {twoRecorded, threeRecorded});
  ASSERT_EQ(merged.size(), 4u);
  EXPECT_EQ(merged[0], one);
  EXPECT_EQ(merged[1], twoNow) << "figures refresh for a work met";
  EXPECT_EQ(merged[2], threeRecorded) << "a recorded work gets a row";
  EXPECT_EQ(merged[3], ten) << "ordered by number, 10 after 3";
}

class WorksTableFileTest : public Sandbox {};

TEST_F(WorksTableFileTest, WrittenWholeAndReadBack) {
  // A formula start and a line break send the file round trip through both the guard and the
  // quoting.
  const std::vector<WorksTableRow> rows = {SampleRow("1", "=1+1"), SampleRow("2", "两行\n文字")};
  // Both files must match WorksCsv and WorksJsonLines byte for byte under the fixed names checked
  // below.
  ASSERT_TRUE(WriteWorksTables(Dir(), rows));
  EXPECT_EQ(ReadWorksTable(Dir()), rows);
  EXPECT_EQ(ReadFile(dir_ + "/作品信息.csv"), WorksCsv(rows));
  EXPECT_EQ(ReadFile(dir_ + "/作品信息.jsonl"), WorksJsonLines(rows));
  // Nothing but the two tables is left in the folder.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 2u);

  // A hand-edited table: a row of another width is dropped, the others kept.
  PutFile(dir_ + "/作品信息.csv", WorksCsv(rows) + "\"3\",\"too\",\"short\"\r\n");
  EXPECT_EQ(ReadWorksTable(Dir()), rows);
  // A folder without a table reads as no rows instead of failing.
  EXPECT_TRUE(ReadWorksTable(Dir() + "/none").empty());
}

}  // namespace
