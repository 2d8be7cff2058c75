/*
 * Builds the process-wide table of platform strings from two sources. One is the translation table
 * shipped as a Qt resource, read as cp1251 and parsed into numbered sections. The other is a fixed
 * list of replacements compiled in. buildProcessLocalizer applies the Russian section first and
 * the replacements after it, so a replacement replaces a table line with the same id. localizer()
 * builds this once on first use, and text() looks an id up in it and turns escaped line breaks
 * into real ones. A malformed table or a missing resource raises AppError; an unknown id raises
 * std::out_of_range.
 */
#include "platform/ui/localizer.h"

#include "platform/format/cp1251.h"
#include "platform/ui/apperror.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>

// The resource lives in the static library korvel_forms; registering it here
// keeps it in every program that shows platform texts.
static void registerFormsResource()
{
    // Q_INIT_RESOURCE may not be used inside a namespace, hence this free function. It runs on
    // each call to shippedTranslationTable, before the resource is opened.
    Q_INIT_RESOURCE(forms);
}

namespace platform::ui {

namespace {

[[noreturn]] void malformed(int lineNumber, const QString& why)
{
    throw AppError(QStringLiteral("Таблица перевода, строка %1: %2").arg(lineNumber).arg(why));
}

// Pairs of id and Russian text, set after the table is applied, so each one replaces a table line
// with the same id or adds a new id.
constexpr StringReplacement kReplacements[] = {
    {"scxQuarterFormat", "Квартал %d"},
    {"scxGrandTotal", "<Суммарный итог>"},
    {"scxNoDataToDisplay", "<Нет данных для отображения>"},
    {"scxDropFilterFields", "Выберете фильт поля"},
    {"scxGroupTotal", "%s итог"},
    {"scxGridChartToolBoxCustomizeButtonCaption", "Выбрать график"},
    {"scxGridChartCustomizationFormSeriesPageCaption", "Ряды"},
    {"scxGridChartCustomizationFormOptionsPageCaption", "Параметры"},
    {"scxGridChartBarDiagramDisplayText", "Бар диаграмма"},
    {"scxGridChartColumnDiagramDisplayText", "Колонки"},
    {"scxGridChartLineDiagramDisplayText", "Линии"},
    {"scxGridGroupByBoxCaption", "Перетащите заголовок столбца сюда для группировки данных"},
    {"scxGridChartCategoriesDisplayText", "Категории"},
    {"scxGridChartToolBoxDataLevels", "Уровни данных:"},
    {"scxGridChartToolBoxDataLevelSelectValue", "выберите значение"},
    {"scxGridChartCustomizationFormDataGroupsPageCaption", "Группы данных"},
    {"scxGridChartCustomizationFormNoSortedSeries", "<нет>"},
    {"scxGridChartValueHintFormat", "%s для %s : %s"},
    {"scxGridChartPercentValueTickMarkLabelFormat", "0%"},
    {"scxGridChartNoneDiagramDisplayText", "Без диаграммы"},
    {"scxGridChartAreaDiagramDisplayText", "Площадь"},
    {"scxGridChartPieDiagramDisplayText", "Круговая диаграмма"},
    {"scxGridChartCustomizationFormSortBySeries", "Сортировать по:"},
    {"scxGridChartLegend", "Легенда"},
    {"scxGridChartLegendKeyBorder", "Рамка обозначений"},
    {"scxGridChartPosition", "Положение"},
    {"scxGridChartPositionDefault", "По умолчанию"},
    {"scxGridChartPositionNone", "Нет"},
    {"scxGridChartPositionLeft", "Слева"},
    {"scxGridChartPositionTop", "Сверху"},
    {"scxGridChartPositionRight", "Справа"},
    {"scxGridChartPositionBottom", "Снизу"},
    {"scxGridChartAlignment", "Выравнивание"},
    {"scxGridChartAlignmentDefault", "По умолчанию"},
    {"scxGridChartAlignmentStart", "В начале"},
    {"scxGridChartAlignmentCenter", "По центру"},
    {"scxGridChartAlignmentEnd", "В конце"},
    {"scxGridChartOrientation", "Ориентация"},
    {"scxGridChartOrientationDefault", "По умолчанию"},
    {"scxGridChartOrientationHorizontal", "Горизонтально"},
    {"scxGridChartOrientationVertical", "Вертикально"},
    {"scxGridChartBorder", "Рамка"},
    {"scxGridChartTitle", "Заголовок"},
    {"scxGridChartToolBox", "Панель инструментов"},
    {"scxGridChartDiagramSelector", "Выбор диаграммы"},
    {"scxGridChartOther", "Прочее"},
    {"scxGridChartValueHints", "Подсказки значений"},
    {"scxPrefilterIsEmpty", "ПреФильт не определен"},
    {"scxPrefilterCustomizeButtonCaption", "ПреФильт..."},
    {"scxShowPrefilterDialog", "Показать диалог настройки ПреФильтра"},
    {"cxSFilterBoolOperatorAnd", "И"},
    {"cxSFilterBoolOperatorOr", "ИЛИ"},
    {"cxSFilterBoolOperatorNotAnd", "И НЕ"},
    {"cxSFilterBoolOperatorNotOr", "ИЛИ НЕ"},
    {"cxSFilterRootButtonCaption", "Фильтр"},
    {"cxSFilterAddCondition", "Добавить &условие"},
    {"cxSFilterAddGroup", "Добавить &группу"},
    {"cxSFilterRemoveRow", "&Удалить строку"},
    {"cxSFilterClearAll", "Очистить &все"},
    {"cxSFilterFooterAddCondition", "нажмите кнопку, чтобы добавить условие"},
    {"cxSFilterGroupCaption", "применяется к следующим условиям"},
    {"cxSFilterRootGroupCaption", "<корень>"},
    {"cxSFilterControlNullString", "<пусто>"},
    {"cxSFilterErrorBuilding", "Не удалось построить фильтр по источнику"},
    {"cxSFilterDialogCaption", "Пользовательский фильтр"},
    {"cxSFilterDialogInvalidValue", "Недопустимое значение"},
    {"cxSFilterDialogUse", "Используйте"},
    {"cxSFilterDialogSingleCharacter", "для обозначения одного символа"},
    {"cxSFilterDialogCharactersSeries", "для обозначения любой последовательности символов"},
    {"cxSFilterDialogOperationAnd", "И"},
    {"cxSFilterDialogOperationOr", "ИЛИ"},
    {"cxSFilterDialogRows", "Показать строки, где:"},
    {"cxSFilterControlDialogCaption", "Построитель Фильтра"},
    {"cxSFilterControlDialogNewFile", "безымянный.flt"},
    {"cxSFilterControlDialogOpenDialogCaption", "Открыть существующий фильтр"},
    {"cxSFilterControlDialogSaveDialogCaption", "Сохранить текущий фильтр"},
    {"cxSFilterControlDialogActionSaveCaption", "&Сохранить как..."},
    {"cxSFilterControlDialogActionOpenCaption", "&Открыть..."},
    {"cxSFilterControlDialogActionApplyCaption", "&Применить"},
    {"cxSFilterControlDialogActionOkCaption", "ОК"},
    {"cxSFilterControlDialogActionCancelCaption", "Отмена"},
    {"cxSFilterControlDialogFileExt", "flt"},
    {"cxSFilterControlDialogFileFilter", "Фильтры (*.flt)|*.flt"},
    {"scxPivotGridShowAll", "(Показать ВСЕ)"},
    {"scxPivotGridOk", "Принять"},
    {"scxPivotGridCancel", "Отменить"},
    {"cxSFilterOperatorEqual", "равно"},
    {"cxSFilterOperatorNotEqual", "не равно"},
    {"cxSFilterOperatorLess", "меньше"},
    {"cxSFilterOperatorLessEqual", "меньше или равно"},
    {"cxSFilterOperatorGreater", "больше"},
    {"cxSFilterOperatorGreaterEqual", "больше или равно"},
    {"cxSFilterOperatorLike", "похоже на"},
    {"cxSFilterOperatorNotLike", "не похоже на"},
    {"cxSFilterOperatorBetween", "между"},
    {"cxSFilterOperatorNotBetween", "не между"},
    {"cxSFilterOperatorInList", "в списке"},
    {"cxSFilterOperatorNotInList", "не в списке"},
    {"cxSFilterOperatorYesterday", "вчера"},
    {"cxSFilterOperatorToday", "сегодня"},
    {"cxSFilterOperatorTomorrow", "завтра"},
    {"cxSFilterOperatorLast7Days", "последние 7 дней"},
    {"cxSFilterOperatorLastWeek", "прошлая неделя"},
    {"cxSFilterOperatorLast14Days", "последние 14 дней"},
    {"cxSFilterOperatorLastTwoWeeks", "последние две недели"},
    {"cxSFilterOperatorLast30Days", "последние 30 дней"},
    {"cxSFilterOperatorLastMonth", "прошлый месяц"},
    {"cxSFilterOperatorLastYear", "прошлый год"},
    {"cxSFilterOperatorPast", "в прошлом"},
    {"cxSFilterOperatorThisWeek", "эта неделя"},
    {"cxSFilterOperatorThisMonth", "этот месяц"},
    {"cxSFilterOperatorThisYear", "этот год"},
    {"cxSFilterOperatorNext7Days", "следующие 7 дней"},
    {"cxSFilterOperatorNextWeek", "следующая неделя"},
    {"cxSFilterOperatorNext14Days", "следующие 14 дней"},
    {"cxSFilterOperatorNextTwoWeeks", "следующие две недели"},
    {"cxSFilterOperatorNext30Days", "следующие 30 дней"},
    {"cxSFilterOperatorNextMonth", "следующий месяц"},
    {"cxSFilterOperatorNextYear", "следующий год"},
    {"cxSFilterOperatorFuture", "в будущем"},
    {"cxSFilterAndCaption", "и"},
    {"cxSFilterOrCaption", "или"},
    {"cxSFilterNotCaption", "не"},
    {"cxSFilterBlankCaption", "пусто"},
    {"cxSFilterOperatorIsNull", "пусто"},
    {"cxSFilterOperatorIsNotNull", "не пусто"},
    {"cxSFilterOperatorBeginsWith", "начинается с"},
    {"cxSFilterOperatorDoesNotBeginWith", "не начинается с"},
    {"cxSFilterOperatorEndsWith", "заканчивается на"},
    {"cxSFilterOperatorDoesNotEndWith", "не заканчивается на"},
    {"cxSFilterOperatorContains", "содержит"},
    {"cxSFilterOperatorDoesNotContain", "не содержит"},
    {"cxSFilterBoxAllCaption", "(ВСЕ)"},
    {"cxSFilterBoxCustomCaption", "(Настройка...)"},
    {"cxSFilterBoxBlanksCaption", "(Пустое значение)"},
    {"cxSFilterBoxNonBlanksCaption", "(Непустое значение)"},
    {"Name", "Название"},
    {"Size", "Размер"},
    {"Type", "Тип"},
    {"Modified", "Изменение"},
};

} // namespace

// Splitting on '\n' and dropping a trailing '\r' reads both Unix and Windows line ends; each line
// is decoded from cp1251 before any check.
TranslationTable TranslationTable::parse(const QByteArray& cp1251)
{
    TranslationTable table;
    std::vector<TranslationLine>* current = nullptr;
    const QList<QByteArray> lines = cp1251.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = int(index) + 1;
        QByteArray bytes = lines[index];
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        const QString line = platform::format::fromCp1251(bytes);
        // Blank and whitespace-only lines are skipped and never produce an error, even before the
        // first header.
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            bool isNumber = false;
            // A header needs an int between the brackets, so "[]", "[x]" or a line with no ']' is
            // rejected; e.g. "[7]" opens section 7.
            const int locale = close > 1 ? line.mid(1, close - 1).toInt(&isNumber) : 0;
            if (!isNumber)
                malformed(lineNumber, QStringLiteral("неверный заголовок раздела"));
            // A repeated header returns to the same section and appends to it, so entries keep
            // file order within a section.
            current = &table.sections_[locale];
            continue;
        }
        if (current == nullptr)
            malformed(lineNumber, QStringLiteral("строка вне раздела"));
        // The text runs from the first quote after "=" to the last quote of the
        // line, so it may hold quotes of its own.
        const qsizetype equals = line.indexOf(u'=');
        const qsizetype open = equals < 0 ? -1 : line.indexOf(u'"', equals + 1);
        const qsizetype close = line.lastIndexOf(u'"');
        // A line starting with '=' (no id), a missing quote after '=', or a single quote is
        // rejected; an empty text, as in X="", is accepted.
        if (equals <= 0 || open < 0 || close <= open)
            malformed(lineNumber, QStringLiteral("ожидается идентификатор=\"текст\""));
        // E.g. `Caption = "Say "hi""` gives id Caption and text Say "hi". Duplicate ids are all
        // kept here, and applyTable inserts them in order, so the last one stays.
        current->push_back({line.left(equals).trimmed(), line.mid(open + 1, close - open - 1)});
    }
    return table;
}

