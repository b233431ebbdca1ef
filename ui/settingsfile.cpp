// SPDX-License-Identifier: MIT
#include "ui/settingsfile.h"

#include "core/businessdays.h"
#include "core/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

// The file holds one line, "1" for simple interest and "2" otherwise, as the two functions below
// write and read it.
const QString kSettingsFileName = QStringLiteral("formula_juros.cfg");

std::optional<bool> ReadSimpleInterestSetting(const QString &path)
{
    QFile file(path);
    // A missing file is no error: nullopt lets the caller pick its own default, while a file that
    // exists but cannot be opened throws.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("File access denied: %1").arg(path));
    // Only the first 4096 bytes are read, and only up to the first CR or LF: "1\r\n" gives "1" and
    // true, while "2", an empty file or " 1" give false.
    const QByteArray content = file.read(4096);
    int end = 0;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n')
        ++end;
    return content.left(end) == "1";
}

void WriteSimpleInterestSetting(const QString &path, bool simple)
{
    const QByteArray line = simple ? QByteArrayLiteral("1\r\n") : QByteArrayLiteral("2\r\n");
    // A file that already says the same, and could be written, is left as it is.
    QFile current(path);
    // Opened read-write, not read-only, so a file that could not be rewritten is never taken as up
    // to date. Reading one byte more than the line makes trailing bytes count: "1\r\n" matches,
    // "1\r\nx" does not.
    if (current.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) &&
        current.read(line.size() + 1) == line)
        return;
    // Closed before QSaveFile replaces the file.
    current.close();
    // Written whole or not at all: a failed write leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        throw Error(QStringLiteral("File access denied: %1").arg(path));
}

// --- cheques.ini -----------------------------------------------------------------------------

const QString kOptionsFileName = QStringLiteral("cheques.ini");

namespace
{

const QString kCalendarGroup = QStringLiteral("Calendario");
const QString kBankHolidaysKey = QStringLiteral("FeriadosBancarios");
const QString kFloatDaysKey = QStringLiteral("DiasCompensacao");

// A value as the file holds it; Qt reads "a, b" as a list.
QString valueText(const QSettings &file, const QString &key)
{
    const QVariant value = file.value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

std::optional<bool> parseBool(const QString &text)
{
    // Trimmed and case-insensitive: " True " reads as true; anything else, numbers included, gives
    // no value.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<int> parseFloatDays(const QString &text)
{
    bool ok = false;
    // toInt fails on anything but an integer, and the range check refuses negatives and more than
    // BusinessCalendar allows, so "-1" and "x" both give nullopt.
    const int days = text.trimmed().toInt(&ok);
    if (!ok || days < 0 || days > BusinessCalendar::kMaxFloatDays)
        return std::nullopt;
    return days;
}

} // namespace

CalendarSettings ReadCalendarSettings(const QString &path, QStringList *problems)
{
    CalendarSettings settings;
    // A missing file gives the defaults with no problem reported; problems must point to a list
    // whenever the file exists.
    if (!QFileInfo::exists(path))
        return settings;
    QSettings file(path, QSettings::IniFormat);
    // isFile catches a path that exists but is no regular file, such as a directory.
    if (file.status() != QSettings::NoError || !QFileInfo(path).isFile()) {
        problems->append(QStringLiteral("%1 não pôde ser lido; usados os valores padrão.")
                             .arg(QFileInfo(path).fileName()));
        return settings;
    }
    file.beginGroup(kCalendarGroup);
    // An absent key keeps the default silently; a present one that does not parse keeps it too but
    // adds a line to problems.
    if (file.contains(kBankHolidaysKey)) {
        const QString text = valueText(file, kBankHolidaysKey);
        if (const std::optional<bool> on = parseBool(text))
            settings.bankHolidays = *on;
        else
            problems->append(QStringLiteral("[%1] %2 = '%3' não é true nem false; usado false.")
                                 .arg(kCalendarGroup, kBankHolidaysKey, text));
    }
    if (file.contains(kFloatDaysKey)) {
        const QString text = valueText(file, kFloatDaysKey);
        if (const std::optional<int> days = parseFloatDays(text))
            settings.floatDays = *days;
        else
            problems->append(QStringLiteral("[%1] %2 = '%3' não é um número de 0 a %4; usado 0.")
                                 .arg(kCalendarGroup, kFloatDaysKey, text)
                                 .arg(BusinessCalendar::kMaxFloatDays));
    }
    return settings;
}

void WriteCalendarSettings(const QString &path, const CalendarSettings &settings)
{
    if (!QFileInfo::exists(path) && settings == CalendarSettings())
        return; // nothing to remember, and no file to say so
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(kCalendarGroup);
    const QString on = settings.bankHolidays ? QStringLiteral("true") : QStringLiteral("false");
    // Only keys whose text differs are set, so a file that already says the same gets no pending
    // change.
    if (valueText(file, kBankHolidaysKey) != on)
        file.setValue(kBankHolidaysKey, on);
    const QString days = QString::number(settings.floatDays);
    if (valueText(file, kFloatDaysKey) != days)
        file.setValue(kFloatDaysKey, days);
    file.endGroup();
    file.sync();
    // The status is checked after sync, once the write has been tried; isFile catches a path that
    // is a directory.
    if (file.status() != QSettings::NoError || !QFileInfo(path).isFile())
        throw Error(QStringLiteral("Não foi possível gravar %1").arg(path));
}
