/*
 * Pages through a cursor-driven list, each call asking at the cursor the previous page returned.
 */
#include "app/works/cursor_listing.h"

CursorListing::CursorListing(ListOrder order, Ask ask) : order_(order), ask_(std::move(ask)) {}

WorksPage CursorListing::Next() {
  WorksPage page;
  if (ended_) {
    page.verdict = PageVerdict::End;
    page.order = order_;
    return page;
  }
  page = ask_(cursor_);
  page.order = order_;
  // A page that holds no works changes neither cursor nor end, so the next call asks at the same
  // cursor again.
  if (page.verdict != PageVerdict::Works) return page;
  ended_ = page.last || page.cursor.empty() || page.cursor == cursor_;
  cursor_ = page.cursor;
  return page;
}
