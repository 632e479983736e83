/*
 * Builds the rows of an author's works table and writes them as a CSV and a JSON-lines file, and
 * parses the CSV back. WorksTableRowOf fills a full row from a work, and RecordedWorkRow fills
 * only the number, id, address and file. ReadWorksTable gives the rows already on disk.
 * MergeWorksTable combines those with the rows just met and the recorded ones. WriteWorksTables
 * then serializes both formats from the one merged list, skipping any file whose bytes would not
 * change.
 */
#include "app/saving/works_table.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "app/platform/file_system.h"
#include "fields/local_utf8.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Added to the UTC seconds before they are split into days and time of day, so the date itself is
// the one in UTC+8.
constexpr std::int64_t kBeijingOffsetSeconds = 8 * 3600;
// 作品信息 in GBK: the stem of both tables' names.
constexpr std::string_view kTableStem = "\xD7\xF7\xC6\xB7\xD0\xC5\xCF\xA2";

// Header texts in the order of WorksTableColumn; the same texts serve as the JSON keys.
constexpr const char* kHeader[kTableColumns] = {
    "编号", "作品ID", "标题", "发布时间", "类型", "时长", "分辨率", "点赞",
    "评论", "收藏", "分享", "话题", "置顶", "作品地址", "文件"};

// The columns the JSON lines write as numbers when their cell is one.
bool NumericColumn(int column) {
  switch (column) {
    case kTableNumber:
    case kTableDuration:
    case kTableLikes:
    case kTableComments:
    case kTableSaves:
    case kTableShares:
      return true;
    default:
      return false;
  }
}

// At most 18 digits, so std::stoll on such a text always fits in int64.
bool IsDigits(std::string_view text) {
  return !text.empty() && text.size() <= 18 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits, or digits "." digits: what a JSON number may be written as here.
bool IsPlainNumber(std::string_view text) {
  // Only the first dot splits the text; a second dot fails IsDigits on the right side. "1.5"
  // passes, while ".5", "5." and "1.2.3" do not.
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) return IsDigits(text);
  return IsDigits(text.substr(0, dot)) && IsDigits(text.substr(dot + 1));
}

// A negative count means the figure was not given; it becomes an empty cell, which the JSON lines
// write as null in these columns.
std::string Count(std::int64_t count) { return count < 0 ? std::string() : std::to_string(count); }

// A cell a spreadsheet would take for a formula, or whose first character it would drop
// (its own "'" included): it gets a "'" in front, which a spreadsheet shows as text.
bool NeedsGuard(std::string_view cell) {
  return !cell.empty() && std::string_view("=+-@\t\r'").find(cell[0]) != std::string_view::npos;
}

// Every field is quoted and inner quotes are doubled. For example, -3"x becomes "'-3""x", with the
// guard added because of the leading "-".
std::string CsvField(const std::string& cell) {
  std::string out = "\"";
  if (NeedsGuard(cell)) out += '\'';
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string CsvLine(const std::array<std::string, kTableColumns>& cells) {
  std::string line;
  for (int c = 0; c < kTableColumns; ++c) {
    if (c) line += ',';
    line += CsvField(cells[c]);
  }
  return line + "\r\n";
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The number a table's cell holds for ordering; numbers that are none go last.
std::int64_t OrderOf(const WorksTableRow& row) {
  // Rows whose number is not all digits all get INT64_MAX, and the stable sort keeps their earlier
  // order among themselves.
  return IsDigits(row[kTableNumber]) ? std::stoll(row[kTableNumber]) : INT64_MAX;
}

// Days since 1970-01-01 to year, month, day (proleptic Gregorian).
void CivilFromDays(std::int64_t days, std::int64_t& y, int& m, int& d) {
  // Traced for days 0: the shifted count is 719468, era 4, dayOfEra 135080, yearOfEra 369 and
  // dayOfYear 306. Then mp is 10, giving d 1, m 1 and y 369+1600+1, which is 1970-01-01.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  d = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yearOfEra + era * 400 + (m <= 2);
}

}  // namespace

Text WorksCsvPath(const Text& authorFolder) {
  return authorFolder + "/" + Text(kTableStem) + ".csv";
}

Text WorksJsonLinesPath(const Text& authorFolder) {
  return authorFolder + "/" + Text(kTableStem) + ".jsonl";
}

std::string BeijingTimeText(const Text& seconds) {
  // More than 12 digits is refused, so the addition cannot overflow. Seconds "0" give local 28800,
  // day 0, 08:00:00, so the result is "1970-01-01 08:00:00".
  if (!IsDigits(seconds) || seconds.size() > 12) return {};
  const std::int64_t local = std::stoll(seconds) + kBeijingOffsetSeconds;
  const std::int64_t days = local / 86400;
  const std::int64_t inDay = local % 86400;
  std::int64_t y = 0;
  int m = 0;
  int d = 0;
  CivilFromDays(days, y, m, d);
  char text[40];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02lld:%02lld:%02lld",
                static_cast<long long>(y), m, d, static_cast<long long>(inDay / 3600),
                static_cast<long long>(inDay / 60 % 60), static_cast<long long>(inDay % 60));
  return text;
}

