#pragma once
// What the program sets before its QApplication exists so that the web engine can start
// later, when a page is first needed. Starts nothing itself.

#include <QString>

// Chromium's sandbox stays on, except for a program run as root, where Chromium refuses to
// start with it (containers, CI): then it is turned off for this process. Shares the GL
// contexts, as the engine asks of a widgets program.
void PrepareWebEngine();

// The session's profile folder beside the program: programDirectory (UTF-8) + "浏览器资料".
QString WebProfileFolder(const QString& programDirectory);
