#pragma once
// The lists of works a collection can page through: an author's posts, a 合集 (an author's
// series, in episode order), an author's 喜欢 (likes), and the logged-in user's own 喜欢 and
// 收藏 (favourites). A list other than an author's posts is kept as an author is, in a
// section and a folder of its own; what each list is called comes from its lookup.

#include <optional>

#include "app/works/refusal.h"
#include "common/text_types.h"

enum class ListKind {
  AuthorPosts,    // id: the author's sec_uid
  Mix,            // id: the mix_id (a number, when it is a true one)
  AuthorLikes,    // id: the author's sec_uid
  OwnLikes,       // the logged-in user's likes; no id
  OwnFavourites,  // the logged-in user's favourites (收藏); no id
};

// A point of an author's list of posts: the page that starts at this work.
struct ListingPoint {
  Text workId;
  Text createTime;  // seconds, as the answers write it
};

// A list a source hands out page after page.
struct WorksList {
  ListKind kind = ListKind::AuthorPosts;
  Text id;
  // An author's posts start located at this work (only the direct route can), or, without a
  // work id, at the author's newest work (only the author's web page can). Other lists
  // start at their own beginning.
  ListingPoint at;

  bool operator==(const WorksList& other) const {
    return kind == other.kind && id == other.id;
  }
};

// Whether a mix id is a number: what a true one is (the service's are 19 digits).
bool MixIdIsNumber(const Text& id);

enum class ListVerdict {
  Found,        // the list is there: its works can be listed
  NotFound,     // no such list (a 合集 that no longer exists, an author who is gone)
  Hidden,       // the author does not show the list (a 喜欢 tab kept private)
  NeedsLogin,   // the user's own list, and no login is held
  Refused,      // the service refused to answer (see refusal)
  Unreachable,  // the service could not be reached
  Untrusted,    // the cookie-carrying request met a certificate that did not verify
};

// What a list is, before its works are listed.
struct ListLookup {
  ListVerdict verdict = ListVerdict::Refused;
  ServiceRefusal refusal = ServiceRefusal::None;  // why, when Refused
  int status = 0;  // the HTTP status of the answer; 0 without one
  // The 合集's name (mix_name), or the author's nickname whose likes are listed; empty for
  // the user's own lists, and when the answer names none.
  Text name;
};
