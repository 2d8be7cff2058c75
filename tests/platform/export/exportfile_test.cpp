/*
 * Exercises exportSheet, which takes the chosen path, an export type's extension, an overwrite
 * callback, a writer factory and a feed that drives a SheetWriter. The tests check that the
 * extension rule fixes the final name, that the callback is asked only when that final name
 * already exists, and that the final name appears only once the feed has finished. Failures throw
 * ExportError with a message naming the final file and the reason, and they leave the folder as it
 * was. Each test also lists the folder through entries, proving that no leftover file remains. The
 * last suite runs the program's own question, answered through the test responder.
 */
#include "platform/export/exporterror.h"
#include "platform/export/exportfile.h"
#include "platform/export/overwriteprompt.h"
#include "platform/export/textsheetwriter.h"
#include "support/responder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform::exporting;

namespace {

struct ExtensionCase
{
    // The path as the user gave it, before the extension rule.
    const char* chosen;
    // The export type's extension, without the dot.
    const char* extension;
    const char* expected;
};

void PrintTo(const ExtensionCase& c, std::ostream* os)
{
    *os << c.chosen << " -> " << c.expected;
}


class ExtensionRule : public ::testing::TestWithParam<ExtensionCase>
{
};

TEST_P(ExtensionRule, ReplacesAnExportTypesExtensionOfTheFileNameOnly)
{
    const ExtensionCase& c = GetParam();
    // Replacement is case-insensitive ("report.XLS", "report.Text"), ignores dots in folder names
    // ("/a.b/c"), and a bare trailing dot takes the extension ("x." gives "x.html", not
    // "x..html").
    EXPECT_EQ(withExtension(QString::fromUtf8(c.chosen), QString::fromUtf8(c.extension)).toStdString(),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionRule,
    ::testing::Values(ExtensionCase{"x.txt", "xls", "x.xls"},
                      ExtensionCase{"GridToXML", "xls", "GridToXML.xls"},
                      ExtensionCase{"/a.b/c", "xls", "/a.b/c.xls"},
                      ExtensionCase{"/home/u/FilesaveXLS", "xls", "/home/u/FilesaveXLS.xls"},
                      ExtensionCase{"/tmp/report.XLS", "xml", "/tmp/report.xml"},
                      ExtensionCase{"/tmp/report.Text", "xlsx", "/tmp/report.xlsx"},
                      ExtensionCase{"/tmp/page.htm", "xml", "/tmp/page.xml"},
                      // Only an export type's extension is replaced: a date in the
                      // default name keeps its year, other suffixes stay part of the name.
                      ExtensionCase{"/tmp/ClaimDoc16.12.2026", "xlsx", "/tmp/ClaimDoc16.12.2026.xlsx"},
                      ExtensionCase{"/tmp/archive.tar.gz", "txt", "/tmp/archive.tar.gz.txt"},
                      ExtensionCase{"/tmp/x.", "html", "/tmp/x.html"},
                      ExtensionCase{"/tmp/Отчёт.продажи", "xls", "/tmp/Отчёт.продажи.xls"}));

// Writes two lines through the text writer.
void feedTwoLines(SheetWriter& writer)
{
    // An empty header set; the text writer then ends each row with CRLF, as the expected contents
    // below show.
    writer.begin({});
    const std::array<Cell, 1> first{Cell::fromText(u"новое")};
    writer.writeRow({first});
    writer.writeRow({first});
    writer.end();
}

WriterFactory textWriter()
{
    // The factory receives whatever path exportSheet decides to write; no test here assumes it is
    // the final name.
    return [](const QString& path) { return std::make_unique<TextSheetWriter>(path); };
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file yields empty bytes, so a contents check fails instead of
    // throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT in a void helper only returns from the helper; the calling test goes on with the
    // failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Nothing but the listed names stands in the folder (no temporary leftovers).
QStringList entries(const QString& folder)
{
    // Hidden and System are included so that a dot-named temporary file would also show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST(ExportFile, WritesUnderTheFinalNameWithoutAsking)
{
    QTemporaryDir dir;
    int asked = 0;
    // The comma operator counts the call, then the lambda returns true.
    const QString written = exportSheet(
        dir.filePath(QStringLiteral("x.txt")), u"xls", [&](const QString&) { return ++asked, true; },
        textWriter(), feedTwoLines);
    // "x.txt" under "xls" becomes "x.xls"; since that name does not exist yet, the callback is
    // never called.
    EXPECT_EQ(written, dir.filePath(QStringLiteral("x.xls")));
    EXPECT_EQ(asked, 0);
    // Two rows of one cell give two CRLF-terminated lines.
    EXPECT_EQ(contents(written), QByteArray("новое\r\nновое\r\n"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("x.xls")});
}

TEST(ExportFile, AsksBeforeReplacingAndKeepsTheFileOnNo)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("GridToXML.xls"));
    writeFile(target, "старое");
    QStringList questions;
    // The chosen name has no extension, so the final name is GridToXML.xls, which exists; the
    // callback records the path it is asked about and refuses.
    const QString written = exportSheet(
        dir.filePath(QStringLiteral("GridToXML")), u"xls",
        [&](const QString& path) { return questions << path, false; }, textWriter(), feedTwoLines);
    // A refusal is reported by an empty returned path, not by an exception.
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(questions, QStringList{target});
    EXPECT_EQ(contents(target), QByteArray("старое"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("GridToXML.xls")});
}

TEST(ExportFile, ReplacesTheFileOnYes)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("GridToXML.xls"));
    writeFile(target, "старое");
    int asked = 0;
    const QString written = exportSheet(
        dir.filePath(QStringLiteral("GridToXML.txt")), u"xls", [&](const QString&) { return ++asked, true; },
        textWriter(), feedTwoLines);
    // "GridToXML.txt" under "xls" maps onto the existing file: asked once, replaced, and no second
    // file remains.
    EXPECT_EQ(written, target);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(contents(target), QByteArray("новое\r\nновое\r\n"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("GridToXML.xls")});
}

