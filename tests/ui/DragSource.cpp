// A window that starts a real drag of the files named on its command line
// when it is pressed, and prints how the drop ended ("copy", "move", "link"
// or "refused"): a file manager, as far as a drop test needs one. On X it
// also prints "answer accept" or "answer refuse" each time the window under
// the pointer answers where the drag is, so that a script lets go of the
// button only once the target has answered.
//   brindlemoor-drag-source FILE...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <memory>

#if defined(BRINDLEMOOR_HAVE_XCB)
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractNativeEventFilter>
#include <cstdlib>
#endif

namespace {

class DragSource final : public QWidget {
  public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {}

  protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        data->setUrls(urls_);
        QStringList text;
        for (const QUrl& url : urls_) text << url.toString();
        data->setText(text.join(QLatin1Char('\n')));  // as file managers do
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
        const char* word = action == Qt::CopyAction   ? "copy"
                           : action == Qt::MoveAction ? "move"
                           : action == Qt::LinkAction ? "link"
                                                      : "refused";
        std::printf("%s\n", word);
        std::fflush(stdout);
    }

  private:
    QList<QUrl> urls_;
};

#if defined(BRINDLEMOOR_HAVE_XCB)
// The target's XdndStatus messages, which Qt reads on its own and tells no
// one about; the first bit of their second item says whether a drop there
// would be taken.
class TargetAnswers final : public QAbstractNativeEventFilter {
  public:
    explicit TargetAnswers(xcb_connection_t* connection) {
        static constexpr char kName[] = "XdndStatus";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
        if (reply != nullptr) status_ = reply->atom;
        std::free(reply);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (status_ == XCB_ATOM_NONE || client->type != status_) return false;
        std::printf("answer %s\n", (client->data.data32[1] & 1) != 0 ? "accept" : "refuse");
        std::fflush(stdout);
        return false;  // Qt still reads it
    }

  private:
    xcb_atom_t status_ = XCB_ATOM_NONE;
};
#endif

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
#if defined(BRINDLEMOOR_HAVE_XCB)
    std::unique_ptr<TargetAnswers> answers;
    if (const auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>()) {
        answers = std::make_unique<TargetAnswers>(x11->connection());
        app.installNativeEventFilter(answers.get());
    }
#endif
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i) urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    DragSource source(urls);
    source.setWindowTitle(QStringLiteral("drag source"));
    source.setGeometry(0, 0, 100, 100);
    source.show();
    return QApplication::exec();
}
