// Names that are not valid UTF-8 reach the file system as the bytes they
// are, from the command line, the file dialog and a drop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <string>

#include "ui/platform/CommandLine.h"
#include "ui/platform/FileNameBytes.h"
#include "ui/seams/StateFileDrop.h"

namespace brindlemoor::testing {
namespace {

const std::string kLatin1 = "caf\xe9.mc4";  // not UTF-8

void createFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
}

class FileNameBytesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    std::string folder() const { return QFile::encodeName(folder_.path()).toStdString(); }
    // What Qt hands over for a path: text, with replacement characters.
    static QString asQtReadsIt(const std::string& path) {
        return QFile::decodeName(QByteArray::fromStdString(path));
    }

  private:
    QTemporaryDir folder_;
};

TEST_F(FileNameBytesTest, ADialogsNameIsTheFileItShows) {
    const std::string path = folder() + "/" + kLatin1;
    createFile(path);
    ASSERT_NE(QFile::encodeName(asQtReadsIt(path)).toStdString(), path) << "Qt kept the bytes";
    EXPECT_EQ(fileNameBytes(asQtReadsIt(path)), path);
}

TEST_F(FileNameBytesTest, AFolderNameIsFoundToo) {
    const std::string inner = folder() + "/old\xe9";
    ASSERT_EQ(::mkdir(inner.c_str(), 0700), 0);
    const std::string path = inner + "/" + kLatin1;
    createFile(path);
    EXPECT_EQ(fileNameBytes(asQtReadsIt(path)), path);
}

TEST_F(FileNameBytesTest, UnclearOrMissingNamesStayAsEncoded) {
    // Two names that read the same: neither is guessed.
    createFile(folder() + "/caf\xe9.mc4");
    createFile(folder() + "/caf\xe8.mc4");
    const QString both = asQtReadsIt(folder() + "/" + kLatin1);
    EXPECT_EQ(fileNameBytes(both), QFile::encodeName(both).toStdString());
    const QString missing = asQtReadsIt(folder() + "/gone\xe9.mc4");
    EXPECT_EQ(fileNameBytes(missing), QFile::encodeName(missing).toStdString());
    // A valid name is its encoding, whether it exists or not.
    EXPECT_EQ(fileNameBytes(QStringLiteral("/no/such/slot.zs1")), "/no/such/slot.zs1");
}

TEST(FileNameBytes, ADropTakesThePercentEscapesAsBytes) {
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file:///saves/caf%E9.mc4")});
    EXPECT_EQ(droppedFileName(&data), "/saves/" + kLatin1);
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/saves/caf\u00e9 1.mc4"))});
    EXPECT_EQ(droppedFileName(&data), "/saves/caf\xc3\xa9 1.mc4");
}

TEST(FileNameBytes, TheCommandLineTakesTheArgumentsBytes) {
    char program[] = "brindlemoor-editor";
    char style[] = "-style";
    char fusion[] = "fusion";
    std::string name = kLatin1;
    char* argv[] = {program, style, fusion, name.data()};
    const CommandLine line =
        parseCommandLine(argumentList(4, argv), "/saves", argumentBytes(4, argv));
    EXPECT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_EQ(line.fileName, "/saves/" + kLatin1);
}

}  // namespace
}  // namespace brindlemoor::testing
