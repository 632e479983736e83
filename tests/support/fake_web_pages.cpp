/*
 * Builds the HTML of the fake service's web pages as strings. Each page is Page() wrapped around
 * the security script, which gets the run's secret. FakeWebToken is the C++ side of the script's
 * fnv and sign functions and must give the same hex for the same text. SplitSignedTarget cuts a
 * requested target into the query and token that this check compares. The four list pages share
 * one ListScript template that ListPage fills in. Values from callers pass through ScriptSafe or a
 * character filter before they go into script or markup.
 */
#include "tests/support/fake_web_pages.h"

#include <cstdint>
#include <cstdio>

namespace {

// The security script: the secret lives only in its closure. A browser the real pages'
// risk control would refuse gets no signature, and the page says why instead of itself.
std::string SecurityScript(const std::string& secret) {
  // The secret goes into a JavaScript string literal as it is. sign returns an address unchanged
  // when refusal is set or the address lacks /aweme/v1/web/. Otherwise it adds a_bogus after '&',
  // or after '?' when there is no query. The script's fnv keeps only each char code's low byte,
  // and Math.imul with >>>0 keeps the product in 32 unsigned bits, like the C++ uint32_t. The
  // nonce cookie is set before the wrappers run, so cookieValue finds it at signing time. The
  // fetch wrapper signs string inputs only.
  return R"JS(<script>
(function () {
  var secret = ")JS" + secret + R"JS(";
  var agent = navigator.userAgent;
  var chrome = /Chrome\/(\d+)/.exec(agent);
  var brands = ((navigator.userAgentData && navigator.userAgentData.brands) || [])
      .map(function (b) { return b.brand; }).join(" ");
  var refusal = !chrome || Number(chrome[1]) < 120 ? "old"
      : navigator.webdriver || /Headless/.test(agent) || /Headless/.test(brands) ? "driven" : "";
  if (refusal) {
    document.title = refusal === "old" ? "浏览器版本过低 - 抖音" : "验证码中间页";
    document.addEventListener("DOMContentLoaded", function () {
      document.body.innerHTML = refusal === "old"
          ? "<p id=\"refusal\">您的浏览器版本过低，请升级后访问</p>"
          : "<p id=\"refusal\">请完成下列验证后继续</p>";
    });
  }
  var nonce = Math.floor(Math.random() * 4294967296).toString(16) + Date.now().toString(16);
  document.cookie = "__ac_nonce=" + nonce + "; path=/; Secure; SameSite=Lax";
  function cookieValue(name) {
    var m = document.cookie.match(new RegExp("(?:^|; )" + name + "=([^;]*)"));
    return m ? m[1] : "";
  }
  function fnv(text) {
    var h = 0x811c9dc5;
    for (var i = 0; i < text.length; i++) {
      h ^= text.charCodeAt(i) & 0xff;
      h = Math.imul(h, 16777619) >>> 0;
    }
    return ("0000000" + h.toString(16)).slice(-8);
  }
  function sign(url) {
    url = String(url);
    if (refusal || url.indexOf("/aweme/v1/web/") < 0) return url;
    var q = url.indexOf("?");
    var query = q < 0 ? "" : url.slice(q + 1);
    return url + (q < 0 ? "?" : "&") + "a_bogus=" +
           fnv(secret + "|" + query + "|" + cookieValue("__ac_nonce"));
  }
  var realFetch = window.fetch;
  window.fetch = function (input, init) {
    return realFetch.call(this, typeof input === "string" ? sign(input) : input, init);
  };
  var realOpen = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (method, url) {
    var args = Array.prototype.slice.call(arguments);
    args[1] = sign(url);
    return realOpen.apply(this, args);
  };
})();
</script>
)JS";
}

std::string Page(const std::string& title, const std::string& body) {
  // Title and body go in without escaping; the callers pass fixed text or values already filtered.
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head>\n<body style=\"margin:0\">\n" + body + "</body></html>\n";
}

