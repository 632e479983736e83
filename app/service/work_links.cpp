#include "app/service/work_links.h"

#include <algorithm>
#include <span>

#include "app/service/fetch_page_text.h"
#include "fields/gbk_table.h"

namespace {

bool IsUrlByte(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  return std::string_view("\"'<>()[]{}\\^`|").find(static_cast<char>(c)) == std::string_view::npos;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// Length of the "https://" or "http://" at the start of text; 0 when there is none.
size_t SchemeLength(std::string_view text) {
  for (std::string_view scheme : {"https://", "http://"}) {
    if (EqualIgnoringCase(text.substr(0, scheme.size()), scheme)) return scheme.size();
  }
  return 0;
}

// A link cut at its parts: rest is the query and fragment, from their "?" or "#" on.
struct LinkParts {
  std::string_view host;
  std::string_view path;
  std::string_view rest;
};

LinkParts SplitLink(std::string_view link) {
  link.remove_prefix(SchemeLength(link));
  const size_t hostEnd = std::min(link.find_first_of("/?#"), link.size());
  const size_t pathEnd = std::min(link.find_first_of("?#", hostEnd), link.size());
  return {link.substr(0, hostEnd), link.substr(hostEnd, pathEnd - hostEnd), link.substr(pathEnd)};
}

std::string_view LeadingDigits(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return text.substr(0, n);
}

// The digits after the first of prefixes that path starts with.
std::string_view IdAfterPath(std::string_view path, std::span<const std::string_view> prefixes) {
  for (std::string_view prefix : prefixes) {
    if (path.substr(0, prefix.size()) == prefix) return LeadingDigits(path.substr(prefix.size()));
  }
  return {};
}

// The value of the first item key=value of a query and fragment whose value passes keep;
// empty when none does.
std::string_view QueryValue(std::string_view rest, std::string_view key,
                            bool (*keep)(std::string_view value)) {
  for (size_t at = 0; at < rest.size();) {
    const size_t start = at + 1;  // after the "?", "#" or "&" in front of the item
    at = std::min(rest.find_first_of("?#&", start), rest.size());
    const std::string_view item = rest.substr(start, at - start);
    if (item.size() > key.size() && item.substr(0, key.size()) == key && item[key.size()] == '=') {
      const std::string_view value = item.substr(key.size() + 1);
      if (keep(value)) return value;
    }
  }
  return {};
}

// The digits of the modal_id value in a query and fragment.
std::string_view IdInQuery(std::string_view rest) {
  const auto digitsFirst = [](std::string_view value) { return !LeadingDigits(value).empty(); };
  return LeadingDigits(QueryValue(rest, ServiceEndpoints::kWorkQueryKey, digitsFirst));
}

constexpr size_t kLongestSecUid = 200;

bool IsSecUidByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '-';
}

// The path's segment after prefix, up to the next "/"; nullopt when path does not start
// with prefix. An empty segment is none.
std::optional<std::string_view> SegmentAfter(std::string_view path, std::string_view prefix) {
  if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view rest = path.substr(prefix.size());
  const std::string_view segment = rest.substr(0, rest.find('/'));
  if (segment.empty()) return std::nullopt;
  return segment;
}

// The code of a short link ("iRNBho6u"); empty when link is no short link.
std::string_view ShortLinkCode(std::string_view link, const ServiceEndpoints& service) {
  const LinkParts parts = SplitLink(link);
  if (!EqualIgnoringCase(parts.host, service.shortLinkHost) || parts.path.empty()) return {};
  size_t n = 1;
  while (n < parts.path.size()) {
    const char c = parts.path[n];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          c == '_' || c == '-')) {
      break;
    }
    ++n;
  }
  return parts.path.substr(1, n - 1);
}

}  // namespace

