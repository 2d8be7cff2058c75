/*
 * Exercises the in-memory Dataset through its public calls and, at the end, the DataSource that
 * relays its changes to views. Most tests share LinesFixture, which declares five fields, opens
 * the dataset empty and posts three goods lines, so each test starts in Browse on row 0 with IDs
 * 1, 2 and 3. A test drives the record through append, insert, edit, post, cancel and
 * deleteRecord, then reads it back either through the cursor with fieldByName or by row index with
 * valueAt. Failures are checked as DatasetError messages in Russian, and view notifications as
 * QSignalSpy counts.
 */
#include "platform/dataset/dataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/datasource.h"
#include "qtprinters.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace platform::dataset;
using platform::format::Money;

namespace {

// Document lines held in memory: the fields of a small goods list.
class LinesFixture : public ::testing::Test
{
protected:
    // All fields are added before openEmpty and rows only after it; the closing first() leaves the
    // cursor on ID 1, which the tests that edit without moving rely on.
    void SetUp() override
    {
        lines.setObjectName(QStringLiteral("Lines"));
        // ID is the only required field, so a record posted or closed without it fails; the misuse
        // and closing tests provoke exactly that.
        lines.addField({.name = "ID", .type = DataType::Int32, .required = true});
        lines.addField({.name = "NAME", .type = DataType::String, .size = 40});
        lines.addField({.name = "QUANTITY", .type = DataType::Double});
        // The grouping format is what turns 1234567.5 into "1 234 567,50" with no-break spaces and
        // two decimals, while asString of 60.25 stays "60,25".
        lines.addField({.name = "SELFPRICE", .type = DataType::Money, .displayFormat = "###,###,###,##0.00"});
        lines.addField({.name = "DAY", .type = DataType::Date});
        lines.openEmpty();
        addLine(1, "Молоко", 2, 45.5, QDate(2024, 1, 10));
        addLine(2, "Хлеб", 1, 30, QDate(2024, 1, 11));
        // Row 2 is lower-case and longer than row 0, so a case-sensitive exact locate of "молоко"
        // finds neither, and only a case-insensitive prefix search reaches it.
        addLine(3, "молоко топлёное", 4, 60.25, QDate(2024, 1, 12));
        lines.first();
    }

    // Each call appends and posts at once, so afterwards the dataset is back in Browse; with
    // cached updates on, it counts as one pending insert.
    void addLine(int id, const QString& name, double quantity, double price, QDate day)
    {
        lines.append();
        lines.fieldByName("ID").setAsInteger(id);
        lines.fieldByName("NAME").setAsString(name);
        lines.fieldByName("QUANTITY").setAsDouble(quantity);
        lines.fieldByName("SELFPRICE").setAsDouble(price);
        lines.fieldByName("DAY").setAsDate(day);
        lines.post();
    }

    // Reads every row by index with valueAt instead of walking the cursor, so the order seen is
    // the stored row order, whatever record is current.
    std::vector<int> ids()
    {
        std::vector<int> result;
        const Field& id = lines.fieldByName("ID");
        for (int row = 0; row < lines.recordCount(); ++row)
            result.push_back(id.valueAt(row).toInt());
        return result;
    }

    Dataset lines;
};

TEST_F(LinesFixture, CursorWalksForwardAndBackWithEofAndBof)
{
    std::vector<int> seen;
    // "id" in lower case still finds the field ID: field names are matched here without regard to
    // case.
    for (lines.first(); !lines.eof(); lines.next())
        seen.push_back(lines.fieldByName("id").asInteger());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // Stepping past the last record sets eof but leaves the cursor on that record, so the row is
    // 2, not 3.
    EXPECT_EQ(lines.currentRow(), 2);

    seen.clear();
    for (lines.last(); !lines.bof(); lines.prior())
        seen.push_back(lines.fieldByName("ID").asInteger());
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));

    // On a dataset with no rows, first() sets both eof and bof, there is no current row (-1), and
    // every field reads as null.
    Dataset empty;
    empty.addField({.name = "A", .type = DataType::Int32});
    empty.openEmpty();
    empty.first();
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.currentRow(), -1);
    EXPECT_TRUE(empty.fieldByName("A").isNull());
}

