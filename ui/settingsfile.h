// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The one-line settings file that remembers the interest mode: "1" simple, "2" compound.
extern const QString kSettingsFileName; // formula_juros.cfg, in the working folder

// Nothing when the file does not exist; true when its first line is exactly "1", false for any
// other first line (an empty file included). An unreadable file throws Error.
std::optional<bool> ReadSimpleInterestSetting(const QString &path);
// Creates or overwrites the file with "1" or "2" and CR LF (a writable file that already holds
// that line is left alone). Throws Error when it cannot.
void WriteSimpleInterestSetting(const QString &path, bool simple);

// The options beyond the interest mode, in cheques.ini (Qt's INI format) in the working folder.
extern const QString kOptionsFileName; // cheques.ini

// The [Calendario] section: FeriadosBancarios (true/false) and DiasCompensacao (0-9).
struct CalendarSettings {
    bool bankHolidays = false;
    int floatDays = 0;
    friend bool operator==(const CalendarSettings &, const CalendarSettings &) = default;
};

// A missing file or key gives the default. A bad value gives the default and one line in
// `problems` naming its key and value; so does a file that cannot be read.
CalendarSettings ReadCalendarSettings(const QString &path, QStringList *problems);
// Writes the keys whose values differ from the file's, leaving the rest of the file to Qt's INI
// writer; a missing file is created only for settings other than the defaults. Throws Error
// when it cannot write.
void WriteCalendarSettings(const QString &path, const CalendarSettings &settings);
