// SPDX-License-Identifier: MIT
#include "support/gui/pendingevents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>

namespace
{

class Marker : public QObject
{
public:
    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }
    bool arrived = false;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != type())
            return QObject::event(event);
        arrived = true;
        return true;
    }
};

} // namespace

bool ProcessPendingEvents()
{
    // Posted events of one priority arrive in the order they were posted, and nothing has a
    // lower priority than this marker.
    Marker marker;
    QCoreApplication::postEvent(&marker, new QEvent(Marker::type()), Qt::LowEventPriority);
    return QTest::qWaitFor([&] { return marker.arrived; }, 5000);
}
