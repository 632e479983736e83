#pragma once
// What the user is told of the options of section "全局存放" (see
// app/store/collection_options.h): a value that is no option's, and what the date range left
// out. GBK, as the tool holds every text.

#include "common/text_types.h"

// key holds value, which is no YYYY-MM-DD day: the range is open on that side.
Text BadDayNotice(const Text& key, const Text& value);
// key holds value, which is neither 1 nor 0: the default (on or off) is used.
Text BadSwitchNotice(const Text& key, const Text& value, bool defaultOn);
// key ("自动更新间隔") holds value, which is no whole number of hours from 0 to longestHours:
// the window does not update on its own.
Text BadAutoUpdateNotice(const Text& key, const Text& value, int longestHours);
// 截止日期 lies before 起始日期: the range is open on both sides.
Text ReversedDaysNotice();
// After the summary: leftOut works of the listing lay outside the date range.
Text LeftOutByDateNotice(int leftOut);
