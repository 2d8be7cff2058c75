#pragma once

#include <QDateEdit>

// A date field that may be empty, with a calendar that drops down with the two
// buttons "Очистить" (empties the field) and "Сегодня" (today).
//
// The empty state is the earliest date the field takes, shown as a blank.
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
};
