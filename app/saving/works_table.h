#pragma once
// The works tables of an author folder: "作品信息.csv" for spreadsheets and "作品信息.jsonl"
// for programs, one row per recorded work with its figures. The CSV is UTF-8 with a
// byte-order mark (so a spreadsheet opens it as it is), CR LF lines, every field quoted as
// RFC 4180 says, and a cell that starts with "=", "+", "-", "@", a tab, a CR or "'" preceded
// by "'", so that no spreadsheet takes it for a formula and the cell reads back as it was. The JSONL holds the same fields, one JSON object a
// line, counts as numbers. Both are written whole (temporary file, then rename), so a kill
// leaves the old tables or the new ones.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform/file_system.h"
#include "app/saving/video_choice.h"
#include "app/works/work.h"
#include "common/text_types.h"

enum WorksTableColumn {
  kTableNumber,      // 编号
  kTableWorkId,      // 作品ID
  kTableTitle,       // 标题
  kTablePublished,   // 发布时间, UTC+8, "YYYY-MM-DD HH:MM:SS"
  kTableKind,        // 类型: 视频 or 图文
  kTableDuration,    // 时长, seconds
  kTableResolution,  // 分辨率, "<width>x<height>"
  kTableLikes,       // 点赞
  kTableComments,    // 评论
  kTableSaves,       // 收藏
  kTableShares,      // 分享
  kTableHashtags,    // 话题: "#a #b"
  kTablePinned,      // 置顶: 是 or 否
  kTableAddress,     // 作品地址
  kTableFile,        // 文件: the video's name in the author folder
  kTableColumns
};

// The cells of a row, UTF-8; an empty cell is a figure the service did not give.
using WorksTableRow = std::array<std::string, kTableColumns>;

// The tables' names in an author folder (GBK).
Text WorksCsvPath(const Text& authorFolder);
Text WorksJsonLinesPath(const Text& authorFolder);

// The row of the work numbered number, its video as video chooses it (its 分辨率 that
// video's, ChosenVideoSize), saved as fileName, at workAddress (GBK texts in).
WorksTableRow WorksTableRowOf(const Text& number, const Work& work, const VideoChoice& video,
                              const Text& workAddress, const Text& fileName);
// The row of a recorded work the table has no row of and no listing has met: its number,
// id, address and file alone.
WorksTableRow RecordedWorkRow(const Text& number, const Text& workId, const Text& workAddress,
                              const Text& fileName);

// "YYYY-MM-DD HH:MM:SS" in Beijing time of seconds since 1970; empty for a text that is
// no such number.
std::string BeijingTimeText(const Text& seconds);

std::string WorksCsv(const std::vector<WorksTableRow>& rows);
std::string WorksJsonLines(const std::vector<WorksTableRow>& rows);
// The rows of a CSV table as WorksCsv writes it (header left out; a record of another
// width, as from a hand-edited table, is dropped; the guard's "'" is taken off again).
std::vector<WorksTableRow> ParseWorksCsv(std::string_view text);

// The rows of the author folder's CSV table; none when there is none.
std::vector<WorksTableRow> ReadWorksTable(const Text& authorFolder);

// The table after a collection: every row of earlier, each replaced by the row of met with
// the same work id, then the rows of met and of recorded that earlier lacks (recorded only
// for ids neither holds), ordered by number (numbers that are no numbers last).
std::vector<WorksTableRow> MergeWorksTable(std::vector<WorksTableRow> earlier,
                                           const std::vector<WorksTableRow>& met,
                                           const std::vector<WorksTableRow>& recorded);

// Writes both tables of the author folder whole (a table that holds these rows already is
// left untouched); why not, when one could not be written (it then stays as it was).
WriteResult WriteWorksTables(const Text& authorFolder, const std::vector<WorksTableRow>& rows);
