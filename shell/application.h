// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// The application object and the one guard between Qt and the program's handlers.
//
// Qt's signal and event delivery must never be unwound by an exception. Every road from a Qt
// signal or event into a handler therefore runs the handler inside runGuarded(): what the handler
// throws ends that handler and is shown in the error box (an Abort stays silent), and Qt goes on.
// Signal connections use connectGuarded(); event overrides and hooks call runGuarded() around
// the handler they reach. notify() is only the last net: an exception that reaches it means a
// road without the guard, which a debug build stops at and every build counts.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Shows an exception in the error box (an Abort stays silent); for code that catches on its
    // own.
    static void reportException(std::exception_ptr error);
    // Runs one handler: what it throws is shown by reportException, and the caller goes on.
    template <typename Action> static void runGuarded(Action &&action)
    {
        try {
            action();
        } catch (...) {
            reportException(std::current_exception());
        }
    }
    // How many exceptions got past every guard to notify() since the program started.
    static int exceptionsAtLastNet();

    // Qt's own dialogs and boxes in Brazilian Portuguese: installs Qt's translations from the
    // folder Qt keeps them in. Returns false when they are not installed.
    bool loadStockTranslations();
};

namespace GuardDetail
{
// Calls `handler` with the longest leading run of `args` it accepts, as Qt does for a slot that
// takes fewer arguments than its signal; a member function is called on `receiver`.
template <typename Handler, typename Tuple, std::size_t... I>
constexpr bool acceptsLeading(std::index_sequence<I...>)
{
    return std::is_invocable_v<Handler &, std::tuple_element_t<I, Tuple>...>;
}

template <std::size_t N, typename Handler, typename Tuple>
void callLeading(Handler &handler, Tuple &args)
{
    if constexpr (acceptsLeading<Handler, Tuple>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            std::invoke(handler, std::get<I>(args)...);
        }
        (std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the handler cannot take the signal's arguments");
        if constexpr (N > 0)
            callLeading<N - 1>(handler, args);
    }
}

template <typename Receiver, typename Handler> auto guarded(Receiver *receiver, Handler handler)
{
    return [receiver, handler = std::move(handler)](auto &&...args) mutable -> void {
        Application::runGuarded([&] {
            if constexpr (std::is_member_function_pointer_v<Handler>) {
                auto all = std::forward_as_tuple(receiver, args...);
                callLeading<1 + sizeof...(args)>(handler, all);
            } else {
                (void)receiver;
                auto all = std::forward_as_tuple(args...);
                callLeading<sizeof...(args)>(handler, all);
            }
        });
    };
}
} // namespace GuardDetail

// Connects `signal` of `sender` to `handler` (a member function of `receiver` or any callable)
// through the guard. The connection ends with either object, as Qt's own does.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, Receiver *receiver,
                                       Handler handler,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(sender, signal, receiver,
                            GuardDetail::guarded(receiver, std::move(handler)), type);
}

// A callable that runs `handler` through the guard, for timers and queued calls.
template <typename Handler> auto guardedCall(Handler handler)
{
    return [handler = std::move(handler)]() mutable { Application::runGuarded(handler); };
}
