#pragma once
// The authors of the database, as an update of every author visits them: each section but
// "全局存放" is one author, named by the nickname it was collected under, and its records
// tell which works it holds; or one list (a 合集, likes, favourites), whose "来源" says where
// it is.

#include <string_view>
#include <vector>

#include "common/text_types.h"

class CollectionDatabase;

struct AuthorSection {
  Text name;  // the section's name as the file spells it
  // The section holds "不更新=1": the user left the author out of updates.
  bool leftOut = false;
  // The work ids of its records, the highest key first, each once; keys that are no
  // number and empty ids are not among them.
  std::vector<Text> workIds;
  // A list's section: the list's address, as its "来源" holds it; empty for an author.
  Text source;
};

// Every author section of the database in the order the file holds them, read in one pass;
// empty without a file.
std::vector<AuthorSection> ReadAuthorSections(const CollectionDatabase& database);

// "不更新" (GBK): with the value 1 in an author's section, updates pass the author over.
inline constexpr std::string_view kNoUpdateKey = "\xB2\xBB\xB8\xFC\xD0\xC2";
