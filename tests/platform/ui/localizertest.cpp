/*
 * Tests the translation table parser and the Localizer that serves texts by identifier.
 * TranslationTable::parse reads Windows-1251 bytes made of numeric [locale] headers and
 * identifier="text" lines, and throws AppError on any other line. section() returns one locale's
 * lines, or an empty list for an absent locale. Localizer takes a section through applyTable and
 * lets setResourceString replace an entry; raw() throws std::out_of_range for an unknown
 * identifier. The ShippedTable tests check the table built into the program, its replacements, and
 * the texts text() gives.
 */
#include "platform/ui/localizer.h"

#include "platform/ui/apperror.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened records a non-fatal failure and still returns readAll's result,
    // which is empty, so later checks in the test still run and fail.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return file.readAll();
}

QByteArray fixture(const char* name)
{
    // Fixture paths are built from the source directory named by the environment variable, not
    // from the working directory.
    return readFile(qEnvironmentVariable("KORVEL_SOURCE_DIR") + "/tests/platform/ui/fixtures/" + name);
}

} // namespace

TEST(TranslationTable, ParsesCp1251LinesUpToTheLastQuote)
{
    // The text ends at the line's last quote, so inner quotes, as in the sort entry, stay in the
    // text. A backslash-n pair is kept as its two characters, not turned into a line break.
    const TranslationTable table = TranslationTable::parse(fixture("translation-sample.txt"));
    EXPECT_EQ(table.locales(), (std::vector<int>{1033, 1049}));

    const std::vector<TranslationLine>& russian = table.section(1049);
    ASSERT_EQ(russian.size(), 5u);
    // Expected lines in the order they appear in the section; the empty entry must compare equal
    // to a null QString.
    const std::pair<QString, QString> expected[] = {
        {"scxGrandTotal", QStringLiteral("Общий итог \\n")},
        {"scxSortGroupByThisColumn", QStringLiteral("Сортировать \"%s\" по этому столбцу")},
        {"scxGridLayoutViewCustomizeWarningDialogMessage",
         QStringLiteral("Макет изменён.\\nСохранить изменения?")},
        {"scxTrailing", QStringLiteral("Ёлка №1")},
        {"scxEmpty", QString()},
    };
    for (size_t i = 0; i < russian.size(); ++i) {
        EXPECT_EQ(russian[i].id, expected[i].first);
        EXPECT_EQ(russian[i].text, expected[i].second) << russian[i].id.toStdString();
    }
    // The 1033 section keeps its single line apart from the Russian one. A locale with no section
    // gives an empty list rather than throwing.
    ASSERT_EQ(table.section(1033).size(), 1u);
    EXPECT_EQ(table.section(1033).front().text, "Grand Total");
    EXPECT_TRUE(table.section(1031).empty());
}

TEST(TranslationTable, RefusesLinesThatAreNotIdentifierAndQuotedText)
{
    // Each input breaks one rule: a line before any header, a text without quotes, a text with
    // only an opening quote, an empty identifier, and a header that is not a number.
    const QByteArray cases[] = {
        "scxGrandTotal=\"outside a section\"\r\n",
        "[1049]\r\nscxGrandTotal=no quotes\r\n",
        "[1049]\r\nscxGrandTotal=\"one quote\r\n",
        "[1049]\r\n=\"no identifier\"\r\n",
        "[russian]\r\n",
    };
    for (const QByteArray& bytes : cases)
        EXPECT_THROW(TranslationTable::parse(bytes), platform::AppError) << bytes.toStdString();
}

TEST(Localizer, AReplacementWinsOverTheTable)
{
    Localizer strings;
    // applyTable loads only the Russian section; setResourceString then takes precedence over the
    // table's text for the same identifier.
    strings.applyTable(TranslationTable::parse(fixture("translation-sample.txt")), kRussianLocale);
    EXPECT_EQ(strings.raw("scxGrandTotal"), QStringLiteral("Общий итог \\n"));
    strings.setResourceString("scxGrandTotal", QStringLiteral("<Суммарный итог>"));
    EXPECT_EQ(strings.raw("scxGrandTotal"), QStringLiteral("<Суммарный итог>"));
    // An identifier found neither in the table nor among replacements throws instead of giving an
    // empty text.
    EXPECT_THROW(strings.raw("scxNoSuchString"), std::out_of_range);
}

