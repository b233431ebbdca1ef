// SPDX-License-Identifier: MIT
#include "core/bordero.h"
#include "core/borderosummary.h"
#include "core/dates.h"
#include "core/targetrate.h"

#include <QTest>
#include <cmath>

// The summary of a borderô (totals, prazo médio, taxa do período, taxa efetiva mensal) and the
// rate that gives a target net, on borderôs whose lines the interest engine calculated.
class TestBorderoSummary : public QObject
{
    Q_OBJECT

private:
    // Cheque due days are kBase plus an offset, so a negative offset puts a cheque before the base
    // date and zero puts it on the base date.
    static constexpr int kBase = 45726;        // 10/03/2025
    using Cheques = QList<QPair<double, int>>; // value, days after the base date

    // Builds a borderô at kBase with the given monthly rate and mode, one line per cheque, each
    // line calculated by the interest engine.
    static Bordero bordero(const Cheques &cheques, double rate, bool simple)
    {
        // The header is filled in before the loop because CalculateBorderoLine receives b.header
        // and works each line out from it.
        Bordero b;
        b.header.baseDate = kBase;
        b.header.rate = rate;
        b.header.simple = simple;
        for (const auto &[value, days] : cheques)
            b.lines.append(CalculateBorderoLine(kBase + days, value, b.header));
        return b;
    }

    // The effective rate worked out apart from the code under test: Newton's method on
    // Σ V·(1+r)^(−d/30) − Σ net from the nominal rate, in plain doubles.
    static double newtonRate(const Bordero &b)
    {
        // Newton's method solves f(r) = Σ V·(1+r)^t − Σ net = 0, where r is the monthly rate as a
        // fraction and t = −days/30.
        double paid = 0;
        for (const BorderoLine &line : b.lines)
            paid += line.net;
        // It starts from the nominal rate as a fraction. For the 3 % worked example that is 0.03,
        // already close to the root near 0.0317.
        double r = b.header.rate / 100;
        for (int i = 0; i < 100; ++i) {
            // df is the derivative of f with respect to r: V·t·(1+r)^(t−1), summed line by line.
            double f = -paid, df = 0;
            for (const BorderoLine &line : b.lines) {
                // A line before the base date has negative days, so t is positive and its value
                // grows with r instead of being discounted.
                const double t = -line.days / 30.0;
                f += line.value * std::pow(1 + r, t);
                df += line.value * t * std::pow(1 + r, t - 1);
            }
            const double step = f / df;
            r -= step;
            // It stops once a step falls below 1e-15, or after 100 rounds. At rate zero the net
            // equals the value, so f is already 0 and the first step is 0.
            if (std::fabs(step) < 1e-15)
                break;
        }
        // The result goes back to percent to match s.effectiveRate.
        return r * 100;
    }

    // Finds the displayed value of a summary row by its key.
    static QString row(const QVector<SummaryRow> &rows, const QString &key)
    {
        for (const SummaryRow &r : rows)
            if (r.key == key)
                return r.value;
        // A missing key yields a readable marker rather than an empty string, so a failed QCOMPARE
        // names the absent row. workedExample also matches this marker to prove that a row is left
        // out.
        return QStringLiteral("<no %1>").arg(key);
    }

    static const NumberSeparators kBrazil;

private slots:
    void workedExample()
    {
        // At 3 % simple, 600 over 45 days pays 600·0.03·1.5 = 27 and 800 over 90 days pays
        // 800·0.03·3 = 72, giving interest 99 and net 1,400 − 99 = 1,301.
        const BorderoSummary s = SummarizeBordero(bordero({{600, 45}, {800, 90}}, 3, true));
        QCOMPARE(s.count, 2);
        QCOMPARE(s.totals.value, 1400.0);
        QCOMPARE(s.totals.interest, 99.0);
        QCOMPARE(s.totals.net, 1301.0);
        const QVector<SummaryRow> rows = SummaryRows(s, kBrazil);
        QCOMPARE(row(rows, "cheques"), QStringLiteral("2"));
        QCOMPARE(row(rows, "valor"), QStringLiteral("1.400,00"));
        QCOMPARE(row(rows, "juros"), QStringLiteral("99,00"));
        QCOMPARE(row(rows, "vlr_apurado"), QStringLiteral("1.301,00"));
        // The average term is weighted by value: (600·45 + 800·90) / 1,400 = 99,000 / 1,400 ≈
        // 70.714 days.
        QCOMPARE(row(rows, "prazo_medio"), QStringLiteral("70,71 dias"));
        // The period rate is interest over net: 99 / 1,301 · 100 ≈ 7.6095 %, shown with two
        // decimals.
        QCOMPARE(row(rows, "taxa_periodo"), QStringLiteral("7,61 %"));
        QCOMPARE(row(rows, "taxa_efetiva_mensal"), QStringLiteral("3,1720 %"));
        QCOMPARE(row(rows, "convencao"), QStringLiteral("juros simples"));
        // No calendar words are set on this header, so the summary leaves out the dias_uteis row
        // altogether.
        QCOMPARE(row(rows, "dias_uteis"), QStringLiteral("<no dias_uteis>"));
        // The row shows only four decimals, so the effective rate is also pinned here to nine.
        QVERIFY(std::fabs(*s.effectiveRate - 3.17204581975644) < 1e-9);
    }

