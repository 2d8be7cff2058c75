/*
 * Draws the round status marks as small icons: a filled circle in the colour chosen by the mark
 * kind, on a transparent 12×12 pixmap.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

// The small round marks the assortment windows put beside a status.
namespace ToolIcons {

enum Mark
{
    Allowed,
    Forbidden,
    New,
    NewOrdered,
};

inline QIcon mark(Mark kind)
{
    // Indexed by the Mark value, so this order must match the enum's order, and each new Mark
    // needs a colour here.
    static const QColor colors[] = {QColor(0x2e, 0x7d, 0x32), QColor(0xc6, 0x28, 0x28), QColor(0x15, 0x65, 0xc0),
                                    QColor(0xef, 0x8f, 0x00)};
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors[kind]);
    // The rectangle is inset by one pixel on each side, which gives a 10×10 circle centred in the
    // 12×12 pixmap.
    painter.drawEllipse(pixmap.rect().adjusted(1, 1, -1, -1));
    return QIcon(pixmap);
}

} // namespace ToolIcons
