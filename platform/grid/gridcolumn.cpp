#include "platform/grid/gridcolumn.h"

#include "platform/grid/editproperties.h"
#include "platform/grid/recordsource.h"
#include "platform/grid/tableview.h"

#include <QRegularExpression>

namespace platform::grid {

namespace {

// A LIKE pattern as a regular expression over the whole text, case ignored.
QRegularExpression likeExpression(const QString& pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

bool ColumnFilter::accepts(const QString& text) const
{
    switch (kind) {
    case Kind::None:
        return true;
    case Kind::Values:
        return values.contains(text);
    case Kind::Blanks:
        return text.isEmpty();
    case Kind::NonBlanks:
        return !text.isEmpty();
    case Kind::Like: {
        // A pattern that only asks for a beginning (the filter row's) needs no expression.
        const QString head = pattern.endsWith(QLatin1Char('%')) ? pattern.chopped(1) : QString();
        if (!head.isEmpty() && !head.contains(QLatin1Char('%')) && !head.contains(QLatin1Char('_')))
            return text.startsWith(head, Qt::CaseInsensitive);
        if (compiledPattern_ != pattern || expression_.pattern().isEmpty()) {
            expression_ = likeExpression(pattern);
            compiledPattern_ = pattern;
        }
        return expression_.match(text).hasMatch();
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
    fieldIndex_ = -2;
    emit changed();
}

int GridColumn::fieldIndex() const
{
    if (fieldIndex_ == -2) {
        const RecordSource* source = view_->recordSource();
        fieldIndex_ = (source && !fieldName_.isEmpty()) ? source->fieldIndex(fieldName_) : -1;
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

void GridColumn::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    alignmentSet_ = true;
    emit changed();
}

void GridColumn::setProperties(EditProperties* properties)
{
    if (properties_)
        disconnect(properties_, nullptr, this, nullptr);
    properties_ = properties;
    if (properties)
        connect(properties, &EditProperties::changed, this, &GridColumn::changed);
    // A lookup shows names for its ids: texts read from the left.
    if (properties && properties->showsOwnText() && !alignmentSet_)
        alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    emit changed();
}

void GridColumn::setDisplayTextHandler(DisplayTextHandler handler)
{
    displayTextHandler_ = std::move(handler);
    emit changed();
}

void GridColumn::setFooterSummary(SummaryKind kind, const QString& format)
{
    view_->clearFooterSummariesOf(this);
    if (kind != SummaryKind::None)
        view_->addFooterSummary(this, kind, format);
}

} // namespace platform::grid