    void figures_data()
    {
        QTest::addColumn<Cheques>("cheques");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("simple");
        for (const bool simple : {true, false}) {
            const char *mode = simple ? "simple" : "compound";
            // Each case is registered once per mode, named "case, mode", so every case runs under
            // both simple and compound interest.
            auto add = [&](const char *name, const Cheques &cheques, double rate) {
                QTest::addRow("%s, %s", name, mode) << cheques << rate << simple;
            };
            add("worked example", {{600, 45}, {800, 90}}, 3);
            add("one line of 30 days", {{1000, 30}}, 2);
            add("one line of a year", {{2500.5, 365}}, 4.5);
            // Negative days exercise the engine and the summary on a cheque that is already due
            // before the base date.
            add("one line before the base date", {{1000, -30}}, 2);
            add("a line before the base date among later ones", {{600, -45}, {800, 90}, {50, 7}},
                3);
            add("a line at zero days among later ones", {{500, 0}, {700, 61}}, 2.75);
            add("many lines", {{100, 1}, {200, 15}, {300, 31}, {400, 59}, {500, 120}}, 1.99);
            // At rate zero no interest is charged, so the period rate and the effective rate
            // should both come out zero.
            add("rate zero", {{600, 45}, {800, 90}}, 0);
            add("a high rate", {{600, 45}, {800, 90}}, 25);
        }
    }

    void figures()
    {
        QFETCH(Cheques, cheques);
        QFETCH(double, rate);
        QFETCH(bool, simple);
        const Bordero b = bordero(cheques, rate, simple);
        const BorderoSummary s = SummarizeBordero(b);

        // The totals are recomputed from the engine's own lines, so these checks test the summing
        // and not the interest formulas.
        double value = 0, interest = 0, net = 0, weighted = 0;
        for (const BorderoLine &line : b.lines) {
            value += line.value;
            interest += line.interest;
            net += line.net;
            weighted += line.value * line.days;
        }
        QCOMPARE(s.count, cheques.size());
        QCOMPARE(s.totals.value, value);
        QCOMPARE(s.totals.interest, interest);
        QCOMPARE(s.totals.net, net);
        QVERIFY(s.averageDays);
        // The average term must equal Σ value·days / Σ value.
        QVERIFY(std::fabs(*s.averageDays - weighted / value) < 1e-9);
        QVERIFY(s.periodRate);
        // The period rate must equal total interest / total net · 100.
        QVERIFY(std::fabs(*s.periodRate - interest / net * 100) < 1e-9);
        // effectiveRate is optional; when it is empty, the summary's reason for leaving it out is
        // printed as the failure message.
        QVERIFY2(s.effectiveRate, qPrintable(s.effectiveRateReason));
        const double independent = newtonRate(b);
        // Fifteen significant digits of both rates are printed on failure, because the tolerance
        // is 1e-8.
        QVERIFY2(std::fabs(*s.effectiveRate - independent) < 1e-8,
                 qPrintable(QStringLiteral("%1 against %2")
                                .arg(*s.effectiveRate, 0, 'g', 15)
                                .arg(independent, 0, 'g', 15)));
        // The convention text depends only on the mode: compound interest is described as 30-day
        // periods with a pro rata fraction.
        QCOMPARE(s.convention, simple ? QStringLiteral("juros simples")
                                      : QStringLiteral("juros compostos (períodos de 30 dias, "
                                                       "fração pro rata)"));
    }

    void oneLineHasItsClosedForm()
    {
        // 30 days at 2 %: 1,000 pays 980 now, so (1 + r) = 1000 / 980 in both modes.
        for (const bool simple : {true, false}) {
            const BorderoSummary s = SummarizeBordero(bordero({{1000, 30}}, 2, simple));
            // At exactly 30 days the exponent is −1, so V/(1+r) = net in both modes. The expected
            // rate is (1000/980 − 1)·100 ≈ 2.0408 %.
            QVERIFY(std::fabs(*s.effectiveRate - (1000.0 / 980 - 1) * 100) < 1e-10);
        }
    }

