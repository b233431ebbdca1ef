// SPDX-License-Identifier: MIT
#include "core/clock.h"
#include "core/codepage.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/texts.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <cstdio>

// The small text rules: date conversion, number pictures, ZeroPad and friends.
class TestTextRules : public QObject
{
    Q_OBJECT
private slots:
    // Each test runs with today pinned to a fixed day, so any rule that reads the current date
    // gives the same result on every run; cleanup passes std::nullopt after each test to release
    // it.
    void init() { setTodayForTesting(QDate(2026, 12, 10)); }
    void cleanup() { setTodayForTesting(std::nullopt); }
    void strToDate_data();
    void strToDate();
    void dayNumbers();
    void formatFloat_data();
    void formatFloat();
    void formatFloatIsExact();
    void zeroPad_data();
    void zeroPad();
    void rightJustifyDigits_data();
    void rightJustifyDigits();
    void validateDateText_data();
    void validateDateText();
    void parseDecimal_data();
    void parseDecimal();
    void cp1252Holds_data();
    void cp1252Holds();
};

void TestTextRules::strToDate_data()
{
    QTest::addColumn<QString>("text");
    // An invalid QDate in this column marks a row where StrToDate must throw instead of returning
    // a date.
    QTest::addColumn<QDate>("date"); // invalid: the conversion fails
    QTest::newRow("full") << "05/03/2024" << QDate(2024, 3, 5);
    QTest::newRow("single digits") << "5/3/2024" << QDate(2024, 3, 5);
    // Blanks inside the day and month fields are accepted in place of leading zeros, as the date
    // mask leaves them.
    QTest::newRow("blanks around") << " 5/ 3/2024" << QDate(2024, 3, 5);
    // The one- and two-digit rows fix the century window: 76 becomes 1976, while 75, 24, 5 and 01
    // fall in the 2000s; trailing blanks after the year are accepted.
    QTest::newRow("two-digit year 24") << "01/02/24  " << QDate(2024, 2, 1);
    QTest::newRow("two-digit year 76") << "01/02/76" << QDate(1976, 2, 1);
    QTest::newRow("two-digit year 75") << "01/02/75" << QDate(2075, 2, 1);
    QTest::newRow("one-digit year 5") << "01/02/5" << QDate(2005, 2, 1);
    QTest::newRow("two-digit year 01") << "01/01/01" << QDate(2001, 1, 1);
    // Three or four digits typed: the year as typed, also below 100.
    QTest::newRow("four-digit year 0001") << "01/01/0001" << QDate(1, 1, 1);
    QTest::newRow("four-digit year 0099") << "31/12/0099" << QDate(99, 12, 31);
    QTest::newRow("three-digit year 024") << "01/02/024" << QDate(24, 2, 1);
    // QDate has no year zero, so a typed 0000 can only fail.
    QTest::newRow("four-digit year 0000") << "01/01/0000" << QDate();
    QTest::newRow("leap day") << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("no leap day") << "29/02/2023" << QDate();
    QTest::newRow("31 april") << "31/04/2024" << QDate();
    // A blank date mask is an error, not a default date.
    QTest::newRow("empty mask") << "  /  /    " << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("letters") << "aa/03/2024" << QDate();
    // A fifth year digit and any trailing character make the whole text invalid; they are not cut
    // off.
    QTest::newRow("five-digit year") << "01/01/20245" << QDate();
    QTest::newRow("month 13") << "01/13/2024" << QDate();
    QTest::newRow("trailing text") << "01/01/2024x" << QDate();
}

void TestTextRules::strToDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // A valid expected date means the conversion must succeed and match exactly.
    if (date.isValid()) {
        QCOMPARE(StrToDate(text), date);
        return;
    }
    try {
        StrToDate(text);
        // Reached only when StrToDate returned without throwing.
        QFAIL("no error");
    } catch (const ConvertError &e) {
        // The message quotes the input exactly as given, blanks included.
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid date").arg(text));
    }
}

