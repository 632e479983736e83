/*
 * Builds a RequestPlan from the caller's arguments in a fixed order. The URL is screened for
 * control characters, the header block is cleaned, and the verb, scheme, agent, proxy text, host,
 * port and path are derived. Then the flag word is assembled, optional default headers and cookies
 * are appended, and the body is chosen. Broken lines are stripped twice, on entry and again after
 * the cookie text is appended, because that text arrives unchecked. A nullopt answer means the URL
 * was refused.
 */
#include "http/request_plan.h"

#include <array>

#include "http/header_block.h"
#include "http/text_cutting.h"
#include "http/text_trim.h"
#include "http/url_split.h"

namespace {

constexpr std::array<std::string_view, 8> kVerbs = {"GET",     "POST",   "HEAD",  "PUT",
                                                     "OPTIONS", "DELETE", "TRACE", "CONNECT"};

// Any byte below 0x20 and DEL count. Bytes of 0x80 and above pass, so GBK double-byte characters
// are never refused.
bool HoldsControlCharacter(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

// Appending a line break lets TextBetween find the value even when User-Agent is the block's last
// line: "User-Agent: x" alone yields "x" after trimming.
Text AgentOf(const Text& block) {
  if (!HasHeader(block, "User-Agent")) return Text(kDefaultAgent);
  Text agent = TrimText(TextBetween(block + "\r\n", "User-Agent:", "\r\n"));
  if (agent.empty()) agent = ValueAfterColon(block);
  return agent;
}

// Adds only the headers the block lacks. An empty block starts from the Accept line, so it never
// begins with a line break. Content-Type is added only for index 1, which VerbOf maps to POST.
void CompleteHeaders(Text& block, std::string_view url, int methodIndex) {
  if (block.empty()) block = "Accept: */*";
  if (!HasHeader(block, "Accept")) block += "\r\nAccept: */*";
  if (!HasHeader(block, "Referer")) {
    block += "\r\nReferer: ";
    block += url;
  }
  if (!HasHeader(block, "Accept-Language")) block += "\r\nAccept-Language: zh-cn";
  if (methodIndex == 1 && !HasHeader(block, "Content-Type")) {
    block += "\r\nContent-Type: application/x-www-form-urlencoded";
  }
}

}  // namespace

std::string_view VerbOf(int method) {
  // An index outside 0..7 falls back to 0, so the array access stays within the eight verbs. For
  // example, 9 gives "GET".
  return kVerbs[method < 0 || method > 7 ? 0 : static_cast<size_t>(method)];
}

std::optional<RequestPlan> PlanRequest(std::string_view url, int method,
                                       std::string_view formText, const Text* cookies,
                                       std::string_view headers, bool noRedirect,
                                       const Bytes& body, std::string_view proxy,
                                       bool completeHeaders, bool normalizeHeaders,
                                       bool socksProxy) {
  if (HoldsControlCharacter(url)) return std::nullopt;

  RequestPlan plan;
  plan.url = Text(url);
  // A line holding a lone line break would reach the wire as two lines: it is not sent.
  plan.headerBlock = WithoutBrokenLines(normalizeHeaders ? NormalizeHeaders(headers) : headers);
  plan.methodIndex = method < 0 || method > 7 ? 0 : method;
  plan.verb = Text(VerbOf(plan.methodIndex));
  plan.secure = LowerAscii(url.substr(0, 8)) == "https://";
  plan.agent = AgentOf(plan.headerBlock);

  plan.proxy = Text(proxy);
  plan.socksProxy = socksProxy;
  if (!proxy.empty()) {
    // A SOCKS proxy is tagged "SOCKS=", an https request takes the bare address, and an http
    // request is tagged "http=". For example, "p:8080" for an http URL becomes "http=p:8080".
    plan.proxyText = socksProxy ? "SOCKS=" + plan.proxy
                     : plan.secure ? plan.proxy
                                   : "http=" + plan.proxy;
  }

  plan.host = UrlHost(url);
  plan.port = UrlPort(url);
  plan.path = UrlPath(url);

  plan.requestFlags = kFlagReload | kFlagNeedFile;
  // Any cookie pointer, even one to an empty text, switches the library's cookie store off, so
  // UsesCookieStore answers false.
  if (cookies != nullptr) plan.requestFlags |= kFlagNoCookies;
  if (noRedirect) plan.requestFlags |= kFlagNoAutoRedirect;
  plan.requestFlags |= plan.secure ? kFlagSecure : kFlagIgnoreRedirectToHttps;

  if (completeHeaders) CompleteHeaders(plan.headerBlock, url, plan.methodIndex);
  if (cookies != nullptr && !cookies->empty()) {
    // Cookie text that already holds "Cookie:" anywhere is appended as a line of its own.
    // Otherwise a "Cookie: " prefix is written before it.
    plan.headerBlock += FindTextForward(*cookies, "Cookie:") >= 1 ? "\r\n" : "\r\nCookie: ";
    plan.headerBlock += *cookies;
  }

  plan.headerBlock = WithoutBrokenLines(plan.headerBlock);  // the cookie text's lines too

  // Every index except 0 sends a body, HEAD and OPTIONS included. An empty body falls back to
  // formText as bytes.
  if (plan.methodIndex != 0) {
    plan.sendsBody = true;
    plan.body = body.empty() ? BytesOf(formText) : body;
  }
  return plan;
}