    void figuresThatDoNotExist_data()
    {
        QTest::addColumn<Cheques>("cheques");
        QTest::addColumn<QString>("averageDays");
        QTest::addColumn<QString>("periodRate");
        QTest::addColumn<QString>("effectiveRate");
        // With no cheques all three figures give the same reason instead of a number.
        QTest::newRow("no cheques") << Cheques{} << "— (não há cheques)"
                                    << "— (não há cheques)"
                                    << "— (não há cheques)";
        // With every line at zero days, the average term is 0 and no interest is charged. The
        // effective rate cannot be found, because the discounted value does not depend on the
        // rate.
        QTest::newRow("every line at zero days") << Cheques{{500, 0}, {700, 0}} << "0,00 dias"
                                                 << "0,00 %"
                                                 << "— (todos os cheques vencem na data base)";
        // Values of +500 and −500 total zero, so the average term would divide by zero. The
        // interests of ±15 cancel as well, leaving net zero for the period rate.
        QTest::newRow("values that add up to zero")
            << Cheques{{500, 30}, {-500, 30}} << "— (o valor total é zero)"
            << "— (o valor apurado é zero)"
            << "— (o valor total é zero)";
    }

    void figuresThatDoNotExist()
    {
        QFETCH(Cheques, cheques);
        // Rate 3 in simple mode is used for every row; only the cheques vary.
        const QVector<SummaryRow> rows =
            SummaryRows(SummarizeBordero(bordero(cheques, 3, true)), kBrazil);
        QTEST(row(rows, "prazo_medio"), "averageDays");
        QTEST(row(rows, "taxa_periodo"), "periodRate");
        QTEST(row(rows, "taxa_efetiva_mensal"), "effectiveRate");
    }

    void calendarWordsAndCopiedText()
    {
        Bordero b = bordero({{600, 45}, {800, 90}}, 3, false);
        b.header.calendarWords = QStringLiteral("feriados bancários · compensação 1 dia");
        const QVector<SummaryRow> rows = SummaryRows(SummarizeBordero(b), kBrazil);
        // The header's calendar words are copied verbatim as the dias_uteis row.
        QCOMPARE(row(rows, "dias_uteis"), b.header.calendarWords);
        // SummaryText writes one "Label: value" line per row, in row order, each ending in a line
        // feed.
        const QString text = SummaryText(rows);
        QVERIFY(text.startsWith(QStringLiteral("Cheques: 2\nValor total: 1.400,00\n")));
        QVERIFY(text.contains(QStringLiteral(
            "\nConvenção: juros compostos (períodos de 30 dias, fração pro rata)\n")));
        // The dias_uteis row, when present, is the last line of the text.
        QVERIFY(text.endsWith(QStringLiteral("Dias úteis: feriados bancários · compensação 1 "
                                             "dia\n")));
    }

    void separatorsAreTheGivenOnes()
    {
        // The pair is (group separator, decimal separator), so ',' and '.' give the US style.
        const QVector<SummaryRow> rows =
            SummaryRows(SummarizeBordero(bordero({{600, 45}, {800, 90}}, 3, true)), {',', '.'});
        QCOMPARE(row(rows, "valor"), QStringLiteral("1,400.00"));
        QCOMPARE(row(rows, "taxa_efetiva_mensal"), QStringLiteral("3.1720 %"));
    }

    // --- the rate for a target net -----------------------------------------------------------

    void rateForTarget_data()
    {
        QTest::addColumn<bool>("simple");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("rounded");
        QTest::addColumn<QString>("roundedNet");
        // In simple mode, 1 % costs 600·0.01·1.5 + 800·0.01·3 = 33. A target of 1,310 needs 90 of
        // interest, so the rate is 90/33 ≈ 2.7273 %. At the rounded 2.73 % the interest is 90.09,
        // leaving a net of 1,309.91.
        QTest::newRow("simple") << true << 1310.0 << "2,7273"
                                << "2,73"
                                << "1.309,91";
        QTest::newRow("compound") << false << 1310.0 << "2,6685"
                                  << "2,67"
                                  << "1.309,95";
        // A target of 1,301 is the worked example's net, so the search must land back on 3 %.
        QTest::newRow("simple, the net at rate 3") << true << 1301.0 << "3,0000"
                                                   << "3,00"
                                                   << "1.301,00";
        // A net equal to the full 1,400 means no discount at all, so the rate is 0.
        QTest::newRow("compound, the value itself") << false << 1400.0 << "0,0000"
                                                    << "0,00"
                                                    << "1.400,00";
    }

