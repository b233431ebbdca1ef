// SPDX-License-Identifier: MIT
#include "ui/targetratedialog.h"

#include "core/borderocsv.h"
#include "core/numbers.h"
#include "shell/application.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the form and its buttons, then ties every edit of the net to solve(), so the shown rates
// follow each keystroke. The closing solve() puts the empty-field prompt in place and leaves "Usar
// esta taxa" disabled until a rate is found.
TargetRateDialog::TargetRateDialog(QVector<BorderoLine> lines, bool simple, QWidget *parent)
    : QDialog(parent), m_lines(std::move(lines)), m_simple(simple)
{
    setObjectName(QStringLiteral("TaxaLiquidoDialog"));
    setWindowTitle(QStringLiteral("Taxa para um líquido"));
    m_target = new QLineEdit(this);
    m_target->setObjectName(QStringLiteral("Liquido"));
    m_rate = new QLabel(this);
    m_rate->setObjectName(QStringLiteral("Taxa"));
    m_rounded = new QLabel(this);
    m_rounded->setObjectName(QStringLiteral("TaxaArredondada"));
    for (QLabel *label : {m_rate, m_rounded})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Líquido desejado (Vlr.Apurado):"), m_target);
    form->addRow(QStringLiteral("Regime:"), new QLabel(ConventionText(simple), this));
    form->addRow(QStringLiteral("Taxa que dá esse líquido:"), m_rate);
    form->addRow(QStringLiteral("Taxa com duas casas:"), m_rounded);

    auto *buttons = new QDialogButtonBox(this);
    m_use = buttons->addButton(QStringLiteral("&Usar esta taxa"), QDialogButtonBox::AcceptRole);
    m_use->setObjectName(QStringLiteral("UsarTaxa"));
    m_use->setDefault(true); // Enter in the net takes the rate
    QPushButton *close =
        buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("Fechar"));
    // Accepts only when the last solve() found a rate, and the choice is the rate rounded to two
    // decimals, not the four-decimal one shown above it.
    connectGuarded(m_use, &QPushButton::clicked, this, [this] {
        if (m_result.rate) {
            m_chosen = m_result.roundedRate;
            accept();
        }
    });
    connectGuarded(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connectGuarded(m_target, &QLineEdit::textChanged, this, [this] { solve(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    solve();
}

// Tries the import's reading first, then strips the system's grouping separator and reads with its
// decimal separator. With Brazilian separators, "1.310,00" becomes "1310,00" and reads as 1310.
// When both fail, `reason` keeps the message from ParseChequeValue, since ParseDecimal is given no
// reason.
bool TargetRateDialog::ParseTarget(const QString &text, double *value, QString *reason)
{
    if (ParseChequeValue(text, value, reason))
        return true;
    // 1.310 with Brazilian separators: the system's grouping is no ambiguity here.
    const NumberSeparators system = SystemSeparators();
    QString plain = text.trimmed();
    plain.remove(system.group);
    return ParseDecimal(plain, value, system.decimal);
}

void TargetRateDialog::solve()
{
    const NumberSeparators separators = SystemSeparators();
    const QString money = QStringLiteral("#,##0.00");
    // Clears the previous result and disables the button before any early return, so a rate from
    // earlier text can never be taken after the text has changed.
    m_result = RateForNet();
    m_use->setEnabled(false);
    double target = 0;
    QString reason;
    // Blank text is a prompt, not an error: it shows an example net in the system's money format.
    if (m_target->text().trimmed().isEmpty()) {
        m_rate->setText(QStringLiteral("Digite o líquido, por exemplo %1.")
                            .arg(FormatFloat(money, 1310, separators)));
        m_rounded->clear();
        return;
    }
    if (!ParseTarget(m_target->text(), &target, &reason)) {
        m_rate->setText(QStringLiteral("— (%1)").arg(reason));
        m_rounded->clear();
        return;
    }
    // May give no rate; its reason is shown in place of one.
    m_result = RateForTargetNet(m_lines, target, m_simple);
    if (!m_result.rate) {
        m_rate->setText(QStringLiteral("— (%1)").arg(m_result.reason));
        m_rounded->clear();
        return;
    }
    // This is the only path that enables the button: the exact rate with four decimals, then the
    // two-decimal rate with the net it yields.
    m_rate->setText(FormatFloat(QStringLiteral("##0.0000"), *m_result.rate, separators) +
                    QStringLiteral(" % a.m."));
    m_rounded->setText(
        QStringLiteral("%1 % a.m. (líquido %2)")
            .arg(FormatFloat(QStringLiteral("##0.00"), m_result.roundedRate, separators),
                 FormatFloat(money, m_result.roundedNet, separators)));
    m_use->setEnabled(true);
}