std::vector<Text> FindWorkLinks(std::string_view text, const ServiceEndpoints& service) {
  std::vector<Text> links;
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    // A double-byte character is stepped over whole: its trail byte may look like "h".
    if (IsGbkLead(c) && at + 1 < text.size() && IsGbkTrail(static_cast<unsigned char>(text[at + 1]))) {
      at += 2;
      continue;
    }
    const size_t scheme = SchemeLength(text.substr(at));
    if (scheme == 0) {
      ++at;
      continue;
    }
    size_t end = at + scheme;
    while (end < text.size() && IsUrlByte(static_cast<unsigned char>(text[end])) &&
           SchemeLength(text.substr(end)) == 0) {
      ++end;
    }
    const std::string_view link = text.substr(at, end - at);
    if (!ShortLinkCode(link, service).empty() || !WorkIdInLink(link, service).empty() ||
        ListInLink(link, service)) {
      links.emplace_back(link);
    }
    at = end;
  }
  return links;
}

Text WorkIdInLink(std::string_view link, const ServiceEndpoints& service) {
  if (SchemeLength(link) == 0) return Text();
  const LinkParts parts = SplitLink(link);
  std::string_view id;
  if (EqualIgnoringCase(parts.host, service.webHost)) {
    id = IdInQuery(parts.rest);
    if (id.empty()) id = IdAfterPath(parts.path, ServiceEndpoints::kWebWorkPaths);
  }
  if (id.empty() && (EqualIgnoringCase(parts.host, service.shareHost) ||
                     EqualIgnoringCase(parts.host, service.mobileHost))) {
    id = IdAfterPath(parts.path, ServiceEndpoints::kShareWorkPaths);
  }
  return Text(id);
}

std::optional<WorksList> ListInLink(std::string_view link, const ServiceEndpoints& service) {
  if (SchemeLength(link) == 0 || !WorkIdInLink(link, service).empty()) return std::nullopt;
  const LinkParts parts = SplitLink(link);
  std::optional<std::string_view> mix;
  if (EqualIgnoringCase(parts.host, service.webHost)) {
    mix = SegmentAfter(parts.path, ServiceEndpoints::kMixPath);
    const std::optional<std::string_view> user = SegmentAfter(parts.path, ServiceEndpoints::kUserPath);
    // A sec_uid is letters, digits, "-" and "_": anything else would change the requests it
    // goes into.
    if (user && (user->size() > kLongestSecUid || !std::all_of(user->begin(), user->end(), IsSecUidByte))) {
      return std::nullopt;
    }
    if (user) {
      const auto any = [](std::string_view) { return true; };
      const std::string_view tab = QueryValue(parts.rest, ServiceEndpoints::kTabQueryKey, any);
      const bool self = *user == ServiceEndpoints::kSelfUser;
      if (tab == ServiceEndpoints::kLikesTab) {
        return self ? WorksList{ListKind::OwnLikes, "", {}}
                    : WorksList{ListKind::AuthorLikes, Text(*user), {}};
      }
      if (self && tab == ServiceEndpoints::kFavouritesTab) {
        return WorksList{ListKind::OwnFavourites, "", {}};
      }
      return std::nullopt;
    }
  }
  if (!mix && (EqualIgnoringCase(parts.host, service.shareHost) ||
               EqualIgnoringCase(parts.host, service.mobileHost))) {
    mix = SegmentAfter(parts.path, ServiceEndpoints::kShareMixPath);
  }
  if (!mix) return std::nullopt;
  return WorksList{ListKind::Mix, Text(*mix), {}};
}

LinkedWork WorkIdOfLink(std::string_view link, const ServiceSession& session) {
  const ServiceEndpoints& service = session.endpoints;
  LinkedWork linked{WorkIdInLink(link, service), ListInLink(link, service), std::nullopt};
  const std::string_view code = ShortLinkCode(link, service);
  if (!linked.workId.empty() || linked.list || code.empty()) return linked;
  // The code alone makes the address: whatever the pasted text glued to the link stays out
  // of the request.
  linked.shortLinkAnswer = FetchServiceAnswer(service.ShortLinkAddress(Text(code)), session);
  for (const Text& target : FindWorkLinks(linked.shortLinkAnswer->body, service)) {
    linked.workId = WorkIdInLink(target, service);
    linked.list = ListInLink(target, service);
    if (!linked.workId.empty() || linked.list) break;
  }
  return linked;
}

LinkedWork WorkIdOfFirstLink(std::string_view text, const ServiceSession& session) {
  const std::vector<Text> links = FindWorkLinks(text, session.endpoints);
  return links.empty() ? LinkedWork() : WorkIdOfLink(links.front(), session);
}
