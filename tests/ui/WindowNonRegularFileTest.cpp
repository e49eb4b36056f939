// Files that are not state files at all, chosen in the dialog or put in the
// place of the loaded file before a Save: a FIFO, a folder, /dev/full,
// /dev/null, a socket. Each is refused with one message; nothing hangs,
// nothing is written and the edits stay.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <filesystem>
#include <functional>
#include <ostream>

#include "party/BlockCodec.h"
#include "tests/support/StateBytes.h"
#include "tests/support/ui/EditorHarness.h"
#include "tests/support/ui/ModalWatch.h"
#include "tests/support/ui/SampleState.h"

namespace brindlemoor::testing {
namespace {

namespace fs = std::filesystem;

struct SpecialFile {
    const char* label;
    // Makes the special file at the given name (or names an existing one).
    std::function<std::string(const fs::path&)> make;
    // A socket can't even be opened, everything else is opened and refused:
    // either way the message says what it is.
    const char* reason = "not a regular file";
};

void PrintTo(const SpecialFile& f, std::ostream* out) {
    *out << f.label;
}

std::string makeSocket(const fs::path& at) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = at.string();
    if (fd < 0 || name.size() >= sizeof address.sun_path) throw std::runtime_error("socket");
    std::copy(name.begin(), name.end(), address.sun_path);
    const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);  // the socket file stays behind
    if (bound != 0) throw std::runtime_error("bind failed");
    return name;
}

const SpecialFile kSpecialFiles[] = {
    {"Fifo", makeFifo},
    {"Folder",
     [](const fs::path& at) {
         fs::create_directory(at);
         return at.string();
     }},
    {"Socket", makeSocket},
    {"DevFull", [](const fs::path&) { return std::string("/dev/full"); }},
    {"DevNull", [](const fs::path&) { return std::string("/dev/null"); }},
};

class SpecialFileFixture : public ::testing::Test {
  protected:
    QAction* save() const { return editor.action("mnuFileSave"); }

    TempDir folder;
    const Bytes original = stateFileBytes(sampleParty(), 21);
    const std::string fileA = folder.write("a.zs1", original);
    EditorHarness editor;
};

class WindowSpecialFileTest : public SpecialFileFixture,
                              public ::testing::WithParamInterface<SpecialFile> {};

