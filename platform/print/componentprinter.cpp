/*
 * Keeps a printer's numbered print links and tracks which one is current. Links are owned through
 * unique_ptr, so references already returned stay valid as more links are added. preview and
 * printToPdf first make the link current, then show or print it.
 */
#include "platform/print/componentprinter.h"

#include "platform/print/printdocument.h"
#include "platform/print/printpreviewdialog.h"
#include "platform/ui/modal.h"

#include <stdexcept>

namespace platform::print {

ComponentPrinter::ComponentPrinter(QString name)
    : name_(std::move(name)), previewCaption_(QStringLiteral("Предварительный просмотр"))
{}

PrintLink& ComponentPrinter::addLink()
{
    // The name is numbered by the count before the push, so the first link is the printer name
    // plus "Link1".
    const QString linkName = name_ + QStringLiteral("Link") + QString::number(links_.size() + 1);
    links_.push_back(std::make_unique<PrintLink>(linkName));
    return *links_.back();
}

PrintLink& ComponentPrinter::link(int number) const
{
    if (number < 1 || number > linkCount())
        throw std::out_of_range("the printer " + name_.toStdString() + " has no link " +
                                std::to_string(number));
    return *links_[number - 1];
}

int ComponentPrinter::linkNumber(const QString& linkName) const
{
    for (int i = 0; i < linkCount(); ++i) {
        if (links_[i]->name() == linkName)
            return i + 1;
    }
    return 0;
}

void ComponentPrinter::setCurrentLink(int number)
{
    // Called only for its range check: a bad number throws before current_ changes.
    link(number);
    current_ = number;
}

int ComponentPrinter::preview(int number, QWidget* owner)
{
    setCurrentLink(number);
    PrintPreviewDialog dialog(link(number), previewCaption_, owner);
    return ui::showModal(dialog);
}

int ComponentPrinter::printToPdf(int number, const QString& path)
{
    setCurrentLink(number);
    return printLinkToPdf(link(number), path);
}

} // namespace platform::print
