// SPDX-License-Identifier: MIT
#include "support/gui/boxsink.h"

#include "shell/application.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

namespace
{
// Indexed by int(kind), so the order here must follow the order of Messages::Kind.
const char *const kPrefixes[] = {"error: ", "info: ", "confirm: "};
} // namespace

// Watches every window that shows while the sink lives.
class BoxSink::Watcher : public QObject
{
public:
    QList<QByteArray> allowed;
    QStringList unexpected;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            check(static_cast<QWidget *>(watched));
        // Returning false lets every event go on to its target: the filter only observes.
        return false;
    }

private:
    void check(QWidget *widget)
    {
        // Child widgets and non-modal windows pass unflagged; only modal windows count.
        if (!widget->isWindow() || widget->windowModality() == Qt::NonModal)
            return;
        // inherits also matches subclasses of an allowed class name.
        for (const QByteArray &name : std::as_const(allowed))
            if (widget->inherits(name.constData()))
                return;
        QString what = QString::fromLatin1(widget->metaObject()->className()) +
                       QStringLiteral(": ") + widget->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            what += QStringLiteral(" \"") + box->text() + QLatin1Char('"');
        unexpected << what;
        // qFail records a failure for the current test function without throwing, so the code that
        // opened the window carries on.
        QTest::qFail(qPrintable(QStringLiteral("a modal window opened: ") + what), __FILE__,
                     __LINE__);
        // Closed once its own loop runs, so that whoever opened it goes on.
        const QPointer<QWidget> window(widget);
        // Queued, the call runs inside the modal window's own event loop and ends it; the QPointer
        // covers the case where the window is deleted before then.
        QMetaObject::invokeMethod(
            this,
            [window] {
                if (!window)
                    return;
                // reject ends a dialog's exec with Rejected; any other kind of window is simply
                // closed.
                if (auto *dialog = qobject_cast<QDialog *>(window.data()))
                    dialog->reject();
                else
                    window->close();
            },
            Qt::QueuedConnection);
    }
};

BoxSink::BoxSink() : m_watcher(std::make_unique<Watcher>())
{
    // The snapshot lets the destructor count only the exceptions that reach the last net while
    // this sink lives.
    m_lastNetAtStart = Application::exceptionsAtLastNet();
    // A filter on the application sees the events of every object, so every window that shows is
    // checked.
    QCoreApplication::instance()->installEventFilter(m_watcher.get());
    Messages::setSinkForTesting([this](Messages::Kind kind, const QString &text) {
        // Each box is recorded with its kind's prefix, onBox (if set) sees it too, and
        // confirmAnswer becomes the answer of a confirmation.
        boxes << QLatin1String(kPrefixes[int(kind)]) + text;
        if (onBox)
            onBox(kind, text);
        return confirmAnswer;
    });
}

BoxSink::~BoxSink()
{
    // Clearing the sink first means a box shown during the checks below is no longer recorded
    // here.
    Messages::setSinkForTesting({});
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(m_watcher.get());
    const int reached = Application::exceptionsAtLastNet() - m_lastNetAtStart;
    // A failure is reported only while a test function is running; a sink destroyed outside one
    // reports nothing.
    if (reached > 0 && QTest::currentTestFunction())
        QTest::qFail(qPrintable(QStringLiteral("%1 exception(s) got past the handlers' guard to "
                                               "Application::notify")
                                    .arg(reached)),
                     __FILE__, __LINE__);
}

QStringList BoxSink::texts() const
{
    QStringList plain;
    for (QString box : boxes) {
        for (const char *prefix : kPrefixes) {
            // Only the first matching prefix is removed; an entry with no known prefix is kept
            // whole.
            if (box.startsWith(QLatin1String(prefix))) {
                box.remove(0, int(qstrlen(prefix)));
                break;
            }
        }
        plain << box;
    }
    return plain;
}

void BoxSink::allowModal(const char *className)
{
    m_watcher->allowed << QByteArray(className);
}

const QStringList &BoxSink::unexpectedWindows() const
{
    // The reference points into the watcher, so it stays valid only while this sink lives.
    return m_watcher->unexpected;
}
