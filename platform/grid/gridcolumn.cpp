/*
 * Decides whether a cell passes a column filter and keeps a column's settings tied to its view.
 * ColumnFilter picks a test by its kind. Custom conditions go through FilterCondition, which
 * settles blanks, periods, lists and text parts first, then LIKE patterns through a LikeMatcher
 * that caches the last compiled pattern, and finally an ordered comparison against a date, number
 * or collated text operand. GridColumn's setters store a value and emit changed(). The field index
 * and whether that field is numeric are looked up lazily from the view's record source and reset
 * by setFieldName.
 */
#include "platform/grid/gridcolumn.h"

#include "platform/grid/editproperties.h"
#include "platform/grid/recordsource.h"
#include "platform/grid/summary.h"
#include "platform/grid/tableview.h"

#include <QCollator>
#include <algorithm>
#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace platform::grid {

namespace {

// A LIKE pattern as a regular expression over the whole text, case ignored.
QRegularExpression likeExpression(const QString& pattern)
{
    QString expression;
    QChar previous;
    for (const QChar c : pattern) {
        const bool repeatedWildcard = c == QLatin1Char('%') && previous == QLatin1Char('%');
        previous = c;
        // "%%" means what "%" means; a run of them would make the match backtrack
        // over every way of splitting the text between them.
        if (repeatedWildcard)
            continue;
        // Example: "a_c%" becomes "a.c.*", which anchored and case-ignored matches "ABCdef" but
        // not "xabc".
        if (c == QLatin1Char('%'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the pattern cover the whole text; DotMatchesEverything lets "%" and "_" also
    // span line breaks.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

void LikeMatcher::compile(const QString& pattern) const
{
    compiledPattern_ = pattern;
    compiled_ = true;
    // A pattern that only asks for a beginning (the filter row's) needs no expression.
    const QString head = pattern.endsWith(QLatin1Char('%')) ? pattern.chopped(1) : QString();
    if (!head.isEmpty() && !head.contains(QLatin1Char('%')) && !head.contains(QLatin1Char('_'))) {
        prefix_ = head;
        expression_ = QRegularExpression();
    } else {
        // A null prefix_ is what sends matches() to the expression instead of startsWith.
        prefix_ = QString();
        expression_ = likeExpression(pattern);
    }
}

bool LikeMatcher::matches(const QString& pattern, const QString& text) const
{
    // The same pattern comes for every row: the same text in memory is known
    // without comparing it character by character.
    const bool same =
        compiled_ &&
        ((pattern.constData() == compiledPattern_.constData() && pattern.size() == compiledPattern_.size()) ||
         pattern == compiledPattern_);
    if (!same)
        compile(pattern);
    // A case-ignored startsWith gives the same answer the anchored expression "abc.*" would,
    // without running a regex per row.
    if (!prefix_.isNull())
        return text.startsWith(prefix_, Qt::CaseInsensitive);
    return expression_.match(text).hasMatch();
}

namespace {

// The order of a cell against an operand: below zero, zero or above; nullopt when the cell
// holds nothing of the operand's kind.
std::optional<int> compareWith(const QString& text, const QVariant& value, const QVariant& operand)
{
    // Three-way order built from operator< alone, shared by Julian day numbers and doubles.
    const auto order = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    if (operand.metaType().id() == QMetaType::QDate) {
        QDate date = value.metaType().id() == QMetaType::QDate       ? value.toDate()
                     : value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                     : QDate();
        // A cell whose value is neither date nor date-time is read from its shown text in
        // day.month.year form.
        if (!date.isValid())
            date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (!date.isValid())
            return std::nullopt;
        return order(date.toJulianDay(), operand.toDate().toJulianDay());
    }
    if (operand.metaType().id() == QMetaType::Double) {
        std::optional<double> number = numericValue(value);
        // A value numericValue cannot give is parsed from the shown text with the Russian locale,
        // so a comma is the decimal separator: "12,5" reads as 12.5.
        if (!number) {
            bool ok = false;
            const double parsed = QLocale(QLocale::Russian, QLocale::Russia).toDouble(text, &ok);
            if (!ok)
                return std::nullopt;
            number = parsed;
        }
        return order(*number, operand.toDouble());
    }
    // One collator per thread, built on first use; any operand that is neither a date nor a double
    // compares as case-ignored text.
    thread_local const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Russian, QLocale::Russia)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(text, operand.toString());
}

} // namespace

bool FilterCondition::accepts(const QString& text, const QVariant& value) const
{
    // IsNull is the only test a blank cell can pass; the next check rejects blanks for every other
    // operator.
    if (op == FilterOperator::IsNull)
        return text.isEmpty();
    if (text.isEmpty())
        return false;
    // Periods ignore the operands and test the cell's date against the days filter::periodDays
    // gives for today.
    if (filter::isPeriod(op)) {
        const QDate date = value.metaType().id() == QMetaType::QDate       ? value.toDate()
                           : value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                           : QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        return filter::periodDays(op, QDate::currentDate()).contains(date);
    }
    if (op == FilterOperator::InList || op == FilterOperator::NotInList) {
        // A cell is listed when it compares equal to any operand; operands of a kind the cell
        // cannot be read as never count.
        const bool listed = std::any_of(operands.begin(), operands.end(), [&](const QVariant& listedValue) {
            const std::optional<int> order = compareWith(text, value, listedValue);
            return order && *order == 0;
        });
        return op == FilterOperator::InList ? listed : !listed;
    }
    const QString word = operand.toString();
    // Operators that filter::partOfTextHolds settles return its answer here; for the rest it gives
    // nothing and the checks go on.
    if (const std::optional<bool> part = filter::partOfTextHolds(op, text, word))
        return *part;
    switch (op) {
    case FilterOperator::IsNotNull:
        // Only non-blank cells get this far, so IsNotNull holds.
        return true;
    case FilterOperator::Like:
        return like_.matches(word, text);
    case FilterOperator::NotLike:
        return !like_.matches(word, text);
    default:
        break;
    }
    const std::optional<int> first = compareWith(text, value, operand);
    // A cell holding nothing of the operand's kind fails every comparison, NotEqual included.
    if (!first)
        return false;
    switch (op) {
    case FilterOperator::Equal:
        return *first == 0;
    case FilterOperator::NotEqual:
        return *first != 0;
    case FilterOperator::Less:
        return *first < 0;
    case FilterOperator::LessEqual:
        return *first <= 0;
    case FilterOperator::Greater:
        return *first > 0;
    case FilterOperator::GreaterEqual:
        return *first >= 0;
    case FilterOperator::Between:
    case FilterOperator::NotBetween: {
        const std::optional<int> second = compareWith(text, value, operand2);
        if (!second)
            return false;
        // The bounds in either order: inside means not beyond both on the same side.
        const bool inside = (*first >= 0 && *second <= 0) || (*first <= 0 && *second >= 0);
        // Example: bounds 10 and 20 with a cell of 15 give first 1 and second -1, so inside; a
        // cell of 25 gives 1 and 1, so outside.
        return op == FilterOperator::Between ? inside : !inside;
    }
    default:
        return false;
    }
}

bool ColumnFilter::accepts(const QString& text) const
{
    return accepts(text, QVariant());
}

bool ColumnFilter::accepts(const QString& text, const QVariant& value) const
{
    switch (kind) {
    case Kind::None:
        return true;
    case Kind::Values:
        // The shown text must equal a listed value exactly, case included.
        return values.contains(text);
    case Kind::Blanks:
        return text.isEmpty();
    case Kind::NonBlanks:
        return !text.isEmpty();
    case Kind::Like:
        return like_.matches(pattern, text);
    case Kind::Conditions: {
        if (conditions.empty())
            return true;
        // Stops at the first condition whose result equals orConditions: a pass decides an OR, a
        // failure decides an AND. If none decides, an AND passes and an OR fails.
        for (const FilterCondition& condition : conditions) {
            const bool passes = condition.accepts(text, value);
            if (passes == orConditions)
                return passes;
        }
        return !orConditions;
    }
    }
    return true;
}

GridColumn::GridColumn(TableView* view, const QString& fieldName)
    : QObject(view), view_(view), fieldName_(fieldName), caption_(fieldName)
{}

void GridColumn::setFieldName(const QString& name)
{
    fieldName_ = name;
    // -2 makes fieldIndex() look the field up again on its next call.
    fieldIndex_ = -2;
    emit changed();
}

int GridColumn::fieldIndex() const
{
    // Also refreshes fieldNumeric_, which alignment() reads only after calling this.
    if (fieldIndex_ == -2) {
        const RecordSource* source = view_->recordSource();
        fieldIndex_ = (source && !fieldName_.isEmpty()) ? source->fieldIndex(fieldName_) : -1;
        fieldNumeric_ = fieldIndex_ >= 0 && source->field(fieldIndex_).isNumeric();
    }
    return fieldIndex_;
}

void GridColumn::setCaption(const QString& caption)
{
    caption_ = caption;
    emit changed();
}

void GridColumn::setWidth(int width)
{
    width_ = width;
    ownWidth_ = true;
    emit changed();
}

void GridColumn::setVisible(bool visible)
{
    visible_ = visible;
    emit changed();
}

void GridColumn::setHiddenByBand(bool hidden)
{
    if (hiddenByBand_ == hidden)
        return;
    hiddenByBand_ = hidden;
    emit changed();
}

void GridColumn::setSortByDisplayText(bool on)
{
    sortByDisplayText_ = on;
    emit changed();
}

Qt::Alignment GridColumn::alignment() const
{
    if (alignmentSet_)
        return alignment_;
    // A lookup shows names for its ids: texts read from the left.
    const bool ownText = properties_ && properties_->showsOwnText();
    // The && order calls fieldIndex() before fieldNumeric_ is read, so the cached flag is current;
    // a column showing its own text skips both.
    return (!ownText && fieldIndex() >= 0 && fieldNumeric_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void GridColumn::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    alignmentSet_ = true;
    emit changed();
}

void GridColumn::setProperties(EditProperties* properties)
{
    // Drops the old item's connection so its changed() no longer reaches this column; the QPointer
    // turns null if an item is deleted.
    if (properties_)
        disconnect(properties_, nullptr, this, nullptr);
    properties_ = properties;
    if (properties)
        connect(properties, &EditProperties::changed, this, &GridColumn::changed);
    emit changed();
}

void GridColumn::setDisplayTextHandler(DisplayTextHandler handler)
{
    displayTextHandler_ = std::move(handler);
    emit changed();
}

void GridColumn::setFooterSummary(SummaryKind kind, const QString& format)
{
    // Removes this column's footer items first, so each call replaces them rather than adding to
    // them.
    view_->clearFooterSummariesOf(this);
    if (kind != SummaryKind::None)
        view_->addFooterSummary(this, kind, format);
}

} // namespace platform::grid