TEST_F(LinesFixture, EditCancelRestoresAndInsertCancelRemoves)
{
    lines.moveTo(1);
    lines.edit();
    lines.fieldByName("NAME").setAsString("Батон");
    EXPECT_EQ(lines.fieldByName("NAME").valueAt(1).toString(), "Батон"); // views see the typing
    lines.cancel();
    EXPECT_EQ(lines.fieldByName("NAME").asString(), "Хлеб");
    EXPECT_EQ(lines.state(), DatasetState::Browse);

    // insert() puts the new record at the current row, 1, pushing Хлеб down to row 2; cancel takes
    // it out again.
    lines.insert();
    EXPECT_EQ(lines.recordCount(), 4);
    EXPECT_EQ(lines.currentRow(), 1);
    lines.cancel();
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));

    // The cursor is back on Хлеб at row 1; deleting it makes the next record, ID 3, current.
    lines.deleteRecord();
    EXPECT_EQ(ids(), (std::vector<int>{1, 3}));
    EXPECT_EQ(lines.fieldByName("ID").asInteger(), 3);
}

TEST_F(LinesFixture, MovingWhileEditingPostsTheRecord)
{
    // Editing starts on row 0, as SetUp left it; next() posts the change before moving, so row 0
    // keeps 9 and the state returns to Browse.
    lines.edit();
    lines.fieldByName("QUANTITY").setAsDouble(9);
    lines.next();
    EXPECT_EQ(lines.state(), DatasetState::Browse);
    EXPECT_EQ(lines.fieldByName("QUANTITY").valueAt(0).toDouble(), 9.0);
}

// Closing leaves the record as a move does: a changed record is posted, an
// untouched one cancelled, and one that cannot be posted keeps the dataset open.
TEST_F(LinesFixture, ClosingPostsTheRecordInEditInsteadOfDroppingIt)
{
    QStringList posted;
    // afterPost fires once per real post, so the list doubles as a count of the posts done by
    // close().
    lines.events.afterPost = [&posted](Dataset& d) { posted << d.fieldByName("NAME").asString(); };
    lines.edit();
    lines.fieldByName("NAME").setAsString("Молоко 2,5%");
    lines.close();
    EXPECT_EQ(posted, QStringList{"Молоко 2,5%"});
    EXPECT_FALSE(lines.isActive());

    lines.openEmpty();
    lines.append();
    // Nothing was typed into the appended record, so close cancels it instead of posting it.
    lines.close();
    EXPECT_EQ(posted.size(), 1) << "an untouched new record is not posted";

    lines.openEmpty();
    lines.append();
    lines.fieldByName("NAME").setAsString("Кефир"); // the required ID is missing
    // The post inside close fails on the missing ID; the dataset stays open in Insert with the
    // typed name, and only cancel lets the next close through.
    EXPECT_THROW(lines.close(), DatasetError);
    EXPECT_TRUE(lines.isActive());
    EXPECT_EQ(lines.state(), DatasetState::Insert);
    EXPECT_EQ(lines.fieldByName("NAME").asString(), "Кефир");
    lines.cancel();
    lines.close();
    EXPECT_FALSE(lines.isActive());
}

TEST_F(LinesFixture, MisuseGivesRussianMessagesNamingTheCulprit)
{
    try {
        // The message names the missing field and the dataset by the objectName set in SetUp.
        lines.fieldByName("NOSUCH");
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), "Поле «NOSUCH» не найдено в наборе данных «Lines»");
    }
    try {
        // The cursor is in Browse, so writing a field is refused.
        lines.fieldByName("NAME").setAsString("x");
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_TRUE(e.message().contains("не в режиме редактирования")) << e.what();
    }
    lines.append();
    lines.fieldByName("NAME").setAsString("без кода");
    try {
        lines.post();
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), "Поле «ID» должно иметь значение");
    }
    EXPECT_EQ(lines.state(), DatasetState::Insert); // the record is still being typed
    lines.cancel();
    // Read-only on a field refuses writes even in Edit, while read-only on the whole dataset
    // already refuses edit() itself.
    lines.fieldByName("NAME").setReadOnly(true);
    lines.edit();
    EXPECT_THROW(lines.fieldByName("NAME").setAsString("x"), DatasetError);
    lines.cancel();
    lines.setReadOnly(true);
    EXPECT_THROW(lines.edit(), DatasetError);
}

