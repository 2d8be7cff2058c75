#include "workspace/PageTabRows.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

PageTabRows::PageTabRows(QTabWidget* pages, int rowHeight, QWidget* parent)
    : QWidget(parent), pages_(pages), rowHeight_(rowHeight)
{
    setObjectName(QStringLiteral("cxPageControl1TabRows"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    pages->tabBar()->hide();
    connect(pages, &QTabWidget::currentChanged, this, &PageTabRows::showCurrent);
    refresh();
}

void PageTabRows::refresh()
{
    for (auto& [index, button] : buttons_)
        delete button;
    buttons_.clear();
    if (!pages_)
        return;
    for (int i = 0; i < pages_->count(); ++i) {
        if (!pages_->isTabVisible(i))
            continue;
        auto* button = new QToolButton(this);
        button->setObjectName(pages_->widget(i)->objectName() + QStringLiteral("Tab"));
        button->setText(pages_->tabText(i));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setFixedHeight(rowHeight_);
        connect(button, &QToolButton::clicked, this, [this, i] {
            if (pages_)
                pages_->setCurrentIndex(i);
            showCurrent();
        });
        button->show();
        buttons_.emplace_back(i, button);
    }
    showCurrent();
    updateGeometry();
    arrange(width(), true);
}

void PageTabRows::showCurrent()
{
    const int current = pages_ ? pages_->currentIndex() : -1;
    for (auto& [index, button] : buttons_)
        button->setChecked(index == current);
}

int PageTabRows::arrange(int width, bool move) const
{
    int x = 0;
    int y = 0;
    for (const auto& [index, button] : buttons_) {
        const int w = button->sizeHint().width();
        if (x > 0 && x + w > width) {
            x = 0;
            y += rowHeight_;
        }
        if (move)
            button->setGeometry(x, y, w, rowHeight_);
        x += w;
    }
    return buttons_.empty() ? 0 : y + rowHeight_;
}

int PageTabRows::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize PageTabRows::sizeHint() const
{
    int width = 0;
    for (const auto& [index, button] : buttons_)
        width += button->sizeHint().width();
    return {width, rowHeight_};
}

QSize PageTabRows::minimumSizeHint() const
{
    return {0, rowHeight_};
}

void PageTabRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int needed = arrange(width(), true);
    if (needed != height())
        setFixedHeight(needed);
}
