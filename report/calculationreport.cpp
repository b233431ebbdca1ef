// SPDX-License-Identifier: MIT
#include "report/calculationreport.h"

#include "core/dates.h"
#include "report/previewwindow.h"

// kName names the definition, and kHeaderDataSet is the key the header data set is registered
// under; the element table repeats the latter as kHeader.
const QString CalculationReport::kName = QStringLiteral("QuickRep1");
const QString CalculationReport::kHeaderDataSet = QStringLiteral("Table1");

namespace
{

// Font ids name the rows of kFonts; Report is the definition's base font and every element's
// default.
enum class FontId { Report, Verdana14Bold, Arial10BoldItalic, Times8, Arial10Bold, Arial8 };

struct FontRow {
    FontId id;
    const char *family;
    double pointSize;
    bool bold;
    bool italic;
};

// fontOf looks ids up here, so each FontId needs a row, and all six have one.
const FontRow kFonts[] = {
    {FontId::Report, "Arial", 10, false, false},
    {FontId::Verdana14Bold, "Verdana", 14, true, false},
    {FontId::Arial10BoldItalic, "Arial", 10, true, true},
    {FontId::Times8, "Times New Roman", 8, false, false},
    {FontId::Arial10Bold, "Arial", 10, true, false},
    {FontId::Arial8, "Arial", 8, false, false},
};

// Which ruled edges a band gets, turned into BandRule lists by rulesOf.
enum class Rules { None, TopAndBottomDashDot, BottomGrey, TopGrey };

struct BandRow {
    const char *name;
    BandKind kind;
    double height;
    Rules rules;
};

// Bands are added to the definition in this order, each taking the elements whose band name
// matches its name exactly.
const BandRow kBands[] = {
    {"QRBand1", BandKind::Title, 12.70, Rules::TopAndBottomDashDot},
    {"QRBand3", BandKind::ColumnHeader, 19.05, Rules::BottomGrey},
    {"QRBand2", BandKind::Detail, 5.03, Rules::None},
    {"QRBand4", BandKind::Summary, 6.88, Rules::TopGrey},
    {"QRBand5", BandKind::PageFooter, 4.76, Rules::None},
};

// Both sentinels are -1 but sit in different fields: elementOf reads width -1 as sized to the text
// and left -1 as centred on the band, and stores 0 in either case.
constexpr double kText = -1;    // width: sized to the text
constexpr double kCentred = -1; // left: centred across the band
const char *const kMoney = "##,###,##0.00";
const char *const kHeader = "Table1"; // the header data set, CalculationReport::kHeaderDataSet

// Rows set only the fields that differ from these defaults, and the designated initializers must
// name them in declaration order.
struct ElementRow {
    const char *band = "";
    const char *name = "";
    ElementKind kind = ElementKind::Text;
    const char *text = "";    // caption or field name
    const char *dataSet = ""; // "": the report's own data set
    const char *mask = "";
    FontId font = FontId::Report;
    double left = 0;
    double top = 0;
    double width = kText;
    double height = 0;
    TextAlignment alignment = TextAlignment::Left;
    bool enabled = true;
};

using K = ElementKind;
using A = TextAlignment;

// Within a band, elements keep this table's order, and a row whose band matches no kBands name is
// never shown; QRLabel11's 'S' is only a default, replaced before the title band prints.
const ElementRow kElements[] = {
    // Title band: heading, reminder, date of printing, interest-mode letter.
    {.band = "QRBand1",
     .name = "QRLabel1",
     .kind = K::Text,
     .text = "SIMULAÇÃO DE VENDA",
     .font = FontId::Verdana14Bold,
     .left = kCentred,
     .top = 0.53,
     .height = 6.35,
     .alignment = A::Centre},
    {.band = "QRBand1",
     .name = "QRDBText10",
     .kind = K::DataField,
     .text = "LEMBRETE",
     .dataSet = kHeader,
     .font = FontId::Arial10BoldItalic,
     .left = kCentred,
     .top = 6.88,
     .height = 4.76,
     .alignment = A::Centre},
    {.band = "QRBand1",
     .name = "QRLabel2",
     .kind = K::Text,
     .text = "DATA:",
     .left = 142.08,
     .top = 1.06,
     .height = 4.50},
    {.band = "QRBand1",
     .name = "QRSysData1",
     .kind = K::SystemDate,
     .left = 153.19,
     .top = 1.06,
     .height = 4.50},
    {.band = "QRBand1",
     .name = "QRLabel11",
     .kind = K::Text,
     .text = "S",
     .font = FontId::Times8,
     .left = 173.30,
     .top = 1.32,
     .height = 4.50},
    // Column header band: base date, rate, column headings (the interest column has none).
    {.band = "QRBand3",
     .name = "QRLabel3",
     .kind = K::Text,
     .text = "DATA BASE:",
     .font = FontId::Arial10Bold,
     .left = 31.49,
     .top = 2.65,
     .height = 4.50},
    {.band = "QRBand3",
     .name = "QRDBText7",
     .kind = K::DataField,
     .text = "DATABASE",
     .dataSet = kHeader,
     .left = 53.45,
     .top = 2.65,
     .height = 4.50},
    {.band = "QRBand3",
     .name = "QRLabel4",
     .kind = K::Text,
     .text = "TAXA:",
     .font = FontId::Arial10Bold,
     .left = 109.27,
     .top = 2.65,
     .height = 4.50},
    {.band = "QRBand3",
     .name = "QRDBText8",
     .kind = K::DataField,
     .text = "JUROS",
     .dataSet = kHeader,
     .mask = "###0.00",
     .left = 120.65,
     .top = 2.65,
     .width = 10.85,
     .height = 4.50,
     .alignment = A::Right},
    {.band = "QRBand3",
     .name = "QRLabel12",
     .kind = K::Text,
     .text = "%",
     .left = 132.03,
     .top = 2.65,
     .height = 4.50},
    {.band = "QRBand3",
     .name = "QRLabel8",
     .kind = K::Text,
     .text = "Valor",
     .font = FontId::Arial10Bold,
     .left = 35.45,
     .top = 13.76,
     .height = 5.03},
    {.band = "QRBand3",
     .name = "QRLabel6",
     .kind = K::Text,
     .text = "Data",
     .font = FontId::Arial10Bold,
     .left = 50.80,
     .top = 13.76,
     .height = 4.50},
    {.band = "QRBand3",
     .name = "QRLabel7",
     .kind = K::Text,
     .text = "Nº Dias",
     .font = FontId::Arial10Bold,
     .left = 76.20,
     .top = 13.76,
     .height = 4.50},
    {.band = "QRBand3",
     .name = "QRLabel9",
     .kind = K::Text,
     .text = "Juros",
     .font = FontId::Arial10Bold,
     .left = 109.01,
     .top = 13.76,
     .height = 5.03,
     .enabled = false},
    {.band = "QRBand3",
     .name = "QRLabel10",
     .kind = K::Text,
     .text = "Vlr.Apurado",
     .font = FontId::Arial10Bold,
     .left = 128.32,
     .top = 13.76,
     .height = 5.03},
    // Detail band: one row per cheque line.
    {.band = "QRBand2",
     .name = "QRDBText3",
     .kind = K::DataField,
     .text = "VALOR",
     .mask = kMoney,
     .left = 17.20,
     .top = 0.26,
     .width = 27.78,
     .height = 4.50,
     .alignment = A::Right},
    {.band = "QRBand2",
     .name = "QRDBText1",
     .kind = K::DataField,
     .text = "DATA",
     .left = 50.54,
     .top = 0.26,
     .width = 23.55,
     .height = 4.50},
    {.band = "QRBand2",
     .name = "QRDBText2",
     .kind = K::DataField,
     .text = "DIAS",
     .left = 76.20,
     .top = 0.26,
     .width = 12.44,
     .height = 4.50,
     .alignment = A::Right},
    {.band = "QRBand2",
     .name = "QRDBText4",
     .kind = K::DataField,
     .text = "JUROS",
     .mask = kMoney,
     .left = 90.75,
     .top = 0.26,
     .width = 27.78,
     .height = 4.50,
     .alignment = A::Right},
    {.band = "QRBand2",
     .name = "QRDBText5",
     .kind = K::DataField,
     .text = "VALORDESC",
     .mask = kMoney,
     .left = 120.91,
     .top = 0.26,
     .width = 27.78,
     .height = 4.50,
     .alignment = A::Right},
    // Summary band: the totals of the unrounded line values, under their columns.
    {.band = "QRBand4",
     .name = "QRExpr1",
     .kind = K::Sum,
     .text = "VALOR",
     .mask = kMoney,
     .font = FontId::Arial10Bold,
     .left = 17.20,
     .top = 0.79,
     .width = 27.78,
     .height = 4.50,
     .alignment = A::Right},
    {.band = "QRBand4",
     .name = "QRExpr2",
     .kind = K::Sum,
     .text = "JUROS",
     .mask = kMoney,
     .font = FontId::Arial10Bold,
     .left = 90.75,
     .top = 0.79,
     .width = 27.78,
     .height = 4.50,
     .alignment = A::Right},
    {.band = "QRBand4",
     .name = "QRExpr3",
     .kind = K::Sum,
     .text = "ValorDesc",
     .mask = kMoney,
     .font = FontId::Arial10Bold,
     .left = 120.91,
     .top = 0.79,
     .width = 27.78,
     .height = 4.50,
     .alignment = A::Right},
    // Page footer band.
    {.band = "QRBand5",
     .name = "QRLabel5",
     .kind = K::Text,
     .text = "Pág.",
     .font = FontId::Arial8,
     .left = 159.81,
     .top = 0.79,
     .height = 4.50},
    {.band = "QRBand5",
     .name = "QRSysData2",
     .kind = K::PageNumber,
     .font = FontId::Arial8,
     .left = 165.63,
     .top = 0.79,
     .height = 4.50},
};

// A linear search over kFonts; an id with no row would give a default-constructed ReportFont.
ReportFont fontOf(FontId id)
{
    for (const FontRow &row : kFonts)
        if (row.id == id)
            return {QString::fromLatin1(row.family), row.pointSize, row.bold, row.italic};
    return {};
}

QVector<BandRule> rulesOf(Rules rules)
{
    // Every Rules value has a case, so the return after the switch is reached by none of them.
    switch (rules) {
    case Rules::None:
        return {};
    case Rules::TopAndBottomDashDot:
        return {{RuleEdge::Top, RuleStyle::DashDotBlack},
                {RuleEdge::Bottom, RuleStyle::DashDotBlack}};
    case Rules::BottomGrey:
        return {{RuleEdge::Bottom, RuleStyle::GreySolid}};
    case Rules::TopGrey:
        return {{RuleEdge::Top, RuleStyle::GreySolid}};
    }
    return {};
}

ReportElement elementOf(const ElementRow &row)
{
    ReportElement e;
    e.name = QString::fromLatin1(row.name);
    e.kind = row.kind;
    e.text = QString::fromUtf8(row.text);
    e.dataSet = QString::fromLatin1(row.dataSet);
    e.mask = QString::fromLatin1(row.mask);
    // An element on the base font keeps ReportElement's default font value rather than a copy of
    // the report's.
    if (row.font != FontId::Report)
        e.font = fontOf(row.font);
    // Example: QRLabel1's left is kCentred, so centredOnBand is true and left becomes 0;
    // QRDBText8's width is 10.85, so sizedToText is false and the width is kept.
    e.centredOnBand = row.left == kCentred;
    e.left = e.centredOnBand ? 0 : row.left;
    e.top = row.top;
    e.sizedToText = row.width == kText;
    e.width = e.sizedToText ? 0 : row.width;
    e.height = row.height;
    e.alignment = row.alignment;
    e.enabled = row.enabled;
    return e;
}

} // namespace

