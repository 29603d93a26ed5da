#pragma once

#include <QString>

#include <ostream>

// Failure messages show a QString (and a QStringList, element by element) as its text in quotes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
