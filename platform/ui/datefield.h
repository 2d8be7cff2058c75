#pragma once

#include <QDateEdit>
#include <array>
#include <optional>

// A date typed character by character: day, month and year, in that order. A
// section ends when it is full, when its first digit leaves no second one (a day
// from 4 on, a month from 2 on), or at a separator (".", ",", "/", "-", blank), so
// "15032025", "15.03.2025" and "5.3.2025" all give 15.03.2025. Nothing is checked
// against a month's length until the year is there: 31, then 01, then 2025 gives
// 31.01.2025 whatever month the field showed before.
class TypedDate
{
public:
    // False when the character cannot go where the typing stands; nothing changes then.
    bool type(QChar c);
    // Takes back the last digit; false when nothing was typed.
    bool backspace();
    bool isEmpty() const { return parts_[0].isEmpty(); }
    // The typing so far over the field's mask: "15.0_.____".
    QString text() const;
    // The character position after the last one typed, in text().
    int cursorPosition() const;
    // The date once the year has four digits and day and month make one with it.
    // When `finishing` (Enter, leaving the field), a two-digit year is of this century.
    std::optional<QDate> date(bool finishing = false) const;
    bool hasFullYear() const { return parts_[2].size() == 4; }

private:
    void nextSection();

    std::array<QString, 3> parts_;
    int section_ = 0;
};

// A date field that may be empty, with a calendar that drops down with the two
// buttons "Очистить" (empties the field) and "Сегодня" (today).
//
// The empty state is the earliest date the field takes, shown as a blank. A date
// typed from the start of the field (after the field takes the focus, or with the
// day selected) is read by TypedDate and shown as it is typed; it becomes the
// field's date as soon as it is whole, and an unfinished one is dropped on Esc or
// when the field loses the focus, leaving the date it had. Typing inside the month
// or the year edits that part alone.
class DateField : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    bool isEmpty() const { return date() == minimumDate(); }
    // The date, or an invalid QDate when the field is empty.
    QDate value() const { return isEmpty() ? QDate() : date(); }
    // An invalid date empties the field.
    void setValue(const QDate& date);
    void clearDate() { setDate(minimumDate()); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab and Shift+Tab leave the field as they leave any other: the date's three
    // parts are one stop, not three (the mouse and the arrow keys reach a part).
    bool focusNextPrevChild(bool next) override;

private:
    bool startsTyping() const;
    void showTyping();
    void showDate();
    // Ends the typing: the whole date becomes the field's, anything else is dropped.
    void finishTyping(bool finishing);

    std::optional<TypedDate> typing_;
};
