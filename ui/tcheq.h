// SPDX-License-Identifier: MIT
#pragma once

#include "controls/plainedit.h" // LEMBRETE is one: users of it as a line edit need the whole type
#include "core/bordero.h"
#include "core/borderocsv.h"
#include "core/calculationstore.h"

#include <QWidget>
#include <functional>

class CalendarDialog;
class DBGrid;
class DBNavigator;
class MaskEdit;
class QDialog;
class QFrame;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QToolButton;
class TOvalButton;
class TIMP;

// The main window: header entry, the cheque grid and its totals, and the command row.
// Its handlers are plain member functions named after the control and the event; the
// application object shows whatever they throw.
class TCHEQ : public QWidget, public CalculationHost
{
    Q_OBJECT
public:
    explicit TCHEQ(QWidget *parent = nullptr);
    ~TCHEQ() override;

    // The store: the two tables, their data sources, the totals.
    CalculationStore Store{*this};
    Table &Table1 = Store.Table1;
    Table &Table2 = Store.Table2;
    DataSource &DataSource1 = Store.DataSource1;
    DataSource &DataSource2 = Store.DataSource2;

    // Controls, by their layout names.
    QLabel *Image1 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *lDATA = nullptr;
    TOvalButton *BitBtn3 = nullptr;
    TOvalButton *BitBtn2 = nullptr;
    TOvalButton *BitBtn1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label1 = nullptr;
    QFrame *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label7 = nullptr;
    MaskEdit *DATABASE = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QLabel *Label8 = nullptr;
    MaskEdit *TAXA = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label5 = nullptr;
    PlainEdit *LEMBRETE = nullptr;
    QPushButton *BT1 = nullptr;
    DBGrid *DBGrid1 = nullptr;
    QFrame *Shape1 = nullptr;
    QFrame *Shape2 = nullptr;
    QFrame *Shape4 = nullptr;
    QLabel *lVALOR = nullptr;
    QLabel *lJUROS = nullptr;
    QLabel *lVALORACUM = nullptr;
    DBNavigator *DBNavigator1 = nullptr;
    QLabel *lCALENDARIO = nullptr; // the business-day calendar's state, right of the navigator

    // Start-up and shutdown.
    void FormCreate();
    void FormShow();
    void FormClose();
    void BitBtn3Click();
    void Label1Click();
    void Image2Click();
    // Where the settings file and the templates are; the current folder unless set.
    void setWorkingFolder(const QString &folder);
    QString workingFolder() const;
    // The background, fundo.bmp in the working folder, read by FormCreate.
    static QString backgroundPath(const QString &workingFolder);
    // Replaces the desktop's "open" of the maker's address (tests).
    static void setUrlOpenerForTesting(std::function<void(const QString &)> opener);

    // Header entry and the commands.
    void DATABASEEnter();
    void DATABASEKeyPress(QChar &key);
    void DATABASEExit();
    void SpeedButton2Click();
    void TAXAKeyPress(QChar &key);
    void TAXAExit();
    void LEMBRETEKeyPress(QChar &key);
    void DATABASEChange();
    void BT1Click();
    void BitBtn1Click();
    void DBGrid1KeyDown(int &key, Qt::KeyboardModifiers modifiers);
    void DBGrid1KeyPress(QChar &key);
    void RadioButton1Click();
    void RadioButton2Click();
    void BitBtn2Click();

    void ResetHeaderFields();
    void StoreHeaderFields();

    // The window's context menu (ui/tcheq_menu.cpp): right button anywhere on the window but
    // in an edit, or the Menu key anywhere; its commands also have shortcuts of their own.
    void showContextMenu(const QPoint &globalPos);
    QList<QAction *> menuActions() const { return m_menuActions; }
    // Replaces the menu's exec (tests).
    static void setMenuRunnerForTesting(std::function<void(QMenu &menu, const QPoint &at)> run);

    // The business-day calendar (ui/tcheq_calendar.cpp): its options in cheques.ini, read at
    // start and written at close; F9 turns the banks' holidays on and off; Shift+F9 opens the
    // dialog with the float and the local holidays of feriados.txt.
    void FeriadosBancariosClick();
    void CalendarioBancarioClick();
    void LoadCalendarSettings();
    void SaveCalendarSettings();
    void ShowCalendarState();
    // Replaces the dialog's exec (tests); returns the dialog's result.
    static void setCalendarDialogRunnerForTesting(std::function<int(CalendarDialog &dialog)> run);

    // The calendar picker; tests replace it.
    static void setDatePickerForTesting(std::function<QDate(QWidget *owner)> picker);

    // The borderô beyond the grid, on F5 to F8 and the window's context menu.
    void ResumoClick();      // F5: Resumo do borderô
    void ExportarClick();    // F6: Exportar (CSV, XLSX, PDF)
    void ImportarClick();    // F7: Importar cheques
    void TaxaLiquidoClick(); // F8: Taxa para um líquido
    // The current borderô: the stored header, the interest mode, and the stored lines with
    // their figures as the grid shows them, in its order. A line being typed is first finished
    // as moving off it does: stored when changed, dropped when untouched.
    Bordero CurrentBordero();
    // Writes the current borderô as `path` in `format`.
    void ExportBordero(const QString &path, ExportFormat format);
    // Appends the cheques through the line table as typed lines are (the line guard, the date
    // shift, the totals), in their order; more than kImportProgressLines show a progress dialog
    // that can cancel. Returns how many were stored.
    int ImportCheques(const QVector<ChequeEntry> &cheques);
    static constexpr int kImportProgressLines = 2000;

    // The file dialogs of Exportar and Importar; tests replace them. An empty path cancels.
    struct BorderoFileDialogs {
        std::function<QString(QWidget *owner, const QString &folder, QString *selectedFilter)> save;
        std::function<QString(QWidget *owner, const QString &folder)> open;
    };
    static void setFileDialogsForTesting(BorderoFileDialogs dialogs);
    // Runs the summary's and the target rate's dialogs in place of exec(); tests replace it.
    static void setDialogRunnerForTesting(std::function<int(QDialog &dialog)> runner);
    // Called at every step of the import's progress dialog with the lines stored so far.
    static void setProgressHookForTesting(std::function<void(QProgressDialog &, int done)> hook);

    // The report form of the print command while its preview is open, else null.
    TIMP *reportForm() const { return m_report; }

    // CalculationHost
    void setHeaderPanelEnabled(bool enabled) override;
    void setLinePanelEnabled(bool enabled) override;
    void setSaveEnabled(bool enabled) override;
    bool headerPending() const override;
    void resetHeaderFields() override { ResetHeaderFields(); }
    void focusBaseDate() override;
    bool simpleInterest() const override;
    void showTotals(const QString &value, const QString &interest, const QString &net) override;
    void showMessage(const QString &text) override;
    void lineStarted() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void createControls();
    void applyLayout();
    void applyLayoutRows();
    void applyLooks();
    void applyEntryRules();
    void connectHandlers();
    void setTabOrder();
    void openMakerAddress();
    void createMenu();
    QString workingFile(const QString &name) const;
    void readLocalHolidays(BusinessCalendar &calendar, QStringList &problems) const;
    bool filterEvent(QObject *watched, QEvent *event);

    QString m_workingFolder;
    bool m_shown = false;
    TIMP *m_report = nullptr;
    QString m_borderoFolder; // where the last export or import was
    QList<QAction *> m_menuActions;
    QAction *m_bankHolidaysAction = nullptr;
    QObject *m_menuKeyFilter = nullptr;
};