TEST_F(LinesFixture, FieldValuesConvertAndDisplayInTheRussianWay)
{
    lines.moveTo(2);
    const Field& price = lines.fieldByName("SELFPRICE");
    // Money keeps four decimals as an integer, so 60.25 is raw 602500.
    EXPECT_EQ(price.asMoney(), Money::fromRaw(602500));
    EXPECT_EQ(price.asInteger(), 60); // 60.25 to the nearest whole number
    EXPECT_EQ(price.asString(), "60,25");
    EXPECT_EQ(price.displayText(), "60,25");
    // Dates display as day.month.year with leading zeros.
    EXPECT_EQ(lines.fieldByName("DAY").displayText(), "12.01.2024");
    lines.edit();
    // Parsing takes spaces as digit groups and a comma as the decimal sign.
    lines.fieldByName("SELFPRICE").setAsString("1 234 567,5");
    lines.post();
    EXPECT_EQ(price.displayText(), QString("1\u00A0234\u00A0567,50"));
    // A whole double with no display format shows no decimal part: 4, not 4,00.
    EXPECT_EQ(lines.fieldByName("QUANTITY").asString(), "4");
}

// Texts that QString::toDouble takes as numbers but no field can hold: refused
// like any other bad number, the record keeping its value.
TEST_F(LinesFixture, ANotANumberOrAnInfinityTypedIsRefusedLikeOtherBadNumbers)
{
    const char* const texts[] = {"nan", "NaN", "inf", "-inf", "Infinity", "1e400", "-1e400"};
    // Each text is tried on an Int32, a Double and a Money field, always on row 0; the message
    // must begin with the refused text in quotes.
    for (const char* field : {"ID", "QUANTITY", "SELFPRICE"}) {
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(field) + " " + text);
            lines.first();
            // Taken before edit so the test can check that cancel leaves the stored value
            // untouched by the refused write.
            const QVariant before = lines.fieldByName(field).value();
            lines.edit();
            try {
                lines.fieldByName(field).setAsString(QString::fromLatin1(text));
                ADD_FAILURE() << "took " << text;
            } catch (const DatasetError& e) {
                EXPECT_TRUE(e.message().startsWith(
                    QStringLiteral("Значение «%1» нельзя преобразовать").arg(QString::fromLatin1(text))))
                    << e.what();
            }
            lines.cancel();
            EXPECT_EQ(lines.fieldByName(field).value(), before);
        }
    }
    // A whole number too large for its field is refused as well.
    lines.edit();
    // 1e30 is a finite number, yet it is beyond Int32, so the integer field refuses it as well.
    EXPECT_THROW(lines.fieldByName("ID").setAsString(QStringLiteral("1e30")), DatasetError);
    lines.cancel();
}

// Half of a surrogate pair cannot be stored as UTF-8: the text is refused, not
// stored with U+FFFD in its place; a whole pair is kept as it is.
TEST_F(LinesFixture, ATextWithALoneSurrogateIsRefusedAndAWholePairKept)
{
    const QString before = lines.fieldByName("NAME").asString();
    // 0xD83D is a high surrogate and 0xDE00 a low one; each is put alone at the end of the text.
    for (const QChar half : {QChar(0xD83D), QChar(0xDE00)}) {
        lines.edit();
        EXPECT_THROW(lines.fieldByName("NAME").setAsString(QStringLiteral("Чай ") + half), DatasetError);
        lines.cancel();
        EXPECT_EQ(lines.fieldByName("NAME").asString(), before);
    }
    lines.edit();
    // These four UTF-8 bytes make one character outside the Basic Multilingual Plane, which
    // QString holds as a full surrogate pair, so it must come back unchanged.
    lines.fieldByName("NAME").setAsString(QString::fromUtf8("Чай \xF0\x9F\x98\x80"));
    lines.post();
    EXPECT_EQ(lines.fieldByName("NAME").asString(), QString::fromUtf8("Чай \xF0\x9F\x98\x80"));
}

