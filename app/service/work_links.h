#pragma once
// The links users copy from the service, found in a pasted text, and the work each names.
//
// A pasted text is often a whole share text ("7.43 复制打开抖音，看看【…】 https://v.douyin.com/
// iRNBho6u/ 复制此链接…") whose spaces the collect button has removed, so a link ends at the
// first byte no URL holds: blanks and control bytes, any byte of 0x80 and up, quotes,
// brackets, braces, "\", "^", "`" and "|". It also ends where the next "http://" or
// "https://" begins: two links pasted side by side stay two links. "http://" counts as
// "https://"; hosts match ignoring ASCII case.

#include <optional>
#include <string_view>
#include <vector>

#include "app/service/fetch_page_text.h"
#include "app/service/service_answers.h"
#include "app/service/service_endpoints.h"
#include "common/text_types.h"

// Every link in text that may name a work or a list, in the order they stand: short links
// (a code after the short-link host), links that carry a work id, and links of a list.
std::vector<Text> FindWorkLinks(std::string_view text, const ServiceEndpoints& service);

// The work id a link carries, the digits only: the value of modal_id on the web host (the
// work open on top of the page, so it wins over the path), or what follows a work path of
// the web, share or mobile host. Empty when the link carries none; a short link never does.
Text WorkIdInLink(std::string_view link, const ServiceEndpoints& service);

// The list a link names: a 合集's page ("/collection/<mix_id>" on the web host) or share
// page ("/share/mix/detail/<mix_id>/" on the share or mobile host), whatever its id holds
// (a 合集 whose id is no number is told so at its lookup); a user's page on the web host
// with the query showTab=like (the author's likes, or with "self" the logged-in user's) or
// "self" with showTab=favorite_collection (the user's favourites). nullopt for any other
// link, and for one that carries a work id: a work opened over a list's page is the work.
std::optional<WorksList> ListInLink(std::string_view link, const ServiceEndpoints& service);

// The work a link names, and what the service said when it was asked.
struct LinkedWork {
  Text workId;  // the digits; empty when the link names no work
  std::optional<WorksList> list;  // the list it names, when it names one
  // The short link's answer, when the link is one and was asked: without a work id, how
  // that request ended tells a refusal or an unreachable service from a link that names no
  // work. nullopt for a link that carries its id, or none.
  std::optional<ServiceAnswer> shortLinkAnswer;
};

// The work or list a link names: a link that carries an id or names a list gives it; a
// short link is asked for at its own address in the session (redirect not followed) and the
// first link of its answer that carries an id or names a list gives it.
LinkedWork WorkIdOfLink(std::string_view link, const ServiceSession& session);

// The work named by the first link in text; no id when text holds no link or that link
// names no work.
LinkedWork WorkIdOfFirstLink(std::string_view text, const ServiceSession& session);