// The header record seen as a one-row data set, asked afresh for every value.
class CalculationReport::HeaderDataSet : public ReportDataSet
{
public:
    // Keeps a reference to the header and stores none of its values.
    explicit HeaderDataSet(const CalculationHeader &header) : m_header(header) {}

    // There is no cursor: the one row is always current and eof never turns true, so any band can
    // read it at any time.
    void first() override {}
    void next() override {}
    bool eof() const override { return false; }

    QVariant value(const QString &field) const override
    {
        // Field names match regardless of case; an unknown field gives a null QVariant.
        const QString name = field.toUpper();
        if (name == QLatin1String("LEMBRETE"))
            return m_header.lembrete();
        if (name == QLatin1String("DATABASE")) {
            const QDate date = m_header.dataBase();
            // An invalid date or an absent rate give a null QVariant, which text() turns into an
            // empty string.
            return date.isValid() ? QVariant(date) : QVariant();
        }
        if (name == QLatin1String("JUROS")) {
            const std::optional<double> rate = m_header.juros();
            return rate ? QVariant(*rate) : QVariant();
        }
        return {};
    }

    QString text(const QString &field) const override
    {
        const QVariant v = value(field);
        if (!v.isValid())
            return {};
        // Dates print as the short date text; other values use QVariant's own conversion.
        if (v.typeId() == QMetaType::QDate)
            return ShortDateText(v.toDate());
        return v.toString();
    }

private:
    const CalculationHeader &m_header;
};

