// Opening a state without the Load dialog: a file dropped on the window or on
// one of its boxes, and a file named on the command line. Each must behave as
// a completed Load dialog that chose the same name, and refuse everything
// else without changing Party, the file Save writes to, or the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <cstring>
#include <functional>
#include <utility>

#include "party/BlockCodec.h"
#include "party/StateFileError.h"
#include "tests/support/StateBytes.h"
#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/ModalWatch.h"
#include "tests/support/ui/SampleState.h"
#include "ui/platform/CommandLine.h"
#include "ui/platform/EditorProgram.h"

namespace brindlemoor::testing {
namespace {

namespace fs = std::filesystem;

// What a drag carries, made from the test's folder.
struct DropData {
    const char* label;
    std::function<QMimeData*(const fs::path& folder)> make;
    // A file that opens: the dropped one is then the file Save writes to.
    bool opens;
    // Refused with the usual message rather than by the pointer alone.
    bool message;
};

// As a file manager drags files: the addresses, and the same as plain text,
// which a box would paste were it given the drop.
QMimeData* urls(std::initializer_list<QUrl> list) {
    auto* data = new QMimeData;
    data->setUrls(QList<QUrl>(list));
    QStringList text;
    for (const QUrl& url : list) text << url.toString();
    data->setText(text.join(QLatin1Char('\n')));
    return data;
}

QUrl fileUrl(const fs::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

// The folder holds b.zs1, a good state other than the one loaded first.
const DropData kDrops[] = {
    {"OneFile", [](const fs::path& d) { return urls({fileUrl(d / "b.zs1")}); }, true, false},
    {"TwoFiles",
     [](const fs::path& d) {
         return urls({fileUrl(d / "b.zs1"), fileUrl(d / "a.zs1")});
     },
     false, false},
    {"PlainText",
     [](const fs::path& d) {
         auto* data = new QMimeData;
         data->setText(QString::fromStdString((d / "b.zs1").string()));
         return data;
     },
     false, false},
    {"RemoteUrl",
     [](const fs::path&) { return urls({QUrl(QStringLiteral("https://example.org/b.zs1"))}); },
     false, false},
    {"Fifo", [](const fs::path& d) { return urls({fileUrl(makeFifo(d / "pipe.zs1"))}); }, false,
     true},
    {"Folder",
     [](const fs::path& d) {
         fs::create_directory(d / "states");
         return urls({fileUrl(d / "states")});
     },
     false, true},
    {"MissingFile", [](const fs::path& d) { return urls({fileUrl(d / "gone.zs1")}); }, false, true},
};

void PrintTo(const DropData& d, std::ostream* out) {
    *out << d.label;
}

enum class Target { Window, Box };

class DropTest : public ::testing::TestWithParam<std::tuple<DropData, Target>> {
  protected:
    void SetUp() override {
        editor.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor.window));
    }

    QWidget* target() {
        if (std::get<1>(GetParam()) == Target::Window) return &editor.window;
        return editor.box(Box::txtLevel);
    }

