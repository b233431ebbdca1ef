// SPDX-License-Identifier: MIT
#include "cli/exports.h"

#include "core/borderocsv.h"
#include "export/xlsxexport.h"
#include "report/borderopdf.h"

namespace
{

// Adapts the CSV writer, which takes only the lines, to the table's common signature; the header
// is not passed to it.
void writeCsv(const Bordero &bordero, const QString &path)
{
    WriteBorderoCsv(bordero.lines, path);
}

struct WriterRow {
    ExportFormat format;
    void (*write)(const Bordero &, const QString &);
};

// One row per format; WriteBordero looks the format up here, so a new format needs a row with a
// writer of this signature.
const WriterRow kWriters[] = {
    {ExportFormat::Csv, writeCsv},
    {ExportFormat::Xlsx, WriteBorderoXlsx},
    {ExportFormat::Pdf, WriteBorderoPdf},
};

} // namespace

// The first row whose format matches writes the file; a format with no row writes nothing and
// raises no error.
void WriteBordero(const Bordero &bordero, ExportFormat format, const QString &path)
{
    for (const WriterRow &row : kWriters)
        if (row.format == format)
            return row.write(bordero, path);
}
