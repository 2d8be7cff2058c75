#include "platform/ui/datefield.h"

#include "platform/ui/localizer.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// The earliest date of the field: it stands for "no date".
const QDate kEmptyDate(1899, 12, 30);

// The month calendar of the drop-down with "Сегодня" and "Очистить" on a line below
// the days. The drop-down takes the calendar's size hint, which counts only the
// month's own lines: the buttons' line is added to it, or it would take the room of
// the last week.
class CalendarWithButtons : public QCalendarWidget
{
public:
    CalendarWithButtons(QWidget* parent, QLayout* buttons) : QCalendarWidget(parent), buttons_(buttons)
    {
        if (auto* box = qobject_cast<QBoxLayout*>(layout()))
            box->addLayout(buttons);
    }

    QSize sizeHint() const override { return withButtons(QCalendarWidget::sizeHint()); }
    QSize minimumSizeHint() const override { return withButtons(QCalendarWidget::minimumSizeHint()); }

private:
    QSize withButtons(QSize size) const
    {
        const QSize line = buttons_->sizeHint();
        return {std::max(size.width(), line.width()), size.height() + line.height() + layout()->spacing()};
    }

    QLayout* buttons_;
};

} // namespace

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('/') || c == QLatin1Char('-') ||
           c == QLatin1Char(' ');
}

// The most digits of each section, and the first digit that leaves no room for a second.
constexpr int kWidth[3] = {2, 2, 4};
constexpr char kLastTwoDigitStart[2] = {'3', '1'};

} // namespace

void TypedDate::nextSection()
{
    if (parts_[section_].size() == 1)
        parts_[section_].prepend(QLatin1Char('0'));
    ++section_;
}

bool TypedDate::type(QChar c)
{
    QString& part = parts_[section_];
    if (c.isDigit() && c.unicode() < 128) {
        if (part.size() == kWidth[section_])
            return false;
        part += c;
        if (section_ < 2 &&
            (part.size() == 2 || (part.size() == 1 && c.toLatin1() > kLastTwoDigitStart[section_])))
            nextSection();
        return true;
    }
    if (!isSeparator(c))
        return false;
    // Right after a section filled up, the separator the user types anyway is taken and ignored.
    if (part.isEmpty())
        return section_ > 0;
    if (section_ == 2)
        return false;
    nextSection();
    return true;
}

bool TypedDate::backspace()
{
    if (parts_[section_].isEmpty()) {
        if (section_ == 0)
            return false;
        --section_;
    }
    parts_[section_].chop(1);
    return true;
}

QString TypedDate::text() const
{
    QStringList shown;
    for (int i = 0; i < 3; ++i)
        shown << parts_[i] + QString(kWidth[i] - parts_[i].size(), QLatin1Char('_'));
    return shown.join(QLatin1Char('.'));
}

int TypedDate::cursorPosition() const
{
    int position = 0;
    for (int i = 0; i < section_; ++i)
        position += kWidth[i] + 1;
    return position + int(parts_[section_].size());
}

std::optional<QDate> TypedDate::date(bool finishing) const
{
    const QString& year = parts_[2];
    if (parts_[0].isEmpty() || parts_[1].isEmpty())
        return std::nullopt;
    int fullYear = 0;
    if (year.size() == 4)
        fullYear = year.toInt();
    else if (finishing && year.size() == 2)
        fullYear = 2000 + year.toInt();
    else
        return std::nullopt;
    const QDate d(fullYear, parts_[1].toInt(), parts_[0].toInt());
    return d.isValid() ? std::optional(d) : std::nullopt;
}

DateField::DateField(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDate(kEmptyDate);
    setSpecialValueText(QStringLiteral(" "));
    setCalendarPopup(true);
    clearDate();

    auto* buttons = new QHBoxLayout;
    auto* calendar = new CalendarWithButtons(this, buttons);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setGridVisible(true);
    auto* clear = new QPushButton(platform::ui::text("cxSDatePopupClear"), calendar);
    clear->setObjectName(QStringLiteral("clearButton"));
    auto* today = new QPushButton(platform::ui::text("cxSDatePopupToday"), calendar);
    today->setObjectName(QStringLiteral("todayButton"));
    buttons->addWidget(today);
    buttons->addWidget(clear);
    setCalendarWidget(calendar);
    connect(clear, &QPushButton::clicked, this, [this, calendar] {
        clearDate();
        calendar->window()->hide();
    });
    connect(today, &QPushButton::clicked, this, [this, calendar] {
        setDate(QDate::currentDate());
        calendar->window()->hide();
    });
}

void DateField::setValue(const QDate& date)
{
    if (date.isValid())
        setDate(date);
    else
        clearDate();
}

bool DateField::startsTyping() const
{
    if (isEmpty() || (lineEdit()->hasSelectedText() && lineEdit()->selectionStart() == 0))
        return true;
    // Within the day: the user begins the date there.
    return !lineEdit()->hasSelectedText() && lineEdit()->cursorPosition() <= 2;
}

void DateField::showTyping()
{
    // The spin box and its validator would read the unfinished text as a date of
    // their own and correct it ("31.04" to "30.04"): neither sees it.
    QLineEdit* edit = lineEdit();
    const QSignalBlocker quiet(edit);
    const QValidator* validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(typing_->text());
    edit->setValidator(validator);
    edit->setCursorPosition(typing_->cursorPosition());
}

void DateField::finishTyping(bool finishing)
{
    if (!typing_)
        return;
    const std::optional<QDate> typed = typing_->date(finishing);
    typing_.reset();
    if (typed && *typed >= minimumDate() && *typed <= maximumDate())
        setDate(*typed);
    // An unfinished text goes and the field shows its date again; a whole one
    // is shown as the field shows dates, also when it was the date already.
    showDate();
}

void DateField::showDate()
{
    lineEdit()->setText(isEmpty() ? specialValueText() : textFromDateTime(dateTime()));
}

void DateField::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QChar typed = text.size() == 1 ? text.front() : QChar();
    if (!isReadOnly() && plain && !typing_ && typed.isDigit() && startsTyping())
        typing_.emplace();
    if (!typing_) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (!typing_->backspace())
            QApplication::beep();
        showTyping();
        return;
    case Qt::Key_Escape:
        typing_.reset();
        showDate();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finishTyping(true);
        QDateEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    if (plain && !typed.isNull() && typed.isPrint()) {
        if (!typing_->type(typed)) {
            QApplication::beep();
            return;
        }
        if (typing_->hasFullYear() && typing_->date()) {
            finishTyping(false);
            return;
        }
        // A whole year that makes no date with its day and month stays for Backspace.
        if (typing_->hasFullYear())
            QApplication::beep();
        showTyping();
        return;
    }
    // Any other key (arrows, Tab, the calendar's F4) ends the typing first.
    finishTyping(true);
    QDateEdit::keyPressEvent(event);
}

void DateField::focusOutEvent(QFocusEvent* event)
{
    finishTyping(true);
    QDateEdit::focusOutEvent(event);
}

bool DateField::focusNextPrevChild(bool next)
{
    return QAbstractSpinBox::focusNextPrevChild(next);
}