const std::vector<TranslationLine>& TranslationTable::section(int locale) const
{
    // An absent locale yields a shared empty list, so callers can iterate without checking; the
    // static lives as long as the process.
    static const std::vector<TranslationLine> none;
    const auto found = sections_.constFind(locale);
    return found == sections_.constEnd() ? none : *found;
}

std::vector<int> TranslationTable::locales() const
{
    // Sorted so the result ascends whatever order the container keeps its keys in; e.g. sections 7
    // and 3 give {3, 7}.
    std::vector<int> result(sections_.keyBegin(), sections_.keyEnd());
    std::sort(result.begin(), result.end());
    return result;
}

std::span<const StringReplacement> stringReplacements()
{
    // A span over the static array, valid for the whole process.
    return kReplacements;
}

void Localizer::applyTable(const TranslationTable& table, int locale)
{
    // Only the named section is read; an unknown locale adds nothing.
    for (const TranslationLine& line : table.section(locale))
        strings_.insert(line.id, line.text);
}

void Localizer::setResourceString(const QString& id, const QString& text)
{
    strings_.insert(id, text);
}

// Returns the stored text without the line-break handling that text() does; an id never set throws
// std::out_of_range naming it.
QString Localizer::raw(const QString& id) const
{
    const auto found = strings_.constFind(id);
    if (found == strings_.constEnd())
        throw std::out_of_range("unknown platform string: " + id.toStdString());
    return *found;
}

