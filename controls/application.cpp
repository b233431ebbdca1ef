// SPDX-License-Identifier: MIT
#include "controls/application.h"

#include "controls/messages.h"
#include "core/errors.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        // Any exception thrown from a handler this event reached is caught here.
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Counts every exception that got this far, so exceptionsAtLastNet() shows handlers that
        // had no guard.
        ++s_exceptionsAtLastNet;
        reportException(std::current_exception());
    }
    // After an error, the event is reported as handled and the loop goes on.
    return true;
}

void Application::reportException(std::exception_ptr error)
{
    try {
        // Rethrowing sorts the error by type: Abort shows nothing, Error shows its message, a
        // std::exception shows its what() text, and anything else a fixed text.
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
