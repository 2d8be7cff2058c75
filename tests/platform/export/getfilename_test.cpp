// The save prompt of the export commands, answered through the responder, and
// the rule that the file has the type its name and the chosen filter say.
#include "gridsample.h"
#include "platform/export/getfilename.h"
#include "support/responder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::exporting;
using platform::ui::Button;

namespace {

// Reads at most size bytes, or nothing if the file cannot be opened; used to check a file's
// opening signature.
QByteArray head(const QString& path, int size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

TEST(ExportPrompt, ShowsTheDefaultNameAndFilterAndWritesTheChosenFile)
{
    QTemporaryDir folder;
    support::Responder responder;
    responder.answerPath(folder.filePath(QStringLiteral("x.txt")));
    // The second argument becomes the dialog's 1-based filter index, as the filterIndex checks
    // here and at the cancel test show.
    const ExportTarget target = askExportTarget(mainWindowPrompt(QStringLiteral("GridToXML"), 1));
    ASSERT_EQ(responder.shown().size(), 1u);
    const support::Shown& shown = responder.shown()[0];
    EXPECT_EQ(shown.kind, support::Shown::Kind::SaveFile);
    EXPECT_EQ(shown.file.fileName, QStringLiteral("GridToXML"));
    // The filter alternates names and patterns separated by '|'.
    EXPECT_EQ(shown.file.filter, QStringLiteral("XLSX|*.XLSX|TEXT|*.text|XML|*.XML"));
    EXPECT_EQ(shown.file.filterIndex, 1);
    EXPECT_TRUE(shown.file.initialDir.isEmpty());
    ASSERT_EQ(target.path, folder.filePath(QStringLiteral("x.txt")));
    // The type follows the chosen filter (index 1, XLSX), not the typed ".txt".
    EXPECT_EQ(target.type, ExportType::Xlsx);

    // A typed ".txt" under the XLSX filter is written as XLSX, under its extension.
    exporttest::GoodsGrid goods;
    EXPECT_EQ(exportGridAs(target, *goods.view, {}), folder.filePath(QStringLiteral("x.xlsx")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.xlsx")});
    // "PK" opens every zip archive, and an XLSX file is one.
    EXPECT_EQ(head(folder.filePath(QStringLiteral("x.xlsx")), 2), QByteArray("PK"));
}

TEST(ExportPrompt, CancelGivesNoFileAndNothingIsWritten)
{
    QTemporaryDir folder;
    support::Responder responder;
    responder.cancelDialog();
    // Cancelling yields a target whose cancelled() is true.
    EXPECT_TRUE(askExportTarget(mainWindowPrompt(QStringLiteral("FilesaveTXT"), 2)).cancelled());
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].file.filterIndex, 2);
    // Nothing at all is left in the folder after a cancel.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

struct TypeCase
{
    const char* filter;
    int chosenFilter;
    ExportType ownType;
    ExportType expected;
};

class ChosenType : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(ChosenType, FollowsTheChosenFilterElseTheCommand)
{
    const TypeCase& c = GetParam();
    ExportPrompt prompt;
    prompt.filter = QString::fromUtf8(c.filter);
    prompt.ownType = c.ownType;
    // The 1-based index picks a filter name, and the name gives the type: index 3 of the
    // five-filter list is "HTML", giving Html; a name with no type, or no filter at all, falls
    // back to ownType.
    EXPECT_EQ(chosenExportType(prompt, c.chosenFilter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenType,
    ::testing::Values(
        TypeCase{"XLSX|*.XLSX|TEXT|*.text|XML|*.XML", 1, ExportType::Xls, ExportType::Xlsx},
        TypeCase{"XLSX|*.XLSX|TEXT|*.text|XML|*.XML", 2, ExportType::Xlsx, ExportType::Text},
        TypeCase{"XLSX|*.XLSX|TEXT|*.text|XML|*.XML", 3, ExportType::Xlsx, ExportType::Xml},
        TypeCase{"XLS|*.xls|TEXT|*.txt|HTML|*.html|XML|*.xml|Все|*.*", 3, ExportType::Xls,
                 ExportType::Html},
        // "Все" and no filter name no type: the command's own.
        TypeCase{"XLS|*.xls|TEXT|*.txt|HTML|*.html|XML|*.xml|Все|*.*", 5, ExportType::Xls,
                 ExportType::Xls},
        TypeCase{"", 1, ExportType::Text, ExportType::Text},
        TypeCase{"", 1, ExportType::Xls, ExportType::Xls}));

// The dialog leaves the question to the export, which asks about the name it
// writes: one question for one overwrite.
TEST(ExportPrompt, AnExistingFileIsConfirmedOnce)
{
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("report.xml"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    support::Responder responder;
    // The answers are used in order: the path for the save dialog, filter 3 (XML), then Yes for
    // the overwrite question.
    responder.answerPath(existing).chooseFilter(3).answer(Button::Yes);
    const ExportTarget target = askExportTarget(mainWindowPrompt(QStringLiteral("FilesaveXML"), 3));
    exporttest::GoodsGrid goods;
    EXPECT_EQ(exportGridAs(target, *goods.view, {}), existing);

    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].kind, support::Shown::Kind::SaveFile);
    // The save dialog does not confirm overwrites itself, so the only question comes from the
    // export.
    EXPECT_FALSE(responder.shown()[0].file.confirmOverwrite);
    EXPECT_EQ(responder.shown()[1].kind, support::Shown::Kind::Question);
    // The new file starts with the XML declaration, so the old "old" contents were replaced.
    EXPECT_EQ(head(existing, 5), QByteArray("<?xml"));
}

} // namespace
