/*
 * Cuts trailing zeros from the fraction the base spin box writes, and the decimal point when no
 * digit is left after it: "30,0000" becomes "30", "12,5000" becomes "12,5".
 */
#include "platform/ui/trimmedspinbox.h"

namespace platform::ui {

QString TrimmedSpinBox::textFromValue(double value) const
{
    QString text = QDoubleSpinBox::textFromValue(value);
    const QString point = locale().decimalPoint();
    const qsizetype pointAt = text.indexOf(point);
    if (pointAt < 0)
        return text;
    qsizetype end = text.size();
    while (end > pointAt + point.size() && text.at(end - 1) == u'0')
        --end;
    if (end == pointAt + point.size())
        end = pointAt;
    text.truncate(end);
    return text;
}

} // namespace platform::ui
