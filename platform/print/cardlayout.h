#pragma once

#include "platform/print/pagedbody.h"

#include <QSizeF>
#include <QString>
#include <vector>

// Records printed as cards (the card view of a grid): each card is a column of
// field rows, a caption beside its value. Cards of one width sit side by side
// as many as the body's width takes, in rows of cards from the top; a row of
// cards that does not fit below the previous one starts the next page.
namespace platform::print {

struct PageSetup;

struct CardField
{
    QString caption;
    QString value;
};

struct CardSet
{
    double cardWidth = 240;    // screen pixels
    double captionShare = 0.4; // the part of a card's width its captions take
    std::vector<std::vector<CardField>> cards;
};

class CardLayout : public PagedBody
{
public:
    CardLayout(CardSet cards, const QSizeF& body, const PageSetup& setup);

    int pageCount() const override { return int(pageFirstCard_.size()); }
    int cardsAcross() const { return across_; }
    // The cards on a page: [first, first + count).
    int pageFirstCard(int page) const { return pageFirstCard_.at(page); }
    int pageCardCount(int page) const;

    void paintPage(QPainter& painter, int page, const QRectF& body,
                   const PaintContext& context) const override;

private:
    double cardHeight(int card) const;

    CardSet cards_;
    double width_ = 0;
    double gap_ = 6;
    double rowHeight_ = 0;
    double padding_ = 2;
    double fontSize_ = 9;
    int across_ = 1;
    std::vector<int> pageFirstCard_;
};

} // namespace platform::print
