#include "platform/ui/localizer.h"

#include "platform/ui/apperror.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <stdexcept>

// The resource lives in the static library korvel_forms; registering it here
// keeps it in every program that shows platform texts.
static void registerFormsResource()
{
    Q_INIT_RESOURCE(forms);
}

namespace platform::ui {

namespace {

// Windows-1251 upper half; 0x98 is unassigned and decodes to the replacement character.
constexpr std::array<char16_t, 64> kCp1251From80 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

QString fromCp1251(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80)
            text.append(QChar(code));
        else if (code < 0xC0)
            text.append(QChar(kCp1251From80[code - 0x80]));
        else
            text.append(QChar(char16_t(0x0410 + (code - 0xC0)))); // А..я in alphabet order
    }
    return text;
}

[[noreturn]] void malformed(int lineNumber, const QString& why)
{
    throw AppError(QStringLiteral("Таблица перевода, строка %1: %2").arg(lineNumber).arg(why));
}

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
        const QString line = fromCp1251(bytes);
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            bool isNumber = false;
            const int locale = close > 1 ? line.mid(1, close - 1).toInt(&isNumber) : 0;
            if (!isNumber)
                malformed(lineNumber, QStringLiteral("неверный заголовок раздела"));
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
        if (equals <= 0 || open < 0 || close <= open)
            malformed(lineNumber, QStringLiteral("ожидается идентификатор=\"текст\""));
        current->push_back({line.left(equals).trimmed(), line.mid(open + 1, close - open - 1)});
    }
    return table;
}

const std::vector<TranslationLine>& TranslationTable::section(int locale) const
{
    static const std::vector<TranslationLine> none;
    const auto found = sections_.constFind(locale);
    return found == sections_.constEnd() ? none : *found;
}

std::vector<int> TranslationTable::locales() const
{
    std::vector<int> result(sections_.keyBegin(), sections_.keyEnd());
    std::sort(result.begin(), result.end());
    return result;
}

std::span<const StringReplacement> stringReplacements()
{
    return kReplacements;
}

void Localizer::applyTable(const TranslationTable& table, int locale)
{
    for (const TranslationLine& line : table.section(locale))
        strings_.insert(line.id, line.text);
}

void Localizer::setResourceString(const QString& id, const QString& text)
{
    strings_.insert(id, text);
}

QString Localizer::raw(const QString& id) const
{
    const auto found = strings_.constFind(id);
    if (found == strings_.constEnd())
        throw std::out_of_range("unknown platform string: " + id.toStdString());
    return *found;
}

namespace {

Localizer& processLocalizer()
{
    static Localizer instance;
    return instance;
}

bool installed = false;

} // namespace

QByteArray shippedTranslationTable()
{
    registerFormsResource();
    QFile resource(QString::fromLatin1(kTranslationResource));
    if (!resource.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не найден ресурс перевода %1").arg(resource.fileName()));
    return resource.readAll();
}

void installLocalization()
{
    if (installed)
        return;
    Localizer& strings = processLocalizer();
    strings.applyTable(TranslationTable::parse(shippedTranslationTable()), kRussianLocale);
    for (const StringReplacement& replacement : stringReplacements())
        strings.setResourceString(QString::fromUtf8(replacement.id), QString::fromUtf8(replacement.text));
    installed = true;
}

const Localizer& localizer()
{
    installLocalization();
    return processLocalizer();
}

QString text(const char* id)
{
    QString shown = localizer().raw(QString::fromUtf8(id));
    // The table marks some texts with a trailing " \n": nothing to show. An inner
    // pair is a line break.
    if (shown.endsWith(QLatin1String(" \\n")))
        shown.chop(3);
    shown.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return shown;
}

} // namespace platform::ui
