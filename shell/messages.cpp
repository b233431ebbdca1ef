// SPDX-License-Identifier: MIT
#include "shell/messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace Messages
{
namespace
{
// Empty until setSinkForTesting, so real boxes are shown by default.
Sink g_sink;

QWidget *boxParent()
{
    // May be null when no window is active; the box then has no parent.
    return QApplication::activeWindow();
}
} // namespace

void setSinkForTesting(Sink sink)
{
    g_sink = std::move(sink);
}

// E.g. "/usr/bin/CHEQUES.bin" gives "CHEQUES.bin", is cut at the first dot to "CHEQUES", then
// becomes "Cheques"; a name starting with a dot becomes empty.
QString TitleFromProgramPath(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle()
{
    return TitleFromProgramPath(QCoreApplication::applicationFilePath());
}

QString ErrorText(const QString &message)
{
    // Compares the last UTF-16 unit with '.': "Falhou" gains a full stop, while text ending in
    // '.', '!', ')' or '"' (all at or before '.') is left as it is.
    if (!message.isEmpty() && message.back().unicode() > '.')
        return message + QLatin1Char('.');
    return message;
}

std::unique_ptr<QMessageBox> MakeBox(Kind kind, const QString &text)
{
    struct Look {
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    static const Look kLooks[] = {
        {QMessageBox::Critical, QMessageBox::Ok},                       // Error
        {QMessageBox::NoIcon, QMessageBox::Ok},                         // Information
        {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel}, // Confirmation
    };
    // Indexed by the enum's value, so the rows of kLooks must follow the order of Kind.
    const Look &look = kLooks[int(kind)];
    auto box = std::make_unique<QMessageBox>(look.icon, ApplicationTitle(), text, look.buttons,
                                             boxParent());
    // OK is the default so Enter confirms.
    if (kind == Kind::Confirmation)
        box->setDefaultButton(QMessageBox::Ok);
    return box;
}

void ShowError(const QString &message)
{
    const QString text = ErrorText(message);
    if (g_sink) {
        g_sink(Kind::Error, text);
        return;
    }
    MakeBox(Kind::Error, text)->exec();
}

void ShowMessage(const QString &text)
{
    if (g_sink) {
        g_sink(Kind::Information, text);
        return;
    }
    MakeBox(Kind::Information, text)->exec();
}

bool Confirm(const QString &question)
{
    // Only here is the sink's answer used; ShowError and ShowMessage ignore it.
    if (g_sink)
        return g_sink(Kind::Confirmation, question);
    return MakeBox(Kind::Confirmation, question)->exec() == QMessageBox::Ok;
}

} // namespace Messages
