// SPDX-License-Identifier: MIT
#include "dbgridfixture.h"

#include <QAbstractButton>
#include <QHeaderView>

// The data grid's look, and how keys, the mouse and the focus move through it and the table.
class TestDBGrid : public QObject, protected DBGridFixture
{
    Q_OBJECT

private slots:
    // Tests the data grid over the fixture's line table: how columns, cells and fixed cells look,
    // and how keys, mouse clicks and focus changes move the table's current row, open and drop new
    // lines, and leave the grid. Every slot starts from a fresh fixture through init and ends
    // through cleanup, with an empty table, the grid focused, and QAbstractItemModelTester
    // checking the model throughout. Rows are added with addLine and driven through press and
    // type, which reach whatever widget holds the focus. main sets a Brazilian Portuguese locale
    // first, and the expected texts such as 1.250,00 and 20/05/2024 are written in its formats.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void columnsAndLook();
    void cellsShowTheFieldsThroughTheirFormats();
    void rowIndicator();
    void fixedCellsAreRaised_data();
    void fixedCellsAreRaised();
    void followsTheTable();
    void navigationKeys_data();
    void navigationKeys();
    void downOnTheLastLineAppends();
    void upAndEscapeDropAnUntouchedNewLine();
    void leavingTheGrid_data();
    void leavingTheGrid();
    void tabLeavesTheGrid();
    void mouseMovesTheTable();
};

// --- look ------------------------------------------------------------------------------------

