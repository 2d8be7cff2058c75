/*
 * Turns a LIKE pattern into an anchored, case-insensitive regular expression once, at
 * construction, so each match is a single regex run over the whole text.
 */
#include "platform/filter/textpattern.h"

namespace platform::filter {

TextPattern::TextPattern(const QString& pattern)
{
    QString expression;
    // Set after a '%', so a run of them yields one ".*": "a%%b" becomes "a.*b".
    bool afterRun = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%')) {
            if (!afterRun)
                expression += QStringLiteral(".*");
            afterRun = true;
            continue;
        }
        afterRun = false;
        if (c == QLatin1Char('_'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    expression_ = QRegularExpression(QRegularExpression::anchoredPattern(expression),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::DotMatchesEverythingOption);
}

bool TextPattern::matches(const QString& text) const
{
    return expression_.match(text).hasMatch();
}

} // namespace platform::filter
