#pragma once
// The tool's GBK texts as Qt shows them, and back. The desktop layer converts only here.

#include <QString>

#include "common/text_types.h"
#include "fields/local_utf8.h"

inline QString ToQt(const Text& text) { return QString::fromStdString(LocalToUtf8(text)); }

inline Text FromQt(const QString& text) { return Utf8ToLocal(text.toStdString()); }