void TestDBGrid::columnsAndLook()
{
    // Five columns, one for each entry of lineColumns, with its titles and widths.
    QAbstractItemModel *model = m_grid->model();
    QCOMPARE(model->columnCount(), 5);
    const QStringList titles = {"Valor", "Data", "Dias", "Juros", "Vlr.Apurado"};
    const int widths[] = {87, 81, 47, 93, 101};
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), titles[c]);
        QCOMPARE(m_grid->columnWidth(c), widths[c]);
    }

    // Only the horizontal part of an alignment is compared.
    const auto titleAlignment = [&](int c) {
        return Qt::Alignment(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) &
               Qt::AlignHorizontal_Mask;
    };
    // VALOR's title takes its own left alignment, the other titles centre, and only VALOR has a
    // title colour.
    QCOMPARE(titleAlignment(VALOR), Qt::AlignLeft);
    for (int c : {DATA, DIAS, JUROS, VALORDESC})
        QCOMPARE(titleAlignment(c), Qt::AlignHCenter);
    QCOMPARE(model->headerData(VALOR, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
             QColor(128, 0, 0));
    QVERIFY(!model->headerData(DATA, Qt::Horizontal, Qt::ForegroundRole).isValid());

    // JUROS keeps its own title font, 15 pixels bold serif, while the other titles use the grid's
    // 11-pixel bold title font.
    const QFont juros = model->headerData(JUROS, Qt::Horizontal, Qt::FontRole).value<QFont>();
    QCOMPARE(QFontInfo(juros).family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(juros.pixelSize(), 15);
    QVERIFY(juros.bold());
    const QFont title = model->headerData(VALOR, Qt::Horizontal, Qt::FontRole).value<QFont>();
    QCOMPARE(title.pixelSize(), 11);
    QVERIFY(title.bold());
    QCOMPARE(m_grid->font().pixelSize(), 13);

    // Cells: VALOR and VALORDESC take the field's right alignment, DATA is put left although
    // its field centres, DIAS centred; JUROS on its own background.
    addLine(10, QDate(2024, 5, 20));
    const auto cellAlignment = [&](int c) {
        return Qt::Alignment(model->index(0, c).data(Qt::TextAlignmentRole).toInt()) &
               Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(cellAlignment(VALOR), Qt::AlignRight);
    QCOMPARE(cellAlignment(DATA), Qt::AlignLeft);
    QCOMPARE(cellAlignment(DIAS), Qt::AlignHCenter);
    QCOMPARE(cellAlignment(JUROS), Qt::AlignRight);
    QCOMPARE(cellAlignment(VALORDESC), Qt::AlignRight);
    QCOMPARE(model->index(0, JUROS).data(Qt::BackgroundRole).value<QBrush>().color(),
             QColor(255, 255, 240));
    // A column without a background colour gives no background at all, rather than a default
    // brush.
    QVERIFY(!model->index(0, VALOR).data(Qt::BackgroundRole).isValid());

    QVERIFY(m_grid->showGrid());
    QVERIFY(m_grid->horizontalHeader()->isVisible());
    QVERIFY(m_grid->verticalHeader()->isVisible());
    // The view's own edit triggers are off; typing and a second click on the current cell open the
    // cell editor instead.
    QCOMPARE(m_grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestDBGrid::cellsShowTheFieldsThroughTheirFormats()
{
    addLine(1250, QDate(2024, 5, 20));
    addLine(0.5, QDate(2024, 6, 3));
    QAbstractItemModel *model = m_grid->model();
    QCOMPARE(model->rowCount(), 2);
    // With the locale set in main, 1250 shows as 1.250,00, and JUROS, a tenth, as 125,00.
    QCOMPARE(model->index(0, VALOR).data().toString(), QStringLiteral("1.250,00"));
    QCOMPARE(model->index(0, DATA).data().toString(), QStringLiteral("20/05/2024"));
    QCOMPARE(model->index(0, DIAS).data().toString(), QStringLiteral("10"));
    QCOMPARE(model->index(0, JUROS).data().toString(), QStringLiteral("125,00"));
    QCOMPARE(model->index(0, VALORDESC).data().toString(), QStringLiteral("1.125,00"));
    QCOMPARE(model->index(1, VALOR).data().toString(), QStringLiteral("0,50"));

    // A new line counts as a row while it is typed; its calculated cells follow each change.
    m_lines->append();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(2, VALOR).data().toString(), QString());
    // Setting VALOR to 20 recalculates JUROS to 2,00 at once, before any post.
    field("VALOR").setAsFloat(20);
    QCOMPARE(model->index(2, JUROS).data().toString(), QStringLiteral("2,00"));
    m_lines->cancel();
    QCOMPARE(model->rowCount(), 2);

    // A closed table shows no rows, and reopening it brings back the two posted ones.
    m_lines->close();
    QCOMPARE(model->rowCount(), 0);
    m_lines->open();
    QCOMPARE(model->rowCount(), 2);
}

void TestDBGrid::rowIndicator()
{
    using I = DBGridModel::Indicator;
    addLine(10, QDate(2024, 5, 20));
    addLine(20, QDate(2024, 5, 21));
    m_lines->first();
    // first() makes row 0 current; the indicator is read from the model's vertical header data.
    QCOMPARE(indicatorOf(0), I::Current);
    QCOMPARE(indicatorOf(1), I::None);

    // The glyph is drawn on the current row only; the cell's edges are no ink.
    const auto inkIn = [&](int row) {
        // Counts pixels darker than grey 80 inside the row's header section, skipping the
        // outermost pixel at the top and left and two at the bottom and right, so the section
        // borders do not count.
        QHeaderView *header = m_grid->verticalHeader();
        const QImage shot = header->viewport()->grab().toImage();
        const int top = header->sectionViewportPosition(row);
        int dark = 0;
        for (int y = top + 1; y < top + header->sectionSize(row) - 2; ++y)
            for (int x = 1; x < shot.width() - 2; ++x)
                dark += qGray(shot.pixel(x, y)) < 80;
        return dark;
    };
    QVERIFY(inkIn(0) > 0);
    QCOMPARE(inkIn(1), 0);

    // Editing changes the marker, and cancel gives back Current.
    m_lines->edit();
    QCOMPARE(indicatorOf(0), I::Editing);
    const int editInk = inkIn(0);
    QVERIFY(editInk > 0);
    m_lines->cancel();
    QCOMPARE(indicatorOf(0), I::Current);

    // append puts the new row at index 2, after the two stored rows; while it is current, row 0
    // loses its marker.
    m_lines->append();
    QCOMPARE(indicatorOf(2), I::Inserting);
    QCOMPARE(indicatorOf(0), I::None);
    QVERIFY(inkIn(2) > 0);
    m_lines->cancel();
    QCOMPARE(indicatorOf(0), I::Current);
}

void TestDBGrid::fixedCellsAreRaised_data()
{
    // Two titles of different widths, the indicator cell of row 0, and the corner button above the
    // indicator column.
    QTest::addColumn<QString>("cell");
    QTest::newRow("narrow title") << "Dias";
    QTest::newRow("wide title") << "Vlr.Apurado";
    QTest::newRow("indicator") << "indicator";
    QTest::newRow("corner") << "corner";
}

// The titles, the indicator column and the corner are button faces with a raised edge and a
// line to the next cell, flat inside, whatever their size.
void TestDBGrid::fixedCellsAreRaised()
{
    QFETCH(QString, cell);
    addLine(10, QDate(2024, 5, 20));
    QHeaderView *titles = m_grid->horizontalHeader();
    QHeaderView *indicator = m_grid->verticalHeader();
    QWidget *owner = titles;
    QRect rect;
    if (cell == QLatin1String("indicator")) {
        owner = indicator;
        rect = QRect(indicator->viewport()->mapTo(m_grid, QPoint(0, 0)),
                     QSize(indicator->width(), indicator->sectionSize(0)));
    } else if (cell == QLatin1String("corner")) {
        // The corner is a button that is a direct child of the grid; the test fails if there is
        // none.
        owner = m_grid->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(owner);
        rect = owner->geometry();
    } else {
        const int column = cell == QLatin1String("Dias") ? DIAS : VALORDESC;
        rect = QRect(
            titles->viewport()->mapTo(m_grid, QPoint(titles->sectionViewportPosition(column), 0)),
            QSize(titles->sectionSize(column), titles->height()));
    }
    // The rectangle must be big enough to hold edges two pixels deep on each side with an inside
    // between them.
    QVERIFY(rect.width() > 4 && rect.height() > 4);
    const QImage shot = m_grid->grab().toImage();
    // The corner button is disabled: its cell is drawn in the disabled colours.
    const QPalette::ColorGroup group = owner->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const auto colour = [&](QPalette::ColorRole role) {
        return owner->palette().color(group, role).rgb();
    };
    const auto at = [&](int x, int y) { return shot.pixel(x, y); };
    const int middleX = rect.center().x(), middleY = rect.center().y();
    // Top and left edges in Light, then an inner Dark line and an outer Shadow line at the right
    // and bottom, as on a raised button face.
    QCOMPARE(at(rect.left(), middleY), colour(QPalette::Light));
    QCOMPARE(at(middleX, rect.top()), colour(QPalette::Light));
    QCOMPARE(at(rect.right() - 1, middleY), colour(QPalette::Dark));
    QCOMPARE(at(middleX, rect.bottom() - 1), colour(QPalette::Dark));
    QCOMPARE(at(rect.right(), middleY), colour(QPalette::Shadow));
    QCOMPARE(at(middleX, rect.bottom()), colour(QPalette::Shadow));
    // Flat inside, left of any title text.
    for (int y = rect.top() + 1; y < rect.bottom() - 1; ++y)
        QCOMPARE(at(rect.left() + 2, y), colour(QPalette::Button));
}

void TestDBGrid::followsTheTable()
{
    for (int i = 1; i <= 4; ++i)
        addLine(i * 10, QDate(2024, 5, i));
    // Selects DATA first, so the row moves below must keep the grid on that column.
    m_grid->setSelectedIndex(DATA);
    // Moving the table moves the grid's current row while the column stays DATA.
    m_lines->moveTo(2);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    QCOMPARE(m_grid->currentIndex().column(), int(DATA));
    m_lines->first();
    QCOMPARE(m_grid->currentIndex().row(), 0);
    m_lines->append();
    // An appended line becomes row 4, after the four stored ones; cancel returns to row 0, where
    // the table was.
    QCOMPARE(m_grid->currentIndex().row(), 4);
    m_lines->cancel();
    QCOMPARE(m_grid->currentIndex().row(), 0);
    m_lines->close();
    // A closed table leaves no current index.
    QVERIFY(!m_grid->currentIndex().isValid());
}

// --- keys ------------------------------------------------------------------------------------

void TestDBGrid::navigationKeys_data()
{
    // startRow and startColumn place the table and the grid; row and column are where the key must
    // leave them, with -1 and -2 standing for a page counted at run time.
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("Down") << 0 << 0 << int(Qt::Key_Down) << none << 1 << 0;
    QTest::newRow("Up") << 3 << 2 << int(Qt::Key_Up) << none << 2 << 2;
    // Up on the first line stays put, and Right and Left stop at the last and first column.
    QTest::newRow("Up on the first line") << 0 << 0 << int(Qt::Key_Up) << none << 0 << 0;
    QTest::newRow("Right") << 1 << 0 << int(Qt::Key_Right) << none << 1 << 1;
    QTest::newRow("Right on the last column") << 1 << 4 << int(Qt::Key_Right) << none << 1 << 4;
    QTest::newRow("Left") << 1 << 3 << int(Qt::Key_Left) << none << 1 << 2;
    QTest::newRow("Left on the first column") << 1 << 0 << int(Qt::Key_Left) << none << 1 << 0;
    QTest::newRow("Home") << 2 << 3 << int(Qt::Key_Home) << none << 2 << 0;
    QTest::newRow("End") << 2 << 1 << int(Qt::Key_End) << none << 2 << 4;
    QTest::newRow("Ctrl+Home") << 3 << 2 << int(Qt::Key_Home) << ctrl << 0 << 2;
    // Ctrl+End goes to the last of the six rows, 5, and Ctrl+Home to row 0, both keeping the
    // column.
    QTest::newRow("Ctrl+End") << 0 << 2 << int(Qt::Key_End) << ctrl << 5 << 2;
    QTest::newRow("PgDown") << 0 << 0 << int(Qt::Key_PageDown) << none << -1 << 0;
    QTest::newRow("PgUp") << 5 << 0 << int(Qt::Key_PageUp) << none << -2 << 0;
}

void TestDBGrid::navigationKeys()
{
    QFETCH(int, startRow);
    QFETCH(int, startColumn);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, row);
    QFETCH(int, column);

    for (int i = 1; i <= 6; ++i)
        addLine(i * 10, QDate(2024, 5, i));
    // Room for fewer rows than the table has.
    m_grid->setFixedHeight(m_grid->horizontalHeader()->height() +
                           3 * m_grid->verticalHeader()->defaultSectionSize() + 8);
    // Applies the fixed height now, before visibleRowCount is read.
    m_form->layout()->activate();
    m_lines->moveTo(startRow);
    m_grid->setSelectedIndex(startColumn);
    // A page is the rows in view: -1 the row a page down, -2 a page up from the last row.
    const int page = m_grid->visibleRowCount();
    QVERIFY(page > 1 && page < 6);
    // With a page of 3, PgDown from row 0 reaches row 3, and PgUp from row 5 reaches row 2.
    if (row == -1)
        row = page;
    else if (row == -2)
        row = 5 - page;

    press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_lines->currentRow(), row);
    QCOMPARE(m_grid->selectedIndex(), column);
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(row, column));
    // No navigation key starts an edit or adds a line: six rows, still in browse.
    QCOMPARE(m_lines->state(), TableState::Browse);
    QCOMPARE(m_lines->rowCount(), 6);
}

