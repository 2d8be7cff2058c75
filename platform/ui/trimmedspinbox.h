#pragma once

#include <QDoubleSpinBox>

namespace platform::ui {

// A number field that keeps its fractional digits but shows only those a value
// has: 30 reads "30" and 12,5 reads "12,5", where a plain spin box writes "30,0000".
class TrimmedSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QString textFromValue(double value) const override;
};

} // namespace platform::ui
