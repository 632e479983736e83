#pragma once
// Readable failure messages for the Qt values the window tests compare.

#include <QRect>
#include <QString>
#include <QUrl>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QRect& r, std::ostream* out) {
  *out << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

inline void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << " x " << s.height(); }

inline void PrintTo(const QUrl& url, std::ostream* out) { *out << url.toString().toStdString(); }
