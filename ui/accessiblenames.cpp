// SPDX-License-Identifier: MIT
#include "ui/accessiblenames.h"

#include "controls/accessible.h"

#include <QLabel>
#include <QWidget>

namespace
{

struct NameRow {
    const char *control;
    const char *name;        // UTF-8
    const char *description; // UTF-8; "" leaves the hint, if any
    bool figure;             // a label whose text is a figure: its value, not its name
};

// The background and the frames behind the totals are decoration and stay unnamed; the labels
// in front of the inputs are read as they are written.
const NameRow kNames[] = {
    {"lDATA", "Data de hoje", "", true},
    {"Image2", "Logotipo do fabricante", "Abre a página do fabricante", false},
    {"Label1", "Página do fabricante", "", true},
    {"Panel2", "Dados do cálculo", "", false},
    {"Panel3", "Cheques do cálculo", "", false},
    {"DATABASE", "Data base", "", false},
    {"SpeedButton2", "Calendário", "Escolhe a data base num calendário", false},
    {"TAXA", "Taxa de juros ao mês", "", false},
    {"LEMBRETE", "Observação", "", false},
    {"BT1", "Gravar", "", false},
    {"DBGrid1", "Cheques", "", false},
    {"lVALOR", "Total do valor", "", true},
    {"lJUROS", "Total dos juros", "", true},
    {"lVALORACUM", "Total apurado", "", true},
    {"DBNavigator1", "Navegador dos cheques", "", false},
    {"lCALENDARIO", "Calendário bancário em uso", "", true},
};

} // namespace

void NameControlsForScreenReaders(QWidget &window)
{
    for (const NameRow &row : kNames) {
        QWidget *control = window.findChild<QWidget *>(QLatin1String(row.control));
        if (!control)
            continue;
        const QString name = QString::fromUtf8(row.name);
        auto *label = qobject_cast<QLabel *>(control);
        if (row.figure && label)
            Accessibility::NameFigure(label, name);
        else
            control->setAccessibleName(name);
        // Not every kind of control reads its tool tip as its description, the grid for one.
        const QString description = QString::fromUtf8(row.description);
        control->setAccessibleDescription(description.isEmpty() ? control->toolTip() : description);
    }
}