// The report keeps references to `lines` and `header`, so both must outlive it; the header data
// set it owns reads that same header.
CalculationReport::CalculationReport(ReportDataSet &lines, const CalculationHeader &header)
    : m_lines(lines), m_header(header), m_headerDataSet(std::make_unique<HeaderDataSet>(header))
{
}

// Defined here because the unique_ptr needs HeaderDataSet's complete type to delete it.
CalculationReport::~CalculationReport() = default;

ReportDefinition CalculationReport::QuickRep1()
{
    // A new definition is built on every call from the tables above; it points at m_lines and the
    // owned header data set, so it is usable only while this report lives.
    ReportDefinition report;
    report.name = kName;
    report.font = fontOf(FontId::Report);
    report.dataSet = &m_lines;
    report.dataSets.insert(kHeaderDataSet, m_headerDataSet.get());
    report.printIfEmpty = true;
    for (const BandRow &row : kBands) {
        ReportBand band;
        band.name = QString::fromLatin1(row.name);
        band.kind = row.kind;
        band.height = row.height;
        band.rules = rulesOf(row.rules);
        // Each band scans the whole element table and takes its matching rows in table order.
        for (const ElementRow &element : kElements)
            if (qstrcmp(element.band, row.name) == 0)
                band.elements.append(elementOf(element));
        report.bands.append(band);
    }
    // The title band exists because kBands lists one; its hook captures `this`, so the definition
    // must not outlive the report.
    report.band(BandKind::Title)->beforePrint = [this](ReportBand &band) {
        QRBand1BeforePrint(band);
    };
    return report;
}

void CalculationReport::QRBand1BeforePrint(ReportBand &band) const
{
    // Runs before the title band prints and writes S for simple interest or C otherwise, asking
    // the header afresh; a band without QRLabel11 is left as it is.
    if (ReportElement *letter = band.element(QStringLiteral("QRLabel11")))
        letter->text = m_header.jurosSimples() ? QStringLiteral("S") : QStringLiteral("C");
}

LaidOutReport CalculationReport::generate(const LayoutContext &context)
{
    // The definition is rebuilt for each layout, so changes to the header or the lines since the
    // last call show up.
    return LayOutReport(QuickRep1(), context);
}

void CalculationReport::preview(QWidget *parent)
{
    // The preview is given a generator rather than pages, plus the address of m_previewWindow to
    // record its window in.
    PreviewWindow::showAndWait([this] { return generate(); }, parent, &m_previewWindow);
}

PreviewWindow *CalculationReport::previewWindow() const
{
    return m_previewWindow.data();
}
