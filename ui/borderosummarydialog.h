// SPDX-License-Identifier: MIT
#pragma once

#include "core/borderosummary.h"

#include <QDialog>

class QPushButton;

// "Resumo do borderô": the summary's figures, one labelled row each (the value labels are named
// after the rows' keys), numbers with the system's separators; "Copiar" puts them on the
// clipboard as text, "Fechar" closes.
class BorderoSummaryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BorderoSummaryDialog(const BorderoSummary &summary, QWidget *parent = nullptr);

    QString text() const; // what Copiar copies
    void copy();

    QPushButton *copyButton() const { return m_copy; }

private:
    QVector<SummaryRow> m_rows;
    QPushButton *m_copy = nullptr;
};
