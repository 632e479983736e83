#pragma once
// The scripts the session adds to every page at document creation. The observer runs in
// the page's own world, before the page's scripts, and wraps fetch and XMLHttpRequest: each
// answer to one of the two watched API paths is posted to the page's window as a message.
// The bridge runs in an isolated world that the page's scripts cannot reach: it takes only
// those messages, only for the two paths, and hands them to Trawlix through the web
// channel. Nothing else of the page reaches Trawlix.

#include <QString>

#include "app/browser/page_inbox.h"

// The name the bridge's object carries on the web channel.
inline constexpr const char* kBridgeObjectName = "trawlix";

QString AnswerObserverScript();
// The bridge, with the web channel's own client script (qwebchannel.js) in front.
QString AnswerBridgeScript();
// Scrolls to the end of the list and tells the page's listeners, as a user's wheel does.
QString ScrollToEndScript();