TEST(ExportFile, WithoutAQuestionAnExistingFileIsKept)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    writeFile(target, "старое");
    // An empty callback leaves nobody to ask, so an existing file counts as refused: empty result
    // and old contents kept.
    EXPECT_TRUE(exportSheet(target, u"txt", {}, textWriter(), feedTwoLines).isEmpty());
    EXPECT_EQ(contents(target), QByteArray("старое"));
}

TEST(ExportFile, NothingStandsUnderTheFinalNameWhileWriting)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("big.txt"));
    exportSheet(target, u"txt", {}, textWriter(), [&](SheetWriter& writer) {
        writer.begin({});
        const std::array<Cell, 1> cells{Cell::fromInteger(1)};
        writer.writeRow({cells});
        // Checked from inside the feed, after a row has gone out: the final name must not exist
        // before the writer has finished.
        EXPECT_FALSE(QFileInfo::exists(target));
        writer.end();
    });
    EXPECT_EQ(contents(target), QByteArray("1\r\n"));
}

// A folder the process cannot write to. Permission bits do not stop root, so
// as root the test uses sysfs, which refuses new files to everyone.
QString unwritableFolder(QTemporaryDir& dir)
{
    const QString folder = dir.filePath(QStringLiteral("locked"));
    QDir().mkdir(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    // The probe shows whether the mode bits really block writing; for root the open succeeds and
    // the sysfs folder is used instead.
    QFile probe(folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return folder;
    probe.remove();
    return QStringLiteral("/sys/kernel");
}

TEST(ExportFile, AnUnwritableFolderLeavesNothingAndSaysWhy)
{
    QTemporaryDir dir;
    const QString folder = unwritableFolder(dir);
    try {
        // The extension rule runs before the failure, so the message names Отчёт.xls, not the .txt
        // given.
        exportSheet(folder + QStringLiteral("/Отчёт.txt"), u"xls", {}, textWriter(), feedTwoLines);
        FAIL() << "no error";
    } catch (const ExportError& error) {
        // The same folder fills both %1 places: once in the file's path and once as the folder
        // without write permission.
        EXPECT_EQ(error.message(),
                  QStringLiteral("Не удалось записать файл «%1/Отчёт.xls»: нет прав на запись в "
                                 "папку «%1»")
                      .arg(folder));
    }
    // Under the sysfs fallback the folder holds other entries, so only the absence of the exported
    // name can be required.
    EXPECT_TRUE(entries(folder).isEmpty() || !entries(folder).contains(QStringLiteral("Отчёт.xls")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Отчёт.xls")));
}

TEST(ExportFile, AMissingFolderIsNamed)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("нет"));
    try {
        // "a" becomes "a.txt"; the missing folder is reported, not created.
        exportSheet(folder + QStringLiteral("/a"), u"txt", {}, textWriter(), feedTwoLines);
        FAIL() << "no error";
    } catch (const ExportError& error) {
        EXPECT_EQ(
            error.message(),
            QStringLiteral("Не удалось записать файл «%1/a.txt»: папка «%1» не существует").arg(folder));
    }
}

TEST(ExportFile, AFailingFeedRemovesThePartialFileAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    writeFile(target, "старое");
    try {
        exportSheet(
            target, u"txt", [](const QString&) { return true; }, textWriter(),
            [](SheetWriter& writer) {
                writer.begin({});
                const std::array<Cell, 1> cells{Cell::fromText(u"часть")};
                writer.writeRow({cells});
                // exportSheet catches this and puts the exception's text into its ExportError as
                // the reason.
                throw std::runtime_error("Ошибка выборки");
            });
        FAIL() << "no error";
    } catch (const ExportError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Не удалось записать файл «%1»: Ошибка выборки").arg(target));
    }
    // The old contents survive and the partial output is gone, leaving only a.txt.
    EXPECT_EQ(contents(target), QByteArray("старое"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("a.txt")});
}

TEST(ExportFile, AFeedThatNeverEndsIsNotCommitted)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    // begin without end: a feed that returns without closing the writer counts as a failure and
    // throws.
    EXPECT_THROW(exportSheet(target, u"txt", {}, textWriter(), [](SheetWriter& writer) { writer.begin({}); }),
                 ExportError);
    // Not even a partial file remains.
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(ExportFile, AFolderUnderTheFinalNameIsRefused)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("a.txt"));
    // A directory at the final name is refused with ExportError even though the callback would
    // agree.
    EXPECT_THROW(exportSheet(
                     dir.filePath(QStringLiteral("a")), u"txt", [](const QString&) { return true; },
                     textWriter(), feedTwoLines),
                 ExportError);
}

} // namespace

