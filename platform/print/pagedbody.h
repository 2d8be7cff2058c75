#pragma once

#include "platform/print/paintcontext.h"

class QPainter;
class QRectF;

namespace platform::print {

// A link's content laid out on pages of one body size: how many pages, and
// what each page shows inside the body rectangle (points).
class PagedBody
{
public:
    virtual ~PagedBody() = default;

    virtual int pageCount() const = 0;
    virtual void paintPage(QPainter& painter, int page, const QRectF& body,
                           const PaintContext& context) const = 0;
};

} // namespace platform::print
