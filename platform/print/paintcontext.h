#pragma once

#include <QFont>
#include <QString>

// What every page painter needs besides the painter: the painter's coordinates
// are points (its transform scales them to the device), while a font's point
// size is resolved against the device's resolution before that transform. A
// font made here keeps its size in points whatever the device.
namespace platform::print {

struct PaintContext
{
    double deviceScale = 1; // device pixels per point
    QString fontFamily;     // empty: the application's font
    bool shading = true;

    QFont font(double points, bool bold = false) const
    {
        QFont result = fontFamily.isEmpty() ? QFont() : QFont(fontFamily);
        result.setPointSizeF(points / deviceScale);
        result.setBold(bold);
        return result;
    }
};

} // namespace platform::print
