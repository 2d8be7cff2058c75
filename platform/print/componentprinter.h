#pragma once

#include "platform/print/printlink.h"

#include <QString>
#include <memory>
#include <vector>

class QWidget;

// A window's printer: its print links, numbered from 1 in the order they were
// added, and the current link, which is the one last previewed or printed
// (until then the one set). A print command makes its link current and
// shows the modal preview of it.
namespace platform::print {

class ComponentPrinter
{
public:
    // `name` is the printer's object name; added links are named after it:
    // "<name>Link1", "<name>Link2", ...
    explicit ComponentPrinter(QString name);

    const QString& name() const { return name_; }

    // The preview's caption (default "Предварительный просмотр").
    const QString& previewCaption() const { return previewCaption_; }
    void setPreviewCaption(const QString& caption) { previewCaption_ = caption; }

    // Adds the next numbered link and returns it; the reference stays valid as
    // long as the printer.
    PrintLink& addLink();
    int linkCount() const { return int(links_.size()); }
    // Throws std::out_of_range for a number that names no link.
    PrintLink& link(int number) const;
    // The number of the named link, or 0.
    int linkNumber(const QString& linkName) const;

    // 0 while no link is current.
    int currentLinkNumber() const { return current_; }
    // Throws std::out_of_range for a number that names no link.
    void setCurrentLink(int number);
    // Throws std::out_of_range while no link is current.
    PrintLink& currentLink() const { return link(current_); }

    // Makes the link current and shows its print preview modally (through the
    // modal runner); returns the preview's result.
    int preview(int number, QWidget* owner = nullptr);
    // The preview of the current link.
    int previewCurrent(QWidget* owner = nullptr) { return preview(current_, owner); }

    // Makes the link current and prints it into a PDF file; returns the page count.
    int printToPdf(int number, const QString& path);

private:
    QString name_;
    QString previewCaption_;
    std::vector<std::unique_ptr<PrintLink>> links_;
    int current_ = 0;
};

} // namespace platform::print
