// SPDX-License-Identifier: MIT
#include "ui/borderosummarydialog.h"

#include "shell/application.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The rows are built once, with the system's separators, so the labels shown and the text Copiar
// puts on the clipboard come from the same values.
BorderoSummaryDialog::BorderoSummaryDialog(const BorderoSummary &summary, QWidget *parent)
    : QDialog(parent), m_rows(SummaryRows(summary, SystemSeparators()))
{
    setObjectName(QStringLiteral("ResumoDialog"));
    setWindowTitle(QStringLiteral("Resumo do borderô"));
    auto *form = new QFormLayout;
    for (const SummaryRow &row : m_rows) {
        auto *value = new QLabel(row.value, this);
        // Named after the row's key so each figure can be found by its object name; selectable so
        // a single figure can be copied by hand.
        value->setObjectName(row.key);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(row.label + QLatin1Char(':'), value);
    }
    auto *buttons = new QDialogButtonBox(this);
    // An ActionRole button emits neither accepted nor rejected, so Copiar leaves the dialog open.
    m_copy = buttons->addButton(QStringLiteral("&Copiar"), QDialogButtonBox::ActionRole);
    m_copy->setObjectName(QStringLiteral("Copiar"));
    QPushButton *close =
        buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("Fechar"));
    // Default, so Enter closes the dialog rather than copying.
    close->setDefault(true);
    connectGuarded(m_copy, &QPushButton::clicked, this, &BorderoSummaryDialog::copy);
    connectGuarded(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString BorderoSummaryDialog::text() const
{
    return SummaryText(m_rows);
}

void BorderoSummaryDialog::copy()
{
    QGuiApplication::clipboard()->setText(text());
}
