// Other emulators' states in the window, whichever way they come in: the
// Load dialog, a drop, or the command line. A state that is read shows the
// cartridge's party and, after a typed edit and a Save, the file holds the
// edit in the same container; a state that is refused shows the same one
// sentence each way, and nothing is loaded or written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "party/StateFileError.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/StateBytes.h"
#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/ModalWatch.h"
#include "ui/CommandLine.h"
#include "ui/EditorProgram.h"

namespace brindlemoor::testing {
namespace {

enum class Way { Dialog, Drop, Argument };

const Way kWays[] = {Way::Dialog, Way::Drop, Way::Argument};

const char* wayName(Way way) {
    switch (way) {
        case Way::Dialog:
            return "Dialog";
        case Way::Drop:
            return "Drop";
        case Way::Argument:
            return "Argument";
    }
    return "?";
}

// The window with whatever opened the file, and the messages it showed.
class Opened {
  public:
    Opened(Way way, const std::string& fileName) {
        if (way == Way::Argument) {
            const CommandLine line = parseCommandLine(
                QStringList{QStringLiteral("brindlemoor-editor"), QString::fromStdString(fileName)},
                "/");
            ModalWatch closer([this](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    messages_ << box->text();
                    box->accept();
                }
            });
            program_.show(line.fileName);
            QTest::qWait(100);
            window_ = &program_.window();
            return;
        }
        editor_.window.show();
        window_ = &editor_.window;
        if (way == Way::Dialog) {
            editor_.load(fileName);
        } else {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(fileName))});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(window_, &enter);
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(window_, &dropped);
            QApplication::processEvents();
        }
    }

    frmEditor& window() { return *window_; }
    // What the real message box showed (a start with a file), or the harness's.
    QStringList messages() const {
        QStringList all = messages_;
        for (const QString& text : editor_.messages.shown) all << text;
        return all;
    }
    bool loaded() {
        return window_->findChild<QAction*>(QStringLiteral("mnuFileSave"))->isEnabled();
    }

  private:
    EditorHarness editor_;
    EditorProgram program_;
    frmEditor* window_ = nullptr;
    QStringList messages_;
};

bool isGzip(const Bytes& file) {
    return file.size() > 2 && file[0] == 0x1F && file[1] == 0x8B;
}

TEST(OtherEmulatorsWindowTest, AStateIsEditedTheSameWayWhicheverWayItCameIn) {
    const struct {
        const char* file;
        bool gzip;
    } kStates[] = {{"snes9x-1.63.000", true},
                   {"retroarch-1.14-bsnes-mercury-balanced.state", false}};
    const PartyTable marker = decodeBlock(cartridgeMarker(1));
    for (const auto& state : kStates) {
        for (Way way : kWays) {
            SCOPED_TRACE(std::string(state.file) + " by " + wayName(way));
            TempDir folder;
            const std::string name = folder.write(state.file, readStateFixture(state.file));
            Opened opened(way, name);
            ASSERT_TRUE(opened.messages().isEmpty()) << opened.messages().join("").toStdString();
            ASSERT_TRUE(opened.loaded());
            QLineEdit* level = opened.window().box(Box::txtLevel);
            EXPECT_EQ(level->text(), QString::number(marker(1).Level));

            level->selectAll();
            QTest::keyClicks(level, "77");
            opened.window().mnuFileSave_Click();  // what Ctrl+S runs
            EXPECT_TRUE(opened.messages().isEmpty());
            const Bytes after = readAll(name);
            EXPECT_EQ(isGzip(after), state.gzip);
            const Bytes inner = innermost(after);
            const Bytes before = innermost(readStateFixture(state.file));
            ASSERT_EQ(inner.size(), before.size());
            std::size_t differing = 0;
            for (std::size_t i = 0; i < inner.size(); ++i) differing += inner[i] != before[i];
            EXPECT_GE(differing, 1u) << "the edit was not saved";
            EXPECT_LE(differing, kBlockSize) << "bytes outside the block changed";
        }
    }
}

TEST(OtherEmulatorsWindowTest, ARefusedStateSaysTheSameEachWayAndIsNotTouched) {
    const Bytes random = gzipIndependently(randomBytes(50'000, 9));
    for (Way way : kWays) {
        SCOPED_TRACE(wayName(way));
        TempDir folder;
        const std::string name = folder.write("slot.000", random);
        Opened opened(way, name);
        ASSERT_EQ(opened.messages().size(), 1);
        EXPECT_TRUE(opened.messages()[0].startsWith(
            QString::fromStdString("Could not load \"" + name + "\": it is gzip-compressed")))
            << opened.messages()[0].toStdString();
        EXPECT_FALSE(opened.loaded());
        EXPECT_EQ(readAll(name), random);
    }
}

}  // namespace
}  // namespace brindlemoor::testing
