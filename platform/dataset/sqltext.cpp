#include "platform/dataset/sqltext.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace platform::dataset {

namespace {

struct TopLevelWord
{
    qsizetype start;
    qsizetype end;
    QString upper;
    // End of the last code character before the word, and whether a comment lies
    // between it and the word.
    qsizetype gapStart;
    bool commentInGap;
};

// Where the statement's code ends, for a condition appended at the end.
struct StatementEnd
{
    qsizetype end;
    qsizetype gapStart;
    bool commentInGap;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QChar('_') || c == QChar('$');
}

// The words outside literals, comments and parentheses, in order.
std::vector<TopLevelWord> topLevelWords(const QString& sql, StatementEnd& statementEnd)
{
    std::vector<TopLevelWord> words;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    qsizetype lastCode = 0;
    bool comment = false;
    statementEnd = {n, 0, false};
    while (i < n) {
        const QChar c = sql[i];
        const bool isComment = (c == QChar('-') && i + 1 < n && sql[i + 1] == QChar('-')) ||
                               (c == QChar('/') && i + 1 < n && sql[i + 1] == QChar('*'));
        if (isComment)
            comment = true;
        else if (!c.isSpace() && !(c == QChar(';') && depth == 0) && !isWordChar(c)) {
            lastCode = i + 1;
            comment = false;
        }
        if (c == QChar('\'') || c == QChar('"')) {
            const QChar quote = c;
            ++i;
            while (i < n) {
                if (sql[i] == quote) {
                    if (i + 1 < n && sql[i + 1] == quote) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
            lastCode = std::min(i, n);
        } else if (c == QChar('-') && i + 1 < n && sql[i + 1] == QChar('-')) {
            while (i < n && sql[i] != QChar('\n'))
                ++i;
        } else if (c == QChar('/') && i + 1 < n && sql[i + 1] == QChar('*')) {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == QChar('(')) {
            ++depth;
            ++i;
        } else if (c == QChar(')')) {
            --depth;
            ++i;
        } else if (c == QChar(';') && depth == 0) {
            statementEnd.end = i;
            break;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            if (depth == 0)
                words.push_back({start, i, sql.mid(start, i - start).toUpper(), lastCode, comment});
            lastCode = i;
            comment = false;
        } else {
            ++i;
        }
    }
    statementEnd.gapStart = lastCode;
    statementEnd.commentInGap = comment;
    return words;
}

bool endsWhereClause(const std::vector<TopLevelWord>& words, std::size_t i)
{
    const QString& w = words[i].upper;
    const bool followedByBy = i + 1 < words.size() && words[i + 1].upper == QLatin1String("BY");
    return ((w == QLatin1String("GROUP") || w == QLatin1String("ORDER")) && followedByBy) ||
           w == QLatin1String("HAVING") || w == QLatin1String("PLAN") || w == QLatin1String("ROWS") ||
           w == QLatin1String("UNION") || w == QLatin1String("FOR") || w == QLatin1String("WITH");
}

} // namespace

QString addWhereCondition(const QString& sql, const QString& condition)
{
    StatementEnd statementEnd;
    const std::vector<TopLevelWord> words = topLevelWords(sql, statementEnd);
    std::size_t where = words.size();
    std::size_t clauseEnd = words.size();
    // Only the first query of a UNION is the one the link belongs to; a WITH in front
    // (common table expressions) keeps its queries in parentheses.
    std::size_t from = words.size();
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (from == words.size() && words[i].upper == QLatin1String("FROM"))
            from = i;
        if (from == words.size())
            continue;
        if (where == words.size() && words[i].upper == QLatin1String("WHERE")) {
            where = i;
            continue;
        }
        if (i > from && endsWhereClause(words, i)) {
            clauseEnd = i;
            break;
        }
    }
    // The end of the WHERE clause: right after its last code, unless a comment follows
    // that code (then after the comment, on a line of its own).
    qsizetype insertAt;
    QString before;
    QString after;
    if (clauseEnd < words.size()) {
        const TopLevelWord& next = words[clauseEnd];
        insertAt = next.commentInGap ? next.start : next.gapStart;
        if (next.commentInGap)
            after = QStringLiteral(" ");
    } else if (statementEnd.commentInGap) {
        insertAt = statementEnd.end;
        if (insertAt > 0 && sql[insertAt - 1] != QChar('\n'))
            before = QStringLiteral("\n");
    } else {
        insertAt = statementEnd.gapStart;
    }
    QString result = sql;
    if (where < words.size() && where < clauseEnd) {
        result.insert(insertAt, before + QStringLiteral(")") + after);
        qsizetype conditionAt = words[where].end;
        while (conditionAt < result.size() && result[conditionAt].isSpace())
            ++conditionAt;
        result.insert(conditionAt, QStringLiteral("%1 and (").arg(condition));
    } else {
        const QString clause = QStringLiteral("where %1").arg(condition);
        result.insert(
            insertAt,
            before + (before.isEmpty() && !after.isEmpty() ? clause : QStringLiteral(" ") + clause) + after);
    }
    return result;
}

} // namespace platform::dataset
