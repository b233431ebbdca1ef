// SPDX-License-Identifier: MIT
#include "report/previewwindow.h"

#include "report/laidoutpages.h"
#include "report/reportfile.h"
#include "report/reportprinting.h"
#include "shell/application.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>

const QString PreviewWindow::kCaption = QStringLiteral("Previsão de Relatório");

namespace
{

// Shared by every preview window. setOpenedHookForTesting sets it, and exec() calls it after
// showing the window, but only when it is not empty.
std::function<void(PreviewWindow &)> g_openedHook;

// Each kind of row in kToolRows becomes one toolbar entry, in table order. Separator, PageBox and
// DuplexBox rows use only this field.
enum class Item { Action, ZoomAction, Separator, PageBox, DuplexBox };

// A sentinel meaning "no icon". buildToolBar compares each row's icon against it before asking the
// style for one.
constexpr QStyle::StandardPixmap kNoIcon = QStyle::SP_CustomBase;

struct ToolRow {
    Item item;
    const char *objectName;
    const char *text;
    const char *toolTip;
    // An empty string means no shortcut. The text is parsed as PortableText, so it does not depend
    // on the user's language.
    const char *shortcut; // portable key text
    QStyle::StandardPixmap icon;
    // Left null only for the close row. buildToolBar connects such an action to QWidget::close
    // instead.
    void (PreviewWindow::*slot)();
};

// clang-format off
const ToolRow kToolRows[] = {
    {Item::ZoomAction, "zoomWholePage", "Página inteira",    "Mostrar a página inteira",            "",          kNoIcon, &PreviewWindow::zoomWholePage},
    {Item::ZoomAction, "zoomActualSize", "100 %",            "Mostrar a página em tamanho real",    "",          kNoIcon, &PreviewWindow::zoomActualSize},
    {Item::ZoomAction, "zoomPageWidth", "Largura da página", "Ajustar a página à largura da janela", "",         kNoIcon, &PreviewWindow::zoomPageWidth},
    {Item::Separator,  "", "", "", "", kNoIcon, nullptr},
    {Item::Action,     "firstPage",    "Primeira",  "Primeira página", "Ctrl+Home", QStyle::SP_MediaSkipBackward, &PreviewWindow::firstPage},
    {Item::Action,     "previousPage", "Anterior",  "Página anterior", "PgUp",      QStyle::SP_MediaSeekBackward, &PreviewWindow::previousPage},
    {Item::PageBox,    "", "", "", "", kNoIcon, nullptr},
    {Item::Action,     "nextPage",     "Próxima",   "Próxima página",  "PgDown",    QStyle::SP_MediaSeekForward,  &PreviewWindow::nextPage},
    {Item::Action,     "lastPage",     "Última",    "Última página",   "Ctrl+End",  QStyle::SP_MediaSkipForward,  &PreviewWindow::lastPage},
    {Item::Separator,  "", "", "", "", kNoIcon, nullptr},
    {Item::Action,     "setupPrinter", "Configurar", "Configurar a impressora", "",     QStyle::SP_FileDialogDetailedView, &PreviewWindow::setupPrinter},
    {Item::Action,     "print",        "Imprimir",   "Imprimir o relatório",    "Ctrl+P", QStyle::SP_DialogYesButton,      &PreviewWindow::printReport},
    {Item::DuplexBox,  "", "", "", "", kNoIcon, nullptr},
    {Item::Separator,  "", "", "", "", kNoIcon, nullptr},
    {Item::Action,     "save",         "Salvar",    "Salvar o relatório em arquivo (relatório ou PDF)", "Ctrl+S", QStyle::SP_DialogSaveButton, &PreviewWindow::saveReport},
    {Item::Action,     "open",         "Abrir",     "Abrir um relatório salvo", "Ctrl+O", QStyle::SP_DialogOpenButton, &PreviewWindow::openReport},
    {Item::Separator,  "", "", "", "", kNoIcon, nullptr},
    {Item::Action,     "close",        "Fechar",    "Fechar a previsão",        "Esc",    QStyle::SP_DialogCloseButton, nullptr},
};
// clang-format on

bool isPdfPath(const QString &path)
{
    // The match ignores case, so "Saida.PDF" is written as PDF. saveReport chooses the output
    // format from the path alone.
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// A name typed without extension takes the one of the chosen file type.
QString completedSavePath(const QString &path, const QString &selectedFilter)
{
    // A typed extension is always kept. "relatorio" with the PDF filter becomes "relatorio.pdf",
    // and with any other filter "relatorio.rel". "dados.txt" stays as it is and is then saved as a
    // report file, because it does not end in ".pdf".
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    return path + (selectedFilter == PreviewDialogs::kPdfFilter ? QStringLiteral(".pdf")
                                                                : QStringLiteral(".rel"));
}

} // namespace

PreviewWindow::PreviewWindow(Generator generate, QWidget *parent)
    : QMainWindow(parent), m_generate(std::move(generate)),
      m_previewPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_dialogs(PreviewDialogs::standard())
{
    // The pages are generated before anything else. If the generator throws, the exception leaves
    // the constructor and no window is built. The pages are only shown later, once the preview
    // widget and the page box exist.
    auto firstPages = std::make_unique<LaidOutPages>(m_generate());
    setWindowTitle(kCaption);
    setWindowModality(Qt::NonModal);
    // The preview printer only measures pages for the screen: never a real device.
    m_previewPrinter->setOutputFormat(QPrinter::PdfFormat);
    // As the report leaves them: one copy, all pages, single-sided.
    m_printer->setCopyCount(1);
    m_printer->setPrintRange(QPrinter::AllPages);
    m_printer->setDuplex(QPrinter::DuplexNone);

    // The preview draws through its own printer, apart from m_printer. The copies, range and
    // duplex the user picks for printing therefore never change what is shown.
    m_preview = new QPrintPreviewWidget(m_previewPrinter.get(), this);
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->setOrientation(QPageLayout::Portrait);
    setCentralWidget(m_preview);
    // paintRequested arrives each time the widget redraws its pages, and paintPreview then paints
    // every page. previewChanged keeps the page box in step when the user scrolls.
    connectGuarded(m_preview, &QPrintPreviewWidget::paintRequested, this,
                   &PreviewWindow::paintPreview);
    connectGuarded(m_preview, &QPrintPreviewWidget::previewChanged, this,
                   &PreviewWindow::updatePageBox);

    // This must run before showPages. updatePageBox writes to m_pageBox and m_pageCountLabel,
    // which stay null until the toolbar creates them. zoomPageWidth also looks up an action made
    // here.
    buildToolBar();
    showPages(std::move(firstPages), false);
    zoomPageWidth();
    m_preview->setFocus();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Previsão"));
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A QActionGroup is exclusive by default. Checking one zoom action therefore unchecks the
    // other two.
    auto *zoomGroup = new QActionGroup(this);

    for (const ToolRow &row : kToolRows) {
        switch (row.item) {
        case Item::Separator:
            bar->addSeparator();
            break;
        case Item::PageBox: {
            m_pageBox = new QSpinBox(bar);
            m_pageBox->setObjectName(QStringLiteral("pageBox"));
            m_pageBox->setToolTip(QStringLiteral("Ir para a página"));
            // With tracking off, typing "12" does not jump to page 1 first. goToPage runs only
            // when the number is confirmed or the arrows change it.
            m_pageBox->setKeyboardTracking(false); // go when Enter confirms the number
            m_pageBox->setMinimum(1);
            connectGuarded(m_pageBox, &QSpinBox::valueChanged, this, &PreviewWindow::goToPage);
            bar->addWidget(m_pageBox);
            m_pageCountLabel = new QLabel(bar);
            m_pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));
            bar->addWidget(m_pageCountLabel);
            break;
        }
        case Item::DuplexBox:
            m_duplexBox = new QCheckBox(QStringLiteral("Frente e Verso"), bar);
            m_duplexBox->setObjectName(QStringLiteral("duplexBox"));
            m_duplexBox->setToolTip(QStringLiteral("Imprimir nos dois lados do papel"));
            connectGuarded(m_duplexBox, &QCheckBox::toggled, this, &PreviewWindow::setDoubleSided);
            bar->addWidget(m_duplexBox);
            break;
        case Item::Action:
        case Item::ZoomAction: {
            auto *action = new QAction(QString::fromUtf8(row.text), this);
            action->setObjectName(QString::fromLatin1(row.objectName));
            action->setToolTip(QString::fromUtf8(row.toolTip));
            if (row.icon != kNoIcon)
                action->setIcon(style()->standardIcon(row.icon));
            // For an empty shortcut, the first character is the terminator, so no shortcut is set.
            if (*row.shortcut)
                action->setShortcut(QKeySequence::fromString(QString::fromLatin1(row.shortcut),
                                                             QKeySequence::PortableText));
            if (row.item == Item::ZoomAction) {
                action->setCheckable(true);
                zoomGroup->addAction(action);
            }
            if (row.slot)
                connectGuarded(action, &QAction::triggered, this, row.slot);
            else
                connectGuarded(action, &QAction::triggered, this, &QWidget::close);
            bar->addAction(action);
            break;
        }
        }
    }
}