void TestTextRules::dayNumbers()
{
    // Day 0 falls on the first date given, and two calendar days later gives 2, so DayNumber is a
    // plain count of days; the next line checks that DateOfDayNumber inverts it, and ShortDateText
    // pads day and month to two digits.
    QCOMPARE(DayNumber(QDate(1899, 12, 30)), 0);
    QCOMPARE(DayNumber(QDate(1900, 1, 1)), 2);
    QCOMPARE(DateOfDayNumber(DayNumber(QDate(2024, 3, 5))), QDate(2024, 3, 5));
    QCOMPARE(ShortDateText(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
}

void TestTextRules::formatFloat_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // With the separators {'.', ','} the output groups thousands with '.' and writes ',' before
    // the decimals, wherever the mask puts ',' and '.'.
    QTest::newRow("grouped") << "#,##0.00" << 1234567.5 << "1.234.567,50";
    QTest::newRow("small") << "#,##0.00" << 0.5 << "0,50";
    QTest::newRow("zero") << "#,##0.00" << 0.0 << "0,00";
    // The double nearest 2.675 lies slightly below it, so it rounds down to 2,67 rather than up.
    QTest::newRow("below the tie") << "#,##0.00" << 2.675 << "2,67";
    // 0.125 is exact in binary, a true tie, and rounds away from zero to 0,13; the negative row
    // mirrors this to -0,13.
    QTest::newRow("exact tie") << "#,##0.00" << 0.125 << "0,13";
    QTest::newRow("negative tie") << "#,##0.00" << -0.125 << "-0,13";
    // A value that rounds to zero is printed without a minus sign, as is -0.0 itself.
    QTest::newRow("no minus zero") << "#,##0.00" << -0.001 << "0,00";
    QTest::newRow("negative zero") << "#,##0.00" << -0.0 << "0,00";
    QTest::newRow("negative") << "##,###,##0.00" << -1234.5 << "-1.234,50";
    // 999.999 rounds to 1000.00, so the carry runs through every digit and brings in a new group
    // separator.
    QTest::newRow("carry") << "##,###,##0.00" << 999.999 << "1.000,00";
    // A mask without ',' produces no grouping.
    QTest::newRow("edit format") << "#######0.00" << 1234.5 << "1234,50";
    QTest::newRow("rate") << "###0.00" << 3.0 << "3,00";
    QTest::newRow("four decimals") << "#,##0.0000" << 3.17204 << "3,1720";
    QTest::newRow("four decimals, tie") << "#,##0.0000" << 0.03125 << "0,0313";
    // With no decimals in the mask, 2.5 is a tie and goes to 3.
    QTest::newRow("whole") << "#,##0" << 2.5 << "3";
    // 1e17 in hundredths is 1e19, above 2^63 (about 9.22e18), so the digits must still come out
    // right when the hundredths do not fit a signed 64-bit integer.
    QTest::newRow("beyond 2^63 hundredths") << "#,##0.00" << 1e17 << "100.000.000.000.000.000,00";
    // Near 9.2e13 doubles lie 1/64 apart, so .75 is held exactly and the expected digits are
    // exact.
    QTest::newRow("large, in quarters")
        << "#,##0.00" << 92233720368547.75 << "92.233.720.368.547,75";
}

// The digits of any double at two and four decimals are those of its exact decimal expansion,
// rounded half away from zero: values of every size, and ties, which are exact in binary.
void TestTextRules::formatFloatIsExact()
{
    // A reference formatter built independently of FormatFloat: it rounds the full decimal
    // expansion of |value| by hand and adds the sign afterwards.
    const auto exact = [](double value, int decimals) {
        // glibc prints the exact binary value with enough places for any double.
        QByteArray text(1200, '\0');
        text.resize(std::snprintf(text.data(), size_t(text.size()), "%.1100f", std::fabs(value)));
        const qsizetype point = text.indexOf('.');
        // The integer digits followed by the first kept decimals, without the point, form a whole
        // count of units of the last place; e.g. 2.675 at 2 decimals prints as 2.67499… and gives
        // "267".
        QByteArray digits = text.left(point) + text.mid(point + 1, decimals);
        // Only the next digit decides: 5 or more rounds the magnitude up, so exact ties such as
        // 0.125 go away from zero, while 2.67499… stays at 267.
        if (text[point + 1 + decimals] >= '5') {
            qsizetype i = digits.size() - 1;
            // Carry: trailing 9s turn to 0 and the first other digit goes up by one; if every
            // digit was 9, e.g. "99999" for 999.999, the result is "00000" with a 1 in front,
            // "100000".
            for (; i >= 0 && digits[i] == '9'; --i)
                digits[i] = '0';
            if (i < 0)
                digits.prepend('1');
            else
                ++digits[i];
        }
        // Leading zeros are stripped but decimals + 1 digits are kept, so an integer digit always
        // remains: "0050" at 2 decimals becomes "050", printed as 0,50.
        while (digits.size() > decimals + 1 && digits[0] == '0')
            digits.remove(0, 1);
        // A minus sign is added only when some rounded digit is non-zero, matching the
        // no-minus-zero rule.
        const bool zero = digits.count('0') == digits.size();
        QString result = (value < 0 && !zero) ? QStringLiteral("-") : QString();
        result += QString::fromLatin1(digits.left(digits.size() - decimals));
        if (decimals > 0)
            result += QLatin1Char(',') + QString::fromLatin1(digits.right(decimals));
        return result;
    };
    // A fixed seed makes every run draw the same values, so a failure can be reproduced.
    QRandomGenerator random(20240305);
    // Hand-picked cases: decimal ties that are not exact in binary, exact eighths, tiny values
    // down to the smallest subnormal, the quarter-exact value near 9.2e13 and its neighbour, and
    // very large values.
    QList<double> values{0.005,   0.015,   1.005,  2.675,    1.0 / 8,           3.0 / 8,
                         0.00005, 0.00015, 1e-300, 4.9e-324, 92233720368547.75, 92233720368547.76,
                         1e15,    1e300};
    for (int i = 0; i < 20000; ++i) {
        // Each round adds four values: whole cents within ±1e7, multiples of 1/8 around zero (ties
        // at two decimals), magnitudes from 2^-40 up to about 2^70, and values below 1e6 with
        // alternating sign.
        values << (random.bounded(2000000000) - 1000000000) / 100.0            // cents
               << (random.bounded(1 << 30) / 8.0 - (1 << 26))                  // eighths: ties
               << std::ldexp(random.generateDouble(), random.bounded(-40, 70)) // any size
               << random.generateDouble() * 1e6 * (i % 2 ? 1 : -1);
    }
    for (double value : values) {
        for (int decimals : {2, 4}) {
            // Masks without ',' so that the reference, which never groups, can be compared
            // directly.
            const QString mask = decimals == 2 ? QStringLiteral("0.00") : QStringLiteral("0.0000");
            const QString ours = FormatFloat(mask, value, {'.', ','});
            // The failure message prints the value to 17 significant digits, enough to identify
            // the exact double.
            if (ours != exact(value, decimals))
                QFAIL(qPrintable(QStringLiteral("%1 at %2 decimals: %3, exactly %4")
                                     .arg(value, 0, 'g', 17)
                                     .arg(decimals)
                                     .arg(ours, exact(value, decimals))));
        }
    }
}

void TestTextRules::formatFloat()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatFloat(mask, value, {'.', ','}), text);
}

