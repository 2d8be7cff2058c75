// The save prompt of the export commands, answered through the responder.
#include "gridsample.h"
#include "platform/export/getfilename.h"
#include "platform/export/gridexport.h"
#include "support/responder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::exporting;

namespace {

TEST(GetFileName, ShowsTheDefaultNameAndFilterAndReturnsTheConfirmedPath)
{
    QTemporaryDir folder;
    support::Responder responder;
    responder.answerPath(folder.filePath(QStringLiteral("x.txt")));
    const QString chosen = GetFileName(QStringLiteral("GridToXML"), mainWindowExportFilter, 1);
    ASSERT_EQ(responder.shown().size(), 1u);
    const support::Shown& shown = responder.shown()[0];
    EXPECT_EQ(shown.kind, support::Shown::Kind::SaveFile);
    EXPECT_EQ(shown.file.fileName, QStringLiteral("GridToXML"));
    EXPECT_EQ(shown.file.filter, QStringLiteral("XLSX|*.XLSX|TEXT|*.text|XML|*.XML"));
    EXPECT_EQ(shown.file.filterIndex, 1);
    EXPECT_TRUE(shown.file.initialDir.isEmpty());
    ASSERT_EQ(chosen, folder.filePath(QStringLiteral("x.txt")));

    // The export then writes under its own extension.
    exporttest::GoodsGrid goods;
    EXPECT_EQ(ExportGridToExcel(chosen, *goods.view, true, true, true),
              folder.filePath(QStringLiteral("x.xls")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.xls")});
}

TEST(GetFileName, CancelGivesNoFileAndNothingIsWritten)
{
    QTemporaryDir folder;
    support::Responder responder;
    responder.cancelDialog();
    EXPECT_TRUE(GetFileName(QStringLiteral("FilesaveTXT"), mainWindowExportFilter, 2).isEmpty());
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].file.filterIndex, 2);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