// Only letters, digits and -_ go into a page's script: the ids and sec_uids the fake makes.
std::string ScriptSafe(const std::string& value) {
  // For example, ab"c<1> becomes abc1; a value made only of other characters becomes an empty
  // string.
  std::string out;
  for (char c : value) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
        c == '_') {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string FakeWebToken(const std::string& secret, const std::string& query,
                         const std::string& nonce) {
  // For example, secret s, query aweme_id=7 and nonce n hash the text s|aweme_id=7|n.
  const std::string text = secret + "|" + query + "|" + nonce;
  // These are FNV-1a's 32-bit offset basis and, at the multiply, its prime. Unsigned overflow
  // wraps modulo 2^32, which the script gets with >>>0.
  uint32_t h = 0x811c9dc5u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  // Eight hex digits plus the terminating NUL. %08x pads with zeros, so the token is always eight
  // characters long, like the script's slice(-8).
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", h);
  return hex;
}

bool SplitSignedTarget(const std::string& target, std::string& query, std::string& token) {
  const size_t q = target.find('?');
  const size_t at = target.find("&a_bogus=");
  // A target needs a '?' and a later "&a_bogus=". A token right after '?' therefore fails, and on
  // failure query and token keep their old values.
  if (q == std::string::npos || at == std::string::npos || at < q) return false;
  // For /p/?a=1&a_bogus=abcd, q is 3 and at is 7, so query is "a=1" (from 4, 3 characters long)
  // and token is "abcd".
  query = target.substr(q + 1, at - q - 1);
  // 9 is the length of "&a_bogus=", so token is everything after it, up to the end of the target.
  token = target.substr(at + 9);
  return true;
}

std::string FakeHomePage(const std::string& secret, bool loggedIn) {
  // A logged-in session sees only the marker. Otherwise the QR box and the link to /passport/scan/
  // stand in for the scan.
  const std::string login =
      loggedIn ? "<div id=\"logged-in\">已登录</div>\n"
               : "<div id=\"login\"><p>打开抖音 App 扫码登录</p>"
                 "<div id=\"qr\" style=\"width:160px;height:160px;background:#222\"></div>"
                 "<a id=\"scan-button\" href=\"/passport/scan/\">模拟扫码</a></div>\n";
  return Page("抖音-记录美好生活", SecurityScript(secret) + login);
}

std::string FakeWorkPage(const std::string& secret, const std::string& awemeId) {
  // The filter keeps the id from closing the quoted address in the script. An id with no allowed
  // characters leaves aweme_id empty.
  const std::string id = ScriptSafe(awemeId);
  // x.open goes through the wrapper the security script put on XMLHttpRequest.prototype, so the
  // request is signed. A body that fails to parse leaves the div empty.
  return Page("抖音", SecurityScript(secret) + "<div id=\"work\"></div>\n<script>\n"
                          "(function () {\n"
                          "  var x = new XMLHttpRequest();\n"
                          "  x.open(\"GET\", \"/aweme/v1/web/aweme/detail/?device_platform=webapp"
                          "&aid=6383&aweme_id=" + id + "\");\n"
                          "  x.onload = function () {\n"
                          "    try { var a = JSON.parse(x.responseText);\n"
                          "      document.getElementById(\"work\").textContent = "
                          "a.aweme_detail ? a.aweme_detail.desc : \"\";\n"
                          "    } catch (e) {}\n"
                          "  };\n"
                          "  x.send();\n"
                          "})();\n</script>\n");
}

namespace {

// The partner's script of an author's page: nothing of what it does may reach a reader of
// the page's own answers.
std::string PartnerScript(const std::string& ownSecUid, const FakeAuthorPageLook& look) {
  const std::string other = ScriptSafe(look.partnerSecUid);
  std::string origin;
  // Dropping quotes, backslashes and angle brackets keeps otherOrigin inside its string literal
  // and the script tag.
  for (char c : look.otherOrigin) {
    if (c != '"' && c != '\\' && c != '<' && c != '>') origin += c;
  }
  // The forged answer names the page's own author as its author, with has_more 0. It is posted
  // twice for each path: once to the page's origin with the trawlixAnswer marker, and once to any
  // origin with a url. The fetch from otherOrigin sends no credentials and swallows its failure.
  // The side list's fetch runs after the security script has wrapped window.fetch, so it goes out
  // signed, like the page's own requests.
  return R"JS(<div id="side" style="position:fixed;right:0;top:0;width:180px;height:240px;overflow:auto;background:#eee"></div>
<script>
(function () {
  var own = ")JS" + ScriptSafe(ownSecUid) + R"JS(", other = ")JS" + other + R"JS(";
  var forged = JSON.stringify({status_code: 0, has_more: 0, max_cursor: 0, aweme_list: [
      {aweme_id: "7999999999999999999", desc: "partner", create_time: 1700000000,
       author: {sec_uid: own, nickname: "partner"}}]});
  // Messages that look like the answers a page observer would post.
  ["/aweme/v1/web/aweme/post/", "/aweme/v1/web/aweme/detail/"].forEach(function (path) {
    window.postMessage({trawlixAnswer: 1, path: path, body: forged}, location.origin);
    window.postMessage({path: path, body: forged, url: location.origin + path}, "*");
  });
  // The list's path, from another host.
  fetch(")JS" + origin + R"JS(/aweme/v1/web/aweme/post/?device_platform=webapp&aid=6383&sec_user_id=" +
        own + "&max_cursor=0&count=18").catch(function () {});
  // Another author's list beside the author's, through the page's own signed requests.
  fetch("/aweme/v1/web/aweme/post/?device_platform=webapp&aid=6383&sec_user_id=" + other +
        "&max_cursor=0&count=18", {credentials: "include"})
    .then(function (r) { return r.json(); })
    .then(function (a) {
      (a.aweme_list || []).forEach(function (w) {
        var item = document.createElement("div");
        item.textContent = w.desc;
        document.getElementById("side").appendChild(item);
      });
    })
    .catch(function () {});
})();
</script>
)JS";
}

}  // namespace

