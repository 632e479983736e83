#pragma once
// What the archive holds of one author, as a collection of that author needs it: the
// records of the author's section in the database and the videos in the author's folder.
// Read once per collection, never at start-up.
//
// A video belongs to the record whose key its file name starts with: key + "、", and it
// ends in ".mp4". Keys that are not decimal numbers name no video and no number. An image
// post's live photo has a moving part "<key>、<title>_<k>.mp4" beside its picture
// "<key>、<title>_<k>.<picture extension>": such a file is no video of the work while a
// picture "<key>、<title>_<j>.<picture extension>" of the same title is there.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "app/platform/resource_download.h"
#include "common/text_types.h"

class CollectionDatabase;

// "、" (GBK) between a video's number and its title in the file name.
inline constexpr std::string_view kNumberTitleSeparator = "\xA1\xA2";

struct AuthorArchive {
  // The highest key of the section that is a decimal number; 0 without one. Keys beyond
  // kLargestRecordNumber count as it.
  std::int64_t highestKey = 0;
  // The works owed a video: no record of theirs has a non-empty file in the author folder.
  // Work id -> key of its first record in the section.
  std::map<Text, Text> owed;
  // Every recorded work: work id -> key of its first record in the section (what a
  // collection needs to tell whether an image post it meets is whole). Empty, as owed,
  // without a folder to look in.
  std::map<Text, Text> recorded;
};

inline constexpr std::int64_t kLargestRecordNumber = 999'999'999'999'999'999;

// The number a record's key stands for: nullopt for a key that is not decimal digits only,
// which names no work's record. Keys beyond kLargestRecordNumber count as it.
std::optional<std::int64_t> RecordKeyNumber(std::string_view key);

// authorFolder: where the author's videos go. When it is empty or cannot be read, nothing
// is owed: no video could be told present or missing.
AuthorArchive ReadAuthorArchive(const CollectionDatabase& database, std::string_view nickname,
                                const Text& authorFolder);

// The record key a file of the author's folder is named after: the digits its name starts
// with, when "、" follows them; empty otherwise.
Text KeyOfFileName(std::string_view name);

// Whether what broken transfers kept of a file of the author's folder (a partial,
// resource_download.h) is of no more use: the file it continues is whole, or (with the
// records read) that file's name holds the key of no record of the author (recordKeys). A
// partial whose file is not there is kept: a transfer cut by the end of its process leaves
// none, and the partial may be all there is of a recorded work's video.
bool PartialSpent(const PartialDownload& partial, const std::set<Text>& recordKeys,
                  bool recordsRead);
