#pragma once

#include "platform/export/exportfile.h"

namespace platform::exporting {

// The question an export asks before it replaces an existing file, shown through
// the program's message boxes: "Файл «<path>» уже существует. Заменить его?"
// with "Да" and "Нет".
OverwriteQuestion askBeforeReplacing();

} // namespace platform::exporting
