// The buffer writer over a grid view on a copy of the fixture: the ids of the rows the
// view shows go into BUFFERDATA by the script the command names, on the lookup data
// module's script component or on one given; a column that holds anything but ids
// writes nothing and raises the command's message.
#include "data/DataBuffer.h"
#include "data/KorvelFBData.h"
#include "kit/ViewGoodsBuffer.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/virtualtable.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "support/fielddefs.h"
#include "support/testdatabase.h"
#include "tests/data/bufferdata.h"
#include "tests/data/sharedstate.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using DataBuffer::SetScript;

constexpr int kUser = 7;

class ViewBufferWriter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        support::pointSharedStateAt(db);
        module = std::make_unique<TFBDataModul>();
        FBDataModul = module.get();
        view.setDataSource(&source);
        view.createColumn(QStringLiteral("IDWARES"));
    }
    void TearDown() override { FBDataModul = nullptr; }

    // The view shows one row a value.
    void show(std::initializer_list<const char*> ids)
    {
        table.close();
        table.openEmpty({support::fieldDef("IDWARES", platform::dataset::DataType::String, 20)});
        for (const char* id : ids) {
            table.append();
            table.fieldByName(QStringLiteral("IDWARES")).setAsString(QString::fromLatin1(id));
            table.post();
        }
    }

    // The ids of the user's set of a kind, smallest first, duplicates kept.
    QList<int> set(int kind) { return support::bufferSet(db, kUser, kind); }

    support::ProgramFolder folder;
    support::TestDatabase db;
    std::unique_ptr<TFBDataModul> module;
    platform::dataset::VirtualTable table;
    platform::dataset::DataSource source{&table};
    platform::grid::TableView view;
};

TEST_F(ViewBufferWriter, EachScriptWritesTheShownIdsOfItsKind)
{
    const struct
    {
        const char* name;
        SetScript script;
        int kind;
        QList<int> stored;
    } cases[] = {
        {"replace set: each id once", SetScript::ReplaceSet, DataBuffer::Goods, {7, 12}},
        {"plain insert: duplicates kept", SetScript::PlainInsert, DataBuffer::Goods, {7, 7, 12}},
        {"staged: each id once, of any kind", SetScript::Staged, DataBuffer::DocumentRecords, {7, 12}},
    };
    // An empty cell is no id and is passed over.
    show({"12", "7", "", "7"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataBuffer::writeFromView(view, QStringLiteral("IDWARES"), {kUser, c.kind, c.script});
        EXPECT_EQ(set(c.kind), c.stored);
    }
    // The rows a filter hides are not written.
    platform::grid::ColumnFilter filter;
    filter.kind = platform::grid::ColumnFilter::Kind::Values;
    filter.values = {QStringLiteral("12")};
    view.setColumnFilter(view.columnByFieldName(QStringLiteral("IDWARES")), filter);
    DataBuffer::writeFromView(view, QStringLiteral("IDWARES"), {kUser, DataBuffer::Goods});
    EXPECT_EQ(set(DataBuffer::Goods), QList<int>{12});
}

TEST_F(ViewBufferWriter, AColumnOfOtherValuesWritesNothingAndRaisesTheCommandsMessage)
{
    show({"5"});
    DataBuffer::replaceGoodsFromView(view, QStringLiteral("IDWARES"), kUser, &module->pFIBScriptForData);
    ASSERT_EQ(set(DataBuffer::Goods), QList<int>{5});

    show({"7", "Чай"});
    const struct
    {
        const char* name;
        DataBuffer::ViewWrite write;
        QString message;
    } cases[] = {
        {"goods",
         {kUser, DataBuffer::Goods},
         QString::fromUtf8("Коды товаров не являются целыми числами: буфер не изменён")},
        {"the command's own",
         {kUser, DataBuffer::Goods, SetScript::Staged, nullptr, QStringLiteral("Не коды")},
         QStringLiteral("Не коды")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DataBuffer::writeFromView(view, QStringLiteral("IDWARES"), c.write);
            ADD_FAILURE() << "written";
        } catch (const platform::AppError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(set(DataBuffer::Goods), QList<int>{5});
    }
}

} // namespace