    // Sends the drop as Qt would and lets the queued load run.
    bool drop(QMimeData* data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction,
              Qt::DropAction* taken = nullptr) {
        QWidget* on = target();
        QDragEnterEvent enter(QPoint(5, 5), actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        QDropEvent dropped(QPointF(5, 5), actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &dropped);
        if (taken != nullptr) *taken = dropped.dropAction();
        // The drop returns before the file is touched.
        EXPECT_EQ(editor.io.calls, callsBefore) << "the load ran inside the drop";
        QApplication::processEvents();
        EXPECT_EQ(enter.isAccepted(), dropped.isAccepted());
        return dropped.isAccepted();
    }

    QAction* save() const { return editor.action("mnuFileSave"); }

    TempDir folder;
    const Bytes bytesA = stateFileBytes(sampleParty(), 21);
    const std::string fileA = folder.write("a.zs1", bytesA);
    PartyTable partyB = [] {
        PartyTable party = sampleParty();
        for (int n = 1; n <= kMemberCount; ++n) party(n).Level = static_cast<std::uint8_t>(200 + n);
        return party;
    }();
    const Bytes bytesB = stateFileBytes(partyB, 22);
    const std::string fileB = folder.write("b.zs1", bytesB);
    EditorHarness editor;
    int callsBefore = 0;
};

// Before any load: a good file opens exactly as from the Load dialog, and
// the member of the selected tab is shown; anything else changes nothing.
TEST_P(DropTest, BeforeAnyLoad) {
    const DropData& data = std::get<0>(GetParam());
    editor.tabs()->setCurrentIndex(2);
    std::unique_ptr<QMimeData> mime(data.make(folder.path()));

    const bool taken = drop(mime.get());

    EXPECT_EQ(taken, data.opens || data.message);
    EXPECT_EQ(editor.messages.shown.size(), data.message ? 1u : 0u);
    EXPECT_EQ(editor.box(Box::txtLevel)->text(), data.opens ? QStringLiteral("203") : QString())
        << "the box must never take the dropped address as text";
    if (data.opens) {
        EXPECT_EQ(editor.window.openedState().FileName, fileB);
        EXPECT_EQ(editor.state.CurrentMember, 3);
        EXPECT_TRUE(save()->isEnabled());
        EXPECT_TRUE(editor.box(Box::txtLevel)->isEnabled());
    } else {
        EXPECT_EQ(editor.window.openedState().FileName, "");
        EXPECT_EQ(editor.state.Party, PartyTable{});
        EXPECT_FALSE(save()->isEnabled());
        EXPECT_FALSE(editor.box(Box::txtLevel)->isEnabled());
    }
}

// After a load and an edit: a good file replaces the party and becomes the
// file Save writes to; anything else leaves the edits and the target alone,
// and the next Save writes the edits into the first file.
TEST_P(DropTest, AfterALoadAndAnEdit) {
    const DropData& data = std::get<0>(GetParam());
    editor.load(fileA);
    editor.box(Box::txtLevel)->setText("77");
    const PartyTable edited = editor.state.Party;
    std::unique_ptr<QMimeData> mime(data.make(folder.path()));
    callsBefore = editor.io.calls;

    drop(mime.get());
    EXPECT_EQ(editor.messages.shown.size(), data.message ? 1u : 0u);
    save()->trigger();

    EXPECT_EQ(editor.messages.shown.size(), data.message ? 1u : 0u);
    if (data.opens) {
        EXPECT_EQ(editor.window.openedState().FileName, fileB);
        EXPECT_EQ(editor.state.Party(1).Level, 201);
        EXPECT_EQ(readAll(fileA), bytesA);
        EXPECT_EQ(blockOf(readAll(fileB)), blockOf(bytesB)) << "B saved as it was read";
    } else {
        EXPECT_EQ(editor.window.openedState().FileName, fileA);
        EXPECT_EQ(editor.state.Party, edited);
        EXPECT_EQ(editor.box(Box::txtLevel)->text(), QStringLiteral("77"));
        EXPECT_EQ(readAll(fileA)[static_cast<std::size_t>(kBlockOffset)], 77);
        EXPECT_EQ(readAll(fileB), bytesB);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DropTest,
                         ::testing::Combine(::testing::ValuesIn(kDrops),
                                            ::testing::Values(Target::Window, Target::Box)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) +
                                    (std::get<1>(info.param) == Target::Window ? "OnWindow"
                                                                               : "OnBox");
                         });

class DropRulesTest : public DropTest {};

// A file manager offering a move must never be told the file was moved: it
// would delete its copy.
TEST_F(DropRulesTest, AMoveIsTakenAsACopy) {
    std::unique_ptr<QMimeData> mime(urls({fileUrl(fileB)}));
    for (Qt::DropActions offered : {Qt::DropActions(Qt::MoveAction | Qt::CopyAction),
                                    Qt::DropActions(Qt::MoveAction | Qt::LinkAction)}) {
        QDragEnterEvent enter(QPoint(5, 5), offered, mime.get(), Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(&editor.window, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_NE(enter.dropAction(), Qt::MoveAction);
        QDragLeaveEvent leave;  // Qt keeps the accepting widget until the drag ends
        QApplication::sendEvent(&editor.window, &leave);
    }
    // Only a move on offer: refused.
    QDragEnterEvent moveOnly(QPoint(5, 5), Qt::MoveAction, mime.get(), Qt::LeftButton,
                             Qt::NoModifier);
    QApplication::sendEvent(&editor.window, &moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());
}

// Under X11 Qt reads the dragged data again at the drop, and that read can
// come back empty: the file read when the drag entered is the one dropped.
// A drag that left the window, or data read as two files, drops nothing.
TEST_F(DropRulesTest, ADropWhoseDataCanNoLongerBeReadOpensTheFileThatEntered) {
    std::unique_ptr<QMimeData> entered(urls({fileUrl(fileB)}));
    QMimeData unreadable;
    std::unique_ptr<QMimeData> two(urls({fileUrl(fileA), fileUrl(fileB)}));
    struct Step {
        bool leaveFirst;
        QMimeData* atDrop;
        bool opens;
    };
    for (const Step& step : {Step{true, &unreadable, false}, Step{false, two.get(), false},
                             Step{false, &unreadable, true}}) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, entered.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&editor.window, &enter);
        ASSERT_TRUE(enter.isAccepted());
        if (step.leaveFirst) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(&editor.window, &leave);
        }
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, step.atDrop, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(&editor.window, &dropped);
        QApplication::processEvents();
        EXPECT_EQ(dropped.isAccepted(), step.opens);
        EXPECT_EQ(editor.window.openedState().FileName, step.opens ? fileB : "");
    }
}

// While a modal window is open the editor takes no drop.
TEST_F(DropRulesTest, NoDropWhileAModalWindowIsOpen) {
    std::unique_ptr<QMimeData> mime(urls({fileUrl(fileB)}));
    QDialog modal(&editor.window);
    bool accepted = true;
    ModalWatch whileOpen([&](QWidget*) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&editor.window, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(&editor.window, &dropped);
        accepted = enter.isAccepted() || dropped.isAccepted();
        QApplication::processEvents();
        modal.reject();
    });
    modal.exec();
    QApplication::processEvents();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(editor.window.openedState().FileName, "");
    EXPECT_EQ(editor.state.Party, PartyTable{});
}

