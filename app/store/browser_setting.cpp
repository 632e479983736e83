/*
 * Gives the chosen browser's path from the global section, converted from the file's local
 * encoding to UTF-8.
 */
#include "app/store/browser_setting.h"

#include "app/store/collection_database.h"
#include "app/store/profile_file.h"
#include "fields/local_utf8.h"

std::string ReadBrowserSetting(const CollectionDatabase& database) {
  return LocalToUtf8(ReadProfileValue(database.Path(), kGlobalSection, kBrowserKey));
}
