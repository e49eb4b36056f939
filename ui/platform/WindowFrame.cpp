#include "ui/platform/WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#if defined(BRINDLEMOOR_HAVE_XCB)
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>
#endif

namespace brindlemoor {

#if defined(BRINDLEMOOR_HAVE_XCB) && QT_CONFIG(xcb)
namespace {

// A window manager answers within milliseconds, but on a busy machine it may
// not be scheduled for a good part of a second; one that advertises the
// request and never answers only delays the first showing by this much.
constexpr int kAnswerWaitMs = 1500;
constexpr unsigned long kPollIntervalMs = 2;
// An answer later than that still places the window, once, if it comes this
// soon; after that the window is where the user may have moved it.
constexpr int kLateAnswerMs = 10000;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t existingAtom(xcb_connection_t* c, std::string_view name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit items of a window's property, empty if it is unset, of another
// type, or the window is gone.
std::vector<std::uint32_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                    xcb_atom_t type, std::uint32_t maxItems) {
    // An error is taken here, so that it does not reach Qt as an event.
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, maxItems), &error));
    std::free(error);
    if (!reply || reply->type != type || reply->format != 32) return {};
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

// The root of the screen Qt opened: the one $DISPLAY names.
xcb_window_t rootWindow(xcb_connection_t* c) {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
    std::free(host);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; it.rem > 0 && screen > 0; --screen) xcb_screen_next(&it);
    return it.rem > 0 ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Whether a window manager runs (by its check window, which a manager that
// has ended leaves dangling) and says it answers the request.
bool managerAnswers(xcb_connection_t* c, xcb_window_t root, xcb_atom_t request) {
    const xcb_atom_t check = existingAtom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t supported = existingAtom(c, "_NET_SUPPORTED");
    if (check == XCB_ATOM_NONE || supported == XCB_ATOM_NONE) return false;
    const auto manager = property(c, root, check, XCB_ATOM_WINDOW, 1);
    if (manager.empty() || property(c, manager[0], check, XCB_ATOM_WINDOW, 1) != manager) {
        return false;
    }
    const auto atoms = property(c, root, supported, XCB_ATOM_ATOM, 4096);
    return std::find(atoms.begin(), atoms.end(), request) != atoms.end();
}

// Left, right, top, bottom in device pixels, as the manager gives them.
QMargins logicalMargins(const QWidget* window, const std::vector<std::uint32_t>& extents) {
    const qreal ratio = window->windowHandle() != nullptr
                            ? window->windowHandle()->devicePixelRatio()
                            : window->devicePixelRatioF();
    auto logical = [ratio](std::uint32_t devicePixels) {
        return static_cast<int>(std::lround(devicePixels / ratio));
    };
    return {logical(extents[0]), logical(extents[2]), logical(extents[1]), logical(extents[3])};
}

// Watches for the manager's answer that came too late to be waited for: the
// window's frame extents being set, which the manager does at the latest when
// it frames the window. Hands them on once, then ends; ends unused after
// kLateAnswerMs or with the window.
class LateFrameAnswer : public QObject, public QAbstractNativeEventFilter {
  public:
    LateFrameAnswer(QWidget* window, xcb_connection_t* c, xcb_atom_t extents,
                    std::function<void(const QMargins&)> onAnswer)
        : QObject(window),
          window_(window),
          connection_(c),
          id_(static_cast<xcb_window_t>(window->winId())),
          extents_(extents),
          onAnswer_(std::move(onAnswer)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        QTimer::singleShot(kLateAnswerMs, this, &QObject::deleteLater);
    }
    ~LateFrameAnswer() override {
        if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    }
    LateFrameAnswer(const LateFrameAnswer&) = delete;
    LateFrameAnswer& operator=(const LateFrameAnswer&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
        if (answered_ || type != QByteArrayLiteral("xcb_generic_event_t")) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window != id_ || notify->atom != extents_ ||
            notify->state != XCB_PROPERTY_NEW_VALUE) {
            return false;
        }
        answered_ = true;
        // Out of the event filter: placing the window sends requests of its own.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const auto answer =
                    brindlemoor::property(connection_, id_, extents_, XCB_ATOM_CARDINAL, 4);
                if (answer.size() == 4 && window_ != nullptr) {
                    onAnswer_(logicalMargins(window_, answer));
                }
                deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }

  private:
    QPointer<QWidget> window_;
    xcb_connection_t* connection_;
    xcb_window_t id_;
    xcb_atom_t extents_;
    std::function<void(const QMargins&)> onAnswer_;
    bool answered_ = false;
};

QMargins askWindowManager(QWidget* window,
                          const std::function<void(const QMargins&)>& onLateAnswer) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
    if (c == nullptr) return {};
    const xcb_window_t root = rootWindow(c);
    const xcb_atom_t request = existingAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = existingAtom(c, "_NET_FRAME_EXTENTS");
    if (root == XCB_WINDOW_NONE || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE ||
        !managerAnswers(c, root, request)) {
        return {};
    }

    // The manager judges the frame by the window's type and hints, which Qt
    // sets when it creates the native window.
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_delete_property(c, id, extents);  // an answer from an earlier showing
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);

    // Qt reads this connection's events on a thread of its own, so the answer
    // is polled for rather than waited on.
    const QDeadlineTimer deadline(kAnswerWaitMs);
    std::vector<std::uint32_t> answer;
    while ((answer = property(c, id, extents, XCB_ATOM_CARDINAL, 4)).size() != 4) {
        if (deadline.hasExpired()) {
            if (onLateAnswer) new LateFrameAnswer(window, c, extents, onLateAnswer);
            return {};
        }
        QThread::msleep(kPollIntervalMs);
    }
    return logicalMargins(window, answer);
}

}  // namespace
#endif

bool programPlacesWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QMargins knownFrameMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

QMargins frameMarginsOf(QWidget* window, const std::function<void(const QMargins&)>& onLateAnswer) {
    if (!programPlacesWindows()) return {};
    if (window->isVisible()) return knownFrameMargins(window);
#if defined(BRINDLEMOOR_HAVE_XCB) && QT_CONFIG(xcb)
    return askWindowManager(window, onLateAnswer);
#else
    (void)onLateAnswer;
    return {};
#endif
}

void centreFrame(QWidget* window, const QMargins& margins, QPoint centre, const QRect& area) {
    if (!programPlacesWindows()) return;
    QRect frame = QRect(QPoint(0, 0), window->size()).marginsAdded(margins);
    frame.moveCenter(centre);
    if (area.isValid()) {
        frame.moveLeft(std::clamp(frame.left(), area.left(),
                                  std::max(area.left(), area.right() - frame.width() + 1)));
        frame.moveTop(std::clamp(frame.top(), area.top(),
                                 std::max(area.top(), area.bottom() - frame.height() + 1)));
    }
    // Placed by its client area: the window manager keeps that where it is
    // and builds the frame around it.
    window->setGeometry(
        QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), window->size()));
}

}  // namespace brindlemoor
