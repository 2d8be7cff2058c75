// The calculated-field and field-change handlers of both modules, each over
// records held in memory (the datasets opened empty with their fields).
#include "moduletest.h"
#include "platform/dataset/field.h"

#include <optional>

namespace modules {
namespace {

using platform::dataset::Query;

// Returns nullopt for a null field, so callers can tell an empty result from 0. They dereference
// it only where a value is expected.
std::optional<double> valueOf(const Query& query, const char* field)
{
    const auto& f = query.fieldByName(QString::fromLatin1(field));
    if (f.isNull())
        return std::nullopt;
    return f.asDouble();
}

// An empty optional clears the field rather than writing 0. This is how each case without a value
// is fed to the handlers.
void set(Query& query, const char* field, const std::optional<double>& value)
{
    if (value)
        query.fieldByName(QString::fromLatin1(field)).setAsDouble(*value);
    else
        query.fieldByName(QString::fromLatin1(field)).clear();
}

class Handlers : public ModuleTest
{
protected:
    // Opens a dataset with its declared fields and no rows, and appends one.
    static Query& fresh(Query& query)
    {
        // Opening empty needs the dataset writable first. The appended row gives the field writes
        // below a record to fire the handlers on.
        query.setReadOnly(false);
        query.openEmpty();
        query.append();
        return query;
    }
};

// One row is reused across the steps, so each expected sum is whatever the last positive
// correction left.
TEST_F(Handlers, TakeBackSumFollowsAPositiveCorrectionOnly)
{
    Query& q = fresh(sales().UniQryCustomWaresFromShop);
    set(q, "PRICEOFWARES", 3.5);
    struct Step
    {
        std::optional<double> correction;
        double sum;
    };
    // 12 x 3.5 = 42; then 0, a negative and an empty correction keep 42.
    for (const Step& step : {Step{12, 42}, Step{0, 42}, Step{-3, 42}, Step{std::nullopt, 42}, Step{2, 7}}) {
        set(q, "DATACORRECT", step.correction);
        // The streamed correction, or -999 for an empty one, names the failing step.
        EXPECT_DOUBLE_EQ(*valueOf(q, "SUMOFCLAIM"), step.sum) << step.correction.value_or(-999);
    }
    // A change of the price alone recomputes nothing.
    set(q, "PRICEOFWARES", 10);
    EXPECT_DOUBLE_EQ(*valueOf(q, "SUMOFCLAIM"), 7);
}

TEST_F(Handlers, CompanyOrderPacksAndSum)
{
    struct Case
    {
        std::optional<double> pack;
        double needed;
        std::optional<double> packsBefore;
        std::optional<double> packs;
        double sum;
    };
    // 30 / 12 = 2.5 gives 2 (halves to even); 42 / 12 = 3.5 gives 4; without a
    // pack size only the sum follows; 30 / 8 = 3.75 gives 4.
    for (const Case& c :
         {Case{12, 30, std::nullopt, 2, 60}, Case{12, 42, std::nullopt, 4, 84}, Case{0, 30, 5, 5, 60},
          Case{std::nullopt, 30, 5, 5, 60}, Case{8, 30, std::nullopt, 4, 60}}) {
        Query& q = fresh(sales().UniQryWaresForFirm);
        set(q, "PRICEOFWARES", 2);
        set(q, "OUTCOUNTPACK", c.packsBefore);
        // The pack size is cleared, set only if present, and then the starting packs are written
        // again. A pack-size change may itself rewrite OUTCOUNTPACK, as the next test shows, so
        // only the OUTWARESNEEDED write decides the result.
        q.fieldByName("OUTWARESINPACK").clear();
        if (c.pack)
            q.fieldByName("OUTWARESINPACK").setAsInteger(int(*c.pack));
        set(q, "OUTCOUNTPACK", c.packsBefore);
        q.fieldByName("OUTWARESNEEDED").setAsInteger(int(c.needed));
        EXPECT_EQ(valueOf(q, "OUTCOUNTPACK"), c.packs) << c.needed << " / " << c.pack.value_or(-1);
        // The sum is needed × price, e.g. 30 × 2 = 60, whatever the pack size.
        EXPECT_DOUBLE_EQ(*valueOf(q, "OUTSUMOFCLAIM"), c.sum);
        q.cancel();
        q.close();
    }
}

// Only the pack size changes here, with 30 needed: 20 gives 30 / 20 = 1.5, which also halves to
// the even 2.
TEST_F(Handlers, CompanyOrderPackSizeChange)
{
    Query& q = fresh(sales().UniQryWaresForFirm);
    q.fieldByName("OUTWARESNEEDED").setAsInteger(30);
    q.fieldByName("OUTCOUNTPACK").setAsInteger(7);
    // 0 or less leaves the packs as they were; 12 gives 30 / 12 = 2.5 -> 2.
    for (const auto& [pack, packs] :
         {std::pair{0, 7}, std::pair{-4, 7}, std::pair{12, 2}, std::pair{20, 2}}) {
        q.fieldByName("OUTWARESINPACK").setAsInteger(pack);
        EXPECT_EQ(q.fieldByName("OUTCOUNTPACK").asInteger(), packs) << pack;
    }
}

TEST_F(Handlers, DocumentCostValue)
{
    Query& q = fresh(sales().UniQryListDocs);
    set(q, "OUTQUANTITY", 3);
    set(q, "OUTSELFPRICE", 2.5);
    // Self cost is quantity × self price, 3 × 2.5 = 7.5. Clearing the quantity leaves it null, not
    // 0.
    EXPECT_DOUBLE_EQ(*valueOf(q, "SumOfSelf"), 7.5);
    set(q, "OUTQUANTITY", std::nullopt);
    EXPECT_FALSE(valueOf(q, "SumOfSelf"));
}

TEST_F(Handlers, StockWithPrices)
{
    struct Case
    {
        std::optional<double> purchase, retail, stock;
        int markup;
        double sumOfOst, sumWithMarja;
    };
    // 3 -> 4 is 33.3 %, stored as 33: 3 x 3 = 9 at purchase, 9 x 1.33 = 11.97 at the markup.
    for (const Case& c :
         {Case{3, 4, 3, 33, 9, 11.97}, Case{0, 4, 3, -1, 0, 0}, Case{std::nullopt, 4, 3, -1, 0, 0},
          Case{8, 9, 2, 12, 16, 17.92}, Case{-1, 4, 3, -1, 0, 0}}) {
        // The purchase price is written last, after stock and retail, so that its change computes
        // the markup and both sums.
        Query& q = fresh(selection().pFIBDSSelectWaresOst2);
        set(q, "OUTOST", c.stock);
        set(q, "OUTVALUE2", c.retail);
        set(q, "OUTVALUE1", c.purchase);
        // The markup is a whole percent: 8 → 9 is 12.5 %, stored as 12. That gives 2 × 8 = 16 at
        // purchase and 16 × 1.12 = 17.92. A zero, empty or negative purchase gives -1 and both
        // sums 0.
        EXPECT_EQ(q.fieldByName("pricemarkup").asInteger(), c.markup);
        EXPECT_DOUBLE_EQ(*valueOf(q, "SumOfOst"), c.sumOfOst);
        EXPECT_DOUBLE_EQ(*valueOf(q, "SumWithMarja"), c.sumWithMarja);
        q.cancel();
        q.close();
    }
}

TEST_F(Handlers, PriceListMarkupAndPriceText)
{
    struct Case
    {
        std::optional<double> purchase, retail;
        int markup;
        const char* text;
    };
    // 100 x 1 / 8 = 12.5 rounds to the even 12.
    for (const Case& c : {Case{3, 4, 33, "4"}, Case{8, 9, 12, "9"}, Case{2, 12.5, 525, "12,5"},
                          Case{0, 4, -1, "4"}, Case{3, std::nullopt, -100, ""}}) {
        Query& q = fresh(selection().pFIBDSSelectWaresOst3);
        set(q, "OUTVALUE2", c.retail);
        set(q, "OUTVALUE1", c.purchase);
        // Buying at 2 and selling at 12.5 is a 525 % markup. Without a retail price the markup is
        // -100 and the price text is empty.
        EXPECT_EQ(q.fieldByName("pricemarkup").asInteger(), c.markup);
        // The price text uses a comma as its decimal separator, as in "12,5".
        EXPECT_EQ(q.fieldByName("StringPrice").asString(), QString::fromUtf8(c.text));
        q.cancel();
        q.close();
    }
}

TEST_F(Handlers, AverageCostOfTheStock)
{
    Query& q = fresh(selection().pFIBDSSelectWaresOst);
    for (const auto& [money, quantity, price] :
         {std::tuple{100.0, std::optional<double>{4}, 25.0}, std::tuple{100.0, std::optional<double>{0}, 0.0},
          std::tuple{100.0, std::optional<double>{}, 0.0}}) {
        set(q, "OUTOSTMONEYEND", money);
        set(q, "OUTOSTQUANTITYEND", quantity);
        // The average price is money / quantity, 100 / 4 = 25. A zero or empty quantity gives 0
        // rather than a null.
        EXPECT_DOUBLE_EQ(*valueOf(q, "PRICE"), price);
    }
}

TEST_F(Handlers, ChequeDiscountShare)
{
    struct Case
    {
        std::optional<double> sum, discount, share;
    };
    // 10 of 90 + 10 is 10 %; no value without a positive sum or with a negative discount.
    for (const Case& c :
         {Case{90, 10, 10}, Case{100, 0, 0}, Case{0, 10, std::nullopt}, Case{90, -1, std::nullopt},
          Case{std::nullopt, 10, std::nullopt}, Case{90, std::nullopt, std::nullopt}}) {
        Query& q = fresh(selection().pFIBDSListDataOfCheck);
        set(q, "SM", c.sum);
        set(q, "DISCONT", c.discount);
        // Comparing optionals tells a null apart from 0. A zero discount gives a share of 0, while
        // the excluded cases must stay null.
        EXPECT_EQ(valueOf(q, "prdiscont"), c.share);
        q.cancel();
        q.close();
    }
}

} // namespace
} // namespace modules
