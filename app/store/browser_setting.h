#pragma once
// The browser the user chose for the service's web pages: key "浏览器" of section "全局存放"
// in the collection database, the path of its program. Read each time a browser starts, so
// an edited file counts without a restart. Without it, the browser is found on PATH.

#include <string>
#include <string_view>

class CollectionDatabase;

inline constexpr std::string_view kBrowserKey = "\xE4\xAF\xC0\xC0\xC6\xF7";  // 浏览器

// The path (UTF-8, as file names are); empty when the file or key is missing.
std::string ReadBrowserSetting(const CollectionDatabase& database);
