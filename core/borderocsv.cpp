// SPDX-License-Identifier: MIT
#include "core/borderocsv.h"

#include "core/dates.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <charconv>
#include <cmath>

const QByteArray kBorderoCsvHeader = QByteArrayLiteral("Valor;Data;Dias;Juros;Vlr.Apurado");

namespace
{

// With the mask "0.00", which has no grouping, these separators give the export's decimal comma.
const NumberSeparators kCsvSeparators{QLatin1Char('.'), QLatin1Char(',')};
// ProblemsMessage lists at most this many lines and counts the rest.
constexpr int kShownProblems = 10;
// A problem's row text longer than this is cut and ends in "…".
constexpr int kShownTextLength = 80;

QByteArray money(double value)
{
    return FormatFloat(QStringLiteral("0.00"), value, kCsvSeparators).toLatin1();
}

// Always false, so a check can end with `return fail(...)`; the reason is written only when a
// pointer is given.
bool fail(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

// Only ASCII 0 to 9 count, and an empty text is false, so an empty group or whole part fails every
// check built on this.
bool allDigits(QStringView text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// Thousands groups: one to three digits, then groups of exactly three.
bool validGroups(const QStringList &groups)
{
    // "1.234.567" split at '.' gives "1", "234", "567" and passes; "12.34" fails on a second group
    // of two, "1234.567" on a first group of four, and "1..234" on its empty group.
    for (int i = 0; i < groups.size(); ++i) {
        const qsizetype size = groups[i].size();
        if (!allDigits(groups[i]) || (i == 0 ? size > 3 : size != 3))
            return false;
    }
    return true;
}

// The fields of one row: split at ';' outside quotes, each trimmed and unquoted ("" is a quote).
QStringList splitRow(QStringView row)
{
    QStringList fields;
    if (!row.contains(QLatin1Char('"'))) {
        // Without quotes every ';' ends a field.
        for (QStringView field : row.tokenize(QLatin1Char(';')))
            fields << field.trimmed().toString();
        return fields;
    }
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row[i];
        if (c == QLatin1Char('"')) {
            // Inside quotes a doubled quote is one literal quote, so "a""b" reads a"b; any other
            // quote only opens or closes quoting and is dropped. Trimming comes after unquoting,
            // so spaces inside quotes at a field's ends are dropped too.
            if (quoted && i + 1 < row.size() && row[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == QLatin1Char(';') && !quoted) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always added, so "10;" gives two fields, the second empty.
    fields << field.trimmed();
    return fields;
}

// The rows of a text, split at CR LF, LF or CR; the text after the last line end is a row too.
QList<QStringView> rowsOf(QStringView text)
{
    QList<QStringView> rows;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        // A CR LF pair ends one row, not two, so row i is line i + 1 of the file; a text ending in
        // a line end gives a last empty row, which the import skips as blank.
        rows.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    rows.append(text.mid(start));
    return rows;
}

// ASCII digits from `at`, `count` of them; their value, or -1.
int digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    // A count of 0 gives 0; this file reads at most four digits, too few to overflow an int.
    if (at < 0 || at + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// d/m/aa to dd/mm/aaaa: one or two digits, "/", one or two digits, "/", two or four digits.
bool slashedDateShape(QStringView text)
{
    qsizetype at = 0;
    for (int part = 0; part < 2; ++part) {
        qsizetype digits = 0;
        // Only the shape is checked: "5/3/25" has parts of 1, 1 and 2 digits and passes, "5/3/202"
        // fails on its three-digit year, and "31/02/2025" passes here for the date conversion to
        // refuse.
        while (at + digits < text.size() && digitsAt(text, at + digits, 1) >= 0)
            ++digits;
        if (digits < 1 || digits > 2 || at + digits >= text.size() ||
            text[at + digits] != QLatin1Char('/'))
            return false;
        at += digits + 1;
    }
    const qsizetype yearDigits = text.size() - at;
    return (yearDigits == 2 || yearDigits == 4) && digitsAt(text, at, yearDigits) >= 0;
}

// The text of the file: UTF-8 (its byte-order mark dropped), or Latin-1 when it is no UTF-8.
QString decoded(const QByteArray &content)
{
    // Any invalid UTF-8 sequence anywhere makes the whole file Latin-1; the mark is looked for in
    // the decoded text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(content);
    if (utf8.hasError())
        text = QString::fromLatin1(content);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString shown(const QString &text)
{
    if (text.size() <= kShownTextLength)
        return text;
    return text.left(kShownTextLength) + QStringLiteral("…");
}

} // namespace

// --- the export ------------------------------------------------------------------------------

QByteArray BorderoCsv(const QVector<BorderoLine> &lines)
{
    QByteArray bytes;
    // Only a capacity hint: rows longer than this still fit, with the array growing.
    bytes.reserve(48 * (lines.size() + 1));
    // The UTF-8 byte-order mark comes first, then the header, and CR LF ends the header as it ends
    // every row.
    bytes += "\xEF\xBB\xBF" + kBorderoCsvHeader + "\r\n";
    for (const BorderoLine &line : lines) {
        bytes += money(line.value);
        bytes += ';';
        bytes += ShortDateText(line.date).toLatin1();
        bytes += ';';
        bytes += QByteArray::number(line.days);
        bytes += ';';
        bytes += money(line.interest);
        bytes += ';';
        bytes += money(line.net);
        bytes += "\r\n";
    }
    return bytes;
}

void WriteBorderoCsv(const QVector<BorderoLine> &lines, const QString &path)
{
    WriteFileSafely(path, BorderoCsv(lines));
}

// --- the fields ------------------------------------------------------------------------------

bool ParseChequeValue(const QString &text, double *value, QString *reason)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return fail(reason, QStringLiteral("valor em branco"));
    QString sign;
    if (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+')) {
        // A '+' is dropped and a '-' kept, so the sign ends up in the text handed to from_chars.
        sign = t.front() == QLatin1Char('-') ? QStringLiteral("-") : QString();
        t.remove(0, 1);
    }
    const qsizetype lastComma = t.lastIndexOf(QLatin1Char(','));
    const qsizetype lastPoint = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype commas = t.count(QLatin1Char(','));
    const qsizetype points = t.count(QLatin1Char('.'));
    QString integer = t, decimals;
    QChar group;
    if (commas > 0 && points > 0) {
        // The last separator is the decimal one, once; the other groups thousands.
        const bool commaDecimal = lastComma > lastPoint;
        // "1.234.567,89" passes with its one comma as the decimal; "1,234,56.7" passes this test,
        // its point being the decimal, and fails later on its comma groups.
        if ((commaDecimal ? commas : points) != 1)
            return fail(reason, QStringLiteral("separadores fora de lugar"));
        const qsizetype at = std::max(lastComma, lastPoint);
        integer = t.left(at);
        decimals = t.mid(at + 1);
        group = commaDecimal ? QLatin1Char('.') : QLatin1Char(',');
    } else if (commas + points == 1) {
        const qsizetype at = std::max(lastComma, lastPoint);
        // 1.234 or 1,234: thousands, or three decimals? Only a whole part of one to three
        // digits could be a first group.
        if (t.size() - at - 1 == 3 && allDigits(t.mid(at + 1)) && allDigits(t.left(at)) && at <= 3)
            return fail(reason,
                        QStringLiteral("valor ambíguo: milhar ou decimais? escreva 1.234,00"));
        integer = t.left(at);
        decimals = t.mid(at + 1);
        // "12," leaves no decimals after its only separator and is refused.
        if (decimals.isEmpty())
            return fail(reason, QStringLiteral("valor inválido"));
    } else if (commas + points > 1) {
        // The same separator more than once and no other can only be grouping: "1.234.567" reads
        // 1234567.
        group = commas > 0 ? QLatin1Char(',') : QLatin1Char('.');
    }
    if (!group.isNull()) {
        const QStringList groups = integer.split(group);
        if (!validGroups(groups))
            return fail(reason, allDigits(QString(integer).remove(group))
                                    ? QStringLiteral("separadores de milhar fora de lugar")
                                    : QStringLiteral("valor inválido"));
        integer = groups.join(QString());
    }
    if (integer.isEmpty() && !decimals.isEmpty())
        integer = QStringLiteral("0"); // ,50
    // A lone "-" leaves an empty whole part and no decimals, and fails here.
    if (!allDigits(integer) || (!decimals.isEmpty() && !allDigits(decimals)))
        return fail(reason, QStringLiteral("valor inválido"));
    if (decimals.size() > 2)
        return fail(reason, QStringLiteral("mais de duas casas decimais"));
    // Plain ASCII by now: read without the locale's checks, correctly rounded.
    const QByteArray number =
        (sign + integer + QLatin1Char('.') + decimals + QLatin1Char('0')).toLatin1();
    double v = 0;
    const auto [end, error] =
        std::from_chars(number.constData(), number.constData() + number.size(), v);
    // The whole text must be read; a number out of range is an error from from_chars and refused
    // as invalid.
    const bool ok = error == std::errc() && end == number.constData() + number.size();
    if (!ok || !std::isfinite(v))
        return fail(reason, QStringLiteral("valor inválido"));
    if (value)
        *value = v;
    return true;
}

bool ParseChequeDate(const QString &text, int *dayNumber, QString *reason)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fail(reason, QStringLiteral("data em branco"));
    QDate date;
    if (slashedDateShape(t)) {
        // A text of the right shape that the conversion refuses leaves the date invalid, to be
        // refused below.
        if (!TryStrToDate(t, &date))
            date = QDate();
    } else if (t.size() == 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-')) {
        // aaaa-mm-dd
        const int year = digitsAt(t, 0, 4), month = digitsAt(t, 5, 2), day = digitsAt(t, 8, 2);
        // QDate holds no month 13 or day 32, so such an aaaa-mm-dd text gives an invalid date;
        // "2025-3-5" has the wrong length and is never tried.
        if (year >= 0 && month >= 0 && day >= 0)
            date = QDate(year, month, day);
    }
    if (!date.isValid())
        return fail(reason, QStringLiteral("data inválida"));
    if (dayNumber)
        *dayNumber = DayNumber(date);
    return true;
}

// --- the import ------------------------------------------------------------------------------

ChequeFile ReadChequeCsv(const QByteArray &content)
{
    const QString text = decoded(content);
    const QList<QStringView> rows = rowsOf(text);
    ChequeFile file;
    int valueColumn = 0, dateColumn = 1;
    bool headerSeen = false;
    // The header is looked for only in the first row that is not blank. Names are compared in
    // lower case after trimming, a repeated name takes its first column, and without a header that
    // first row is read as a cheque.
    for (int i = 0; i < rows.size(); ++i) {
        const QStringView row = rows[i];
        if (row.trimmed().isEmpty())
            continue;
        const QStringList fields = splitRow(row);
        if (!headerSeen) {
            headerSeen = true;
            QStringList names;
            for (const QString &field : fields)
                names << field.toLower();
            if (names.contains(QLatin1String("valor")) && names.contains(QLatin1String("data"))) {
                valueColumn = int(names.indexOf(QLatin1String("valor")));
                dateColumn = int(names.indexOf(QLatin1String("data")));
                continue;
            }
        }
        ChequeEntry entry;
        entry.lineNumber = i + 1;
        QString reason;
        if (fields.size() <= std::max(valueColumn, dateColumn))
            reason = QStringLiteral("faltam colunas: esperado valor;data");
        else if (ParseChequeValue(fields[valueColumn], &entry.value, &reason))
            ParseChequeDate(fields[dateColumn], &entry.date, &reason);
        if (reason.isEmpty())
            file.cheques.append(entry);
        else
            file.problems.append({i + 1, row.toString(), reason});
    }
    return file;
}

ChequeFile ReadChequeCsvFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened and a read that fails midway give the same message, the path in
    // the platform's separators.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2.")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2.")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    return ReadChequeCsv(content);
}

QString ProblemText(const CsvProblem &problem)
{
    return QStringLiteral("Linha %1: \"%2\" (%3)")
        .arg(problem.lineNumber)
        .arg(shown(problem.text), problem.reason);
}

QString ProblemsMessage(const QVector<CsvProblem> &problems, const QString &fileName)
{
    const qsizetype count = problems.size();
    // One bad line gets its own wording; a blank line then parts the headline from the listed
    // lines. With 13 problems, 10 are listed and "… e mais 3." follows.
    QString text =
        count == 1 ? QStringLiteral("Nenhum cheque foi importado: uma linha de \"%1\" tem erro.")
                         .arg(fileName)
                   : QStringLiteral("Nenhum cheque foi importado: %1 linhas de \"%2\" têm erro.")
                         .arg(count)
                         .arg(fileName);
    text += QStringLiteral("\n");
    for (qsizetype i = 0; i < count && i < kShownProblems; ++i)
        text += QStringLiteral("\n") + ProblemText(problems[i]);
    if (count > kShownProblems)
        text += QStringLiteral("\n… e mais %1.").arg(count - kShownProblems);
    return text;
}
