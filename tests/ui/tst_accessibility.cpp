// SPDX-License-Identifier: MIT
#include "controls/dbnavigator.h"
#include "core/clock.h"
#include "support/gui/appmain.h"
#include "support/ui/windowfixture.h"
#include "ui/layout.h"
#include "ui/tcheq.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <functional>

// What a screen reader finds of the main window: every control by its Portuguese name, with its
// hint as description, reached from the window through the accessible tree as the
// accessibility bus walks it; the painted buttons press as their clicks do.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void init() { setTodayForTesting(QDate(2024, 3, 5)); }
    void cleanup() { setTodayForTesting(std::nullopt); }
    void controls_data();
    void controls();
    void everyControlIsNamed();
    void gridColumnTitles();
    void navigatorButtons();
    void figuresKeepTheirNames();
    void pressActions();
};

namespace
{

// Every accessible element below `root`, depth first, as a screen reader reaches it.
void walk(QAccessibleInterface *root, const std::function<void(QAccessibleInterface *)> &visit)
{
    visit(root);
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface *child = root->child(i))
            walk(child, visit);
}

QAccessibleInterface *findByName(QWidget *window, const QString &name)
{
    QAccessibleInterface *found = nullptr;
    walk(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface *element) {
        if (!found && element->text(QAccessible::Name) == name)
            found = element;
    });
    return found;
}

QAccessibleInterface *of(TCHEQ &window, const char *control)
{
    return QAccessible::queryAccessibleInterface(
        window.findChild<QWidget *>(QLatin1String(control)));
}

} // namespace

void TestAccessibility::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("role"); // -1: not checked

    struct Row {
        const char *control, *name, *description;
        int role;
    };
    const int button = QAccessible::Button, edit = QAccessible::EditableText,
              text = QAccessible::StaticText;
    const Row rows[] = {
        {"DATABASE", "Data base", "", edit},
        {"SpeedButton2", "Calendário", "Escolhe a data base num calendário", button},
        {"RadioButton1", "Juros Simples", "", QAccessible::RadioButton},
        {"RadioButton2", "Juros Compostos", "", QAccessible::RadioButton},
        {"TAXA", "Taxa de juros ao mês", "Digite a taxa do cálculo", edit},
        {"LEMBRETE", "Observação", "Digite algo para que se lembre do que se trata", edit},
        {"BT1", "Gravar", "", button},
        {"DBGrid1", "Cheques", "Digite <Ctrl+Deltete> para Apagar", QAccessible::Table},
        // The totals and today's date: a fixed name, the figure as description.
        {"lVALOR", "Total do valor", "0,00", text},
        {"lJUROS", "Total dos juros", "0,00", text},
        {"lVALORACUM", "Total apurado", "0,00", text},
        {"lDATA", "Data de hoje", "05/03/2024", text},
        {"DBNavigator1", "Navegador dos cheques", "", QAccessible::ToolBar},
        {"lCALENDARIO", "Calendário bancário em uso", "", text},
        // The oval buttons by their captions without the "&".
        {"BitBtn3", "Sair", "", button},
        {"BitBtn2", "Imprimir", "", button},
        {"BitBtn1", "Reiniciar", "", button},
        {"Image2", "Logotipo do fabricante", "Abre a página do fabricante", QAccessible::Graphic},
        {"Label1", "Página do fabricante", "https://cheques.example/", text},
        {"Panel2", "Dados do cálculo", "", -1},
        {"Panel3", "Cheques do cálculo", "", -1},
    };
    for (const Row &row : rows)
        QTest::newRow(row.control) << QString::fromUtf8(row.control) << QString::fromUtf8(row.name)
                                   << QString::fromUtf8(row.description) << row.role;
}

