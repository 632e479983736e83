#pragma once
// What the user is told of the page route: when the collection goes on through the
// service's web page, when that page needs the user, and when it stopped bringing works.
// GBK, as the tool holds every text.

#include "common/text_types.h"

// The service refused the direct lookup; the work was looked up through its own page.
Text LookupThroughPageNotice();
// The direct listing was refused or cut short after listedWorks works; it goes on through
// the author's web page.
Text ListingThroughPageNotice(int listedWorks);
// A page of the session shows a captcha or a login wall: its window is in front.
Text PageNeedsUserNotice();
// The page stopped bringing works (or its window was closed) after listedWorks works.
Text PageStalledNotice(int listedWorks);
// An update lists an author from the newest work, which only the author's web page gives,
// and there is no web page to open.
Text NoAuthorPageNotice();
