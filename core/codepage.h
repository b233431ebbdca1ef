// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Text in table files is Windows code page 1252 (ANSI Latin 1), the code page both file kinds
// declare in their headers.
QString FromCp1252(const char *data, qsizetype size);
inline QString FromCp1252(const QByteArray &bytes)
{
    return FromCp1252(bytes.constData(), bytes.size());
}
// Characters the code page lacks become '?', as the Windows conversion does.
QByteArray ToCp1252(const QString &text);
// Whether the code page has a byte for the character (half of a surrogate pair: no), and
// whether it has one for every character of the text: what a text field can store unchanged.
bool Cp1252Holds(QChar c);
bool Cp1252Holds(const QString &text);