void TestDBGrid::downOnTheLastLineAppends()
{
    addLine(10, QDate(2024, 5, 20));
    addLine(20, QDate(2024, 5, 21));
    m_lines->last();
    // Down on the last stored line appends a new line as row 2.
    press(Qt::Key_Down);
    QCOMPARE(m_lines->state(), TableState::Insert);
    QCOMPARE(m_lines->rowCount(), 3);
    QCOMPARE(m_lines->currentRow(), 2);
    QCOMPARE(m_grid->currentIndex().row(), 2);

    // Down again on the untouched new line: it stays, and no second one comes.
    press(Qt::Key_Down);
    QCOMPARE(m_lines->state(), TableState::Insert);
    QCOMPARE(m_lines->rowCount(), 3);

    // A touched one is stored by Down, and the next new line opens.
    type(QStringLiteral("30"));
    press(Qt::Key_Down);
    QCOMPARE(m_lines->recordCount(), 3);
    QCOMPARE(m_lines->rowCount(), 4);
    QCOMPARE(m_lines->state(), TableState::Insert);
    QCOMPARE(m_lines->rowValue(2, field("VALOR").index()).toDouble(), 30.0);

    // On an empty grid Down starts the first line.
    m_lines->cancel();
    // The open new line is cancelled before the table is emptied.
    m_lines->emptyTable();
    QCOMPARE(m_lines->rowCount(), 0);
    // On an empty grid Down opens the first line without any box, as the last check confirms.
    press(Qt::Key_Down);
    QCOMPARE(m_lines->state(), TableState::Insert);
    QCOMPARE(m_lines->rowCount(), 1);
    QVERIFY(m_sink->boxes.isEmpty());
}

