#pragma once

// Reading SQL text the way Firebird does, for the two places that must see what
// is code and what is not: named parameters of a statement and the statement
// boundaries of a script. A ":X" or ";" inside a comment, a string literal, a
// quoted identifier or a q'...' literal is text, not code.

#include <QtGlobal>

#include <algorithm>

namespace platform::db::detail {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

inline bool isIdentStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

inline bool isIdentChar(unsigned char c)
{
    return isIdentStart(c) || (c >= '0' && c <= '9') || c == '$';
}

// What starts at a position of the text, when it is not code.
enum class NonCode
{
    None,
    Comment, // "-- ..." to the end of the line, "/* ... */"
    Quoted   // '...' and "..." (a doubled quote stands for itself), q'<...>'
};

struct NonCodeSpan
{
    NonCode kind = NonCode::None;
    qsizetype end = 0; // one past its last character; the start when kind is None
    int lineBreaks = 0; // line breaks inside it
};

// The comment or quoted text starting at s[i], if any. An unterminated one runs
// to the end of the text.
inline NonCodeSpan nonCodeAt(const char* s, qsizetype n, qsizetype i)
{
    NonCodeSpan span{NonCode::None, i, 0};
    const char c = s[i];
    qsizetype j = i + 1;
    auto passing = [&](qsizetype at) {
        if (s[at] == '\n')
            ++span.lineBreaks;
    };
    if (c == '-' && j < n && s[j] == '-') {
        while (j < n && s[j] != '\n')
            ++j;
        span.kind = NonCode::Comment;
    } else if (c == '/' && j < n && s[j] == '*') {
        ++j;
        while (j < n && !(s[j] == '*' && j + 1 < n && s[j + 1] == '/'))
            passing(j++);
        j = std::min(n, j + 2);
        span.kind = NonCode::Comment;
    } else if (c == '\'' || c == '"') {
        while (j < n) {
            if (s[j] == c) {
                if (j + 1 < n && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                ++j;
                break;
            }
            passing(j++);
        }
        span.kind = NonCode::Quoted;
    } else if ((c == 'q' || c == 'Q') && j + 1 < n && s[j] == '\'' &&
               (i == 0 || !isIdentChar(static_cast<unsigned char>(s[i - 1])))) {
        // q'<...>' ends with the closing delimiter followed by a quote.
        const char open = s[j + 1];
        const char close = open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : open == '<' ? '>' : open;
        j += 2;
        while (j < n && !(s[j] == close && j + 1 < n && s[j + 1] == '\''))
            passing(j++);
        j = std::min(n, j + 2);
        span.kind = NonCode::Quoted;
    } else {
        return span;
    }
    span.end = j;
    return span;
}

} // namespace platform::db::detail
