#pragma once

#include "database/documentline.h"
#include "database/random.h"

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace database {

// The size of a demo chain. Scale 1 is about 20 shops, 3,000 goods and a few
// million document lines over a year; smaller scales shrink shops, goods and the
// number of cheques a day, keeping every kind of document.
struct DemoShape
{
    double scale = 1.0;
    int shops = 0;
    int goods = 0;
    int suppliers = 0;
    int wholesaleBuyers = 0;
    int chequesPerDay = 0; // of an average shop on an average day
    QDate firstDay;
    int days = 0;

    // The last day of the year the reference chain covers: tests and benchmarks
    // keep to it, so that their figures do not move with the calendar.
    static QDate referenceLastDay() { return QDate(2025, 12, 31); }

    // A year of days that ends on `lastDay`.
    static DemoShape forScale(double scale, QDate lastDay = referenceLastDay());
    QDate lastDay() const { return firstDay.addDays(days - 1); }
};

// A deterministic retail chain: reference data, a year of prices and the day by
// day documents of a main warehouse and its shops. The same seed and shape give
// the same rows, line for line.
//
// The simulation keeps the stock and the average cost of every goods item per
// place and firm, so that no stock goes below zero and every cost is the one the
// stock was bought at: suppliers deliver to the warehouse once a week in whole
// boxes, shops are replenished from the warehouse twice a week, cheques follow
// goods popularity, the weekday and the season, wholesale buyers take boxes from
// the warehouse on Wednesdays, and shops write off a little on Sundays.
class DemoChain
{
public:
    struct Group
    {
        int id;
        int parent; // -1 at the top
        int level;
        QString name;
    };
    struct Goods
    {
        int id;
        QString name;
        QString code;
        QString ean;
        int group;
        bool weighed;  // sold by weight (kg), else in pieces
        bool imported; // has a purchase price in euro
        int supplier;  // client id
        int pack;      // pieces (or kg) in a box
        int ordering;  // LISTWARES_EXT.ORDERINGENABLE
        double share;  // of all cheque lines
    };
    struct Place
    {
        int id;
        QString name;
        int group;
        double square;
        bool warehouse;
        int firm;    // the firm a shop trades for; 0 for the warehouse (it holds both)
        double size; // relative number of cheques
        std::array<int, 2> deliveryWeekdays;
    };
    struct Client
    {
        int id;
        QString name;
        int type;    // 1 buyer, 2 supplier
        int weekday; // a supplier's delivery day (1 Monday .. 7 Sunday), 0 for buyers
        int periodDays;
        int minSum;
    };
    struct Price
    {
        int goods;
        int type; // LISTTYPEPRICE id
        QDate date;
        int64_t price4;
    };
    struct Counts
    {
        std::array<uint64_t, 7> linesByType{}; // index = document type
        uint64_t lines = 0;
        uint64_t cheques = 0;
        int64_t salesSum4 = 0;
    };

    static constexpr int firmCount = 2;
    static constexpr int retailBuyer = 1;
    static constexpr int purchaseRub = 1;
    static constexpr int retail = 2;
    static constexpr int purchaseEur = 3;

    DemoChain(const DemoShape& shape, uint64_t seed);

    const DemoShape& shape() const { return shape_; }
    const std::vector<Group>& groups() const { return groups_; }
    const std::vector<Goods>& goods() const { return goods_; }
    const std::vector<Place>& places() const { return places_; }
    const std::vector<Client>& clients() const { return clients_; }
    // Every price of the year, the opening prices included, ordered by date.
    const std::vector<Price>& prices() const { return prices_; }

    // Runs the year and hands every document line to `sink` in the order of days
    // (ids ascending from 1). Can run once per chain.
    void generateDocuments(const std::function<void(const DocumentLine&)>& sink);
    const Counts& counts() const { return counts_; }

private:
    struct Stock
    {
        int64_t quantity3 = 0;
        int64_t cost4 = 0;
    };

    void buildGroups();
    void buildPlaces();
    void buildClients();
    void buildGoods();
    void buildPrices();

    void applyPriceChanges(QDate day);
    void receiveFromSuppliers(int dayIndex, QDate day);
    void replenishShops(int dayIndex, QDate day);
    void sellInShops(QDate day);
    void sellWholesale(QDate day);
    void writeOff(QDate day);

    Stock& stock(int placeIndex, int firm, int goodsIndex)
    {
        return stock_[(size_t(placeIndex) * firmCount + size_t(firm - 1)) * goods_.size() +
                      size_t(goodsIndex)];
    }
    void receive(Stock& s, int64_t quantity3, int64_t cost4);
    int goodsForLine();
    void record(DocumentLine& line);
    void startLine(DocumentLine& line, QDate day, int seconds, int type, const char* numberFormat, int key);

    DemoShape shape_;
    Random random_;
    std::vector<Group> groups_;
    std::vector<Goods> goods_;
    std::vector<Place> places_;
    std::vector<Client> clients_;
    std::vector<Price> prices_;

    // Simulation state.
    std::vector<Stock> stock_;
    std::vector<double> cumulativeShare_;
    std::vector<double> dailyDemand_; // per goods item for an average shop, in units
    std::vector<int64_t> purchase4_, retail4_;
    std::array<int, firmCount> firmShops_{};   // shops trading for each firm
    std::array<double, firmCount> firmSize_{}; // the sum of their size factors
    size_t nextPriceChange_ = 0;
    std::function<void(const DocumentLine&)> sink_;
    int32_t nextId_ = 1;
    Counts counts_;
};

} // namespace database