void TestDBGrid::upAndEscapeDropAnUntouchedNewLine()
{
    addLine(10, QDate(2024, 5, 20));
    addLine(20, QDate(2024, 5, 21));
    m_lines->last();
    press(Qt::Key_Down);
    QCOMPARE(m_lines->rowCount(), 3);
    // Up from the untouched new line drops it and returns to row 1, the last stored line.
    press(Qt::Key_Up);
    QCOMPARE(m_lines->state(), TableState::Browse);
    QCOMPARE(m_lines->rowCount(), 2);
    QCOMPARE(m_lines->currentRow(), 1);

    press(Qt::Key_Down);
    QCOMPARE(m_lines->state(), TableState::Insert);
    press(Qt::Key_Escape);
    QCOMPARE(m_lines->state(), TableState::Browse);
    QCOMPARE(m_lines->rowCount(), 2);

    // Escape drops a new line that was typed into as well, and closes its editor.
    press(Qt::Key_Down);
    // Typing opens the cell editor on the new line; Escape then cancels the whole line, not only
    // the editor, and the focus goes back to the grid.
    type(QStringLiteral("55"));
    QVERIFY(m_grid->editorMode());
    press(Qt::Key_Escape);
    QCOMPARE(m_lines->state(), TableState::Browse);
    QCOMPARE(m_lines->rowCount(), 2);
    QVERIFY(!m_grid->editorMode());
    QCOMPARE(focus(), m_grid);
    // Nothing was posted, so there are still only the two stored records.
    QCOMPARE(m_lines->recordCount(), 2);
}

