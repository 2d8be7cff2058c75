/*
 * Splits a set of field cards into pages of fixed-width cards for printing. The constructor works
 * out the card width, the row height and how many cards fit across, then breaks the cards into
 * pages by whole rows of cards. paintPage repeats the same row stacking to draw each card's frame
 * and its caption and value lines. pageFirstCard_ holds the first card index of each page and
 * always begins with 0.
 */
#include "platform/print/cardlayout.h"

#include "platform/print/pagesetup.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <algorithm>

namespace platform::print {

namespace {

constexpr double kLineSpacing = 1.3;
constexpr double kEpsilon = 0.01;

} // namespace

CardLayout::CardLayout(CardSet cards, const QSizeF& body, const PageSetup& setup) : cards_(std::move(cards))
{
    fontSize_ = setup.fontSize;
    // The card width in points is at least 1 and never wider than the body.
    width_ = std::min(body.width(), std::max(1.0, cards_.cardWidth * kPointsPerScreenPixel));
    rowHeight_ = fontSize_ * kLineSpacing + 2 * padding_;
    // Adding one gap to the body width counts n cards with n-1 gaps. For example, body 500, width
    // 180 and gap 6 give int(506.01 / 186) = 2 across, and the result is never below 1.
    across_ = std::max(1, int((body.width() + gap_ + kEpsilon) / (width_ + gap_)));

    // Rows of cards, each as high as its tallest card, fill a page from the top.
    const int count = int(cards_.cards.size());
    double used = 0;
    pageFirstCard_.push_back(0);
    for (int first = 0; first < count; first += across_) {
        double height = 0;
        for (int card = first; card < std::min(count, first + across_); ++card)
            height = std::max(height, cardHeight(card));
        // A page always takes its first row, even one taller than the body, so every page holds at
        // least one row of cards.
        if (first > pageFirstCard_.back() && used + height > body.height() + kEpsilon) {
            pageFirstCard_.push_back(first);
            used = 0;
        }
        used += height + gap_;
    }
}

int CardLayout::pageCardCount(int page) const
{
    // The last page runs to the end of the cards; every other page ends where the next one begins.
    const int next = page + 1 < pageCount() ? pageFirstCard_[page + 1] : int(cards_.cards.size());
    return next - pageFirstCard_.at(page);
}

double CardLayout::cardHeight(int card) const
{
    // A card with no fields still takes the height of one row.
    return std::max<std::size_t>(1, cards_.cards[card].size()) * rowHeight_;
}

void CardLayout::paintPage(QPainter& painter, int page, const QRectF& body, const PaintContext& context) const
{
    // The caption share is clamped to 0..1 so that the caption and value rectangles stay inside
    // the card.
    const double captionWidth = width_ * std::clamp(cards_.captionShare, 0.0, 1.0);
    const int first = pageFirstCard(page);
    const int last = first + pageCardCount(page);
    double top = body.top();
    for (int rowStart = first; rowStart < last; rowStart += across_) {
        double height = 0;
        for (int card = rowStart; card < std::min(last, rowStart + across_); ++card) {
            const double left = body.left() + (card - rowStart) * (width_ + gap_);
            const auto& fields = cards_.cards[card];
            height = std::max(height, cardHeight(card));
            painter.setPen(QPen(Qt::black, 0.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(left, top, width_, cardHeight(card)));
            for (std::size_t f = 0; f < fields.size(); ++f) {
                const double y = top + double(f) * rowHeight_;
                const QRectF captionRect(left + padding_, y, captionWidth - 2 * padding_, rowHeight_);
                const QRectF valueRect(left + captionWidth + padding_, y,
                                       width_ - captionWidth - 2 * padding_, rowHeight_);
                const QFont captionFont = context.font(fontSize_, true);
                painter.setFont(captionFont);
                painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter,
                                 QFontMetricsF(captionFont, painter.device())
                                     .elidedText(fields[f].caption, Qt::ElideRight, captionRect.width()));
                const QFont valueFont = context.font(fontSize_);
                painter.setFont(valueFont);
                painter.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
                                 QFontMetricsF(valueFont, painter.device())
                                     .elidedText(fields[f].value, Qt::ElideRight, valueRect.width()));
            }
        }
        top += height + gap_;
    }
}

} // namespace platform::print
