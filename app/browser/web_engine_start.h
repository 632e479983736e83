#pragma once
// What the program sets before its QApplication exists so that the web engine can start
// later, when a page is first needed. Loads and starts nothing itself.

#include <QString>

// Chromium's sandbox stays on, except for a program run as root, where Chromium refuses to
// start with it (containers, CI): then it is turned off for this process. The engine draws
// in software (--disable-gpu): its pages are a login, a captcha and lists read off screen,
// and a program whose GL contexts were shared for it from the start would hold a GL context
// and its memory from the first moment, also when no page is ever opened.
void PrepareWebEngine();

// The session's profile folder beside the program: programDirectory + "/浏览器资料".
QString WebProfileFolder(const QString& programDirectory);
// The engine's module beside the program: programDirectory + "/trawlix-web-engine.so".
QString WebEngineModule(const QString& programDirectory);