void TestDBGrid::leavingTheGrid_data()
{
    // line chooses how the only line is worked: a new line via Down, typing into the stored line,
    // or plain browse. rows, state and value are what must hold once the focus moves to the edit
    // after the grid.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("state");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("untouched new line is dropped")
        << "new"
        << "" << 1 << int(TableState::Browse) << QVariant(10.0);
    // A new line with typing is kept unposted in insert, and VALOR reads 25 from the current
    // record.
    QTest::newRow("new line with typing stays in insert")
        << "new"
        << "25" << 2 << int(TableState::Insert) << QVariant(25.0);
    // Typing into a stored line puts the table in edit, and leaving keeps 33 unposted.
    QTest::newRow("edited line keeps the typing")
        << "edit"
        << "33" << 1 << int(TableState::Edit) << QVariant(33.0);
    QTest::newRow("browsing line stays") << "browse"
                                         << "" << 1 << int(TableState::Browse) << QVariant(10.0);
}

void TestDBGrid::leavingTheGrid()
{
    QFETCH(QString, line);
    QFETCH(QString, typed);
    QFETCH(int, rows);
    QFETCH(int, state);
    QFETCH(QVariant, value);

    addLine(10, QDate(2024, 5, 20));
    m_lines->first();
    // Down from the only line opens a new one, and the typing then goes to it.
    if (line == QLatin1String("new"))
        press(Qt::Key_Down);
    // An empty text sends no keys.
    type(typed);
    if (line == QLatin1String("edit"))
        QCOMPARE(m_lines->state(), TableState::Edit);

    // Moving the focus to the edit after the grid counts as leaving the grid, and the cell editor
    // closes.
    m_after->setFocus();
    QCOMPARE(focus(), m_after);
    QCOMPARE(m_lines->rowCount(), rows);
    QCOMPARE(int(m_lines->state()), state);
    // VALOR of the current record: 10 when the untouched new line was dropped back to the stored
    // line.
    QCOMPARE(field("VALOR").asFloat(), value.toDouble());
    QVERIFY(!m_grid->editorMode());
    QVERIFY(m_sink->boxes.isEmpty());

    // A message box or another window taking the focus for a while is no leaving.
    m_grid->setFocus();
    press(Qt::Key_Down);
    QCOMPARE(m_lines->state(), TableState::Insert);
    // Another window taking the activation leaves the new line in insert, unlike a focus move
    // within the form.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(m_lines->state(), TableState::Insert);
}