// Reads the whole resource into memory on each call; a missing resource raises AppError naming the
// path.
QByteArray shippedTranslationTable()
{
    registerFormsResource();
    QFile resource(QString::fromLatin1(kTranslationResource));
    if (!resource.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не найден ресурс перевода %1").arg(resource.fileName()));
    return resource.readAll();
}

namespace {

// Any AppError from a missing or malformed table leaves this function and the first localizer()
// call.
Localizer buildProcessLocalizer()
{
    Localizer strings;
    strings.applyTable(TranslationTable::parse(shippedTranslationTable()), kRussianLocale);
    for (const StringReplacement& replacement : stringReplacements())
        strings.setResourceString(QString::fromUtf8(replacement.id), QString::fromUtf8(replacement.text));
    return strings;
}

} // namespace

// A function-local static is initialised once, even when first calls come at the same time; if
// building throws, the next call tries again.
const Localizer& localizer()
{
    // Built once, also when first asked from a worker thread; never changed after.
    static const Localizer strings = buildProcessLocalizer();
    return strings;
}

// Calling this early makes a table error appear at start-up instead of at the first text lookup.
void installLocalization()
{
    localizer();
}

QString text(const char* id)
{
    // The id is read as UTF-8; an id that is not there throws from raw().
    QString shown = localizer().raw(QString::fromUtf8(id));
    // The table marks some texts with a trailing " \n": nothing to show. An inner
    // pair is a line break.
    if (shown.endsWith(QLatin1String(" \\n")))
        shown.chop(3);
    // The trailing marker is removed before this replace, because afterwards it would be a real
    // newline the check no longer matches; e.g. "А\nБ \n" (escaped pairs) becomes "А", a newline,
    // then "Б".
    shown.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return shown;
}

} // namespace platform::ui
