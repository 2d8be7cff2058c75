#pragma once

#include <QProxyStyle>

namespace platform::ui {

// The application's style with rows of lists, trees and drop-down lists as high as
// the grids' rows: the text's height and three pixels above and below it. The
// plain style sizes an item to its text alone, which packs the lines of a tree or a
// check list too tightly to read or to hit with the mouse.
class RowStyle : public QProxyStyle
{
    Q_OBJECT
public:
    static constexpr int kRowPadding = 6;

    // Over the style of that name (the one the platform or the command line chose).
    explicit RowStyle(const QString& base) : QProxyStyle(base) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
};

} // namespace platform::ui
