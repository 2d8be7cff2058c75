/*
 * Rewrites SQL text without a full parser. topLevelWords scans a statement once and skips string
 * literals, quoted identifiers, comments and parenthesized text. It reports each remaining word
 * with its offsets, in upper case, together with where the code before it ended and whether a
 * comment lies in that gap. addWhereCondition uses those words to find the first FROM, its WHERE
 * and the next clause keyword, then inserts text at computed offsets. parseUpdate uses the same
 * words to cut an UPDATE into target, SET list and condition, splitting the list with
 * splitTopLevel; composeUpdate joins such parts back into one statement.
 */
#include "platform/dataset/sqltext.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace platform::dataset {

namespace {

struct TopLevelWord
{
    // Offsets of the word in the scanned text, end exclusive.
    qsizetype start;
    qsizetype end;
    // The word in upper case, so keyword tests ignore how it was written.
    QString upper;
    // End of the last code character before the word, and whether a comment lies
    // between it and the word.
    qsizetype gapStart;
    bool commentInGap;
};

// Where the statement's code ends, for a condition appended at the end.
struct StatementEnd
{
    // Offset of the first top-level ";", or the text's length when there is none; code after it is
    // never scanned.
    qsizetype end;
    qsizetype gapStart;
    bool commentInGap;
};

bool isWordChar(QChar c)
{
    // "$" counts as a word character, so names containing it stay one word; digits do too, so a
    // number such as 10 is also reported as a word.
    return c.isLetterOrNumber() || c == QChar('_') || c == QChar('$');
}

// The words outside literals, comments and parentheses, in order.
std::vector<TopLevelWord> topLevelWords(const QString& sql, StatementEnd& statementEnd)
{
    std::vector<TopLevelWord> words;
    // Parenthesis depth; words are recorded only at depth 0, so those inside subqueries and
    // argument lists are skipped.
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    // Offset just past the last code seen (a symbol, a literal or a word), not counting blanks,
    // comments or a top-level ";".
    qsizetype lastCode = 0;
    // Set when a comment starts and cleared by the next code, so it tells whether a comment lies
    // between the last code and the current position.
    bool comment = false;
    statementEnd = {n, 0, false};
    while (i < n) {
        const QChar c = sql[i];
        // Computed ahead of the branches below, which consume the comment, so the flag is set for
        // both comment forms.
        const bool isComment = (c == QChar('-') && i + 1 < n && sql[i + 1] == QChar('-')) ||
                               (c == QChar('/') && i + 1 < n && sql[i + 1] == QChar('*'));
        if (isComment)
            comment = true;
        else if (!c.isSpace() && !(c == QChar(';') && depth == 0) && !isWordChar(c)) {
            // Non-word code such as "=" or "," moves lastCode here, while literals and words move
            // it in their own branches. A top-level ";" does not move it, so the gap before it
            // counts as trailing.
            lastCode = i + 1;
            comment = false;
        }
        // Both quote forms are skipped whole, and a doubled quote inside does not close them: in
        // 'it''s' the scan runs on to the last quote.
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
            // Steps past the closing quote. An unterminated literal runs to the end, where i
            // becomes n + 1 and lastCode is capped at n.
            ++i;
            lastCode = std::min(i, n);
        } else if (c == QChar('-') && i + 1 < n && sql[i + 1] == QChar('-')) {
            // The newline itself is left for the next iteration, which treats it as a blank.
            while (i < n && sql[i] != QChar('\n'))
                ++i;
        } else if (c == QChar('/') && i + 1 < n && sql[i + 1] == QChar('*')) {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment swallows the rest of the text.
            i = close < 0 ? n : close + 2;
        } else if (c == QChar('(')) {
            ++depth;
            ++i;
        } else if (c == QChar(')')) {
            --depth;
            ++i;
        } else if (c == QChar(';') && depth == 0) {
            // Only the first statement's words are reported.
            statementEnd.end = i;
            break;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            // gapStart and commentInGap are taken before lastCode moves past this word.
            if (depth == 0)
                words.push_back({start, i, sql.mid(start, i - start).toUpper(), lastCode, comment});
            lastCode = i;
            comment = false;
        } else {
            ++i;
        }
    }
    // After the loop these describe the gap between the last code and the statement end.
    statementEnd.gapStart = lastCode;
    statementEnd.commentInGap = comment;
    return words;
}

