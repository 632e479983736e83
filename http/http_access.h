#pragma once
// HttpAccess: one HTTP or HTTPS request from start to end, the body of the answer back as
// bytes. The program's only general HTTP routine; every page and API request goes
// through it.

#include <string_view>

#include "common/text_types.h"

// Arguments in their fixed order; all but url are optional.
//   method          0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE, 6 TRACE, 7 CONNECT;
//                   any other value is 0
//   formText        the body when `body` is empty and the verb is not GET
//   cookies         in/out cookie text; its mere presence (even empty) keeps the process's
//                   own cookie store out of this request, and the answer's cookies are
//                   merged into it when mergeCookies
//   returnedCookies out: the cookies the answer sets (or the merged text)
//   headers         header block to send, completed with browser-like defaults
//   returnedHeaders out: the answer's raw head, status line first, CR LF separated; 5000
//                   spaces when no answer came
//   noRedirect      a redirect answer comes back unchanged instead of being followed
//   body            in/out request body; receives formText's bytes when it was empty
//   proxy           "host:port" of an HTTP proxy (used for http URLs only unless the URL
//                   is https) or, with socksProxy, of a SOCKS proxy; empty is direct
// Returns the empty byte array when the request could not be made; a URL holding a
// control character is refused that way before anything is sent, outputs untouched.
Bytes HttpAccess(std::string_view url, int method = 0, std::string_view formText = {},
                 Text* cookies = nullptr, Text* returnedCookies = nullptr,
                 std::string_view headers = {}, Text* returnedHeaders = nullptr,
                 bool noRedirect = false, Bytes* body = nullptr, std::string_view proxy = {},
                 bool mergeCookies = true, bool completeHeaders = true,
                 bool normalizeHeaders = true, bool socksProxy = false);

// The cookies a raw answer head sets, as a cookie text: the first name=value pair of
// each line whose name is exactly "Set-Cookie" (other letter cases do not count).
Text CookiesSetByHead(std::string_view head);