void TestAccessibility::controls()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(int, role);
    WindowFixture f;
    TCHEQ &w = f.start();

    QAccessibleInterface *element = of(w, qPrintable(control));
    QVERIFY(element);
    QCOMPARE(element->text(QAccessible::Name), name);
    QCOMPARE(element->text(QAccessible::Description), description);
    if (role >= 0)
        QCOMPARE(int(element->role()), role);
    // Found from the window by its name, as the accessibility bus finds it.
    QCOMPARE(findByName(&w, name), element);
    QVERIFY(f.boxes.isEmpty());
}

void TestAccessibility::everyControlIsNamed()
{
    // Every control of the layout is read by a name; only the decoration is not.
    WindowFixture f;
    TCHEQ &w = f.start();
    const QStringList decoration = {"Image1", "Shape1", "Shape2", "Shape4"};
    for (int i = 0; i < kMainWindowLayoutCount; ++i) {
        const QString control = QLatin1String(kMainWindowLayout[i].name);
        const QString name = of(w, kMainWindowLayout[i].name)->text(QAccessible::Name);
        if (decoration.contains(control))
            QVERIFY2(name.isEmpty(), qPrintable(control));
        else
            QVERIFY2(!name.isEmpty(), qPrintable(control));
    }
}

void TestAccessibility::gridColumnTitles()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    QAccessibleTableInterface *table = of(w, "DBGrid1")->tableInterface();
    QVERIFY(table);
    const QStringList titles = {"Valor", "Data", "Dias", "Juros", "Vlr.Apurado"};
    QCOMPARE(table->columnCount(), int(titles.size()));
    for (int i = 0; i < titles.size(); ++i)
        QCOMPARE(table->columnDescription(i), titles[i]);
}

void TestAccessibility::navigatorButtons()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    QAccessibleInterface *navigator = of(w, "DBNavigator1");
    QCOMPARE(navigator->childCount(), DBNavigator::kButtonCount);
    for (int i = 0; i < DBNavigator::kButtonCount; ++i) {
        const QString hint = DBNavigator::hint(DBNavigator::Button(i));
        QAccessibleInterface *button = navigator->child(i);
        QVERIFY(button && button->isValid());
        QCOMPARE(button->text(QAccessible::Name), hint);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->parent(), navigator);
        QCOMPARE(navigator->indexOfChild(button), i);
        QCOMPARE(findByName(&w, hint), button);
        // Where it is painted, and a point inside it leads back to it.
        const QRect rect = button->rect();
        QCOMPARE(rect.size(), w.DBNavigator1->buttonRect(DBNavigator::Button(i)).size());
        QCOMPARE(navigator->childAt(rect.center().x(), rect.center().y()), button);
    }
    // The header is pending: the line panel, and with it every button, is disabled.
    QVERIFY(navigator->child(4)->state().disabled);
}

void TestAccessibility::figuresKeepTheirNames()
{
    // A total's name stays as its figure changes; the figure is its value.
    WindowFixture f;
    TCHEQ &w = f.start();
    w.showTotals(QStringLiteral("1.234,56"), QStringLiteral("12,34"), QStringLiteral("1.222,22"));
    QAccessibleInterface *total = of(w, "lVALOR");
    QCOMPARE(total->text(QAccessible::Name), QStringLiteral("Total do valor"));
    QCOMPARE(total->text(QAccessible::Value), QStringLiteral("1.234,56"));
    QCOMPARE(of(w, "lVALORACUM")->text(QAccessible::Value), QStringLiteral("1.222,22"));
}

void TestAccessibility::pressActions()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    // The oval button presses as its click does: printing is refused while the header is pending.
    QAccessibleInterface *print = findByName(&w, QStringLiteral("Imprimir"));
    QVERIFY(print && print->actionInterface());
    QVERIFY(print->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    print->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f.boxes, QStringList{QStringLiteral("info: Grave o cabeçário primeiro.")});

    // After Gravar the navigator's insert button starts a line.
    w.BT1->click();
    QAccessibleInterface *insert = findByName(&w, QStringLiteral("Insere um registro"));
    QVERIFY(insert && !insert->state().disabled);
    insert->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(w.Table2.state(), TableState::Insert);
}

CHEQUES_APP_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
