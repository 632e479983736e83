#pragma once
// What the user is told of lists other than an author's posts (a 合集, a 喜欢 tab, the
// user's own 喜欢 and 收藏): what each is called, and why one gives nothing. GBK, as the
// tool holds every text.

#include "app/works/refusal.h"
#include "app/works/works_list.h"
#include "common/text_types.h"

// What a list is called, and so its section and folder (cleaned as folder names are):
// "合集-<mix name>", "<nickname>的喜欢", "我的喜欢", "我的收藏"; an author's posts are called
// by the nickname. Without a name, the 合集's id or the author's sec_uid stands in for it.
Text ListTitle(ListKind kind, const Text& name, const Text& id);

// The notice a collection of a list's link alone ends with, when the list gives nothing;
// subject is the list's title (the 合集 link's id for MixIdNotANumber). Nothing is written
// for any of them.
Text ListFailureNotice(const LinkFailure& failure, bool cookieSet);
// Why, in a few words, for the summary of several links or of an update.
Text ListFailureReason(const LinkFailure& failure);

// The direct list was refused after listedWorks works; it goes on through the list's web
// page.
Text ListThroughPageNotice(int listedWorks);
// The list can be read only on its web page, and there is none to open.
Text NoListPageNotice();
// The works a date range left out of a list ordered by when works were added: the range
// counts when each work was made.
Text LeftOutOfListByDateNotice(int leftOut);