void PreviewWindow::showPages(std::unique_ptr<ReportPages> pages, bool fromFile)
{
    // Assigning to m_pages destroys the previous pages. No other member keeps a reference to them.
    m_pages = std::move(pages);
    m_pagesFromFile = fromFile;
    // Pages replayed from pictures keep their text size only at the resolution they were
    // recorded at, on screen as on paper.
    if (m_pages->requiredResolution() > 0)
        m_previewPrinter->setResolution(m_pages->requiredResolution());
    // Both printers get the layout of the pages now shown. A later print or page setup then starts
    // from the page size of the opened file or the new report.
    PreparePrinter(*m_previewPrinter, *m_pages, kCaption);
    PreparePrinter(*m_printer, *m_pages, kCaption);
    // This makes the widget emit paintRequested, which redraws through paintPreview.
    m_preview->updatePreview();
    updatePageBox();
}

void PreviewWindow::paintPreview(QPrinter *printer)
{
    Application::runGuarded([&] {
        // The list holds every index from 0, regardless of any print range. With 3 pages it is {0,
        // 1, 2}.
        QVector<int> all;
        for (int i = 0; i < m_pages->pageCount(); ++i)
            all.append(i);
        PaintPages(*m_pages, *printer, all);
    });
}

void PreviewWindow::updatePageBox()
{
    // Without the blocker, setValue would emit valueChanged, call goToPage, and re-enter this
    // method.
    const QSignalBlocker blocker(m_pageBox);
    // The box's minimum is 1, so a report with no pages still gets a valid range of 1 to 1.
    m_pageBox->setMaximum(std::max(1, pageCount()));
    m_pageBox->setValue(std::max(1, currentPage()));
    // With 5 pages the label reads " de 5 ", placed beside the box's number.
    m_pageCountLabel->setText(QStringLiteral(" de %1 ").arg(pageCount()));
}

