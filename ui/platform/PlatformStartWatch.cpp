#include "ui/platform/PlatformStartWatch.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <cstdlib>
#include <utility>
#include <vector>

#include "ui/platform/GraphicalSession.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace brindlemoor {

struct PlatformStartWatchAccess {
    static PlatformStartWatch* active;
    static QtMessageHandler previous;
    static std::vector<PlatformAttempt> attempts;

    static void noteAttempt(const QString& text) {
        // Qt's lines for a plugin it could not find, or found and could not
        // start: 'Could not find the Qt platform plugin "NAME" in ""'. Any
        // other line (a start-up warning) is passed over before the pattern
        // is built, which costs more than the rest of the handler.
        if (!text.startsWith(QLatin1String("Could not "))) return;
        static const QRegularExpression plugin(
            QStringLiteral("^Could not (find|load) the Qt platform plugin \"([^\"]*)\""));
        const QRegularExpressionMatch match = plugin.match(text);
        if (!match.hasMatch()) return;
        attempts.push_back({match.captured(2), match.captured(1) == QLatin1String("load")});
    }

    static void message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (active != nullptr) {
            noteAttempt(text);
            if (type == QtFatalMsg) fail();
        }
        previous(type, context, text);
    }

    [[noreturn]] static void fail() {
        PlatformStartWatch& watch = *active;
        std::fflush(stderr);
#ifndef _WIN32
        if (watch.standardError_ >= 0) dup2(watch.standardError_, STDERR_FILENO);
#endif
        const QByteArray line =
            platformFailureText(
                watch.arguments_, [](const char* name) { return std::getenv(name); }, attempts)
                .toLocal8Bit();
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        // Not exit(): this runs inside Qt's start, whose objects are half
        // built, and nothing of ours needs to be flushed.
        std::_Exit(1);
    }
};

PlatformStartWatch* PlatformStartWatchAccess::active = nullptr;
QtMessageHandler PlatformStartWatchAccess::previous = nullptr;
std::vector<PlatformAttempt> PlatformStartWatchAccess::attempts;

PlatformStartWatch::PlatformStartWatch(QStringList arguments) : arguments_(std::move(arguments)) {
#ifndef _WIN32
    std::fflush(stderr);
    heldBack_ = std::tmpfile();
    if (heldBack_ != nullptr) standardError_ = dup(STDERR_FILENO);
    if (standardError_ >= 0 && dup2(fileno(heldBack_), STDERR_FILENO) < 0) {
        close(standardError_);
        standardError_ = -1;
    }
    if (standardError_ < 0 && heldBack_ != nullptr) {
        std::fclose(heldBack_);
        heldBack_ = nullptr;
    }
#endif
    PlatformStartWatchAccess::attempts.clear();
    PlatformStartWatchAccess::active = this;
    PlatformStartWatchAccess::previous = qInstallMessageHandler(&PlatformStartWatchAccess::message);
    watching_ = true;
}

PlatformStartWatch::~PlatformStartWatch() {
    finish();
}

void PlatformStartWatch::finish() {
    if (!watching_) return;
    watching_ = false;
    qInstallMessageHandler(PlatformStartWatchAccess::previous);
    PlatformStartWatchAccess::active = nullptr;
    releaseStandardError();
}

void PlatformStartWatch::releaseStandardError() {
#ifndef _WIN32
    if (heldBack_ == nullptr) return;
    std::fflush(stderr);
    dup2(standardError_, STDERR_FILENO);
    close(standardError_);
    standardError_ = -1;
    std::rewind(heldBack_);
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, heldBack_)) > 0)
        std::fwrite(buffer, 1, got, stderr);
    std::fflush(stderr);
    std::fclose(heldBack_);
    heldBack_ = nullptr;
#endif
}

}  // namespace brindlemoor
