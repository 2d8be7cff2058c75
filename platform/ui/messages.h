#pragma once

#include <QString>
#include <initializer_list>
#include <vector>

// Every message box, question and file dialog of the program goes through these
// functions; tests answer them through the responder hook (responderhook.h).
namespace platform::ui {

// The kinds of question box; the kind picks the icon and the caption.
enum class DialogType
{
    Warning,      // caption "Предупреждение"
    Error,        // caption "Ошибка"
    Information,  // caption "Информация"
    Confirmation, // caption "Подтверждение"
    Custom        // caption: the application title
};

// Buttons of a question box, with their Russian captions.
enum class Button
{
    None,    // the box was closed without a button (Escape with no Cancel button)
    Yes,     // "Да"
    No,      // "Нет"
    Ok,      // "ОК"
    Cancel,  // "Отмена"
    Abort,   // "Прервать"
    Retry,   // "Повторить"
    Ignore,  // "Пропустить"
    All,     // "Все"
    NoToAll, // "Нет для всех"
    YesToAll // "Да для всех"
};

QString buttonCaption(Button button);
QString dialogCaption(DialogType type);

// The application title every plain box carries as its caption
// (QGuiApplication::applicationDisplayName).
QString applicationTitle();

// A plain information box with "ОК" and the application title as caption.
void showMessage(const QString& text);

// The default error display: one box, the application title as caption, the text only.
void showError(const QString& text);
// The same with a detail (an engine's own text, the statement) behind the box's
// details button.
void showError(const QString& text, const QString& detail);

// A question box with the given buttons in the given order; returns the chosen one.
Button messageDlg(const QString& text, DialogType type, std::initializer_list<Button> buttons);
Button messageDlg(const QString& text, DialogType type, const std::vector<Button>& buttons);

// A confirmation with "Да" and "Нет"; true when the user chose "Да".
bool askYesNo(const QString& text);

// Options of a file dialog. The filter uses the "description|patterns|..." form
// ("XLSX|*.XLSX|TEXT|*.text"); filterIndex counts its pairs from 1.
struct FileDialogOptions
{
    QString title;    // empty: "Сохранить как" / "Открыть"
    QString fileName; // the name the dialog starts with
    QString filter;   // empty: every file
    int filterIndex = 1;
    QString initialDir; // empty: platform::file::AppFolders::dialogStartFolder()
    QString defaultExt; // added to a typed name without an extension (no dot)
    bool confirmOverwrite = true; // a save dialog asks before accepting an existing file
};

// Each returns the confirmed full path, or an empty string when the user cancelled.
QString promptSaveFile(const FileDialogOptions& options);
// Also reports the filter the user left chosen, counted from 1.
QString promptSaveFile(const FileDialogOptions& options, int& chosenFilterIndex);
QString promptOpenFile(const FileDialogOptions& options);
QString promptFolder(const QString& title, const QString& initialDir);

} // namespace platform::ui
