/*
 * Builds a synthetic retail chain and simulates a year of its stock movements as document lines.
 * The constructor fills the reference data in a fixed order: group tree, a warehouse and shops,
 * buyers and suppliers, goods with a skewed popularity, then price history. All of it draws from
 * the one random_ sequence made from the seed, so changing the order changes every value for a
 * given seed. generateDocuments then walks the days, keeping stock and average cost per place,
 * firm and goods, and hands each line to the caller's sink as soon as it is made. Quantities are
 * kept in thousandths and money in ten-thousandths, with amounts rounded to kopecks.
 */
#include "database/demochain.h"

#include "platform/db/isctime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace database {

namespace {

constexpr int64_t unit3 = 1000; // one piece or one kilogram, in thousandths

// A top group's name and its five middle group names. buildGroups uses only the first tops ×
// middles entries.
struct GroupNames
{
    const char* top;
    std::array<const char*, 5> middle;
};

// Holds 8 tops with 5 middles each; clampLevel caps the levels at 8 and 5, so the indexes in
// buildGroups stay inside these arrays.
const std::array<GroupNames, 8> groupNames = {{
    {"Молочная продукция", {"Молоко", "Кефир и йогурты", "Сыры", "Масло сливочное", "Творог и сметана"}},
    {"Бакалея", {"Крупы", "Макаронные изделия", "Мука и сахар", "Масло растительное", "Консервы"}},
    {"Напитки", {"Соки", "Вода минеральная", "Газированные напитки", "Чай", "Кофе"}},
    {"Кондитерские изделия", {"Шоколад", "Печенье", "Конфеты", "Торты", "Вафли"}},
    {"Мясная гастрономия", {"Колбасы вареные", "Колбасы копченые", "Сосиски", "Ветчина", "Мясо охлажденное"}},
    {"Хлеб и выпечка", {"Хлеб ржаной", "Хлеб пшеничный", "Батоны", "Сдоба", "Лаваш и лепешки"}},
    {"Овощи и фрукты", {"Овощи", "Фрукты", "Зелень", "Ягоды", "Сухофрукты"}},
    {"Бытовая химия",
     {"Стиральные средства", "Средства для посуды", "Чистящие средства", "Мыло", "Бумажная продукция"}},
}};
// Share of goods sold by weight, per top group.
const std::array<double, 8> weighedShare = {0.1, 0.05, 0.0, 0.1, 0.6, 0.0, 0.8, 0.0};
// The leaf name ends with one of these words, and buildGoods marks goods as imported when their
// leaf ends with entry 3.
const std::array<const char*, 4> leafVariants = {"эконом", "стандарт", "премиум", "импорт"};
const std::array<const char*, 16> brands = {
    "Северное",      "Лукоморье",   "Зорька",        "Родные просторы", "Вкуснотеево",   "Добрый день",
    "Золотой колос", "Слобода",     "Красная горка", "Уральские зори",  "Пестрая ферма", "Сельский двор",
    "Белый парус",   "Три медведя", "Лесная поляна", "Тихий Дон"};
const std::array<const char*, 8> sizes = {"0,5 л", "1 л",  "200 г", "400 г",
                                          "900 г", "1 кг", "5 шт.", "10 шт."};
// Shop i takes streets[i % 24], so past 24 shops the street names repeat while the shop numbers
// stay distinct.
const std::array<const char*, 24> streets = {
    "ул. Ленина",   "пр. Мира",          "ул. Победы",   "ул. Гагарина",   "ул. Садовая",    "ул. Советская",
    "ул. Пушкина",  "ул. Лесная",        "ул. Школьная", "ул. Молодежная", "ул. Заречная",   "пр. Строителей",
    "ул. Кирова",   "ул. Чехова",        "ул. Суворова", "ул. Полевая",    "ул. Набережная", "ул. Горького",
    "ул. Мичурина", "ул. Комсомольская", "ул. Луговая",  "ул. Вокзальная", "ул. Юбилейная",  "ул. Солнечная"};
// Past the twelfth supplier the words repeat with a suffix: supplier index 12 gets the first word
// followed by "-2".
const std::array<const char*, 12> supplierWords = {
    "Агроторг",         "Молочный край", "Хлебный дом", "Бакалея-Опт", "Мясокомбинат",  "Фруктовый сад",
    "Напитки Поволжья", "Кондитер",      "Чистый дом",  "Продснаб",    "Торговый двор", "Импорт-Продукт"};

// Scales a base count and holds it at a floor. For example, 20 shops at scale 0.05 is lround(1.0)
// = 1, raised to the minimum 2.
int scaled(double base, double scale, int minimum)
{
    return std::max(minimum, int(std::lround(base * scale)));
}

// Takes the cube root because the three group levels multiply, keeping the leaf count roughly
// proportional to scale. At scale 0.1 (cube root 0.464): tops lround(3.71) = 4, middles
// lround(2.32) = 2, leaves lround(1.86) = 2. The result never drops below 2.
int clampLevel(double base, double scale, int maximum)
{
    return std::clamp(int(std::lround(base * std::cbrt(scale))), 2, maximum);
}

// Rounds half away from zero for a positive b: roundDiv(7, 2) = 4 and roundDiv(-7, 2) = -4.
int64_t roundDiv(int64_t a, int64_t b)
{
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

// price (1/10000) * quantity (1/1000), rounded to kopecks, in 1/10000.
int64_t amount4(int64_t price4, int64_t quantity3)
{
    // The product is in units of 1/10^7 rouble; dividing by 100000 gives kopecks and the factor
    // 100 returns to 1/10000. Price 599900 times 1.5 kg (1500) gives 899850000, which rounds to
    // 8999 kopecks, stored as 899900.
    return roundDiv(price4 * quantity3, 100000) * 100;
}

int64_t kopecks4(double roubles)
{
    // Whole kopecks scaled to 1/10000: 12.3 roubles becomes 1230 kopecks, stored as 123000.
    return int64_t(std::llround(roubles * 100.0)) * 100;
}

// Retail prices end in ",99".
int64_t retailFromPurchase(int64_t purchase4, double markup)
{
    const double roubles = double(purchase4) / 10000.0 * (1.0 + markup);
    // Rounds up to a whole rouble and takes off one kopeck. A purchase price of 1000000 (100
    // roubles) with markup 0.25 gives 125.0, so 1250000 - 100 = 1249900. An exact whole-rouble
    // result therefore ends one kopeck below it.
    return int64_t(std::ceil(roubles)) * 10000 - 100;
}

int64_t euroFromRoubles(int64_t purchase4)
{
    // Divides by 98 and keeps kopeck rounding: 980000 gives roundDiv(980000, 9800) = 100, stored
    // as 10000.
    return roundDiv(purchase4, 98 * 100) * 100;
}

// Thirteen digits: "46", the id padded to ten digits, and a check digit from weights 1 and 3 taken
// alternately from the left. For id 1 the weighted sum is 4 + 18 + 3 = 25, so the check digit is
// (10 - 5) % 10 = 5 and the code is 4600000000015.
QString eanCode(int goodsId)
{
    char digits[14];
    std::snprintf(digits, sizeof digits, "46%010d", goodsId);
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    digits[12] = char('0' + (10 - sum % 10) % 10);
    digits[13] = 0;
    return QString::fromLatin1(digits);
}

// Packs the date as YYMMDD in an int: year % 100 = 7, month 3, day 5 gives 70305, which the %06d
// in the document numbers prints as 070305.
int dateCode(QDate day)
{
    return (day.year() % 100) * 10000 + day.month() * 100 + day.day();
}

} // namespace

// Always 365 days, so firstDay is lastDay minus 364 days and the run ends exactly on lastDay.
DemoShape DemoShape::forScale(double scale, QDate lastDay)
{
    DemoShape s;
    s.scale = scale;
    s.shops = scaled(20, scale, 2);
    s.goods = scaled(3000, scale, 24);
    s.suppliers = scaled(40, scale, 3);
    s.wholesaleBuyers = scaled(12, scale, 2);
    s.chequesPerDay = scaled(110, scale, 4);
    s.days = 365;
    s.firstDay = lastDay.addDays(1 - s.days);
    return s;
}

// The build order is a dependency: buildGoods reads groups_ and the supplier ids, and buildPrices
// reads goods_.
DemoChain::DemoChain(const DemoShape& shape, uint64_t seed) : shape_(shape), random_(seed)
{
    buildGroups();
    buildPlaces();
    buildClients();
    buildGoods();
    buildPrices();
}

void DemoChain::buildGroups()
{
    // Ids are handed out depth first starting at 1, so the group with id k sits at groups_[k - 1];
    // topIndexOf and buildGoods index by parent ids on that basis.
    const int tops = clampLevel(8, shape_.scale, 8);
    const int middles = clampLevel(5, shape_.scale, 5);
    const int leaves = clampLevel(4, shape_.scale, 4);
    int id = 1;
    for (int t = 0; t < tops; ++t) {
        const int topId = id++;
        groups_.push_back({topId, -1, 1, QString::fromUtf8(groupNames[size_t(t)].top)});
        for (int m = 0; m < middles; ++m) {
            const int middleId = id++;
            const QString middleName = QString::fromUtf8(groupNames[size_t(t)].middle[size_t(m)]);
            groups_.push_back({middleId, topId, 2, middleName});
            for (int l = 0; l < leaves; ++l)
                groups_.push_back(
                    {id++, middleId, 3,
                     middleName + QLatin1Char(' ') + QString::fromUtf8(leafVariants[size_t(l)])});
        }
    }
}

// The central warehouse is place id 1 at index 0, and shop i gets id i + 2, so every place sits at
// index id - 1. Every third shop (i % 3 == 2) belongs to firm 2, the others to firm 1. The value
// drawn from 0.6..1.4 is the shop's demand factor.
void DemoChain::buildPlaces()
{
    places_.push_back({1, QStringLiteral("Центральный склад"), 0, 2500.0, true, 0, 0.0, {0, 0}});
    // Qt weekday numbers (1 = Monday). Shop i gets pair i % 3: shop 0 on Monday and Thursday, shop
    // 1 on Tuesday and Friday, shop 2 on Wednesday and Saturday.
    static constexpr std::array<std::array<int, 2>, 3> deliveryDays = {{{1, 4}, {2, 5}, {3, 6}}};
    for (int i = 0; i < shape_.shops; ++i) {
        const QString street = QString::fromUtf8(streets[size_t(i) % streets.size()]);
        const QString name = QStringLiteral("Магазин №%1 (%2)").arg(i + 1).arg(street);
        const double square = std::round(random_.uniform(80, 400));
        const int firm = i % 3 == 2 ? 2 : 1;
        places_.push_back({i + 2, name, 1 + i % 3, square, false, firm, random_.uniform(0.6, 1.4),
                           deliveryDays[size_t(i) % deliveryDays.size()]});
    }
}

// The retail buyer comes first, then wholesale buyers with ids from 2 and suppliers with ids from
// 101 and type 2. A supplier's delivery weekday is 1 + i % 6, so it is never Sunday (7).
void DemoChain::buildClients()
{
    clients_.push_back({retailBuyer, QStringLiteral("Розничный покупатель"), 1, 0, 0, 0});
    for (int i = 0; i < shape_.wholesaleBuyers; ++i)
        clients_.push_back({2 + i, QStringLiteral("ООО «Оптовик-%1»").arg(i + 1), 1, 0, 0, 0});
    for (int i = 0; i < shape_.suppliers; ++i) {
        QString name = QStringLiteral("ООО «%1»")
                           .arg(QString::fromUtf8(supplierWords[size_t(i) % supplierWords.size()]));
        if (i >= int(supplierWords.size()))
            name = QStringLiteral("ООО «%1-%2»")
                       .arg(QString::fromUtf8(supplierWords[size_t(i) % supplierWords.size()]))
                       .arg(i / int(supplierWords.size()) + 1);
        const int weekday = 1 + i % 6;
        clients_.push_back(
            {101 + i, name, 2, weekday, int(random_.between(1, 7)), int(random_.between(5, 50)) * 1000});
    }
}

void DemoChain::buildGoods()
{
    std::vector<const Group*> leaves;
    for (const Group& g : groups_)
        if (g.level == 3)
            leaves.push_back(&g);
    // Goes leaf → middle → top through the id = index + 1 layout, then finds where the top's name
    // sits in groupNames so that weighedShare can be indexed by it.
    auto topIndexOf = [&](const Group& leaf) {
        const Group& middle = groups_[size_t(leaf.parent - 1)];
        const Group& top = groups_[size_t(middle.parent - 1)];
        return int(std::find_if(groupNames.begin(), groupNames.end(),
                                [&](const GroupNames& n) { return top.name == QString::fromUtf8(n.top); }) -
                   groupNames.begin());
    };

    // Popularity: a Zipf-like curve over a shuffled order of the goods.
    std::vector<int> rank(size_t(shape_.goods));
    // Fisher–Yates shuffle of the ranks, so popularity is tied neither to goods id nor to group.
    for (int i = 0; i < shape_.goods; ++i)
        rank[size_t(i)] = i;
    for (int i = shape_.goods - 1; i > 0; --i)
        std::swap(rank[size_t(i)], rank[size_t(random_.between(0, i))]);
    double total = 0;
    std::vector<double> weight(size_t(shape_.goods));
    for (int i = 0; i < shape_.goods; ++i)
        total += weight[size_t(i)] = 1.0 / std::pow(double(rank[size_t(i)] + 1), 0.85);

    const int suppliers = shape_.suppliers;
    static constexpr std::array<int, 6> pieceBoxes = {6, 8, 10, 12, 20, 24};
    for (int i = 0; i < shape_.goods; ++i) {
        // Goods go round-robin over the leaves, so goods i sits in leaf i % leaves.
        const size_t leafIndex = size_t(i) % leaves.size();
        const Group& leaf = *leaves[leafIndex];
        const int top = topIndexOf(leaf);
        const bool weighed = random_.chance(weighedShare[size_t(top)]);
        const bool imported = leaf.name.endsWith(QString::fromUtf8(leafVariants[3]));
        // By default each leaf's goods share one supplier chosen by leaf index; one goods in five
        // gets a random supplier instead.
        int supplier = 101 + int(leafIndex % size_t(suppliers));
        if (random_.chance(0.2))
            supplier = 101 + int(random_.between(0, suppliers - 1));
        const Group& middle = groups_[size_t(leaf.parent - 1)];
        const QString brand = QString::fromUtf8(brands[size_t(random_.between(0, brands.size() - 1))]);
        const QString size = weighed ? QStringLiteral("весовой")
                                     : QString::fromUtf8(sizes[size_t(random_.between(0, sizes.size() - 1))]);
        const int id = i + 1;
        int ordering = 1;
        const double r = random_.uniform();
        // About 93% of goods get ordering 1, 2% get 2, 3% get 3 and 2% get 4. Goods with ordering
        // 2 are delivered only on the first day.
        if (r < 0.02)
            ordering = 2;
        else if (r < 0.05)
            ordering = 3;
        else if (r < 0.07)
            ordering = 4;
        // Weighed goods come in packs of 5 or 10, piece goods in one of the pieceBoxes. The
        // article is "A" plus the id padded to six digits, and the last field is the normalised
        // popularity share.
        goods_.push_back(
            {id, QStringLiteral("%1 «%2» %3").arg(middle.name, brand, size),
             QStringLiteral("A%1").arg(id, 6, 10, QLatin1Char('0')), eanCode(id), leaf.id, weighed, imported,
             supplier, weighed ? int(random_.between(1, 2)) * 5 : pieceBoxes[size_t(random_.between(0, 5))],
             ordering, weight[size_t(i)] / total});
    }
}

// Each goods gets a set of prices on the first day, then another after every 40..160 days, with
// the purchase price drifting -3%..+9% each time while its markup stays fixed. stable_sort by date
// keeps, within a day, the goods order and purchase before retail. applyPriceChanges relies on
// this, since it walks the list only once, forward.
void DemoChain::buildPrices()
{
    const QDate lastDay = shape_.lastDay();
    for (const Goods& g : goods_) {
        const double markup = random_.uniform(0.22, 0.55);
        int64_t purchase =
            g.weighed ? kopecks4(random_.logUniform(150, 1500)) : kopecks4(random_.logUniform(20, 1200));
        QDate date = shape_.firstDay;
        while (date <= lastDay) {
            prices_.push_back({g.id, purchaseRub, date, purchase});
            prices_.push_back({g.id, retail, date, retailFromPurchase(purchase, markup)});
            if (g.imported)
                prices_.push_back({g.id, purchaseEur, date, euroFromRoubles(purchase)});
            date = date.addDays(random_.between(40, 160));
            purchase = kopecks4(double(purchase) / 10000.0 * (1.0 + random_.uniform(-0.03, 0.09)));
        }
    }
    std::stable_sort(prices_.begin(), prices_.end(),
                     [](const Price& a, const Price& b) { return a.date < b.date; });
}

void DemoChain::generateDocuments(const std::function<void(const DocumentLine&)>& sink)
{
    sink_ = sink;
    const size_t goodsCount = goods_.size();
    // A flat array of places × firms × goods, reset to empty stock, so every run starts from zero
    // quantities.
    stock_.assign(places_.size() * firmCount * goodsCount, Stock{});
    purchase4_.assign(goodsCount, 0);
    retail4_.assign(goodsCount, 0);

    cumulativeShare_.resize(goodsCount);
    dailyDemand_.resize(goodsCount);
    double running = 0;
    // Each extra line on a cheque follows with probability 0.62, so a cheque averages 1 / 0.38 ≈
    // 2.63 lines, ignoring the cap of 8 and skipped duplicates.
    const double linesPerCheque = 1.0 / (1.0 - 0.62);
    for (size_t g = 0; g < goodsCount; ++g) {
        running += goods_[g].share;
        cumulativeShare_[g] = running;
        const double meanQuantity = goods_[g].weighed ? 0.975 : 1.6;
        // Expected daily sales per unit of shop demand factor. 0.975 is the mean of the 150..1800
        // gram draw for weighed goods, and 1.6 is close to the mean piece count. Example: 110
        // cheques × 2.63 × share 0.001 × 1.6 ≈ 0.46 pieces a day.
        dailyDemand_[g] = shape_.chequesPerDay * linesPerCheque * goods_[g].share * meanQuantity;
    }

    // Sums shop count and demand factor per firm, skipping the warehouse, so that warehouse orders
    // scale with the shops they feed.
    for (const Place& p : places_) {
        if (p.warehouse)
            continue;
        ++firmShops_[size_t(p.firm - 1)];
        firmSize_[size_t(p.firm - 1)] += p.size;
    }

    // The order inside a day matters: prices first so receipts use that day's purchase price,
    // receipts before transfers so the warehouse holds stock, and transfers before sales so shops
    // can sell what arrived.
    for (int dayIndex = 0; dayIndex < shape_.days; ++dayIndex) {
        const QDate day = shape_.firstDay.addDays(dayIndex);
        applyPriceChanges(day);
        receiveFromSuppliers(dayIndex, day);
        replenishShops(dayIndex, day);
        sellInShops(day);
        sellWholesale(day);
        writeOff(day);
    }
    sink_ = nullptr;
}

// Moves the cursor forward over every change due by this day; euro purchase prices are stored but
// not used in the simulation.
void DemoChain::applyPriceChanges(QDate day)
{
    for (; nextPriceChange_ < prices_.size() && prices_[nextPriceChange_].date <= day; ++nextPriceChange_) {
        const Price& p = prices_[nextPriceChange_];
        if (p.type == purchaseRub)
            purchase4_[size_t(p.goods - 1)] = p.price4;
        else if (p.type == retail)
            retail4_[size_t(p.goods - 1)] = p.price4;
    }
}

// Keeps a weighted average cost. With 10 units at 100 and 10 more at 120, the cost becomes 110. An
// empty or negative stock simply takes the new cost.
void DemoChain::receive(Stock& s, int64_t quantity3, int64_t cost4)
{
    if (s.quantity3 <= 0)
        s.cost4 = cost4;
    else
        s.cost4 = roundDiv(s.quantity3 * s.cost4 + quantity3 * cost4, s.quantity3 + quantity3);
    s.quantity3 += quantity3;
}

// Time is in ISC units of 1/10000 second. numberFormat receives dateCode(day) and then key.
// snprintf returns the untruncated length, so numberLength is clamped to what the buffer holds.
void DemoChain::startLine(DocumentLine& line, QDate day, int seconds, int type, const char* numberFormat,
                          int key)
{
    line = DocumentLine{};
    line.date = platform::db::dateToIsc(day);
    line.time = ISC_TIME(seconds) * 10000;
    line.type = type;
    const int n = std::snprintf(line.number, sizeof line.number, numberFormat, dateCode(day), key);
    line.numberLength = uint8_t(std::min<int>(n, int(sizeof line.number) - 1));
}

// Ids are sequential across all line types. sink_ is set only while generateDocuments runs, so
// this is called only from inside it.
void DemoChain::record(DocumentLine& line)
{
    line.id = nextId_++;
    ++counts_.linesByType[size_t(line.type)];
    ++counts_.lines;
    if (line.type == Sale)
        counts_.salesSum4 += line.sum4;
    sink_(line);
}

// On the first day every supplier delivers every goods, ordering 2 included, to fill the
// warehouse; after that only on its own weekday. This is an order-up-to rule per firm: demand 2 a
// day, pack 10 and 5 shops give a reorder point of 45 and a target of 106. With 30 in stock,
// ceil(76 / 10) = 8 packs, 80 units, are received.
void DemoChain::receiveFromSuppliers(int dayIndex, QDate day)
{
    const int weekday = day.dayOfWeek();
    for (const Client& supplier : clients_) {
        if (supplier.type != 2 || (dayIndex > 0 && supplier.weekday != weekday))
            continue;
        for (int firm = 1; firm <= firmCount; ++firm) {
            const int shops = firmShops_[size_t(firm - 1)];
            if (shops == 0)
                continue;
            const double firmSize = firmSize_[size_t(firm - 1)];
            for (size_t g = 0; g < goods_.size(); ++g) {
                const Goods& goods = goods_[g];
                if (goods.supplier != supplier.id || (dayIndex > 0 && goods.ordering == 2))
                    continue;
                Stock& s = stock(0, firm, int(g));
                const double demand = dailyDemand_[g] * firmSize;
                const double target = demand * 28 + goods.pack * shops;
                const double reorder = demand * 10 + goods.pack * shops * 0.5;
                if (double(s.quantity3) >= reorder * unit3)
                    continue;
                const int64_t boxes =
                    int64_t(std::ceil((target * unit3 - double(s.quantity3)) / (goods.pack * unit3)));
                const int64_t quantity3 = boxes * goods.pack * unit3;
                DocumentLine line;
                // The document key is supplier id × 10 + firm, so supplier 101 delivering to firm
                // 2 uses 1012.
                startLine(line, day, 6 * 3600, Receipt, "П-%06d-%d", supplier.id * 10 + firm);
                line.goods = goods.id;
                line.place = 1;
                line.firm = firm;
                line.client = supplier.id;
                line.quantity3 = quantity3;
                line.price4 = purchase4_[g];
                line.sum4 = amount4(line.price4, quantity3);
                line.selfPrice4 = line.price4;
                receive(s, quantity3, line.price4);
                record(line);

                // Now and then part of a delivery goes back the same day.
                if (random_.chance(0.004)) {
                    // A tenth of the delivery rounded to whole units, at least one: 80000 becomes
                    // 8000. It is priced at the average cost that includes the delivery just
                    // received.
                    const int64_t back3 = std::max<int64_t>(unit3, roundDiv(quantity3 / 10, unit3) * unit3);
                    DocumentLine ret;
                    startLine(ret, day, 16 * 3600, ReturnToSupplier, "В-%06d-%d", supplier.id * 10 + firm);
                    ret.goods = goods.id;
                    ret.place = 1;
                    ret.firm = firm;
                    ret.client = supplier.id;
                    ret.quantity3 = back3;
                    ret.price4 = s.cost4;
                    ret.sum4 = amount4(s.cost4, back3);
                    ret.selfPrice4 = s.cost4;
                    s.quantity3 -= back3;
                    record(ret);
                }
            }
        }
    }
}

// Shops receive every goods on the first day and otherwise only on their two delivery weekdays. A
// shop is topped up when its stock covers less than 7 days, toward a 21-day target in whole packs,
// taken from the warehouse stock of its own firm. Each move writes a matching pair of lines at the
// warehouse's average cost: a transfer out of place 1 and a transfer in to the shop.
void DemoChain::replenishShops(int dayIndex, QDate day)
{
    const int weekday = day.dayOfWeek();
    for (size_t p = 1; p < places_.size(); ++p) {
        const Place& shop = places_[p];
        if (dayIndex > 0 && shop.deliveryWeekdays[0] != weekday && shop.deliveryWeekdays[1] != weekday)
            continue;
        for (size_t g = 0; g < goods_.size(); ++g) {
            const Goods& goods = goods_[g];
            Stock& here = stock(int(p), shop.firm, int(g));
            Stock& source = stock(0, shop.firm, int(g));
            const double demand = dailyDemand_[g] * shop.size;
            if (here.quantity3 > 0 && double(here.quantity3) >= demand * 7 * unit3)
                continue;
            const double target = demand * 21;
            int64_t boxes =
                int64_t(std::ceil((target * unit3 - double(here.quantity3)) / (goods.pack * unit3)));
            // A shop with no stock always asks for at least one pack, even when its demand rounds
            // the target to zero.
            int64_t quantity3 = std::max<int64_t>(boxes, 1) * goods.pack * unit3;
            quantity3 =
                std::min(quantity3, goods.weighed ? source.quantity3 : source.quantity3 / unit3 * unit3);
            if (quantity3 <= 0)
                continue;
            DocumentLine out;
            startLine(out, day, 7 * 3600, TransferOut, "ПМ-%06d-%d", shop.id);
            out.goods = goods.id;
            out.place = 1;
            out.firm = shop.firm;
            out.quantity3 = quantity3;
            out.price4 = source.cost4;
            out.sum4 = amount4(source.cost4, quantity3);
            out.selfPrice4 = source.cost4;
            DocumentLine in = out;
            in.type = TransferIn;
            in.place = shop.id;
            source.quantity3 -= quantity3;
            receive(here, quantity3, out.selfPrice4);
            record(out);
            record(in);
        }
    }
}

// Inverse-CDF sampling over the cumulative shares. The min keeps the index in range if u reaches
// the last cumulative value, where upper_bound returns end.
int DemoChain::goodsForLine()
{
    const double u = random_.uniform() * cumulativeShare_.back();
    const auto it = std::upper_bound(cumulativeShare_.begin(), cumulativeShare_.end(), u);
    return int(std::min<size_t>(size_t(it - cumulativeShare_.begin()), cumulativeShare_.size() - 1));
}

// The cheque count per shop is chequesPerDay × demand factor × weekday factor × season × 0.9..1.1,
// at least 1. The season is +12% around day of year 355 and -12% half a year away. Cheques fall
// one per equal slot across 14 hours from 8:00; 100 cheques get slots of 504 seconds each.
void DemoChain::sellInShops(QDate day)
{
    static constexpr std::array<double, 8> weekdayFactor = {0, 0.9, 0.9, 0.95, 1.0, 1.2, 1.3, 1.1};
    constexpr double pi = 3.14159265358979323846;
    const double season = 1.0 + 0.12 * std::cos(2 * pi * (day.dayOfYear() - 355) / 365.0);
    const double dayFactor = weekdayFactor[size_t(day.dayOfWeek())] * season;
    constexpr int opening = 8 * 3600;
    constexpr int openHours = 14 * 3600;

    for (size_t p = 1; p < places_.size(); ++p) {
        const Place& shop = places_[p];
        const int cheques = std::max(
            1, int(std::lround(shape_.chequesPerDay * shop.size * dayFactor * random_.uniform(0.9, 1.1))));
        for (int n = 0; n < cheques; ++n) {
            const int seconds = opening + int((n + random_.uniform()) * openHours / cheques);
            int lines = 1;
            // Up to 8 lines, which matches the size of taken.
            while (lines < 8 && random_.chance(0.62))
                ++lines;
            const double d = random_.uniform();
            // 2% of cheques get 10% off and 6% get 5% off.
            const int discountPercent = d < 0.02 ? 10 : d < 0.08 ? 5 : 0;
            std::array<int, 8> taken{};
            int emitted = 0;
            for (int l = 0; l < lines; ++l) {
                const int g = goodsForLine();
                // Goods already on this cheque are skipped, so a cheque can have fewer lines than
                // drawn; a cheque with no lines is not counted.
                if (std::find(taken.begin(), taken.begin() + emitted, g) != taken.begin() + emitted)
                    continue;
                const Goods& goods = goods_[size_t(g)];
                int64_t quantity3;
                if (goods.weighed) {
                    quantity3 = random_.between(150, 1800);
                } else {
                    const double q = random_.uniform();
                    quantity3 = (q < 0.7 ? 1 : q < 0.9 ? 2 : random_.between(3, 6)) * unit3;
                }
                Stock& s = stock(int(p), shop.firm, g);
                // Piece goods without enough stock are skipped; weighed goods sell what remains if
                // at least 100 grams are left.
                if (s.quantity3 < quantity3) {
                    if (!goods.weighed || s.quantity3 < 100)
                        continue;
                    quantity3 = s.quantity3;
                }
                DocumentLine line;
                // All lines of one cheque share a number: shop 3's first cheque uses key 300001.
                startLine(line, day, seconds, Sale, "%06d-%d", shop.id * 100000 + n + 1);
                line.goods = goods.id;
                line.place = shop.id;
                line.firm = shop.firm;
                line.client = retailBuyer;
                line.quantity3 = quantity3;
                line.price4 = retail4_[size_t(g)];
                const int64_t gross4 = amount4(line.price4, quantity3);
                // The discount is rounded to kopecks: 5% of 899900 is 449.95 kopecks, rounded to
                // 450 and stored as 45000.
                line.discount4 = roundDiv(gross4 * discountPercent, 100 * 100) * 100;
                line.sum4 = gross4 - line.discount4;
                line.selfPrice4 = s.cost4;
                s.quantity3 -= quantity3;
                taken[size_t(emitted++)] = g;
                record(line);
            }
            if (emitted > 0)
                ++counts_.cheques;
        }
    }
}

// Wholesale happens only on Wednesdays. Each wholesale buyer appears with chance 0.6, buys from
// the warehouse of firm 1 + id % firmCount at purchase price plus 15%, and gets a time 10 minutes
// after the previous buyer, starting from 12:00.
void DemoChain::sellWholesale(QDate day)
{
    if (day.dayOfWeek() != 3)
        return;
    int minute = 0;
    for (const Client& buyer : clients_) {
        if (buyer.type != 1 || buyer.id == retailBuyer || !random_.chance(0.6))
            continue;
        const int firm = 1 + buyer.id % firmCount;
        const int lines = int(random_.between(4, 10));
        minute += 10;
        for (int l = 0; l < lines; ++l) {
            const int g = goodsForLine();
            const Goods& goods = goods_[size_t(g)];
            Stock& s = stock(0, firm, g);
            const int64_t quantity3 = random_.between(1, 3) * goods.pack * unit3;
            // Lines the warehouse cannot cover are dropped rather than shortened.
            if (s.quantity3 < quantity3)
                continue;
            DocumentLine line;
            startLine(line, day, 12 * 3600 + minute * 60, Sale, "Р-%06d-%d", buyer.id);
            line.goods = goods.id;
            line.place = 1;
            line.firm = firm;
            line.client = buyer.id;
            line.quantity3 = quantity3;
            line.price4 = roundDiv(purchase4_[size_t(g)] * 115, 100 * 100) * 100;
            line.sum4 = amount4(line.price4, quantity3);
            line.selfPrice4 = s.cost4;
            s.quantity3 -= quantity3;
            record(line);
        }
    }
}

// Write-offs happen only on Sundays. Weighed goods have a 5% chance of losing a twentieth of their
// stock, at least 50 grams and at most all of it; piece goods have a 0.05% chance of losing one
// unit.
void DemoChain::writeOff(QDate day)
{
    if (day.dayOfWeek() != 7)
        return;
    for (size_t p = 1; p < places_.size(); ++p) {
        const Place& shop = places_[p];
        for (size_t g = 0; g < goods_.size(); ++g) {
            Stock& s = stock(int(p), shop.firm, int(g));
            int64_t quantity3 = 0;
            if (goods_[g].weighed && s.quantity3 > 0 && random_.chance(0.05))
                quantity3 = std::min(s.quantity3, std::max<int64_t>(50, s.quantity3 / 20));
            else if (!goods_[g].weighed && s.quantity3 >= unit3 && random_.chance(0.0005))
                quantity3 = unit3;
            if (quantity3 == 0)
                continue;
            DocumentLine line;
            startLine(line, day, 21 * 3600 + 1800, WriteOff, "С-%06d-%d", shop.id);
            line.goods = goods_[g].id;
            line.place = shop.id;
            line.firm = shop.firm;
            line.quantity3 = quantity3;
            line.price4 = s.cost4;
            line.sum4 = amount4(s.cost4, quantity3);
            line.selfPrice4 = s.cost4;
            s.quantity3 -= quantity3;
            record(line);
        }
    }
}

} // namespace database