// The shipped table: Windows-1251, CR LF, one section "[1049]", identifier="text"
// lines sorted by identifier without regard to case, no identifier twice.
TEST(ShippedTable, IsSortedCp1251WithCrLf)
{
    // The table embedded in the program, as raw bytes before any decoding.
    const QByteArray bytes = shippedTranslationTable();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.startsWith("[1049]\r\n"));
    EXPECT_TRUE(bytes.endsWith("\"\r\n\r\n")); // the last line is empty
    // Together these two counts hold only if every LF follows a CR and every CR precedes an LF, so
    // there are no lone line ends of either kind.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));

    // Every byte decodes in Windows-1251 (0x98 is its only unassigned byte), and
    // the Russian letters are single bytes, not UTF-8 sequences.
    EXPECT_FALSE(bytes.contains('\x98'));
    EXPECT_FALSE(bytes.contains("\xD0\x9E"));                             // "О" in UTF-8
    EXPECT_TRUE(bytes.contains("\xCE\xE1\xF9\xE8\xE9 \xE8\xF2\xEE\xE3")); // "Общий итог" in Windows-1251

    const TranslationTable table = TranslationTable::parse(bytes);
    // The shipped bytes must hold exactly one section, the Russian one.
    EXPECT_EQ(table.locales(), std::vector<int>{kRussianLocale});
    const std::vector<TranslationLine>& lines = table.section(kRussianLocale);
    ASSERT_FALSE(lines.empty());
    // Each identifier must compare strictly below the next, ignoring case. The strict less-than
    // also rejects an identifier that appears twice, even in another case.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LT(QString::compare(lines[i - 1].id, lines[i].id, Qt::CaseInsensitive), 0)
            << lines[i - 1].id.toStdString() << " / " << lines[i].id.toStdString();
}

TEST(ShippedTable, EveryIdentifierAndReplacementResolves)
{
    const TranslationTable table = TranslationTable::parse(shippedTranslationTable());
    for (const TranslationLine& line : table.section(kRussianLocale)) {
        // Every table line needs a non-empty text, and text() must find its identifier.
        EXPECT_FALSE(line.text.isEmpty()) << line.id.toStdString();
        EXPECT_NO_THROW(text(line.id.toUtf8().constData())) << line.id.toStdString();
    }
    // Every replacement must be what raw() now returns for its identifier, so it overrides any
    // table text of the same name.
    for (const StringReplacement& replacement : stringReplacements())
        EXPECT_EQ(localizer().raw(QString::fromUtf8(replacement.id)), QString::fromUtf8(replacement.text));
    EXPECT_THROW(text("scxNoSuchString"), std::out_of_range);
}