    void rateForTarget()
    {
        QFETCH(bool, simple);
        QFETCH(double, target);
        // The lines are built at 1 %, a rate that differs from every expected result.
        const Bordero b = bordero({{600, 45}, {800, 90}}, 1, simple);
        const RateForNet result = RateForTargetNet(b.lines, target, simple);
        QVERIFY2(result.rate, qPrintable(result.reason));
        // The unrounded rate is checked to four decimals; roundedRate is the two-decimal rate that
        // the rate field takes.
        QTEST(FormatFloat(QStringLiteral("0.0000"), *result.rate, kBrazil), "rate");
        QTEST(FormatFloat(QStringLiteral("0.00"), result.roundedRate, kBrazil), "rounded");
        QTEST(FormatFloat(QStringLiteral("#,##0.00"), result.roundedNet, kBrazil), "roundedNet");
        // The rate found gives the target through the engine's own figures.
        QVERIFY(std::fabs(TotalNetAt(b.lines, *result.rate, simple) - target) < 1e-6);
        // And it is what the lines calculated at that rate add up to.
        const Bordero again = bordero({{600, 45}, {800, 90}}, result.roundedRate, simple);
        // Recalculating the lines at the rounded rate must give exactly roundedNet, not just a
        // value within a tolerance.
        QCOMPARE(TotalsOf(again.lines).net, result.roundedNet);
    }

    void rateForTargetThatNoRateReaches_data()
    {
        QTest::addColumn<bool>("simple");
        QTest::addColumn<Cheques>("cheques");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("reason");
        // The search range is 0 to 999.99 % a month. Targets outside the nets those two rates give
        // get this reason.
        const QString none = QStringLiteral("nenhuma taxa de 0 a 999,99 % a.m. dá esse líquido");
        for (const bool simple : {true, false}) {
            const char *mode = simple ? "simple" : "compound";
            // At rate 0 the net is the full value of 1,400, so any higher target is out of reach.
            QTest::addRow("more than the value, %s", mode)
                << simple << Cheques{{600, 45}, {800, 90}} << 1400.01 << none;
            // No rate up to 999.99 % discounts the net as far as −1e12.
            QTest::addRow("less than at 999.99, %s", mode)
                << simple << Cheques{{600, 45}, {800, 90}} << -1e12 << none;
            // With every line at zero days the net stays the same at every rate, so there is no
            // single rate to report.
            QTest::addRow("every line at zero days, %s", mode)
                << simple << Cheques{{600, 0}, {800, 0}} << 1300.0
                << "o líquido não muda com a taxa";
            QTest::addRow("no cheques, %s", mode)
                << simple << Cheques{} << 1300.0 << "não há cheques";
        }
    }

    void rateForTargetThatNoRateReaches()
    {
        QFETCH(bool, simple);
        QFETCH(Cheques, cheques);
        QFETCH(double, target);
        // The header rate of 3 only shapes the lines; the result must carry no rate, only a
        // reason.
        const RateForNet result =
            RateForTargetNet(bordero(cheques, 3, simple).lines, target, simple);
        QVERIFY(!result.rate);
        QTEST(result.reason, "reason");
    }

    void compoundRateReachesTheTopOfTheRange()
    {
        // The net at 999.99 itself is reached, and a cent less is not.
        const Bordero b = bordero({{600, 45}, {800, 90}}, 1, false);
        // The net at the highest rate is used as the target, to test that the top of the range is
        // included.
        const double atTop = TotalNetAt(b.lines, kHighestRate, false);
        const RateForNet top = RateForTargetNet(b.lines, atTop, false);
        QVERIFY2(top.rate, qPrintable(top.reason));
        QVERIFY(std::fabs(*top.rate - kHighestRate) < 1e-6);
        // One cent below the net at the top rate would need a rate above 999.99 %, so no rate is
        // returned.
        QVERIFY(!RateForTargetNet(b.lines, atTop - 0.01, false).rate);
    }

    void rateFieldText_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("text");
        // The rate field text has two decimals and a '.' decimal point, right-aligned with spaces
        // to six characters. "999.99" fills it exactly.
        QTest::newRow("2.73") << 2.73 << "  2.73";
        QTest::newRow("0") << 0.0 << "  0.00";
        QTest::newRow("25.5") << 25.5 << " 25.50";
        QTest::newRow("999.99") << 999.99 << "999.99";
    }

    void rateFieldText()
    {
        QFETCH(double, rate);
        QTEST(RateFieldText(rate), "text");
    }
};

// '.' groups thousands and ',' marks decimals, as in "1.400,00".
const NumberSeparators TestBorderoSummary::kBrazil{QLatin1Char('.'), QLatin1Char(',')};

QTEST_GUILESS_MAIN(TestBorderoSummary)
#include "tst_borderosummary.moc"