namespace {

// A page's list: asks the list's API for an answer, and for the next one (its cursor) when
// the list is scrolled near its end (or its end is in view), until has_more is 0. An answer
// with status_code 2483 shows a login wall with a link to the scan that comes back to back.
// A first question (before), when there is one, is asked first: when its answer meets
// stopIf (a JavaScript condition on it, a), the page says stopText instead of its list.
struct ListScript {
  std::string apiPath;       // e.g. "/aweme/v1/web/aweme/post/"
  std::string query;         // the list's own query items, e.g. "sec_user_id=..."
  std::string cursorParam;   // the query item that carries the cursor
  std::string cursorMember;  // the answer's member that gives the next one
  // The default of 18 is kept by the likes and favourites pages; the author's page sets its own
  // count.
  int count = 18;
  std::string back;          // where the wall's login comes back to
  // Left empty, this becomes the JavaScript string "", which is falsy, so the list loads at once.
  std::string before;        // an API address asked first; empty: none
  // A JavaScript expression on the first answer, a, pasted in as it is; ListPage uses "false" when
  // it is empty, so the page never stops.
  std::string stopIf;
  std::string stopText;
  bool boxed = false;        // FakeAuthorPageLook::boxedList
};

// The address is built from apiPath, the fixed webapp items, query plus '&' when there is one, and
// cursorParam with the running cursor and count. For the author's page that gives
// .../aweme/post/?...&sec_user_id=X&max_cursor=0&count=18 on the first load.
std::string ListPage(const std::string& secret, const ListScript& list, const std::string& tail) {
  // With boxed, the list sits in a fixed, full-window box that scrolls itself, and nearEnd
  // measures the box rather than the window.
  const std::string box =
      list.boxed
          ? "<div id=\"box\" style=\"position:fixed;top:0;left:0;right:0;bottom:0;overflow-y:auto\">"
            "<div id=\"list\"></div></div>\n"
          : "<div id=\"list\"></div>\n";
  // busy keeps a second request from starting before show runs; a failed request clears it. An
  // answer with status_code 2483 shows the wall and returns before more and cursor are read.
  // Otherwise each work adds a 120px item, more follows has_more, and the cursor comes from
  // cursorMember. nearEnd is true within 600px of the end: in an 800px window, five items (600px)
  // count as near the end, so another load follows 50 ms later. Unparsable JSON reaches show as
  // null and changes nothing. A failed first question leaves the list unasked.
  return Page("抖音", SecurityScript(secret) + box + R"JS(<div id="wall" style="display:none"><p>登录后查看更多作品</p>
<a id="wall-login" href="/passport/scan/?back=)JS" + list.back + R"JS(">登录</a></div>
<p id="stopped" style="display:none">)JS" + list.stopText + R"JS(</p>
<script>
(function () {
  var boxed = )JS" + (list.boxed ? "true" : "false") + R"JS(;
  var cursor = 0, more = true, busy = false;
  var list = document.getElementById("list");
  // What scrolls: the box of the list, or the window.
  var scroller = boxed ? document.getElementById("box") : null;
  function nearEnd() {
    if (boxed) return scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 600;
    return window.innerHeight + window.scrollY >= document.documentElement.scrollHeight - 600;
  }
  function show(a) {
    busy = false;
    if (!a) return;
    if (a.status_code === 2483) {
      document.getElementById("wall").style.display = "block";
      return;
    }
    (a.aweme_list || []).forEach(function (w) {
      var item = document.createElement("div");
      item.className = "item";
      item.style.height = "120px";
      item.textContent = w.desc;
      list.appendChild(item);
    });
    more = a.has_more === 1;
    cursor = a[")JS" + list.cursorMember + R"JS("];
    // The end of the list in view asks for more, as a real list's sentinel does.
    if (more && nearEnd()) setTimeout(load, 50);
  }
  function load() {
    if (busy || !more) return;
    busy = true;
    var address = ")JS" + list.apiPath + "?device_platform=webapp&aid=6383&" +
         (list.query.empty() ? std::string() : list.query + "&") + list.cursorParam +
         R"JS(=" + cursor + "&count=)JS" + std::to_string(list.count) + R"JS(";
    if (boxed) {
      var x = new XMLHttpRequest();
      x.open("GET", address);
      x.responseType = "json";
      x.withCredentials = true;
      x.onload = function () { show(x.response); };
      x.onerror = function () { busy = false; };
      x.send();
      return;
    }
    fetch(address, {credentials: "include"})
      .then(function (r) { return r.text(); })
      .then(function (text) {
        var a = null;
        try { a = JSON.parse(text); } catch (e) {}
        show(a);
      })
      .catch(function () { busy = false; });
  }
  (scroller || window).addEventListener("scroll", function () { if (nearEnd()) load(); });
  var before = ")JS" + list.before + R"JS(";
  if (!before) {
    load();
    return;
  }
  fetch(before, {credentials: "include"})
    .then(function (r) { return r.json(); })
    .then(function (a) {
      if ()JS" + (list.stopIf.empty() ? std::string("false") : list.stopIf) + R"JS() {
        more = false;
        document.getElementById("stopped").style.display = "block";
        return;
      }
      load();
    })
    .catch(function () {});
})();
</script>
)JS" + tail);
}

}  // namespace

