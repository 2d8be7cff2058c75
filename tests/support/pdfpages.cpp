/*
 * Runs poppler's command-line tools from /usr/bin and reads their output. inkOfFirstPage
 * rasterises page 1 with pdftoppm into "<pdf>-page.pgm" next to the PDF, then measures the share
 * of pixels darker than grey 240.
 */
#include "support/pdfpages.h"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace support {

QString popplerOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/") + tool, arguments);
    // A timeout only adds a non-fatal failure; whatever output was read is still returned.
    EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

double inkOfFirstPage(const QString& pdf)
{
    const QString stem = pdf + QStringLiteral("-page");
    popplerOutput(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                   QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, stem});
    // -singlefile makes pdftoppm write stem.pgm without a page-number suffix.
    const QImage page(stem + QStringLiteral(".pgm"));
    EXPECT_FALSE(page.isNull()) << pdf.toStdString();
    if (page.isNull())
        return 0;
    qint64 ink = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ink += qGray(page.pixel(x, y)) < 240 ? 1 : 0;
    // For example, 100 dark pixels on a 20 × 50 page give 100 / 1000 = 0.1.
    return double(ink) / (double(page.width()) * page.height());
}

} // namespace support