TEST_F(LinesFixture, LocateMatchesCaseAndPrefixAsAsked)
{
    // A failed locate leaves the cursor where it was, on row 0.
    EXPECT_FALSE(lines.locate("NAME", {"молоко"}));
    EXPECT_EQ(lines.currentRow(), 0);
    // With both options, "МОЛОКО Т" is a prefix of row 2 only; row 0's "Молоко" is shorter than
    // the key.
    EXPECT_TRUE(lines.locate("NAME", {"МОЛОКО Т"}, {.caseInsensitive = true, .partialKey = true}));
    EXPECT_EQ(lines.fieldByName("ID").asInteger(), 3);
    // Several fields are named in one string split at ';', case aside, and matched against the
    // values in the same order.
    EXPECT_TRUE(lines.locate("name;day", {"Хлеб", QDate(2024, 1, 11)}));
    EXPECT_EQ(lines.currentRow(), 1);
    EXPECT_FALSE(lines.locate("NAME;DAY", {"Хлеб", QDate(2024, 1, 12)}));
    // The text "3" is converted to the Int32 field's type before it is compared.
    EXPECT_TRUE(lines.locate("ID", {"3"}));
    // Integer 30 matches the Money value 30 of Хлеб, so findRow returns its row index, 1.
    EXPECT_EQ(lines.findRow("SELFPRICE", {30}), 1);
    // Two fields with one value is refused rather than matched partially.
    EXPECT_THROW(lines.locate("ID;NAME", {1}), DatasetError);
}

TEST(DatasetFields, CalculatedFieldsFollowEveryChange)
{
    Dataset docs;
    docs.addField({.name = "OUTQUANTITY", .type = DataType::Double});
    docs.addField({.name = "OUTSELFPRICE", .type = DataType::Double});
    docs.addField({.name = "SumOfSelf", .type = DataType::Money, .kind = FieldKind::Calculated});
    int calls = 0;
    // Runs after field changes and sets the sum only when both inputs are present.
    docs.events.onCalcFields = [&calls](Dataset& ds) {
        ++calls;
        const Field& q = ds.fieldByName("OUTQUANTITY");
        const Field& p = ds.fieldByName("OUTSELFPRICE");
        if (!q.isNull() && !p.isNull())
            ds.fieldByName("SumOfSelf").setAsDouble(q.asDouble() * p.asDouble());
    };
    docs.openEmpty();
    docs.append();
    docs.fieldByName("OUTQUANTITY").setAsDouble(3);
    // Only the quantity is set, so the handler leaves the sum null.
    EXPECT_TRUE(docs.fieldByName("SumOfSelf").isNull());
    docs.fieldByName("OUTSELFPRICE").setAsDouble(2.5);
    // 3 × 2.5 = 7.5, which is raw 75000 at four decimals.
    EXPECT_EQ(docs.fieldByName("SumOfSelf").asMoney(), Money::fromRaw(75000));
    docs.post();
    docs.edit();
    docs.fieldByName("OUTSELFPRICE").clear();
    docs.post();
    // With the price cleared, the handler writes nothing, and the earlier 7.5 does not linger, so
    // calculated values start null for each calculation.
    EXPECT_TRUE(docs.fieldByName("SumOfSelf").isNull());
    EXPECT_GT(calls, 0);

    // A calculated-fields handler may not write data fields.
    docs.events.onCalcFields = [](Dataset& ds) { ds.fieldByName("OUTQUANTITY").setAsDouble(1); };
    docs.edit();
    // The write to OUTSELFPRICE runs the new handler, whose write to a data field throws out of
    // setAsDouble.
    EXPECT_THROW(docs.fieldByName("OUTSELFPRICE").setAsDouble(1), DatasetError);
}

