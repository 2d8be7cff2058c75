#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class QAbstractButton;
class QTabWidget;

// The tabs of a page control with every caption shown whole whatever the window's
// width (Qt's own tab bar keeps one row and scrolls). It replaces the page control's
// tab bar: one button per visible tab, in tab order, the current page's button down.
// Hidden tabs get no button.
//
// The buttons keep to one line as long as they can: when the captions do not fit on
// it, the longest ones are set on two lines of the button, the widest first; only
// when that is not enough do the buttons take further rows.
class PageTabRows : public QWidget
{
    Q_OBJECT
public:
    // Hides the tab bar of `pages` and stands in for it.
    explicit PageTabRows(QTabWidget* pages, int rowHeight, QWidget* parent = nullptr);

    // Rebuilds the buttons after tabs were shown or hidden.
    void refresh();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Tab
    {
        int index = 0; // in the page control
        QAbstractButton* button = nullptr;
        QString caption;
        QString twoLines; // the caption broken at its middle blank; empty when it has none
        int width = 0;    // of the button with the caption on one line
        int twoLinesWidth = 0;
    };

    // Which tabs take two lines at `width`: the fewest, widest first, that let the
    // buttons fit on one row, or all that can when no choice does.
    std::vector<bool> twoLinesAt(int width) const;
    // Places the buttons in rows of `width`; returns the height they take.
    int arrange(int width, bool move) const;
    void showCurrent();

    QPointer<QTabWidget> pages_;
    int rowHeight_;
    std::vector<Tab> tabs_;
};
