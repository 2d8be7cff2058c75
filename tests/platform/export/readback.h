#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

// Helpers of the export tests: independent readers run as separate processes,
// golden files compared byte for byte.
namespace exporttest {

// Runs one of the Python readers checked in beside the tests (read_xlsx.py,
// read_xls.py) on `file` with Debian's /usr/bin/python3 and returns its JSON;
// maxRows >= 0 limits the cells listed to the first rows and the last one.
// Fails the current test (and returns an empty object) when the reader fails.
QJsonObject readWorkbook(const QString& script, const QString& file, int maxRows = -1);

// The cell of a read-back sheet ("t", "v", "f", "bold", "fill").
QJsonObject cellAt(const QJsonObject& sheet, int row, int column);

// Compares the file with tests/platform/export/golden/<name> byte for byte and
// fails with a unified diff when they differ. KORVEL_UPDATE_GOLDEN=1 rewrites the
// golden file instead (for a deliberate change, reviewed in the commit).
void expectMatchesGolden(const QString& file, const QString& name);

QString sourcePath(const QString& relative);

} // namespace exporttest