WorksTableRow WorksTableRowOf(const Text& number, const Work& work, const VideoChoice& video,
                              const Text& workAddress, const Text& fileName) {
  // Starts from RecordedWorkRow, so the number, id, address and file cells are filled the same way
  // for both kinds of row.
  WorksTableRow row = RecordedWorkRow(number, work.id, workAddress, fileName);
  row[kTableTitle] = LocalToUtf8(work.title);
  row[kTablePublished] = BeijingTimeText(work.createTime);
  row[kTableKind] = work.post.pictures.empty() ? "视频" : "图文";
  if (work.durationMilliseconds >= 0) {
    const std::int64_t ms = work.durationMilliseconds;
    // Seconds with one truncated decimal: 12345 ms gives "12.3". A negative duration leaves the
    // cell empty.
    row[kTableDuration] = std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100);
  }
  row[kTableResolution] = ChosenVideoSize(work, video);
  row[kTableLikes] = Count(work.figures.likes);
  row[kTableComments] = Count(work.figures.comments);
  row[kTableSaves] = Count(work.figures.saves);
  row[kTableShares] = Count(work.figures.shares);
  for (const Text& tag : work.hashtags) {
    // Tags are joined by single spaces, each with "#" in front, so tags a and b give "#a #b".
    if (!row[kTableHashtags].empty()) row[kTableHashtags] += ' ';
    row[kTableHashtags] += "#" + LocalToUtf8(tag);
  }
  row[kTablePinned] = work.pinned ? "是" : "否";
  return row;
}

WorksTableRow RecordedWorkRow(const Text& number, const Text& workId, const Text& workAddress,
                              const Text& fileName) {
  WorksTableRow row;
  row[kTableNumber] = LocalToUtf8(number);
  row[kTableWorkId] = LocalToUtf8(workId);
  row[kTableAddress] = LocalToUtf8(workAddress);
  row[kTableFile] = LocalToUtf8(fileName);
  return row;
}

std::string WorksCsv(const std::vector<WorksTableRow>& rows) {
  WorksTableRow header;
  for (int c = 0; c < kTableColumns; ++c) header[c] = kHeader[c];
  // The byte-order mark is written once, before the header line.
  std::string csv(kByteOrderMark);
  csv += CsvLine(header);
  for (const WorksTableRow& row : rows) csv += CsvLine(row);
  return csv;
}

std::string WorksJsonLines(const std::vector<WorksTableRow>& rows) {
  std::string lines;
  for (const WorksTableRow& row : rows) {
    lines += '{';
    for (int c = 0; c < kTableColumns; ++c) {
      if (c) lines += ',';
      lines += JsonString(kHeader[c]) + ':';
      const std::string& cell = row[c];
      // An empty numeric cell is written as null, and a plain number such as "12.3" is written
      // bare. Any other text, in any column, is written as a JSON string.
      if (NumericColumn(c) && cell.empty()) {
        lines += "null";
      } else if (NumericColumn(c) && IsPlainNumber(cell)) {
        lines += cell;
      } else {
        lines += JsonString(cell);
      }
    }
    lines += "}\n";
  }
  return lines;
}