void TestTextRules::zeroPad_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("result");
    QTest::newRow("7") << "7" << 2 << "07";
    QTest::newRow("12") << "12" << 4 << "0012";
    QTest::newRow("2024") << "2024" << 4 << "2024";
    // ZeroPad only pads; a text wider than the width comes back whole.
    QTest::newRow("never cuts") << "123" << 2 << "123";
    QTest::newRow("leading blanks") << " 5" << 2 << "05";
    // Only the leading run of digits is read, after any blanks; with none read, the result is
    // zeros of the full width.
    QTest::newRow("stops at a non-digit") << "12/03" << 2 << "12";
    QTest::newRow("nothing read") << "xx" << 2 << "00";
    // The digits are read as a number, so "007" is 7 and is padded again to "07".
    QTest::newRow("leading zeros dropped") << "007" << 2 << "07";
}

void TestTextRules::zeroPad()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, result);
    QCOMPARE(ZeroPad(text, width), result);
}

void TestTextRules::rightJustifyDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // Blanks are squeezed out and the digits pushed to the right within the same width.
    QTest::newRow("1 5") << "1 5"
                         << " 15";
    QTest::newRow("5  ") << "5  "
                         << "  5";
    // A '-' is kept in front of the digits; a '+' is dropped and its place becomes a blank.
    QTest::newRow("-5 ") << "-5 "
                         << " -5";
    QTest::newRow("+5 ") << "+5 "
                         << "  5";
    QTest::newRow("blank") << "   "
                           << "   ";
}