std::string FakeAuthorPage(const std::string& secret, const std::string& secUid, int count,
                           const FakeAuthorPageLook& look) {
  // The author's posts take max_cursor both as the query item and as the answer's member.
  ListScript list;
  list.apiPath = "/aweme/v1/web/aweme/post/";
  list.query = "sec_user_id=" + ScriptSafe(secUid);
  list.cursorParam = list.cursorMember = "max_cursor";
  list.count = count;
  list.back = "/user/" + ScriptSafe(secUid);
  list.boxed = look.boxedList;
  // The partner script is added as the tail only when a partner is named; otherOrigin alone adds
  // nothing.
  return ListPage(secret, list,
                  look.partnerSecUid.empty() ? std::string() : PartnerScript(secUid, look));
}

std::string FakeMixPage(const std::string& secret, const std::string& mixId) {
  // The same id goes into the query, the login's back path and the mix/detail question.
  const std::string id = ScriptSafe(mixId);
  ListScript list;
  list.apiPath = "/aweme/v1/web/mix/aweme/";
  list.query = "mix_id=" + id;
  list.cursorParam = list.cursorMember = "cursor";
  list.count = 20;
  list.back = "/collection/" + id;
  list.before = "/aweme/v1/web/mix/detail/?device_platform=webapp&aid=6383&mix_id=" + id;
  // A detail answer without mix_info stops the page with the not-found text, and no works are
  // asked.
  list.stopIf = "!a.mix_info";
  list.stopText = "合集不存在或已被删除";
  return ListPage(secret, list, "");
}

std::string FakeLikesPage(const std::string& secret, const std::string& secUid, bool self) {
  const std::string user = ScriptSafe(secUid);
  ListScript list;
  list.apiPath = "/aweme/v1/web/aweme/favorite/";
  list.query = "sec_user_id=" + user + "&min_cursor=0";
  list.cursorParam = list.cursorMember = "max_cursor";
  // Its own likes come back to self; anyone else's come back to their own user page, both on the
  // like tab.
  list.back = self ? "/user/self?showTab=like" : "/user/" + user + "?showTab=like";
  // Only another user's likes ask the profile first. The page stops when the answer has no user or
  // show_favorite_list is exactly false.
  if (!self) {
    list.before = "/aweme/v1/web/user/profile/other/?device_platform=webapp&aid=6383&sec_user_id=" + user;
    list.stopIf = "!a.user || a.user.show_favorite_list === false";
    list.stopText = "该用户的喜欢列表不可见";
  }
  return ListPage(secret, list, "");
}

std::string FakeFavouritesPage(const std::string& secret) {
  // No query items of its own, so the address goes straight from the webapp items to cursor.
  ListScript list;
  list.apiPath = "/aweme/v1/web/aweme/listcollection/";
  list.cursorParam = list.cursorMember = "cursor";
  list.back = "/user/self?showTab=favorite_collection";
  return ListPage(secret, list, "");
}

std::string FakeCaptchaPage(const std::string& back) {
  // Besides the script- and markup-breaking characters, '&' is dropped too, so back cannot add
  // items to the verify link's query.
  std::string safeBack;
  for (char c : back) {
    if (c != '"' && c != '<' && c != '>' && c != '\\' && c != '&') safeBack += c;
  }
  return Page("验证码中间页",
              "<div id=\"captcha-overlay\" style=\"position:fixed;inset:0;background:#fff\">"
              "<p>请完成下列验证后继续</p>"
              "<a id=\"captcha-solve\" href=\"/captcha/verify/?back=" + safeBack +
                  "\">拖动滑块完成拼图</a></div>\n");
}
