// SPDX-License-Identifier: MIT
#include "ui/startup.h"

#include "core/workingfolder.h"
#include "shell/application.h"
#include "shell/messages.h"
#include "ui/fonts.h"
#include "ui/pictures.h"
#include "ui/tcheq.h"

#include <QDir>
#include <QIcon>
#include <QTimer>
#include <cstdio>

// Where an installed program finds its templates, from its own folder (set by the build).
#ifndef CHEQUES_DATA_FROM_PROGRAM
#define CHEQUES_DATA_FROM_PROGRAM "../../share/cheques"
#endif

namespace
{

bool hasDisplay()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// Moves the process into its working folder (see startup.h); everything the window names
// relative to it is then found there.
void enterWorkingFolder()
{
    // A relative CHEQUES_WINDIR names a folder seen from where the program was started.
    const QString windows = qEnvironmentVariable("CHEQUES_WINDIR");
    if (!windows.isEmpty() && QDir::isRelativePath(windows))
        qputenv("CHEQUES_WINDIR", QFile::encodeName(QDir(windows).absolutePath()));
    const QDir program(QCoreApplication::applicationDirPath());
    const QStringList sources = {
        QDir::cleanPath(program.filePath(QStringLiteral(CHEQUES_DATA_FROM_PROGRAM))),
        program.path(),
    };
    QDir::setCurrent(ChooseWorkingFolder(QDir::currentPath(), sources));
}

// The program's icon on its windows, at the sizes stored in it.
QIcon programIcon()
{
    QIcon icon;
    for (QImage (*image)() :
         {Pictures::Icon16, Pictures::Icon24, Pictures::Icon32, Pictures::Icon48, Pictures::Icon64})
        icon.addPixmap(QPixmap::fromImage(image()));
    return icon;
}

// The start check: boxes to stderr, each after the caption it would have, counted.
int g_boxesShown = 0;
void writeBoxesToStderr()
{
    Messages::setSinkForTesting([](Messages::Kind, const QString &text) {
        ++g_boxesShown;
        std::fprintf(stderr, "%s: %s\n", qPrintable(Messages::ApplicationTitle()),
                     qPrintable(text));
        return false;
    });
}

} // namespace

int RunCheques(int argc, char **argv, const std::function<void(QWidget &)> &shown)
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "Cheques: não há tela disponível (DISPLAY não definido); "
                             "rode em uma sessão gráfica ou com xvfb-run.\n");
        return 1;
    }
    Application app(argc, argv);
    const bool startCheck = !qEnvironmentVariableIsEmpty("CHEQUES_START_CHECK");
    if (startCheck)
        writeBoxesToStderr();
    enterWorkingFolder();

    app.loadStockTranslations(); // Qt's own dialogs in Portuguese

    // Message boxes and dialogs in MS Sans Serif 8 (11 px), the face Windows gives them; the
    // window's controls set fonts of their own. It is one of the faces the window uses anyway,
    // so no other face is loaded for the first text laid out.
    QApplication::setFont(MakeFont({"MS Sans Serif", 11, false, false}));
    QApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("cheques"));
    TCHEQ window;
    Application::runGuarded([&] { window.FormCreate(); });
    window.show();
    if (shown)
        shown(window);
    if (startCheck)
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    const int result = app.exec();
    return startCheck && g_boxesShown > 0 ? 3 : result;
}