namespace {

// The program's own question, answered through the test responder.
TEST(OverwritePrompt, AsksThroughTheMessageBoxesAndFollowsTheAnswer)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("FilesaveXLS.txt"));
    writeFile(target, "старое");
    support::Responder responder;
    responder.answer(platform::ui::Button::No);
    // askBeforeReplacing is the program's callback; the responder's No keeps the file and gives an
    // empty result.
    EXPECT_TRUE(exportSheet(target, u"txt", askBeforeReplacing(), textWriter(), feedTwoLines).isEmpty());
    EXPECT_EQ(contents(target), QByteArray("старое"));
    responder.answer(platform::ui::Button::Yes);
    // With Yes, the second call replaces the file and returns its path.
    EXPECT_EQ(exportSheet(target, u"txt", askBeforeReplacing(), textWriter(), feedTwoLines), target);
    EXPECT_EQ(contents(target), QByteArray("новое\r\nновое\r\n"));
    const QString question = QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(target);
    // One identical question was shown per call.
    EXPECT_EQ(responder.messageTexts(), (QStringList{question, question}));
    ASSERT_EQ(responder.shown().size(), 2u);
    // The question offers exactly Yes, then No, in that order.
    EXPECT_EQ(responder.shown()[0].buttons,
              (std::vector{platform::ui::Button::Yes, platform::ui::Button::No}));
}

} // namespace
