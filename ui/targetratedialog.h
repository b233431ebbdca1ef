// SPDX-License-Identifier: MIT
#pragma once

#include "core/bordero.h"
#include "core/targetrate.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// "Taxa para um líquido": the clerk types the total net the client was offered; the dialog
// shows, as it is typed, the monthly rate that gives it in the current mode (four decimals),
// and the rate rounded to the two decimals TAXA holds with the net that rounded rate gives.
// "Usar esta taxa" closes the dialog accepted with the rounded rate as its choice.
class TargetRateDialog : public QDialog
{
    Q_OBJECT
public:
    TargetRateDialog(QVector<BorderoLine> lines, bool simple, QWidget *parent = nullptr);

    QLineEdit *targetInput() const { return m_target; }
    QLabel *rateLabel() const { return m_rate; }
    QLabel *roundedLabel() const { return m_rounded; }
    QPushButton *useButton() const { return m_use; }
    const RateForNet &result() const { return m_result; }
    // The rounded rate once "Usar esta taxa" was pressed.
    std::optional<double> chosenRate() const { return m_chosen; }

    // Reads a net typed with the system's separators or as the import reads values.
    static bool ParseTarget(const QString &text, double *value, QString *reason);

private:
    void solve();

    QVector<BorderoLine> m_lines;
    bool m_simple;
    RateForNet m_result;
    std::optional<double> m_chosen;
    QLineEdit *m_target = nullptr;
    QLabel *m_rate = nullptr;
    QLabel *m_rounded = nullptr;
    QPushButton *m_use = nullptr;
};
