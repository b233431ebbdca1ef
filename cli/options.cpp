// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include "core/businessdays.h"
#include "core/dates.h"
#include "core/numbers.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace
{

// What the reading keeps until every option has been seen.
struct Pending {
    // Set by applyBase; checkCombination refuses a command line without it.
    bool haveBase = false;
    // Set by applyRate; required like the base.
    bool haveRate = false;
    // Left empty when --formato is absent, so resolveOutput can tell "not given" from an explicit
    // csv.
    std::optional<ExportFormat> format;
    // Set by applyOutput; decides whether resolveOutput checks a file or folder or only standard
    // output.
    bool haveOutput = false;
};

// What one option does with its value (or without one).
struct OptionRow {
    // Matched exactly against the whole argument, or against the part before "=" for long options.
    const char *name;
    // When true, the value comes after "=" or from the next argument; when false, "--name=value"
    // is refused.
    bool takesValue;
    // Called once per occurrence, so a repeated option overwrites what the earlier one set.
    void (*apply)(CommandLine &line, const QString &value, Pending &pending);
};

// Marked noreturn so that callers' validity checks need no return or else after it.
[[noreturn]] void fail(const QString &message)
{
    throw UsageError(message);
}

// Puts the user's text in single quotes inside messages, so blanks at its ends stay visible.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Stores the date as a day number. Only TryStrToDate's acceptance decides validity.
void applyBase(CommandLine &line, const QString &value, Pending &pending)
{
    QDate date;
    if (!TryStrToDate(value, &date))
        fail(
            QStringLiteral("--base: %1 não é uma data válida (use DD/MM/AAAA)").arg(quoted(value)));
    line.baseDate = DayNumber(date);
    pending.haveBase = true;
}

// Both limits are inclusive: 0 and kMaxRate pass. The range in the message is fixed text, not
// derived from kMaxRate.
void applyRate(CommandLine &line, const QString &value, Pending &pending)
{
    const std::optional<double> rate = ParseRate(value);
    if (!rate)
        fail(QStringLiteral("--taxa: %1 não é uma taxa (use por exemplo 3 ou 2,5)")
                 .arg(quoted(value)));
    if (*rate < 0 || *rate > kMaxRate)
        fail(QStringLiteral("--taxa: %1 fora do intervalo de 0 a 999,99").arg(quoted(value)));
    line.rate = *rate;
    pending.haveRate = true;
}

// Trimmed text must be a single character. isDigit also accepts non-ASCII digits, whose code
// points lie above '9', so the second test keeps only 0 to 9. " 3 " gives 3, and "10" or "03" are
// refused.
void applyFloat(CommandLine &line, const QString &value, Pending &)
{
    const QString text = value.trimmed();
    if (text.size() != 1 || !text[0].isDigit() || text[0].unicode() > '9')
        fail(QStringLiteral("--compensacao: %1 não é um número de dias úteis de 0 a %2")
                 .arg(quoted(value))
                 .arg(BusinessCalendar::kMaxFloatDays));
    line.floatDays = text[0].unicode() - '0';
}

// Length is counted in QString units, UTF-16 code units, and compared against kReminderLength.
void applyReminder(CommandLine &line, const QString &value, Pending &)
{
    if (value.size() > kReminderLength)
        fail(QStringLiteral("--lembrete: o texto tem %1 caracteres; cabem %2")
                 .arg(value.size())
                 .arg(kReminderLength));
    line.reminder = value;
}

// Reuses the extension lookup by prefixing "x.", so " xlsx " becomes "x.xlsx" and gives Xlsx.
void applyFormat(CommandLine &, const QString &value, Pending &pending)
{
    const std::optional<ExportFormat> format =
        ExportFormatOfPath(QStringLiteral("x.") + value.trimmed());
    // Refusing a dot keeps "csv.pdf" from passing as pdf through "x.csv.pdf".
    if (!format || value.trimmed().contains(QLatin1Char('.')))
        fail(QStringLiteral("--formato: %1 não é csv, xlsx nem pdf").arg(quoted(value)));
    pending.format = format;
}

void applyOutput(CommandLine &line, const QString &value, Pending &pending)
{
    // Only the empty string is refused here; whether the value names a file or a folder is decided
    // later by resolveOutput.
    if (value.isEmpty())
        fail(QStringLiteral("-o: falta o nome do arquivo ou da pasta de saída"));
    line.output = value;
    pending.haveOutput = true;
}

// Lambdas without captures convert to the apply function pointer. Options with no checks set their
// field directly.
const OptionRow kOptions[] = {
    {"--base", true, applyBase},
    {"--taxa", true, applyRate},
    {"--compostos", false,
     [](CommandLine &line, const QString &, Pending &) { line.simple = false; }},
    {"--feriados", false,
     [](CommandLine &line, const QString &, Pending &) { line.bankHolidays = true; }},
    {"--compensacao", true, applyFloat},
    {"--feriados-locais", true,
     [](CommandLine &line, const QString &value, Pending &) { line.localHolidaysFile = value; }},
    {"--lembrete", true, applyReminder},
    {"--resumo", false, [](CommandLine &line, const QString &, Pending &) { line.summary = true; }},
    {"-o", true, applyOutput},
    {"--formato", true, applyFormat},
    {"--help", false, [](CommandLine &line, const QString &, Pending &) { line.help = true; }},
    {"-h", false, [](CommandLine &line, const QString &, Pending &) { line.help = true; }},
    {"--version", false,
     [](CommandLine &line, const QString &, Pending &) { line.version = true; }},
};

// Linear search over kOptions; nullptr for an unknown name, which ParseCommandLine reports.
const OptionRow *findOption(const QString &name)
{
    for (const OptionRow &row : kOptions)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

// A trailing slash marks a folder even if it does not exist yet. A name without a slash counts as
// a folder only if that directory already exists.
bool isFolderName(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir();
}

// The file an input's figures go to in the output folder: its name with the format's extension.
QString outputInFolder(const QString &folder, const QString &input, ExportFormat format)
{
    return QDir(folder).filePath(QFileInfo(input).completeBaseName() + QLatin1Char('.') +
                                 ExtensionOf(format));
}

// canonicalFilePath resolves links and ".." but is empty for a path that does not exist, as a new
// output usually does, so the absolute path is used then.
QString samePlace(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Refuses an output that would overwrite one of the inputs, or two inputs that would write the
// same output file.
void checkOutputsAgainstInputs(const CommandLine &line)
{
    QSet<QString> inputs;
    for (const QString &input : line.inputs)
        if (input != QLatin1String("-"))
            inputs.insert(samePlace(input));
    QSet<QString> outputs;
    for (const QString &input : line.inputs) {
        const QString output =
            line.outputIsFolder ? outputInFolder(line.output, input, line.format) : line.output;
        // For example, inputs a/x.csv and b/x.csv with -o out/ both give out/x.csv, and the second
        // is refused.
        const QString place = samePlace(output);
        if (inputs.contains(place))
            fail(QStringLiteral("-o: a saída %1 é também uma entrada").arg(quoted(output)));
        if (line.outputIsFolder && outputs.contains(place))
            fail(QStringLiteral("-o: duas entradas dariam o mesmo arquivo de saída %1")
                     .arg(quoted(output)));
        outputs.insert(place);
    }
}

// Works out the output place and format from -o and --formato, and fills outputIsFolder and
// format.
void resolveOutput(CommandLine &line, const Pending &pending)
{
    const bool several = line.inputs.size() > 1;
    if (!pending.haveOutput) {
        // Without -o only the CSV on standard output exists, so any other --formato is refused.
        if (pending.format && *pending.format != ExportFormat::Csv)
            fail(QStringLiteral("--formato %1: sem -o só se escreve CSV na saída padrão")
                     .arg(ExtensionOf(*pending.format)));
        // Several inputs may share standard output only as summaries, which run labels with each
        // input's name.
        if (several && !line.summary)
            fail(QStringLiteral("várias entradas pedem -o PASTA/"));
        return;
    }
    if (isFolderName(line.output)) {
        line.outputIsFolder = true;
        line.format = pending.format.value_or(ExportFormat::Csv);
        // A folder output is named after each input's base name, which "-" does not have.
        if (line.inputs.contains(QStringLiteral("-")))
            fail(QStringLiteral("-o %1: a entrada padrão (-) não tem nome para dar à saída; "
                                "use -o ARQUIVO")
                     .arg(line.output));
    } else {
        if (several)
            fail(QStringLiteral("-o %1: várias entradas pedem uma pasta (-o PASTA/)")
                     .arg(line.output));
        const std::optional<ExportFormat> byName = ExportFormatOfPath(line.output);
        // An extension and an explicit --formato must agree. When they agree, either one gives the
        // same format.
        if (byName && pending.format && *byName != *pending.format)
            fail(QStringLiteral("-o %1 não combina com --formato %2")
                     .arg(line.output, ExtensionOf(*pending.format)));
        if (!byName && !pending.format)
            fail(QStringLiteral("-o %1: termine o nome em .csv, .xlsx ou .pdf, ou dê --formato")
                     .arg(line.output));
        // One of the two is known here, since the case with neither failed just above.
        line.format = byName ? *byName : *pending.format;
    }
    checkOutputsAgainstInputs(line);
}

// Checks run in this order, so the first missing piece is the one reported: base, rate, inputs, a
// single "-", local holidays only with --feriados, then the output.
void checkCombination(CommandLine &line, const Pending &pending)
{
    if (!pending.haveBase)
        fail(QStringLiteral("falta --base DD/MM/AAAA"));
    if (!pending.haveRate)
        fail(QStringLiteral("falta --taxa TAXA"));
    if (line.inputs.isEmpty())
        fail(QStringLiteral("falta ENTRADA.csv (ou - para a entrada padrão)"));
    if (line.inputs.count(QStringLiteral("-")) > 1)
        fail(QStringLiteral("a entrada padrão (-) só pode ser lida uma vez"));
    if (!line.localHolidaysFile.isEmpty() && !line.bankHolidays)
        fail(QStringLiteral("--feriados-locais só vale com --feriados"));
    resolveOutput(line, pending);
}

} // namespace

// A comma anywhere makes it the decimal sign; otherwise a point is. "2,5" and "2.5" both give 2.5.
std::optional<double> ParseRate(const QString &text)
{
    double rate = 0;
    const QChar point = text.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char('.');
    if (!ParseDecimal(text, &rate, point))
        return std::nullopt;
    return rate;
}

// An argument is an input when it comes after "--", is exactly "-", or does not start with "-".
// "=" splits only long options, so "-o" always takes the next argument, even one that starts with
// "-".
CommandLine ParseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    Pending pending;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || argument == QLatin1String("-") ||
            !argument.startsWith(QLatin1Char('-'))) {
            line.inputs << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // "--name=value" gives the value in the same argument.
        const qsizetype equals = argument.startsWith(QLatin1String("--"))
                                     ? argument.indexOf(QLatin1Char('='))
                                     : qsizetype(-1);
        const QString name = equals < 0 ? argument : argument.left(equals);
        const OptionRow *option = findOption(name);
        if (!option)
            fail(QStringLiteral("opção desconhecida: %1").arg(name));
        QString value;
        if (option->takesValue) {
            if (equals >= 0)
                value = argument.mid(equals + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                fail(QStringLiteral("%1: falta o valor").arg(name));
        } else if (equals >= 0) {
            fail(QStringLiteral("%1 não leva valor").arg(name));
        }
        option->apply(line, value, pending);
        // Help and version return at once, skipping checkCombination, so "--help" needs no --base.
        // Options before it have still been applied and can still fail.
        if (line.help || line.version)
            return line;
    }
    checkCombination(line, pending);
    return line;
}

QString UsageLine()
{
    // Ends in a newline, so usageFailure can append its hint directly.
    return QStringLiteral(
        "Uso: cheques-calc --base DD/MM/AAAA --taxa TAXA [--compostos] [--feriados]\n"
        "                  [--compensacao N] [--feriados-locais ARQUIVO] [--lembrete TEXTO]\n"
        "                  [--resumo] [-o SAIDA.csv|SAIDA.xlsx|SAIDA.pdf | -o PASTA/]\n"
        "                  [--formato csv|xlsx|pdf] ENTRADA.csv [ENTRADA2.csv ...]\n");
}

QString HelpText()
{
    // Built on UsageLine, so the help always begins with the same usage text that usage errors
    // print.
    return UsageLine() +
           QStringLiteral(
               "\n"
               "Calcula os juros de borderôs de cheques com as mesmas regras e os mesmos números "
               "do\n"
               "programa Cheques, sem janela. Cada ENTRADA é um CSV de cheques como o que o "
               "Cheques\n"
               "importa (valor;data, com ou sem a linha de títulos, ou o CSV que ele exporta); "
               "\"-\" lê\n"
               "a entrada padrão.\n"
               "\n"
               "Opções:\n"
               "  --base DD/MM/AAAA        data base de onde se contam os dias (obrigatória)\n"
               "  --taxa TAXA              taxa de juros ao mês, em %, com vírgula ou ponto\n"
               "                           (obrigatória; de 0 a 999,99)\n"
               "  --compostos              juros compostos (sem esta opção, juros simples)\n"
               "  --feriados               feriados bancários nacionais: a data que não é dia "
               "útil\n"
               "                           passa para o próximo dia útil (sem esta opção, só o "
               "fim\n"
               "                           de semana passa para a segunda-feira)\n"
               "  --feriados-locais ARQUIVO  feriados da cidade, no formato de feriados.txt\n"
               "                           (dd/mm ou dd/mm/aaaa por linha); só com --feriados\n"
               "  --compensacao N          dias úteis de compensação somados à data do cheque "
               "para\n"
               "                           contar os dias, de 0 a 9 (padrão 0)\n"
               "  --lembrete TEXTO         observação do borderô, no XLSX e no PDF (até 40 "
               "caracteres)\n"
               "  --resumo                 escreve o resumo do borderô na saída padrão, uma linha\n"
               "                           \"chave: valor\" por número, no lugar do CSV\n"
               "  -o SAIDA                 grava SAIDA.csv, SAIDA.xlsx ou SAIDA.pdf; com uma "
               "pasta\n"
               "                           (PASTA/), grava nela um arquivo por entrada, com o nome "
               "da\n"
               "                           entrada, e calcula as entradas em todos os núcleos\n"
               "  --formato csv|xlsx|pdf   formato dos arquivos gravados (padrão: o da extensão "
               "de\n"
               "                           SAIDA; numa pasta, csv)\n"
               "  -h, --help               mostra esta ajuda e sai\n"
               "  --version                mostra a versão e sai\n"
               "\n"
               "Sem -o, o CSV exportado (o mesmo do Cheques) vai para a saída padrão. Um arquivo "
               "de\n"
               "saída só aparece inteiro: primeiro é gravado num arquivo temporário, que depois\n"
               "recebe o nome final.\n"
               "\n"
               "Códigos de saída:\n"
               "  0  tudo calculado e gravado\n"
               "  1  alguma entrada com linhas inválidas ou cheques sem cálculo (nada é gravado\n"
               "     para ela), ou falha ao ler ou gravar um arquivo\n"
               "  2  opção ou valor inválido\n"
               "\n"
               "Exemplo:\n"
               "  cheques-calc --base 05/03/2024 --taxa 3 --compostos -o bordero.xlsx "
               "cheques.csv\n");
}

QString VersionText()
{
    // The version comes from the CHEQUES_VERSION macro set when the program is built.
    return QStringLiteral("cheques-calc (Cheques) %1\n").arg(QStringLiteral(CHEQUES_VERSION));
}