TEST_P(WindowSpecialFileTest, ChosenBeforeAnyLoadIsRefusedWithOneMessage) {
    const std::string name = GetParam().make(folder.path() / "special.zs1");
    editor.window.show();
    editor.load(name);

    ASSERT_EQ(editor.messages.shown.size(), 1u);
    const QString message = editor.messages.shown[0];
    EXPECT_TRUE(message.contains(QString::fromStdString(name))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(GetParam().reason))) << message.toStdString();
    EXPECT_EQ(editor.state.Party, PartyTable{});
    EXPECT_TRUE(editor.window.openedState().FileName.empty());
    EXPECT_FALSE(save()->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_P(WindowSpecialFileTest, ChosenAfterALoadKeepsTheFileAndTheEdits) {
    const std::string name = GetParam().make(folder.path() / "special.zs1");
    editor.window.show();
    editor.load(fileA);
    editor.box(Box::txtExpP)->setText("765432");
    const PartyTable edited = editor.state.Party;

    editor.load(name);

    ASSERT_EQ(editor.messages.shown.size(), 1u);
    EXPECT_EQ(editor.state.Party, edited);
    EXPECT_EQ(editor.box(Box::txtExpP)->text(), "765432");
    EXPECT_EQ(editor.window.openedState().FileName, fileA);
    save()->trigger();
    EXPECT_EQ(editor.messages.shown.size(), 1u);
    const Bytes after = readAll(fileA);
    EXPECT_EQ(decodeBlock(blockOf(after))(1).ExpP, 765432);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowSpecialFileTest, ::testing::ValuesIn(kSpecialFiles),
                         [](const auto& info) { return std::string(info.param.label); });

// The loaded file is swapped for something else before Save: the save is
// refused with one message naming it, nothing is written anywhere, and once
// the file is back the next Save writes the edits.
struct Replacement {
    const char* label;
    std::function<void(const fs::path&)> replace;
    const char* reason;
};

void PrintTo(const Replacement& r, std::ostream* out) {
    *out << r.label;
}

class ReplacedBeforeSaveTest : public SpecialFileFixture,
                               public ::testing::WithParamInterface<Replacement> {};

TEST_P(ReplacedBeforeSaveTest, SaveIsRefusedAndTheEditsStay) {
    editor.window.show();
    editor.load(fileA);
    editor.box(Box::txtLevel)->setText("201");
    const PartyTable edited = editor.state.Party;

    fs::remove(fileA);
    GetParam().replace(fileA);
    save()->trigger();

    ASSERT_EQ(editor.messages.shown.size(), 1u);
    const QString message = editor.messages.shown[0];
    EXPECT_TRUE(message.contains(QString::fromStdString(fileA))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(GetParam().reason))) << message.toStdString();
    EXPECT_EQ(editor.state.Party, edited);
    EXPECT_EQ(editor.box(Box::txtLevel)->text(), "201");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(editor.window.isVisible());

    fs::remove(fileA);
    folder.write("a.zs1", original);
    save()->trigger();
    EXPECT_EQ(editor.messages.shown.size(), 1u);
    EXPECT_EQ(readAll(fileA)[static_cast<std::size_t>(kBlockOffset)], 201);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReplacedBeforeSaveTest,
    ::testing::Values(
        // Opening /dev/full for writing succeeds; the kind check refuses it
        // before a byte is written, where a write would fail for want of space.
        Replacement{"LinkToDevFull",
                    [](const fs::path& at) { fs::create_symlink("/dev/full", at); },
                    "not a regular file"},
        // No one reads the FIFO, so opening it for writing fails at once, as
        // it does for a folder or a socket; the message says what it is all
        // the same, not "No such device or address".
        Replacement{"Fifo", [](const fs::path& at) { makeFifo(at); }, "not a regular file"},
        Replacement{"Folder", [](const fs::path& at) { fs::create_directory(at); },
                    "not a regular file"},
        Replacement{"Socket", [](const fs::path& at) { makeSocket(at); }, "not a regular file"}),
    [](const auto& info) { return std::string(info.param.label); });

// The real file dialog: picking a FIFO in it must not block the program; a
// folder can't be picked at all (accepting it opens it), so the dialog is
// cancelled and nothing changes.
TEST(WindowRealDialog, AFifoPickedInTheDialogIsRefusedAndAFolderCantBePicked) {
    TempDir folder;
    const std::string fifo = makeFifo(folder.path() / "pipe.zs1");
    const fs::path inner = folder.path() / "inner.zs1";
    fs::create_directory(inner);

    PartyState state;
    QtStateFileDialog dialog;
    RecordingMessages messages;
    frmEditor window(state, dialog, messages);
    window.show();

    for (const std::string& pick : {fifo, inner.string()}) {
        SCOPED_TRACE(pick);
        ModalWatch driver([&pick](QWidget* modal) {
            auto* open = qobject_cast<QFileDialog*>(modal);
            if (open == nullptr) return;
            // Typed into the name box: the dialog lists no FIFOs itself.
            open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromStdString(pick));
            QMetaObject::invokeMethod(open, "accept");  // as the Open button does
            if (open->isVisible()) open->reject();      // the folder was entered, not chosen
        });
        window.mnuFileLoad_Click();
        EXPECT_GE(driver.handled(), 1) << "the dialog never showed";
    }

    ASSERT_EQ(messages.shown.size(), 1u) << "one message for the FIFO, none for the folder";
    EXPECT_TRUE(messages.shown[0].contains(QString::fromStdString(fifo)));
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("not a regular file")));
    EXPECT_EQ(state.Party, PartyTable{});
    EXPECT_TRUE(window.openedState().FileName.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace brindlemoor::testing
