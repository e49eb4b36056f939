/*
 * Test doubles and sample data for the UI tests. ScriptedDialog stands in for the file dialog and
 * answers from a queue. CursorSpyFileIo forwards every file call and counts the ones made without
 * the wait cursor up. The file also builds a sample party, checks icon sets, and makes state-file
 * bytes with the encoded party block set in noise. EditorHarness::load queues a Chosen answer
 * before running the Load command, so the window's dialog call takes that answer.
 */
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <algorithm>

#include "party/BlockCodec.h"

namespace brindlemoor::testing {

// Counts each opening and records FileName, then takes the next scripted step; an empty script
// answers Cancelled.
StateFileDialog::Result ScriptedDialog::show(QWidget*, std::string& chosen) {
    ++shown;
    startedFrom.push_back(FileName);
    if (script_.empty()) return Result::Cancelled;
    const Step step = script_.front();
    script_.pop_front();
    // Only Chosen writes chosen, so Cancelled and Failed leave the caller's string as it was.
    if (step.result == Result::Chosen) chosen = step.fileName;
    return step.result;
}

// Counts the call as without the busy pointer when no override cursor is set or the top one is not
// the wait cursor; each forwarder calls this before passing the call on.
void CursorSpyFileIo::note() {
    ++calls;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (cursor == nullptr || cursor->shape() != Qt::WaitCursor) ++callsWithoutBusyPointer;
}

// Each forwarder passes its arguments to inner unchanged and returns its result.
int CursorSpyFileIo::open(const char* path, int flags) {
    note();
    return inner->open(path, flags);
}
int CursorSpyFileIo::checkRegular(int fd, bool* isRegular) {
    note();
    return inner->checkRegular(fd, isRegular);
}
ssize_t CursorSpyFileIo::pread(int fd, void* buffer, std::size_t count, std::int64_t offset) {
    note();
    return inner->pread(fd, buffer, count, offset);
}
ssize_t CursorSpyFileIo::pwrite(int fd, const void* buffer, std::size_t count,
                                std::int64_t offset) {
    note();
    return inner->pwrite(fd, buffer, count, offset);
}
int CursorSpyFileIo::fsync(int fd) {
    note();
    return inner->fsync(fd);
}
int CursorSpyFileIo::close(int fd) {
    note();
    return inner->close(fd);
}

PartyTable sampleParty() {
    PartyTable party;
    // Values come from n so every member differs, e.g. member 3 gets Level 30, ExpP 3001, HPR 103,
    // PPL 503.
    for (int n = 1; n <= kMemberCount; ++n) {
        PartyMember& m = party(n);
        m.Level = static_cast<std::uint8_t>(10 * n);
        m.ExpP = 1000 * n + 1;
        m.HPR = static_cast<std::int16_t>(100 + n);
        m.PPR = static_cast<std::int16_t>(50 + n);
        m.Offense = m.Offense2 = static_cast<std::uint8_t>(20 + n);
        m.Defense = m.Defense2 = static_cast<std::uint8_t>(30 + n);
        m.Speed = m.Speed2 = 40;
        m.Guts = m.Guts2 = static_cast<std::uint8_t>(60 + n);
        m.Luck = m.Luck2 = static_cast<std::uint8_t>(70 + n);
        m.Vitality = m.Vitality2 = static_cast<std::uint8_t>(80 + n);
        m.IQ = m.IQ2 = static_cast<std::uint8_t>(90 + n);
        m.sHPL = static_cast<std::int16_t>(200 + n);
        m.HPL = static_cast<std::int16_t>(300 + n);
        m.sPPL = static_cast<std::int16_t>(400 + n);
        m.PPL = static_cast<std::int16_t>(500 + n);
        m.Reserved1.fill(static_cast<std::uint8_t>(0xA0 + n));
    }
    // Exceptions after the loop: member 2's Speed copies differ (40 and 35), and member 4 holds
    // values outside the boxes' ranges.
    party(2).Speed2 = 35;
    party(4).ExpP = 3'000'000;
    party(4).HPR = 12000;
    party(4).sHPL = -5;
    return party;
}

void expectIconSet(const QIcon& icon, const char* name) {
    const QList<QSize> sizes = {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    // Compared as an ordered list, so the icon must offer exactly these sizes in this order.
    EXPECT_EQ(icon.availableSizes(), sizes);
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        const QImage drawn(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size.width()));
        ASSERT_FALSE(drawn.isNull());
        // Asks for a ratio of 1.0 and compares in ARGB32, so a scaled image fails and a mere
        // format difference does not.
        const QImage offered = icon.pixmap(size, 1.0).toImage();
        EXPECT_TRUE(offered.convertToFormat(QImage::Format_ARGB32) ==
                    drawn.convertToFormat(QImage::Format_ARGB32))
            << "not the image drawn for this size";
    }
}

Bytes stateFileBytes(const PartyTable& party, std::uint32_t seed) {
    // The file is kBlockOffset bytes of noise, then the block, then 512 more bytes, so tests can
    // touch the byte just past the block.
    Bytes bytes = randomBytes(static_cast<std::size_t>(kBlockOffset) + kBlockSize + 512, seed);
    const BlockBytes block = encodeBlock(party);
    std::copy(block.begin(), block.end(), bytes.begin() + kBlockOffset);
    return bytes;
}

bool EditorHarness::showActive() {
    window.show();
    window.activateWindow();
    // False when the window does not become active within the wait's timeout.
    return QTest::qWaitForWindowActive(&window);
}

void EditorHarness::load(const std::string& fileName) {
    dialog.choose(fileName);
    window.mnuFileLoad_Click();
}

}  // namespace brindlemoor::testing
