/*
 * Turns a work lookup's verdict into the link failure the user is told of, checks mix ids for
 * digits, and gives each kind of list the order its pages come in.
 */
#include "app/works/work_source.h"

std::optional<LinkFailure> LookupFailure(const WorkLookup& lookup) {
  switch (lookup.verdict) {
    case DetailVerdict::Work:
      return std::nullopt;
    case DetailVerdict::NotFound:
      return LinkFailure{LinkFailureKind::NotFound};
    case DetailVerdict::Private:
      return LinkFailure{LinkFailureKind::Private};
    case DetailVerdict::Refused:
      // Only a refusal carries the refusal's reason and HTTP status into the failure.
      return LinkFailure{LinkFailureKind::Refused, lookup.refusal, lookup.status};
    case DetailVerdict::Unreachable:
      return LinkFailure{LinkFailureKind::Unreachable};
    case DetailVerdict::Untrusted:
      return LinkFailure{LinkFailureKind::Untrusted};
  }
  return std::nullopt;
}

bool MixIdIsNumber(const Text& id) {
  // Digits only, 1 to 20 of them: "0123" passes, "" and "12a" do not.
  return !id.empty() && id.size() <= 20 && id.find_first_not_of("0123456789") == Text::npos;
}

ListOrder OrderOf(ListKind kind) {
  switch (kind) {
    case ListKind::AuthorPosts:
      return ListOrder::NewestPosts;
    case ListKind::Mix:
      return ListOrder::Episodes;
    case ListKind::AuthorLikes:
    case ListKind::OwnLikes:
    case ListKind::OwnFavourites:
      // Likes and favourites fall through to NewestAdded.
      break;
  }
  return ListOrder::NewestAdded;
}
