#pragma once
// What the program sets before its QApplication exists so that the web engine can start
// later, when a page is first needed. Loads and starts nothing itself.

#include <QString>

// Chromium's sandbox stays on, except for a program run as root, where Chromium refuses to
// start with it (containers, CI): then it is turned off for this process. The engine draws
// in software (--disable-gpu): its pages are a login, a captcha and lists read off screen.
// The GL contexts are not shared from the start (Qt::AA_ShareOpenGLContexts), which would
// hold a GL context and its memory from the first moment, also when no page is ever
// opened: the session makes the shared context when it loads the engine.
void PrepareWebEngine();

// The session's profile folder beside the program: programDirectory + "/浏览器资料".
QString WebProfileFolder(const QString& programDirectory);
// The engine's module beside the program: programDirectory + "/trawlix-web-engine.so".
QString WebEngineModule(const QString& programDirectory);