void TestTextRules::rightJustifyDigits()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(RightJustifyDigits(text), result);
}

void TestTextRules::validateDateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    QTest::newRow("date") << "05/03/2024" << true << "05/03/2024";
    QTest::newRow("blanks") << " 5/ 3/2024" << true << "05/03/2024";
    QTest::newRow("leap") << "29/02/2024" << true << "29/02/2024";
    QTest::newRow("not leap") << "29/02/2023" << false << "29/02/2023";
    QTest::newRow("31 april") << "31/04/2024" << false << "31/04/2024";
    QTest::newRow("31 may") << "31/05/2024" << true << "31/05/2024";
    QTest::newRow("month 13") << "01/13/2024" << false << "01/13/2024";
    QTest::newRow("zero day") << "00/01/2024" << false << "00/01/2024";
    QTest::newRow("empty") << "  /  /    " << false << "  /  /    ";
    QTest::newRow("letters") << "ab/cd/efgh" << false << "ab/cd/efgh";
}

void TestTextRules::validateDateText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    // The text is passed as a variable because ValidateDateText may rewrite it: accepted rows come
    // back zero-padded ("␣5/␣3/2024" becomes "05/03/2024"), rejected rows come back exactly as
    // they were.
    QCOMPARE(ValidateDateText(text), ok);
    QCOMPARE(text, result);
}

void TestTextRules::parseDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // Leading blanks are allowed and '.' is the decimal point here, unlike the ',' that
    // FormatFloat writes.
    QTest::newRow("rate") << "  3.50" << true << 3.5;
    QTest::newRow("negative") << " -5.00" << true << -5.0;
    // A blank field is a failure, not zero.
    QTest::newRow("blank") << "      " << false << 0.0;
    QTest::newRow("garbage") << "1a" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
}

void TestTextRules::parseDecimal()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // The expected value is compared only when parsing succeeds, so failure rows carry 0 merely as
    // filler.
    double v = 0;
    QCOMPARE(ParseDecimal(text, &v), ok);
    if (ok)
        QCOMPARE(v, value);
}

// What a text field of the tables can store unchanged: the characters of code page 1252.
void TestTextRules::cp1252Holds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");
    QTest::newRow("plain letters") << "CLIENTE X" << true;
    QTest::newRow("a question mark") << "?" << true;
    QTest::newRow("accented capitals") << "ÇÃÉÕÜ" << true;
    // The euro sign and Y with diaeresis lie in code page 1252's 0x80–0x9F block, where it differs
    // from Latin-1, so both must be accepted.
    QTest::newRow("euro sign") << "€" << true;
    QTest::newRow("Y with diaeresis") << "Ÿ" << true;
    QTest::newRow("micro sign") << "µ" << true;
    // Code page 1252 leaves byte 0x81 without a character, yet this row expects U+0081 to be
    // accepted and to survive the round trip below.
    QTest::newRow("an unused byte's control") << QString(QChar(0x81)) << true;
    QTest::newRow("Greek omega") << "ω" << false;
    QTest::newRow("Greek capital omega") << "Ω" << false;
    // Greek capital mu looks like M and the micro sign µ, but unlike µ it has no byte in code page
    // 1252.
    QTest::newRow("capital mu") << QString(QChar(0x039C)) << false;
    QTest::newRow("a Chinese character") << "中" << false;
    // A character outside the first plane is a surrogate pair in QString and must be rejected.
    QTest::newRow("outside the first plane") << QString::fromUcs4(U"\U0001F600") << false;
    // A single unsupported character anywhere rejects the whole text.
    QTest::newRow("one of them among others") << "ABCωDEF" << false;
}

void TestTextRules::cp1252Holds()
{
    QFETCH(QString, text);
    QFETCH(bool, holds);
    QCOMPARE(Cp1252Holds(text), holds);
    // What it holds comes back unchanged from the table's bytes.
    if (holds)
        QCOMPARE(FromCp1252(ToCp1252(text)), text);
}

QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_textrules.moc"