TEST(ShippedTable, ShowsTheProgramsTexts)
{
    // Each expected text is what text() shows: a replacement where one exists, otherwise the
    // table's text. Identifiers held in the kShellList constants are checked the same way as
    // literal ones.
    const std::pair<const char*, QString> cases[] = {
        // replacements, over the table's own texts where it has them
        {"scxGrandTotal", QStringLiteral("<Суммарный итог>")},
        {"scxQuarterFormat", QStringLiteral("Квартал %d")},
        {"scxNoDataToDisplay", QStringLiteral("<Нет данных для отображения>")},
        {"scxDropFilterFields", QStringLiteral("Выберете фильт поля")},
        {"scxGroupTotal", QStringLiteral("%s итог")},
        {"scxGridChartToolBoxCustomizeButtonCaption", QStringLiteral("Выбрать график")},
        {"scxGridChartBarDiagramDisplayText", QStringLiteral("Бар диаграмма")},
        {"scxGridChartColumnDiagramDisplayText", QStringLiteral("Колонки")},
        {"scxGridChartLineDiagramDisplayText", QStringLiteral("Линии")},
        {"scxGridGroupByBoxCaption",
         QStringLiteral("Перетащите заголовок столбца сюда для группировки данных")},
        {"scxGridChartValueHintFormat", QStringLiteral("%s для %s : %s")},
        {"scxGridChartNoneDiagramDisplayText", QStringLiteral("Без диаграммы")},
        {"scxGridChartAreaDiagramDisplayText", QStringLiteral("Площадь")},
        {"scxGridChartPieDiagramDisplayText", QStringLiteral("Круговая диаграмма")},
        {"scxPrefilterIsEmpty", QStringLiteral("ПреФильт не определен")},
        {"scxPrefilterCustomizeButtonCaption", QStringLiteral("ПреФильт...")},
        {"scxShowPrefilterDialog", QStringLiteral("Показать диалог настройки ПреФильтра")},
        {"cxSFilterBoolOperatorNotAnd", QStringLiteral("И НЕ")},
        {"cxSFilterBoolOperatorNotOr", QStringLiteral("ИЛИ НЕ")},
        {"cxSFilterControlDialogCaption", QStringLiteral("Построитель Фильтра")},
        {"cxSFilterControlDialogFileFilter", QStringLiteral("Фильтры (*.flt)|*.flt")},
        {"scxPivotGridShowAll", QStringLiteral("(Показать ВСЕ)")},
        {"scxPivotGridOk", QStringLiteral("Принять")},
        {"scxPivotGridCancel", QStringLiteral("Отменить")},
        {"cxSFilterBoxAllCaption", QStringLiteral("(ВСЕ)")},
        {"cxSFilterBoxCustomCaption", QStringLiteral("(Настройка...)")},
        {"cxSFilterBoxBlanksCaption", QStringLiteral("(Пустое значение)")},
        {"cxSFilterBoxNonBlanksCaption", QStringLiteral("(Непустое значение)")},
        {kShellListName, QStringLiteral("Название")},
        {kShellListSize, QStringLiteral("Размер")},
        {kShellListType, QStringLiteral("Тип")},
        {kShellListModified, QStringLiteral("Изменение")},
        // the table's texts
        {"cxSDatePopupClear", QStringLiteral("Очистить")},
        {"cxSDatePopupToday", QStringLiteral("Сегодня")},
        {"cxSDateToday", QStringLiteral("сегодня")},
        {"scxGridNoDataInfoText", QStringLiteral("<Нет данных для отображения>")},
        {"scxDropColumnFields", QStringLiteral("Перетащите сюда поля столбцов")},
        {"scxDropDataItems", QStringLiteral("Перетащите сюда поля данных")},
        {"scxShowCustomization", QStringLiteral("Показать список полей")},
        {"scxHideCustomization", QStringLiteral("Скрыть список полей")},
        {"scxGridFilterRowInfoText", QStringLiteral("Нажмите сюда для настройки фильтра")},
        // shown forms of the backslash-n pair: dropped at the end, a line break inside
        {"scxGroupSum", QStringLiteral("Сумма")},
        {"scxGridLayoutViewCustomizeWarningDialogMessage",
         QStringLiteral("Макет был изменён.\nСохранить изменения?")},
        {"scxSortGroupByThisColumn", QStringLiteral("Сортировать \"%s\" по этому столбцу")},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(text(id), expected) << id;

    // The parsed table is read directly here, apart from the Localizer, to show the table's own
    // text that the scxGrandTotal replacement above displaces.
    const TranslationTable table = TranslationTable::parse(shippedTranslationTable());
    const auto& lines = table.section(kRussianLocale);
    // A linear search, since the lines are a plain vector.
    const auto grandTotal = std::find_if(
        lines.begin(), lines.end(), [](const TranslationLine& line) { return line.id == "scxGrandTotal"; });
    ASSERT_NE(grandTotal, lines.end());
    EXPECT_EQ(grandTotal->text, QStringLiteral("Общий итог \\n")); // what the replacement overrides
}
