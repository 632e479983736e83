/*
 * Fetches url with only a User-Agent header, follows no redirect, and converts the body's charset
 * into text.
 */
#include "app/workflow/fetch_page_text.h"

#include "fields/charset.h"
#include "fields/field_list.h"
#include "http/http_access.h"

Text FetchPageText(const Text& url) {
  FieldList fields;
  fields.AddField("User-Agent", kBrowserUserAgent);
  const Text headers = fields.HeaderText();
  const Bytes body = HttpAccess(url, 0, {}, nullptr, nullptr, headers, nullptr,
                               /*noRedirect=*/true);
  Bytes local = ConvertCharset(body);
  Text text(local.begin(), local.end());
  // With no NUL, find gives npos and substr keeps the whole text.
  return text.substr(0, text.find('\0'));
}
