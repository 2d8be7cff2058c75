/*
 * Wraps the replace question in a callable that takes the final path, shows it with native
 * separators and returns the user's yes-or-no answer.
 */
#include "platform/export/overwriteprompt.h"

#include "platform/ui/messages.h"

#include <QDir>

namespace platform::exporting {

OverwriteQuestion askBeforeReplacing()
{
    return [](const QString& finalPath) {
        return ui::askYesNo(QStringLiteral("Файл «%1» уже существует. Заменить его?")
                                .arg(QDir::toNativeSeparators(finalPath)));
    };
}

} // namespace platform::exporting
