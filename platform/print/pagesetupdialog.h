#pragma once

#include "platform/print/pagesetup.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

// The page set-up of a link, edited from the preview: paper, orientation,
// margins, header and footer, the scaling rules, shading and page numbers.
// The link takes the values only when the dialog is accepted.
namespace platform::print {

class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup& setup, QWidget* owner = nullptr);

    // The set-up as the controls show it.
    PageSetup pageSetup() const;

private:
    QDoubleSpinBox* addLength(const QString& name, double value);

    PageSetup original_;
    QComboBox* paper_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QDoubleSpinBox* left_ = nullptr;
    QDoubleSpinBox* top_ = nullptr;
    QDoubleSpinBox* right_ = nullptr;
    QDoubleSpinBox* bottom_ = nullptr;
    QDoubleSpinBox* header_ = nullptr;
    QDoubleSpinBox* footer_ = nullptr;
    QCheckBox* fitToWidth_ = nullptr;
    QCheckBox* shrinkToWidth_ = nullptr;
    QCheckBox* shading_ = nullptr;
    QCheckBox* pageNumbers_ = nullptr;
};

} // namespace platform::print