int PreviewWindow::pageCount() const
{
    return m_pages->pageCount();
}

int PreviewWindow::currentPage() const
{
    return m_preview->currentPage();
}

void PreviewWindow::setDialogs(PreviewDialogs dialogs)
{
    // Each empty entry falls back to its standard dialog. No entry of m_dialogs is then empty when
    // printReport, setupPrinter, saveReport or openReport calls it.
    const PreviewDialogs standard = PreviewDialogs::standard();
    m_dialogs.print = dialogs.print ? dialogs.print : standard.print;
    m_dialogs.pageSetup = dialogs.pageSetup ? dialogs.pageSetup : standard.pageSetup;
    m_dialogs.saveFileName = dialogs.saveFileName ? dialogs.saveFileName : standard.saveFileName;
    m_dialogs.openFileName = dialogs.openFileName ? dialogs.openFileName : standard.openFileName;
}

void PreviewWindow::zoomWholePage()
{
    m_preview->fitInView();
    // Checking the action keeps the zoom group in step when the zoom is changed from code, as the
    // constructor does. The lookup needs buildToolBar to have run.
    findChild<QAction *>(QStringLiteral("zoomWholePage"))->setChecked(true);
}

void PreviewWindow::zoomActualSize()
{
    m_preview->setZoomFactor(1.0);
    findChild<QAction *>(QStringLiteral("zoomActualSize"))->setChecked(true);
}

void PreviewWindow::zoomPageWidth()
{
    m_preview->fitToWidth();
    findChild<QAction *>(QStringLiteral("zoomPageWidth"))->setChecked(true);
}

void PreviewWindow::firstPage()
{
    goToPage(1);
}

void PreviewWindow::previousPage()
{
    // On page 1 this asks for page 0, and goToPage clamps it back to 1. nextPage relies on the
    // same clamp at the last page.
    goToPage(currentPage() - 1);
}

void PreviewWindow::nextPage()
{
    goToPage(currentPage() + 1);
}

