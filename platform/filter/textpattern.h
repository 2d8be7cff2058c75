#pragma once

#include <QRegularExpression>
#include <QString>

namespace platform::filter {

// A LIKE pattern ("%" any run of characters, "_" one character), case ignored,
// matched against whole texts. Runs of "%" count as one, so a pattern of many of
// them costs no more than one.
class TextPattern
{
public:
    explicit TextPattern(const QString& pattern);

    bool matches(const QString& text) const;

private:
    QRegularExpression expression_;
};

} // namespace platform::filter