TEST(DatasetFields, LookupShowsTheListValueOfTheKey)
{
    Dataset places;
    places.addField({.name = "ID", .type = DataType::Int32});
    places.addField({.name = "NAME", .type = DataType::String});
    places.openEmpty();
    for (auto [id, name] : {std::pair{1, "Склад"}, {5, "Магазин на Мира"}}) {
        places.append();
        places.fieldByName("ID").setAsInteger(id);
        places.fieldByName("NAME").setAsString(name);
        places.post();
    }

    Dataset stock;
    stock.addField({.name = "IDPLACE", .type = DataType::Int32});
    // Finds the row of places whose ID equals this record's IDPLACE and shows its NAME; the field
    // is read-only.
    stock.addField({.name = "PlaceName",
                    .type = DataType::String,
                    .kind = FieldKind::Lookup,
                    .keyField = "IDPLACE",
                    .lookupDataset = &places,
                    .lookupKeyField = "ID",
                    .lookupResultField = "NAME"});
    stock.openEmpty();
    stock.append();
    stock.fieldByName("IDPLACE").setAsInteger(5);
    EXPECT_EQ(stock.fieldByName("PlaceName").asString(), "Магазин на Мира");
    stock.fieldByName("IDPLACE").setAsInteger(7);
    // 7 has no row in places, so the lookup reads null.
    EXPECT_TRUE(stock.fieldByName("PlaceName").isNull());
    stock.fieldByName("IDPLACE").setAsInteger(1);
    stock.post();
    EXPECT_EQ(stock.fieldByName("PlaceName").displayText(), "Склад");
    EXPECT_TRUE(stock.fieldByName("PlaceName").isReadOnly());

    // The list closes and comes back: the names follow it.
    places.close();
    // With places closed there is nothing to look in, so the name reads null.
    EXPECT_TRUE(stock.fieldByName("PlaceName").isNull());
    places.open();
    places.disableControls(); // a batch reload, announced once at the end
    places.append();
    places.fieldByName("ID").setAsInteger(1);
    places.fieldByName("NAME").setAsString("Склад новый");
    places.post();
    places.enableControls();
    // After the batch, key 1 finds the newly posted name.
    EXPECT_EQ(stock.fieldByName("PlaceName").asString(), "Склад новый");
}

TEST(DatasetFields, ChangeHandlerRunsAfterTheValueIsSet)
{
    // Taking surplus back from a shop: a positive corrected quantity prices the claim,
    // anything else leaves the last sum.
    Dataset takeBack;
    takeBack.addField({.name = "PRICEOFWARES", .type = DataType::Double});
    takeBack.addField({.name = "DATACORRECT", .type = DataType::Int64});
    takeBack.addField({.name = "SUMOFCLAIM", .type = DataType::Double});
    takeBack.openEmpty();
    // The handler reads f's new value, so it must run after the set: 3.5 × 12 = 42; setting 0
    // fails the test, and the sum stays 42.
    takeBack.fieldByName("DATACORRECT").setOnChange([](Field& f) {
        if (f.asLargeInt() > 0)
            f.dataset()
                .fieldByName("SUMOFCLAIM")
                .setAsDouble(f.dataset().fieldByName("PRICEOFWARES").asDouble() * f.asDouble());
    });
    takeBack.append();
    takeBack.fieldByName("PRICEOFWARES").setAsDouble(3.5);
    takeBack.fieldByName("DATACORRECT").setAsLargeInt(12);
    EXPECT_EQ(takeBack.fieldByName("SUMOFCLAIM").asDouble(), 42.0);
    takeBack.fieldByName("DATACORRECT").setAsLargeInt(0);
    EXPECT_EQ(takeBack.fieldByName("SUMOFCLAIM").asDouble(), 42.0);
}

