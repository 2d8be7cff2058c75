#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

class QAbstractButton;
class QTabWidget;

// The tabs of a page control in as many rows as they need, so that every caption
// is shown whole whatever the window's width (Qt's own tab bar keeps one row and
// scrolls). It replaces the page control's tab bar: one button per visible tab, in
// tab order, the current page's button down. Hidden tabs get no button.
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
    // Places the buttons in rows of `width`; returns the height they take.
    int arrange(int width, bool move) const;
    void showCurrent();

    QPointer<QTabWidget> pages_;
    int rowHeight_;
    std::vector<std::pair<int, QAbstractButton*>> buttons_; // tab index, button
};