void TestDBGrid::tabLeavesTheGrid()
{
    addLine(10, QDate(2024, 5, 20));
    m_lines->first();
    // Tab moves the focus out of the grid to the next edit rather than to the next column, so the
    // column stays 0.
    press(Qt::Key_Tab);
    QCOMPARE(focus(), m_after);
    QCOMPARE(m_grid->selectedIndex(), 0);

    m_grid->setFocus();
    // Shift+Tab goes to the edit before the grid.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focus(), m_before);

    // From the open editor as well; what it holds is written on the way out.
    m_grid->setFocus();
    // Typing opens the cell editor on VALOR, and the focus moves into it.
    type(QStringLiteral("12"));
    QCOMPARE(focus(), m_grid->cellEditor());
    press(Qt::Key_Tab);
    QCOMPARE(focus(), m_after);
    // Tab from the editor writes 12 into VALOR as the focus leaves.
    QCOMPARE(field("VALOR").asFloat(), 12.0);
    QCOMPARE(m_grid->selectedIndex(), 0);
}

void TestDBGrid::mouseMovesTheTable()
{
    for (int i = 1; i <= 3; ++i)
        addLine(i * 10, QDate(2024, 5, i));
    m_lines->first();
    QWidget *cells = m_grid->viewport();
    const auto centre = [&](int row, int column) {
        return m_grid->visualRect(m_grid->model()->index(row, column)).center();
    };
    // A click on another row moves the table there and selects the column without opening an
    // editor.
    QTest::mouseClick(cells, Qt::LeftButton, {}, centre(2, DATA));
    QCOMPARE(m_lines->currentRow(), 2);
    QCOMPARE(m_grid->selectedIndex(), int(DATA));
    QVERIFY(!m_grid->editorMode());
    // A second click on the current cell opens its editor.
    QTest::mouseClick(cells, Qt::LeftButton, {}, centre(2, DATA));
    QVERIFY(m_grid->editorMode());
    // The editor shows the DATA of row 2, 03/05/2024, as addLine stored it.
    QCOMPARE(editorText(), QStringLiteral("03/05/2024"));

    // The indicator column moves the line too.
    QHeaderView *indicator = m_grid->verticalHeader();
    // Clicks the middle of row 1's indicator cell.
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, {},
                      QPoint(indicator->width() / 2, indicator->sectionViewportPosition(1) +
                                                         indicator->sectionSize(1) / 2));
    QCOMPARE(m_lines->currentRow(), 1);
    QVERIFY(!m_grid->editorMode());

    // Clicking away from an untouched new line drops it.
    press(Qt::Key_Insert);
    // Insert appended a new line, giving four rows.
    QCOMPARE(m_lines->rowCount(), 4);
    // Clicking row 0 drops the untouched new line: back to three rows, in browse, on row 0.
    QTest::mouseClick(cells, Qt::LeftButton, {}, centre(0, VALOR));
    QCOMPARE(m_lines->rowCount(), 3);
    QCOMPARE(m_lines->currentRow(), 0);
    QCOMPARE(m_lines->state(), TableState::Browse);
    QVERIFY(m_sink->boxes.isEmpty());
}

// Sets the locale before QApplication is built, then runs every slot of TestDBGrid.
int main(int argc, char **argv)
{
    // QLocale::system() follows LC_ALL even where the locale is not generated.
    qputenv("LC_ALL", "pt_BR.UTF-8");
    QApplication app(argc, argv);
    TestDBGrid test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dbgrid.moc"