// After the steps below, the pending changes are: ID 1 modified, ID 2 deleted, IDs 4 and 5
// inserted, which makes four; ID 6, inserted and then deleted, adds none.
TEST_F(LinesFixture, CachedUpdatesCountAndCancelRestoresRecordsInOrder)
{
    lines.setCachedUpdates(true);
    lines.moveTo(0);
    lines.edit();
    lines.fieldByName("NAME").setAsString("Кефир");
    lines.post();
    lines.edit(); // a second edit of the same record is still one change
    lines.fieldByName("QUANTITY").setAsDouble(7);
    lines.post();
    lines.moveTo(1);
    lines.deleteRecord();
    addLine(4, "Сыр", 1, 300, QDate(2024, 1, 13));
    lines.moveTo(0);
    // insert() at row 0 places ID 5 first, which is why ids() starts with 5.
    lines.insert();
    lines.fieldByName("ID").setAsInteger(5);
    lines.post();
    addLine(6, "Чай", 1, 80, QDate(2024, 1, 14));
    lines.locate("ID", {6});
    lines.deleteRecord(); // an insert deleted again leaves nothing to write
    EXPECT_EQ(lines.pendingUpdateCount(), 4);
    EXPECT_EQ(ids(), (std::vector<int>{5, 1, 3, 4}));
    lines.locate("ID", {1});
    // oldValue gives the value as read before the first edit, not as left by the first post.
    EXPECT_EQ(lines.oldValue(lines.fieldByName("NAME")).toString(), "Молоко");
    EXPECT_EQ(lines.pendingUpdate(), UpdateKind::Modified);

    // cancelUpdates drops the inserts, brings ID 2 back at row 1 and undoes both edits of row 0.
    lines.cancelUpdates();
    EXPECT_EQ(lines.pendingUpdateCount(), 0);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(lines.fieldByName("NAME").valueAt(0).toString(), "Молоко");
    EXPECT_EQ(lines.fieldByName("QUANTITY").valueAt(0).toDouble(), 2.0);
    EXPECT_EQ(lines.fieldByName("NAME").valueAt(1).toString(), "Хлеб");
}

TEST_F(LinesFixture, DisabledControlsHearOneResetAtTheEnd)
{
    DataSource source(&lines);
    QSignalSpy resets(&source, &DataSource::dataReset);
    QSignalSpy rows(&source, &DataSource::rowChanged);
    QSignalSpy inserted(&source, &DataSource::rowsInserted);
    // While controls are disabled, the five appends and posts send no signal.
    lines.disableControls();
    for (int i = 10; i < 15; ++i)
        addLine(i, "Товар", 1, 1, QDate(2024, 2, 1));
    EXPECT_EQ(resets.count(), 0);
    lines.enableControls();
    // Enabling sends one dataReset and nothing per row.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(inserted.count(), 0);

    addLine(20, "Ещё", 1, 1, QDate(2024, 2, 1));
    EXPECT_EQ(inserted.count(), 1);
    // With controls on, one rowsInserted carries the new row's index: three lines from SetUp plus
    // five added make it row 8.
    EXPECT_EQ(inserted.at(0).at(0).toInt(), 8);
}

TEST(DataSourceTest, SwitchingTheDatasetTellsTheViews)
{
    Dataset a;
    a.addField({.name = "X", .type = DataType::Int32});
    a.openEmpty();
    Dataset b;
    b.addField({.name = "Y", .type = DataType::Int32});
    b.openEmpty();
    DataSource source(&a);
    QSignalSpy switched(&source, &DataSource::datasetChanged);
    QSignalSpy inserted(&source, &DataSource::rowsInserted);
    // setDataset announces the switch once and stops listening to a.
    source.setDataset(&b);
    EXPECT_EQ(switched.count(), 1);
    a.append();
    EXPECT_EQ(inserted.count(), 0); // the old dataset is no longer heard
    b.append();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(source.dataset(), &b);
}

} // namespace
