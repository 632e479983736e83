/*
 * Builds the JavaScript sources the profile adds to pages. The observer and the bridge both embed
 * the same path list from WatchedPaths, so they agree on what is watched. The observer posts each
 * watched answer to its window with a marker. The bridge runs only where qt.webChannelTransport
 * exists: it checks those messages again and forwards them to the channel object named
 * kBridgeObjectName, queueing them until the channel is ready.
 */
#include "app/browser/engine/page_scripts.h"

#include <QFile>

namespace {

QString WatchedPaths() {
  // Gives a JS array literal, e.g. ["/a/", "/b/"], put in for %1; the paths go in unescaped, so
  // they must hold no quotes.
  return QStringLiteral("[\"%1\", \"%2\"]").arg(kDetailAnswerPath, kPostAnswerPath);
}

}  // namespace

QString AnswerObserverScript() {
  // Matching is on the pathname alone, so query and host are ignored and relative addresses
  // resolve against the page; the response is cloned so the page still reads its own body.
  return QStringLiteral(R"JS(
(function () {
  var paths = %1;
  function watched(url) {
    try {
      var path = new URL(String(url), location.href).pathname;
      return paths.indexOf(path) >= 0 ? path : null;
    } catch (e) {
      return null;
    }
  }
  function hand(path, body) {
    window.postMessage({trawlixAnswer: 1, path: path, body: String(body)}, location.origin);
  }
  var realFetch = window.fetch;
  window.fetch = function (input) {
    var url = typeof input === "string" ? input : (input && input.url) || "";
    var answer = realFetch.apply(this, arguments);
    var path = watched(url);
    if (path) {
      answer.then(function (r) {
        r.clone().text().then(function (t) { hand(path, t); }, function () {});
      }, function () {});
    }
    return answer;
  };
  var realOpen = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (method, url) {
    var path = watched(url);
    if (path) {
      this.addEventListener("load", function () {
        try { hand(path, this.responseText); } catch (e) {}
      });
    }
    return realOpen.apply(this, arguments);
  };
})();
)JS").arg(WatchedPaths());
}

QString AnswerBridgeScript() {
  QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  QString client;
  // The channel's client goes in front so that QWebChannel is defined before the bridge code runs.
  if (channelScript.open(QIODevice::ReadOnly)) client = QString::fromUtf8(channelScript.readAll());
  return client + QStringLiteral(R"JS(
(function () {
  // Only the session's reading pages carry the channel; the login window's do not.
  if (typeof qt === "undefined" || !qt.webChannelTransport) return;
  var paths = %1;
  var waiting = [], bridge = null;
  window.addEventListener("message", function (e) {
    var d = e.data;
    if (e.source !== window || !d || typeof d !== "object" || d.trawlixAnswer !== 1) return;
    if (typeof d.path !== "string" || typeof d.body !== "string") return;
    if (paths.indexOf(d.path) < 0) return;
    if (bridge) bridge.answer(d.path, d.body);
    else waiting.push([d.path, d.body]);
  });
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.%2;
    waiting.forEach(function (a) { bridge.answer(a[0], a[1]); });
    waiting = [];
  });
})();
)JS").arg(WatchedPaths(), QString::fromLatin1(kBridgeObjectName));
}

QString ScrollToEndScript() {
  // The synthetic scroll event reaches listeners that load more on scroll, which the scrollTo
  // alone may not trigger.
  return QStringLiteral(
      "window.scrollTo(0, document.documentElement.scrollHeight);"
      "window.dispatchEvent(new Event('scroll'));");
}