std::vector<WorksTableRow> ParseWorksCsv(std::string_view text) {
  // The mark WorksCsv writes is dropped so that it does not become part of the first header cell.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::vector<std::string>> records;
  // A small state machine: inside quotes every byte is kept, including line breaks, and "" yields
  // one quote. Outside quotes, a comma starts a field and CR, LF or CR LF ends a record. A line
  // holding nothing at all is skipped because any is still false.
  std::vector<std::string> fields(1);
  bool quoted = false;
  bool any = false;  // the record holds something
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      fields.emplace_back();
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any) records.push_back(std::move(fields));
      fields.assign(1, std::string());
      any = false;
    } else {
      fields.back() += c;
      any = true;
    }
  }
  // A last record with no line break after it is kept too.
  if (any) records.push_back(std::move(fields));

  std::vector<WorksTableRow> rows;
  // The first record is always skipped as the header, whatever it holds.
  for (size_t r = 1; r < records.size(); ++r) {  // the header first
    if (records[r].size() != kTableColumns) continue;
    WorksTableRow row;
    for (int c = 0; c < kTableColumns; ++c) {
      std::string& cell = records[r][c];
      // The "'" is removed only when the rest would itself need the guard, which undoes CsvField.
      // A cell 'x is written as ''x and read back as 'x, while 'abc stays as it is.
      if (cell.size() > 1 && cell[0] == '\'' && NeedsGuard(std::string_view(cell).substr(1))) {
        cell.erase(0, 1);
      }
      row[c] = std::move(cell);
    }
    // Rows without a work id are dropped, because merging keys on the id.
    if (!row[kTableWorkId].empty()) rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<WorksTableRow> ReadWorksTable(const Text& authorFolder) {
  std::string text;
  // A table that is missing or cannot be read gives no rows.
  if (!ReadWholeFile(WorksCsvPath(authorFolder), text)) return {};
  return ParseWorksCsv(text);
}

std::vector<WorksTableRow> MergeWorksTable(std::vector<WorksTableRow> earlier,
                                           const std::vector<WorksTableRow>& met,
                                           const std::vector<WorksTableRow>& recorded) {
  // Maps each work id to its index in merged, so that put can either append the row or overwrite
  // the row already there.
  std::map<std::string, size_t> placeOfId;
  std::vector<WorksTableRow> merged;
  const auto put = [&](const WorksTableRow& row, bool replace) {
    const auto [place, added] = placeOfId.emplace(row[kTableWorkId], merged.size());
    if (added) {
      merged.push_back(row);
    } else if (replace) {
      merged[place->second] = row;
    }
  };
  for (const WorksTableRow& row : earlier) put(row, false);
  // Met rows replace the row with the same id, including an earlier met row with the same id.
  // Earlier and recorded rows never replace anything, so among duplicates the first one stays.
  for (const WorksTableRow& row : met) put(row, true);
  for (const WorksTableRow& row : recorded) put(row, false);
  // A stable sort, so rows with equal numbers keep the order in which they were put.
  std::stable_sort(merged.begin(), merged.end(), [](const WorksTableRow& a, const WorksTableRow& b) {
    return OrderOf(a) < OrderOf(b);
  });
  return merged;
}

namespace {

// Writes bytes to path whole, unless the file holds them already: a collection that changed
// nothing leaves the folder as it was.
WriteResult WriteTable(const Text& path, const std::string& bytes) {
  RemoveWriteLeftovers(path);
  std::string old;
  // When the file already holds exactly these bytes, it is not rewritten and a default WriteResult
  // is returned.
  if (ReadWholeFile(path, old) && old == bytes) return {};
  return WriteSmallFile(path, bytes);
}

}  // namespace

WriteResult WriteWorksTables(const Text& authorFolder, const std::vector<WorksTableRow>& rows) {
  const WriteResult csv = WriteTable(WorksCsvPath(authorFolder), WorksCsv(rows));
  const WriteResult lines = WriteTable(WorksJsonLinesPath(authorFolder), WorksJsonLines(rows));
  // The JSON-lines table is written even when the CSV fails. The CSV's result is returned when it
  // failed, otherwise the JSON-lines result.
  return csv ? lines : csv;
}