// True when the word at i starts a clause that can follow WHERE. GROUP and ORDER count only when
// the next word is BY, and i + 1 is checked against the size before that word is read.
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
    // Words before the first FROM are ignored, so a WITH or a select list never ends the clause.
    // Without any FROM, neither where nor clauseEnd is set, and a new WHERE goes to the statement
    // end.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (from == words.size() && words[i].upper == QLatin1String("FROM"))
            from = i;
        if (from == words.size())
            continue;
        // Only the first WHERE after FROM is taken, and it is tested before endsWhereClause so it
        // never counts as a clause end.
        if (where == words.size() && words[i].upper == QLatin1String("WHERE")) {
            where = i;
            continue;
        }
        // i > from keeps the FROM word itself out of the test.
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
        // For "where a = 1 -- note\n order by b" the comment lies before ORDER, so the ")" goes at
        // ORDER's start, giving "-- note\n ) order by b", and `after` keeps it apart from the
        // keyword.
        insertAt = next.commentInGap ? next.start : next.gapStart;
        if (next.commentInGap)
            after = QStringLiteral(" ");
    } else if (statementEnd.commentInGap) {
        insertAt = statementEnd.end;
        // A trailing line comment would otherwise swallow the inserted text, so a newline goes in
        // front unless one is already there. insertAt is the ";" or the text end, so a ";" stays
        // last.
        if (insertAt > 0 && sql[insertAt - 1] != QChar('\n'))
            before = QStringLiteral("\n");
    } else {
        // Right after the last code, before trailing blanks and any ";". For "select * from t;"
        // that is offset 15, giving "select * from t where x;".
        insertAt = statementEnd.gapStart;
    }
    QString result = sql;
    if (where < words.size() && where < clauseEnd) {
        // The ")" goes in first. insertAt lies past the WHERE, so words[where].end stays valid for
        // the second insert.
        result.insert(insertAt, before + QStringLiteral(")") + after);
        qsizetype conditionAt = words[where].end;
        // Skipping blanks puts the new text where the old condition began. For "select * from t
        // where a=1 order by b" with "x=2", the ")" lands at offset 25 after "1" and the result is
        // "select * from t where x=2 and (a=1) order by b".
        while (conditionAt < result.size() && result[conditionAt].isSpace())
            ++conditionAt;
        result.insert(conditionAt, QStringLiteral("%1 and (").arg(condition));
    } else {
        const QString clause = QStringLiteral("where %1").arg(condition);
        // A leading blank separates the clause from the code before it. When the insert is at a
        // keyword after a comment, the trailing blank separates the clause from that keyword
        // instead.
        result.insert(
            insertAt,
            before + (before.isEmpty() && !after.isEmpty() ? clause : QStringLiteral(" ") + clause) + after);
    }
    return result;
}

namespace {

// The pieces of a list separated by top-level commas; nullopt when the list holds
// a comment or an unbalanced parenthesis or quote.
std::optional<QStringList> splitTopLevel(const QString& text, QChar separator)
{
    QStringList pieces;
    int depth = 0;
    qsizetype from = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if ((c == QChar('-') && i + 1 < n && text[i + 1] == QChar('-')) ||
            (c == QChar('/') && i + 1 < n && text[i + 1] == QChar('*')))
            return std::nullopt;
        if (c == QChar('\'') || c == QChar('"')) {
            qsizetype j = i + 1;
            // Stops at a quote not followed by another, stepping over a doubled quote as one
            // escaped character; running off the end means the literal is unterminated.
            while (j < n && !(text[j] == c && !(j + 1 < n && text[j + 1] == c)))
                j += text[j] == c ? 2 : 1;
            if (j >= n)
                return std::nullopt;
            i = j;
        } else if (c == QChar('(')) {
            ++depth;
        } else if (c == QChar(')')) {
            // A ")" without its "(" refuses the list at once.
            if (--depth < 0)
                return std::nullopt;
        } else if (c == separator && depth == 0) {
            pieces << text.mid(from, i - from);
            from = i + 1;
        }
    }
    if (depth != 0)
        return std::nullopt;
    // The last piece is always added, so text without a separator, even empty text, gives one
    // piece.
    pieces << text.mid(from);
    return pieces;
}

} // namespace