// The program started with a file: parse the arguments as main does, show
// the window, and the file opens once the window is up.
class StartWithFileTest : public ::testing::Test {
  protected:
    // Runs the program's start with the given arguments; the real message
    // box is answered and its text kept.
    void start(const QStringList& arguments) {
        line = parseCommandLine(QStringList{QStringLiteral("brindlemoor-editor")} + arguments,
                                folder.path().string());
        ASSERT_EQ(line.action, CommandLine::Action::Run) << line.text.toStdString();
        program.show(line.fileName);
        EXPECT_TRUE(program.window().isVisible());
        EXPECT_EQ(program.window().findChild<QAction*>(QStringLiteral("mnuFileSave"))->isEnabled(),
                  false)
            << "the file opens from the event loop, after the window shows";
        ModalWatch closer([this](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            messages << box->text();
            owners << box->parentWidget();
            box->accept();
        });
        QTest::qWait(100);
    }
    bool loaded() {
        return program.window().findChild<QAction*>(QStringLiteral("mnuFileSave"))->isEnabled();
    }

    TempDir folder;
    const std::string file = folder.write("slot.zs2", stateFileBytes(sampleParty(), 23));
    EditorProgram program;
    CommandLine line;
    QStringList messages;
    QList<QWidget*> owners;
};

TEST_F(StartWithFileTest, AGoodFileOpensAsFromTheMenu) {
    start({QString::fromStdString(file)});
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(loaded());
    EXPECT_EQ(program.window().box(Box::txtLevel)->text(), QStringLiteral("10"));
}

TEST_F(StartWithFileTest, ARelativeNameIsTakenFromTheStartingFolder) {
    start({QStringLiteral("slot.zs2")});
    EXPECT_EQ(line.fileName, file);
    EXPECT_TRUE(loaded());
}

TEST_F(StartWithFileTest, AFileThatCannotOpenShowsOneMessageOverTheWindow) {
    const std::string fifo = makeFifo(folder.path() / "pipe.zs1");
    const std::string gone = (folder.path() / "gone.zs1").string();
    const std::pair<std::string, std::string> cases[] = {
        {gone, failureMessage(FileCommand::Load, gone, FileStep::Open, std::strerror(ENOENT))},
        {fifo, failureMessage(FileCommand::Load, fifo, FileStep::CheckType, "not a regular file")},
    };
    for (const auto& [name, sentence] : cases) {
        messages.clear();
        start({QString::fromStdString(name)});
        ASSERT_EQ(messages.size(), 1) << name;
        EXPECT_EQ(messages[0], QString::fromLocal8Bit(sentence.c_str()));
        EXPECT_EQ(owners[0], &program.window());
        EXPECT_FALSE(loaded());
        EXPECT_TRUE(program.window().isVisible()) << "the program keeps running";
    }
}

}  // namespace
}  // namespace brindlemoor::testing
