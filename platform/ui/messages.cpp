/*
 * Builds every message box and file dialog of the program from small request structs. Each one
 * goes either to the installed responder hook or to a real QMessageBox or QFileDialog parented to
 * the active window. The public show, ask and prompt functions only fill a MessageRequest or
 * FileDialogOptions and pass it on to runBox or runFileDialog. Those two handle all buttons,
 * captions and filters. Button captions, button roles and the Escape answer come from the Button
 * values, and file filters are turned from the pipe-separated form into Qt name filters and back.
 */
#include "platform/ui/messages.h"

#include "platform/file/appfolders.h"
#include "platform/ui/responderhook.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <utility>

namespace platform::ui {

QString buttonCaption(Button button)
{
    switch (button) {
    case Button::None:
        return {};
    case Button::Yes:
        return QStringLiteral("Да");
    case Button::No:
        return QStringLiteral("Нет");
    case Button::Ok:
        return QStringLiteral("ОК");
    case Button::Cancel:
        return QStringLiteral("Отмена");
    case Button::Abort:
        return QStringLiteral("Прервать");
    case Button::Retry:
        return QStringLiteral("Повторить");
    case Button::Ignore:
        return QStringLiteral("Пропустить");
    case Button::All:
        return QStringLiteral("Все");
    case Button::NoToAll:
        return QStringLiteral("Нет для всех");
    case Button::YesToAll:
        return QStringLiteral("Да для всех");
    }
    return {};
}

QString dialogCaption(DialogType type)
{
    switch (type) {
    case DialogType::Warning:
        return QStringLiteral("Предупреждение");
    case DialogType::Error:
        return QStringLiteral("Ошибка");
    case DialogType::Information:
        return QStringLiteral("Информация");
    case DialogType::Confirmation:
        return QStringLiteral("Подтверждение");
    case DialogType::Custom:
        return applicationTitle();
    }
    // A value outside the enumerators falls back to the application title, like Custom.
    return applicationTitle();
}

QString applicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

namespace {

QMessageBox::Icon iconOf(DialogType type)
{
    switch (type) {
    case DialogType::Warning:
        return QMessageBox::Warning;
    case DialogType::Error:
        return QMessageBox::Critical;
    case DialogType::Information:
        return QMessageBox::Information;
    case DialogType::Confirmation:
        return QMessageBox::Question;
    case DialogType::Custom:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(Button button)
{
    switch (button) {
    case Button::Yes:
    case Button::YesToAll:
        return QMessageBox::YesRole;
    case Button::No:
    case Button::NoToAll:
        return QMessageBox::NoRole;
    case Button::Cancel:
    case Button::Abort:
        return QMessageBox::RejectRole;
    // Ok, Retry, Ignore, All and None fall here and accept the box.
    default:
        return QMessageBox::AcceptRole;
    }
}

// Escape answers Cancel when the box has it, else No, else the only OK.
Button escapeButton(const std::vector<Button>& buttons)
{
    // The order of this list is the priority: a box with Yes, No and Cancel escapes to Cancel, and
    // one with Yes and No escapes to No.
    for (Button candidate : {Button::Cancel, Button::No, Button::Ok})
        if (std::find(buttons.begin(), buttons.end(), candidate) != buttons.end())
            return candidate;
    return Button::None;
}

Button runBox(const MessageRequest& request, QMessageBox::Icon icon)
{
    // A hook answers instead of the user, so no widget is built at all.
    if (ResponderHook* hook = responderHook())
        return hook->answerMessage(request);

    // The box is created with no buttons; each requested button is added below, in the caller's
    // order and with its Russian caption.
    QMessageBox box(icon, request.caption, request.text, QMessageBox::NoButton, QApplication::activeWindow());
    if (!request.detail.isEmpty())
        box.setDetailedText(request.detail);
    // Pairs each created widget with its Button so that the clicked widget can be mapped back
    // after exec().
    std::vector<std::pair<QAbstractButton*, Button>> added;
    const Button onEscape = escapeButton(request.buttons);
    for (Button button : request.buttons) {
        QPushButton* pushButton = box.addButton(buttonCaption(button), roleOf(button));
        added.emplace_back(pushButton, button);
        if (button == onEscape)
            box.setEscapeButton(pushButton);
    }
    // The first button in the caller's order is the default, so Enter picks it; for askYesNo that
    // is Да.
    if (!added.empty())
        box.setDefaultButton(static_cast<QPushButton*>(added.front().first));
    box.exec();
    for (const auto& [pushButton, button] : added)
        if (box.clickedButton() == pushButton)
            return button;
    // No added button was clicked, so the box was closed another way and answers as Escape would:
    // Button::None when it had no Cancel, No or Ok.
    return onEscape;
}

} // namespace

void showMessage(const QString& text)
{
    // Carries the Information type for the hook but shows no icon in the real box.
    runBox({DialogType::Information, applicationTitle(), text, {Button::Ok}}, QMessageBox::NoIcon);
}

void showError(const QString& text)
{
    runBox({DialogType::Error, applicationTitle(), text, {Button::Ok}}, QMessageBox::Critical);
}

void showError(const QString& text, const QString& detail)
{
    runBox({DialogType::Error, applicationTitle(), text, {Button::Ok}, detail}, QMessageBox::Critical);
}

Button messageDlg(const QString& text, DialogType type, const std::vector<Button>& buttons)
{
    return runBox({type, dialogCaption(type), text, buttons}, iconOf(type));
}

Button messageDlg(const QString& text, DialogType type, std::initializer_list<Button> buttons)
{
    return messageDlg(text, type, std::vector<Button>(buttons));
}

bool askYesNo(const QString& text)
{
    // Escape or closing the box yields No here, so only an explicit Да returns true.
    return messageDlg(text, DialogType::Confirmation, {Button::Yes, Button::No}) == Button::Yes;
}

namespace {

// "XLSX|*.XLSX|TEXT|*.text" -> {"XLSX (*.XLSX)", "TEXT (*.text)"}; several patterns
// of one entry are separated by ";". A lone trailing entry is its own pattern.
QStringList qtNameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    // Entries come in description and patterns pairs, so the index steps by two.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i];
        // With "A|*.a|B" the last step has i = 2 and no partner, which gives "B (B)".
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : parts[i];
        // An empty filter splits into one empty part, which is skipped, so no filter is set and
        // the dialog lists every file.
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        filters << QStringLiteral("%1 (%2)").arg(description, QString(patterns).replace(u';', u' '));
    }
    return filters;
}

QString runFileDialog(FileDialogKind kind, const FileDialogOptions& asked, int* chosenFilter = nullptr)
{
    // Beside an installed program, whose folder its user may keep nothing in, a
    // dialog whose caller names no folder opens on the user's documents.
    FileDialogOptions options = asked;
    // The filled-in folder is also what the hook sees in its request.
    if (options.initialDir.isEmpty())
        options.initialDir = file::AppFolders::ofRunningProgram().dialogStartFolder();
    if (ResponderHook* hook = responderHook()) {
        const FileRequest request{kind, options};
        const std::optional<QString> answer = hook->answerFile(request);
        // chosenFilter is asked only for a confirmed answer; after a cancel the caller's value
        // stays as it was.
        if (answer && chosenFilter)
            *chosenFilter = hook->chosenFilter(request);
        return answer.value_or(QString());
    }

    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    switch (kind) {
    case FileDialogKind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // DontConfirmOverwrite is the inverse of confirmOverwrite, so the default true keeps Qt's
        // overwrite question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
        dialog.setWindowTitle(options.title.isEmpty() ? QStringLiteral("Сохранить как") : options.title);
        break;
    case FileDialogKind::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setWindowTitle(options.title.isEmpty() ? QStringLiteral("Открыть") : options.title);
        break;
    case FileDialogKind::Folder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setWindowTitle(options.title.isEmpty() ? QStringLiteral("Выбор папки") : options.title);
        break;
    }
    if (!options.initialDir.isEmpty())
        dialog.setDirectory(options.initialDir);
    // A folder dialog ignores the filter, the default extension and the file name.
    if (kind != FileDialogKind::Folder) {
        const QStringList filters = qtNameFilters(options.filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // filterIndex counts from 1 and is clamped into range: with two filters, 0 selects the
            // first and 5 selects the second.
            const int index = std::clamp(options.filterIndex, 1, int(filters.size())) - 1;
            dialog.selectNameFilter(filters[index]);
        }
        if (!options.defaultExt.isEmpty())
            dialog.setDefaultSuffix(options.defaultExt);
        if (!options.fileName.isEmpty())
            dialog.selectFile(options.fileName);
    }
    // A rejected dialog returns before chosenFilter is written, which leaves the caller's value
    // unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (chosenFilter) {
        // The list is rebuilt from the same filter string, so the selected text matches one entry;
        // if it is not found, the asked filterIndex is reported.
        const qsizetype chosen = qtNameFilters(options.filter).indexOf(dialog.selectedNameFilter());
        *chosenFilter = chosen >= 0 ? int(chosen) + 1 : options.filterIndex;
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString promptSaveFile(const FileDialogOptions& options)
{
    return runFileDialog(FileDialogKind::Save, options);
}

QString promptSaveFile(const FileDialogOptions& options, int& chosenFilterIndex)
{
    // Set beforehand so that a cancelled dialog, which writes nothing, still reports the asked
    // filter.
    chosenFilterIndex = options.filterIndex;
    return runFileDialog(FileDialogKind::Save, options, &chosenFilterIndex);
}

QString promptOpenFile(const FileDialogOptions& options)
{
    return runFileDialog(FileDialogKind::Open, options);
}

QString promptFolder(const QString& title, const QString& initialDir)
{
    FileDialogOptions options;
    options.title = title;
    options.initialDir = initialDir;
    return runFileDialog(FileDialogKind::Folder, options);
}

} // namespace platform::ui