std::optional<UpdateStatement> parseUpdate(const QString& sql)
{
    StatementEnd statementEnd;
    const std::vector<TopLevelWord> words = topLevelWords(sql, statementEnd);
    // UPDATE, a target, SET and WHERE make the fewest words the accepted form can have.
    if (words.size() < 4 || words[0].upper != QLatin1String("UPDATE"))
        return std::nullopt;
    std::size_t set = 0;
    std::size_t where = 0;
    // Keywords are sought only at the top level, so a SET or WHERE inside a subquery is not taken.
    // RETURNING, PLAN, ROWS or ORDER anywhere, or OR right after UPDATE, refuses the statement.
    for (std::size_t i = 1; i < words.size(); ++i) {
        const QString& w = words[i].upper;
        if (set == 0 && w == QLatin1String("SET"))
            set = i;
        else if (set != 0 && where == 0 && w == QLatin1String("WHERE"))
            where = i;
        else if (w == QLatin1String("RETURNING") || w == QLatin1String("PLAN") || w == QLatin1String("ROWS") ||
                 w == QLatin1String("ORDER") || (i == 1 && w == QLatin1String("OR")))
            return std::nullopt;
    }
    // set < 2 refuses both a missing SET and a SET right after UPDATE with no target between.
    if (set < 2 || where == 0)
        return std::nullopt;
    UpdateStatement update;
    update.target = sql.mid(words[0].end, words[set].start - words[0].end).trimmed();
    // The condition runs to the first top-level ";" or the text end, so a trailing ";" is left
    // out.
    update.condition = sql.mid(words[where].end, statementEnd.end - words[where].end).trimmed();
    if (update.target.isEmpty() || update.condition.isEmpty())
        return std::nullopt;
    // Only the text between SET and WHERE is split, at top-level commas, so a comma inside a
    // function call stays within its value.
    const std::optional<QStringList> pieces =
        splitTopLevel(sql.mid(words[set].end, words[where].start - words[set].end), QChar(','));
    if (!pieces)
        return std::nullopt;
    static const QRegularExpression lone(QStringLiteral("^:([A-Za-z_][A-Za-z0-9_$]*)$"));
    for (const QString& piece : *pieces) {
        const std::optional<QStringList> sides = splitTopLevel(piece, QChar('='));
        // Each piece needs exactly one top-level "="; "a = b = c" refuses the statement.
        if (!sides || sides->size() != 2)
            return std::nullopt;
        UpdateStatement::Assignment a{sides->at(0).trimmed(), sides->at(1).trimmed(), {}};
        if (a.column.isEmpty() || a.value.isEmpty())
            return std::nullopt;
        // Only a value that is a single parameter gets a name, upper-cased: ":price" gives PRICE,
        // while ":a + 1" leaves it empty.
        if (const QRegularExpressionMatch m = lone.match(a.value); m.hasMatch())
            a.parameter = m.captured(1).toUpper();
        update.assignments.push_back(a);
    }
    return update;
}

QString composeUpdate(const UpdateStatement& update, const std::vector<UpdateStatement::Assignment>& assignments,
                      const QStringList& checks)
{
    QStringList set;
    for (const UpdateStatement::Assignment& a : assignments)
        set << QStringLiteral("%1 = %2").arg(a.column, a.value);
    // The parentheses keep an OR in the condition from binding with the added checks. For
    // condition "id = :id" and check "ver = :ver" the text ends "where (id = :id) and ver = :ver".
    QString condition = QStringLiteral("(%1)").arg(update.condition);
    for (const QString& check : checks)
        condition += QStringLiteral(" and ") + check;
    // The three-argument arg fills all markers in one pass, so a "%2" inside the target is not
    // replaced by the SET text.
    return QStringLiteral("update %1 set %2 where %3").arg(update.target, set.join(QStringLiteral(", ")), condition);
}

} // namespace platform::dataset
