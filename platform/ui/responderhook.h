#pragma once

#include "platform/ui/messages.h"

#include <QString>
#include <optional>
#include <vector>

class QDialog;

// A process-wide hook through which every box, dialog and modal window passes.
// With no hook installed the real Qt dialogs are shown; tests install one to
// read what was shown and to answer it without a human.
namespace platform::ui {

struct MessageRequest
{
    DialogType type = DialogType::Information;
    QString caption;
    QString text;
    std::vector<Button> buttons;
    // Text for a developer, behind the box's details button; empty for none.
    QString detail = {};
};

enum class FileDialogKind
{
    Save,
    Open,
    Folder
};

struct FileRequest
{
    FileDialogKind kind = FileDialogKind::Save;
    FileDialogOptions options;
};

class ResponderHook
{
public:
    virtual ~ResponderHook() = default;

    // The button the box returns.
    virtual Button answerMessage(const MessageRequest& request) = 0;
    // The confirmed path, or nullopt for a cancelled dialog.
    virtual std::optional<QString> answerFile(const FileRequest& request) = 0;
    // The filter the user left chosen in a confirmed file dialog, counted from 1;
    // asked right after answerFile.
    virtual int chosenFilter(const FileRequest& request) { return request.options.filterIndex; }
    // Called once a modal window is shown inside its modal loop; the hook acts on
    // it (fills fields, clicks, closes) and must end the loop one way or another.
    virtual void modalShown(QDialog& window) = 0;
};

// Installs the hook (nullptr removes it); returns the previous one.
ResponderHook* installResponderHook(ResponderHook* hook);
ResponderHook* responderHook();

} // namespace platform::ui