void PreviewWindow::lastPage()
{
    goToPage(pageCount());
}

void PreviewWindow::goToPage(int page)
{
    // With 5 pages, a request for 7 shows page 5. With no pages, any request becomes 1, because
    // the upper bound never drops below 1.
    m_preview->setCurrentPage(std::clamp(page, 1, std::max(1, pageCount())));
    updatePageBox();
}

void PreviewWindow::setupPrinter()
{
    // The dialog edits m_printer only. The preview printer and the shown pages stay as they are.
    Application::runGuarded([this] { m_dialogs.pageSetup(*m_printer, this); });
}

void PreviewWindow::setDoubleSided(bool on)
{
    // Blocking the box's signal lets code call this method to move the box without toggled calling
    // it again.
    m_printer->setDuplex(on ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    const QSignalBlocker blocker(m_duplexBox);
    m_duplexBox->setChecked(on);
}

void PreviewWindow::printReport()
{
    Application::runGuarded([this] {
        // A false result, such as a cancelled dialog, prints nothing and leaves the box alone. The
        // page count passed in is that of the shown pages.
        if (!m_dialogs.print(*m_printer, pageCount(), this))
            return;
        // The print dialog has its own two-sided choice; the box follows it.
        {
            const QSignalBlocker blocker(m_duplexBox);
            m_duplexBox->setChecked(m_printer->duplex() != QPrinter::DuplexNone);
        }
        m_printer->setDocName(kCaption);
        // A full page places the painter's origin at the paper's corner rather than at the
        // printable area's corner.
        m_printer->setFullPage(true);
        if (m_pagesFromFile) {
            PrintPages(*m_pages, *m_printer);
            return;
        }
        // A generated report is laid out again here. The paper can therefore differ from the
        // preview if the data changed since the window opened.
        const LaidOutPages fresh(m_generate());
        PrintPages(fresh, *m_printer);
    });
}

void PreviewWindow::saveReport()
{
    Application::runGuarded([this] {
        QString filter;
        // The dialog also reports the chosen filter through the pointer. An empty path means the
        // user cancelled.
        QString path = m_dialogs.saveFileName(this, &filter);
        if (path.isEmpty())
            return;
        path = completedSavePath(path, filter);
        // The extension decides the format. Typing "x.pdf" under the report filter still writes a
        // PDF.
        if (isPdfPath(path))
            WritePdf(*m_pages, path, kCaption);
        else
            SaveReportFile(*m_pages, path);
    });
}

void PreviewWindow::openReport()
{
    Application::runGuarded([this] {
        const QString path = m_dialogs.openFileName(this);
        if (path.isEmpty())
            return;
        // LoadReportFile throws for an invalid file before showPages is reached. The pages already
        // shown then stay in place.
        auto loaded = std::make_unique<PicturePages>(LoadReportFile(path));
        showPages(std::move(loaded), true);
        goToPage(1);
    });
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    // The base class accepts the event. closed is emitted only when no handler refused it, and
    // that signal ends exec()'s loop.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void PreviewWindow::exec()
{
    showMaximized();
    raise();
    activateWindow();
    // The hook may delete the window, so a guarded pointer is checked afterwards instead of using
    // this.
    QPointer<PreviewWindow> self(this);
    if (g_openedHook)
        g_openedHook(*this);
    // If the hook deleted or closed the window, closed will not come again, so the loop would
    // never end. exec() returns at once instead.
    if (!self || isHidden())
        return;
    QEventLoop loop;
    connect(this, &PreviewWindow::closed, &loop, &QEventLoop::quit);
    // The window's destruction also ends the loop, for example when its parent is deleted during
    // the wait.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

void PreviewWindow::showAndWait(Generator generate, QWidget *parent, QPointer<PreviewWindow> *shown)
{
    // On the heap: a parent that goes away during the wait takes the window with it.
    QPointer<PreviewWindow> window = new PreviewWindow(std::move(generate), parent);
    if (shown)
        *shown = window;
    window->exec();
    // If the parent already destroyed the window, the guarded pointer is null and deleting null
    // does nothing.
    delete window.data();
}

void PreviewWindow::setOpenedHookForTesting(std::function<void(PreviewWindow &)> hook)
{
    // The hook is shared by all windows and stays set until it is replaced. An empty function
    // stops the calls.
    g_openedHook = std::move(hook);
}
