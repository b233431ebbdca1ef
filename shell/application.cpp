// SPDX-License-Identifier: MIT
#include "shell/application.h"

#include "core/errors.h"
#include "shell/messages.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <atomic>

namespace
{
// Atomic because notify() can run on any thread that delivers events, not only the main one.
std::atomic<int> g_exceptionsAtLastNet{0};
} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

// After catching, true is returned so delivery goes on as if the event was handled.
bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // A handler was reached without the guard: the exception has already unwound through
        // Qt's delivery, which is not made for it.
        ++g_exceptionsAtLastNet;
        // Stops only debug builds; the counter is raised before, so any build can read the count
        // afterwards.
        Q_ASSERT_X(false, "Application::notify", "an exception got past the handlers' guard");
        reportException(std::current_exception());
    }
    return true;
}

int Application::exceptionsAtLastNet()
{
    return g_exceptionsAtLastNet;
}

// Rethrowing sorts the exception by type: an Abort is matched before Error and std::exception so
// it stays silent, and anything else gets a generic message.
void Application::reportException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Abort &) {
        // a silent refusal
    } catch (const Error &e) {
        Messages::ShowError(e.message());
    } catch (const std::exception &e) {
        Messages::ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Messages::ShowError(QStringLiteral("Erro inesperado"));
    }
}

bool Application::loadStockTranslations()
{
    // The translator is owned by the application; when loading fails it is deleted at once and
    // nothing is installed.
    auto *translator = new QTranslator(this);
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    installTranslator(translator);
    return true;
}
