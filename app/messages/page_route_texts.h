#pragma once
// What the user is told of the page route: when the collection goes on through the
// service's web page, when that page needs the user, and when it stopped bringing works.
// GBK, as the tool holds every text.

#include "app/works/work_source.h"
#include "common/text_types.h"

// The service refused the direct lookup; the work was looked up through its own page.
Text LookupThroughPageNotice();
// The direct listing was refused or cut short after listedWorks works; it goes on through
// the author's web page.
Text ListingThroughPageNotice(int listedWorks);
// A page of the session shows a captcha or a login wall: its window is in front.
Text PageNeedsUserNotice();
// The page stopped bringing works after listedWorks works, and why, with what the user can
// do: without a login (loggedIn false), log in with "登录抖音" and collect again.
Text PageStalledNotice(int listedWorks, PageStall stall, bool loggedIn);
// No browser is installed (or set): what to install, and where to name one.
Text BrowserMissingNotice();
// An update lists an author from the newest work, which only the author's web page gives,
// and there is no web page to open.
Text NoAuthorPageNotice();
