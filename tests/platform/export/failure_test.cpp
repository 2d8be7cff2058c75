#include "platform/export/exporterror.h"
#include "platform/export/exportfile.h"
#include "platform/export/htmlsheetwriter.h"
#include "platform/export/textsheetwriter.h"
#include "platform/export/xlssheetwriter.h"
#include "platform/export/xmlsheetwriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <array>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace platform::exporting;

namespace {

// While alive, no file of this process may grow beyond `bytes`: a write past it
// fails with EFBIG, as a full disk fails mid-export.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

struct FormatCase
{
    const char* extension;
    WriterFactory factory;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.extension;
}


class FailedWrite : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FailedWrite, RemovesThePartialFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString extension = QString::fromLatin1(GetParam().extension);
    const QString target = dir.filePath(QStringLiteral("Отчёт.") + extension);
    try {
        FileSizeLimit limit(64 * 1024);
        exportSheet(dir.filePath(QStringLiteral("Отчёт")), extension, {}, GetParam().factory,
                    [](SheetWriter& w) {
                        w.begin({});
                        QString text;
                        for (int r = 0; r < 50000; ++r) {
                            text = QStringLiteral("Строка %1").arg(r);
                            const std::array<Cell, 3> cells{Cell::fromInteger(r), Cell::fromText(text),
                                                            Cell::fromNumber(r / 3.0)};
                            w.writeRow({cells});
                        }
                        w.end();
                    });
        FAIL() << "no error";
    } catch (const ExportError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Не удалось записать файл «%1»: файл слишком велик").arg(target));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

// Not the XLSX writer: the size limit cuts libxlsxwriter's temporary row file
// while the archive it builds from it stays below the limit, which the library
// cannot notice. A full disk fails the archive as well, and that the library
// reports (an export to a full 256 KB tmpfs says "нет места на диске" and leaves
// nothing); mounting one needs privileges a test does not have.
INSTANTIATE_TEST_SUITE_P(
    Writers, FailedWrite,
    ::testing::Values(
        FormatCase{"xls", [](const QString& path) { return std::make_unique<XlsSheetWriter>(path); }},
        FormatCase{"txt", [](const QString& path) { return std::make_unique<TextSheetWriter>(path); }},
        FormatCase{"html", [](const QString& path) { return std::make_unique<HtmlSheetWriter>(path); }},
        FormatCase{"xml", [](const QString& path) { return std::make_unique<XmlSheetWriter>(path); }}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.extension); });

} // namespace
