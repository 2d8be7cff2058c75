-- Stock selections over WARESOST: stock at the two ends of a period, goods that
-- did not sell, and the monthly stock-and-sales records of the turnover screens.

SET TERM ^ ;

-- Stock per place, firm and goods item at the start of INDATE1 (the end of the
-- day before) and at the end of INDATE2; OUTDATA is INDATE2. Rows where both
-- quantities are 0 are left out. INTYPEPRICE 0 (or NULL) values the stock at
-- cost; a price type values each quantity at that type's last price on the
-- day (0 when the goods item has no such price).
CREATE PROCEDURE waresost_s (INDATE1 DATE, INDATE2 DATE, INTYPEPRICE INTEGER)
RETURNS (
    OUTDATA             DATE,
    OUTIDFIRM           INTEGER,
    OUTIDPLACE          INTEGER,
    OUTIDWARES          INTEGER,
    OUTOSTMONEYBEGIN    DOUBLE PRECISION,
    OUTOSTQUANTITYBEGIN DOUBLE PRECISION,
    OUTOSTMONEYEND      DOUBLE PRECISION,
    OUTOSTQUANTITYEND   DOUBLE PRECISION)
AS
    DECLARE VARIABLE dayBefore DATE;
    DECLARE VARIABLE price NUMERIC(18,4);
BEGIN
    dayBefore = INDATE1 - 1;
    OUTDATA = INDATE2;
    FOR SELECT o.FIRM, o.IDPLACE, o.IDWARES,
               SUM(IIF(:dayBefore BETWEEN o.DATEBEGIN AND o.DATEEND, o.MONEY, 0)),
               SUM(IIF(:dayBefore BETWEEN o.DATEBEGIN AND o.DATEEND, o.QUANTITY, 0)),
               SUM(IIF(:INDATE2 BETWEEN o.DATEBEGIN AND o.DATEEND, o.MONEY, 0)),
               SUM(IIF(:INDATE2 BETWEEN o.DATEBEGIN AND o.DATEEND, o.QUANTITY, 0))
            FROM WARESOST o
            WHERE o.DATEBEGIN <= :INDATE2 AND o.DATEEND >= :dayBefore
              AND (:dayBefore BETWEEN o.DATEBEGIN AND o.DATEEND OR :INDATE2 BETWEEN o.DATEBEGIN AND o.DATEEND)
            GROUP BY o.FIRM, o.IDPLACE, o.IDWARES
            INTO :OUTIDFIRM, :OUTIDPLACE, :OUTIDWARES, :OUTOSTMONEYBEGIN, :OUTOSTQUANTITYBEGIN,
                 :OUTOSTMONEYEND, :OUTOSTQUANTITYEND
    DO
    BEGIN
        IF (OUTOSTQUANTITYBEGIN <> 0 OR OUTOSTQUANTITYEND <> 0) THEN
        BEGIN
            IF (COALESCE(INTYPEPRICE, 0) <> 0) THEN
            BEGIN
                price = PRICE_OF_WARES_AT(OUTIDWARES, INTYPEPRICE, dayBefore);
                OUTOSTMONEYBEGIN = OUTOSTQUANTITYBEGIN * COALESCE(price, 0);
                price = PRICE_OF_WARES_AT(OUTIDWARES, INTYPEPRICE, INDATE2);
                OUTOSTMONEYEND = OUTOSTQUANTITYEND * COALESCE(price, 0);
            END
            SUSPEND;
        END
    END
END^

-- Goods that lie without selling: the rows of waresost_s (at cost) whose end
-- stock is above 0 and whose place sold none of the goods item (no type 2 line)
-- from INDATE1 to INDATE2. EXEPTWARESDAY above 0 leaves out new goods: those that
-- first came to the place (a receipt or a transfer in) within the last
-- EXEPTWARESDAY days up to INDATE2.
CREATE PROCEDURE EXCEPTWARESINBY_FIRST (INDATE1 DATE, INDATE2 DATE, EXEPTWARESDAY INTEGER)
RETURNS (
    OUTDATA             DATE,
    OUTIDFIRM           INTEGER,
    OUTIDPLACE          INTEGER,
    OUTIDWARES          INTEGER,
    OUTOSTMONEYBEGIN    DOUBLE PRECISION,
    OUTOSTQUANTITYBEGIN DOUBLE PRECISION,
    OUTOSTMONEYEND      DOUBLE PRECISION,
    OUTOSTQUANTITYEND   DOUBLE PRECISION)
AS
    DECLARE VARIABLE lastOldDay DATE;
BEGIN
    lastOldDay = INDATE2 - COALESCE(EXEPTWARESDAY, 0);
    FOR SELECT s.OUTDATA, s.OUTIDFIRM, s.OUTIDPLACE, s.OUTIDWARES, s.OUTOSTMONEYBEGIN,
               s.OUTOSTQUANTITYBEGIN, s.OUTOSTMONEYEND, s.OUTOSTQUANTITYEND
            FROM waresost_s(:INDATE1, :INDATE2, 0) s
            WHERE s.OUTOSTQUANTITYEND > 0
              AND NOT EXISTS (SELECT 1 FROM LISTDOCS d
                              WHERE d.IDWARES = s.OUTIDWARES AND d.IDPLACE = s.OUTIDPLACE
                                AND d."DATE" BETWEEN :INDATE1 AND :INDATE2 AND d."TYPE" = 2)
              AND (COALESCE(:EXEPTWARESDAY, 0) <= 0
                   OR EXISTS (SELECT 1 FROM LISTDOCS r
                              WHERE r.IDWARES = s.OUTIDWARES AND r.IDPLACE = s.OUTIDPLACE
                                AND r."DATE" <= :lastOldDay AND r."TYPE" IN (1, 4)))
            INTO :OUTDATA, :OUTIDFIRM, :OUTIDPLACE, :OUTIDWARES, :OUTOSTMONEYBEGIN, :OUTOSTQUANTITYBEGIN,
                 :OUTOSTMONEYEND, :OUTOSTQUANTITYEND
    DO
        SUSPEND;
END^

-- The stock part of the monthly records: the WARESOST runs that overlap
-- INDATE1 .. INDATE2, clipped to it and cut at month ends, summed per goods
-- item, place, firm and month. The span of a month is its days inside the period
-- (OUTFIRSTDAY .. OUTLASTDAY). Per span: the end-of-day stock summed over its
-- days (OUTOSTSUM*), the stock at the end of its first and of its last day
-- (OUTOSTFIRST*, OUTOSTLAST*; 0 before the first movement), and the number of
-- days whose stock was above 0. Rows come in goods, place, firm and month order.
CREATE PROCEDURE FS4M_STOCK_MONTHS (INDATE1 DATE, INDATE2 DATE)
RETURNS (
    OUTWARES            INTEGER,
    OUTPLACE            INTEGER,
    OUTFIRM             INTEGER,
    OUTMONTHKEY         INTEGER,
    OUTFIRSTDAY         DATE,
    OUTLASTDAY          DATE,
    OUTOSTSUMMONEY      NUMERIC(18,4),
    OUTOSTSUMQUANTITY   NUMERIC(18,3),
    OUTOSTFIRSTMONEY    NUMERIC(18,4),
    OUTOSTFIRSTQUANTITY NUMERIC(18,3),
    OUTOSTLASTMONEY     NUMERIC(18,4),
    OUTOSTLASTQUANTITY  NUMERIC(18,3),
    OUTCOUNTOST         INTEGER)
AS
    DECLARE VARIABLE wares INTEGER;
    DECLARE VARIABLE place INTEGER;
    DECLARE VARIABLE firm INTEGER;
    DECLARE VARIABLE runBegin DATE;
    DECLARE VARIABLE runEnd DATE;
    DECLARE VARIABLE quantity NUMERIC(18,3);
    DECLARE VARIABLE money NUMERIC(18,4);
    DECLARE VARIABLE pieceBegin DATE;
    DECLARE VARIABLE pieceEnd DATE;
    DECLARE VARIABLE monthFirst DATE;
    DECLARE VARIABLE monthLast DATE;
    DECLARE VARIABLE days INTEGER;
    DECLARE VARIABLE started SMALLINT = 0;
BEGIN
    FOR SELECT o.IDWARES, o.IDPLACE, o.FIRM, o.DATEBEGIN, o.DATEEND, o.QUANTITY, o.MONEY
            FROM WARESOST o
            WHERE o.DATEBEGIN <= :INDATE2 AND o.DATEEND >= :INDATE1
            ORDER BY o.IDWARES, o.IDPLACE, o.FIRM, o.DATEBEGIN
            INTO :wares, :place, :firm, :runBegin, :runEnd, :quantity, :money
    DO
    BEGIN
        pieceBegin = MAXVALUE(runBegin, INDATE1);
        runEnd = MINVALUE(runEnd, INDATE2);
        WHILE (pieceBegin <= runEnd) DO
        BEGIN
            -- A new place, firm or month starts a new record.
            IF (started = 0 OR place <> OUTPLACE OR wares <> OUTWARES OR firm <> OUTFIRM
                OR pieceBegin > monthLast) THEN
            BEGIN
                IF (started = 1) THEN
                    SUSPEND;
                started = 1;
                OUTWARES = wares;
                monthFirst = DATEADD(1 - EXTRACT(DAY FROM pieceBegin) DAY TO pieceBegin);
                monthLast = DATEADD(1 MONTH TO monthFirst) - 1;
                OUTPLACE = place;
                OUTFIRM = firm;
                OUTMONTHKEY = EXTRACT(YEAR FROM pieceBegin) * 12 + EXTRACT(MONTH FROM pieceBegin) - 1;
                OUTFIRSTDAY = MAXVALUE(monthFirst, INDATE1);
                OUTLASTDAY = MINVALUE(monthLast, INDATE2);
                OUTOSTSUMMONEY = 0;
                OUTOSTSUMQUANTITY = 0;
                OUTOSTFIRSTMONEY = 0;
                OUTOSTFIRSTQUANTITY = 0;
                OUTOSTLASTMONEY = 0;
                OUTOSTLASTQUANTITY = 0;
                OUTCOUNTOST = 0;
            END
            pieceEnd = MINVALUE(monthLast, runEnd);
            days = pieceEnd - pieceBegin + 1;
            OUTOSTSUMMONEY = OUTOSTSUMMONEY + money * days;
            OUTOSTSUMQUANTITY = OUTOSTSUMQUANTITY + quantity * days;
            IF (quantity > 0) THEN
                OUTCOUNTOST = OUTCOUNTOST + days;
            IF (pieceBegin = OUTFIRSTDAY) THEN
            BEGIN
                OUTOSTFIRSTMONEY = money;
                OUTOSTFIRSTQUANTITY = quantity;
            END
            IF (pieceEnd = OUTLASTDAY) THEN
            BEGIN
                OUTOSTLASTMONEY = money;
                OUTOSTLASTQUANTITY = quantity;
            END
            pieceBegin = pieceEnd + 1;
        END
    END
    IF (started = 1) THEN
        SUSPEND;
END^

-- Monthly stock-and-sales records: one row per goods item, place, firm and
-- month of INDATE1 .. INDATE2 in which the goods item had stock or sold. A
-- month's record covers its days inside the period (OUTFIRSTDAYOFMONTH ..
-- OUTLASTDAYOFMONTH), so the first and the last month may be partial.
--   OUTBYSUMOFMONTHMONEY, OUTBYSUMOFMONTHQUANTITY  sales (type 2) at cost and in units;
--   OUTSUMR  the revenue of those sales;
--   OUTOSTSUMOFMONTHMONEY, ..QUANTITY  end-of-day stock summed over the covered days;
--   OUTOSTFIRSTOFMONTH*, OUTOSTLASTOFMONTH*  stock at the end of the first and last day;
--   OUTCOUNTOST  days with stock above 0.
-- OUTPLACE, OUTFIRM, OUTGROUP (the goods item's group) and OUTFIRSTGROUP (its
-- first-level group) are ids. INCHOICEWARESGROUP other than 0 limits the
-- records to the goods of that group and its subgroups.
-- The stock months and the period's sales summed per goods item, place, firm
-- and month come in the same order and are merged in one pass. Every sales day
-- is a movement day and so starts a WARESOST run: the stock months carry every
-- month with sales.
CREATE PROCEDURE CHOICE_DATA_FS4M (INDATE1 DATE, INDATE2 DATE, INCHOICEWARESGROUP INTEGER)
RETURNS (
    OUTWARES                   INTEGER,
    OUTMONTH                   SMALLINT,
    OUTYEAR                    SMALLINT,
    OUTNAMEMONTH               VARCHAR(10),
    OUTQRT                     SMALLINT,
    OUTNAMEWARES               VARCHAR(300),
    OUTFIRM                    INTEGER,
    OUTPLACE                   INTEGER,
    OUTGROUP                   INTEGER,
    OUTFIRSTGROUP              INTEGER,
    OUTFIRSTDAYOFMONTH         DATE,
    OUTLASTDAYOFMONTH          DATE,
    OUTBYSUMOFMONTHMONEY       NUMERIC(18,4),
    OUTBYSUMOFMONTHQUANTITY    NUMERIC(18,3),
    OUTOSTSUMOFMONTHMONEY      NUMERIC(18,4),
    OUTOSTSUMOFMONTHQUANTITY   NUMERIC(18,3),
    OUTOSTFIRSTOFMONTHMONEY    NUMERIC(18,4),
    OUTOSTFIRSTOFMONTHQUANTITY NUMERIC(18,3),
    OUTOSTLASTOFMONTHMONEY     NUMERIC(18,4),
    OUTOSTLASTOFMONTHQUANTITY  NUMERIC(18,3),
    OUTCOUNTOST                INTEGER,
    OUTSUMR                    NUMERIC(18,4))
AS
    DECLARE VARIABLE chosen INTEGER;
    DECLARE VARIABLE monthKey INTEGER;
    DECLARE VARIABLE infoWares INTEGER;
    DECLARE VARIABLE wanted SMALLINT = 1;
    DECLARE VARIABLE parent INTEGER;
    DECLARE VARIABLE up INTEGER;
    DECLARE VARIABLE salesWares INTEGER;
    DECLARE VARIABLE salesPlace INTEGER;
    DECLARE VARIABLE salesFirm INTEGER;
    DECLARE VARIABLE salesMonthKey INTEGER;
    DECLARE VARIABLE salesCost NUMERIC(18,4);
    DECLARE VARIABLE salesQuantity NUMERIC(18,3);
    DECLARE VARIABLE salesRevenue NUMERIC(18,4);
    DECLARE VARIABLE salesLeft SMALLINT = 1;
    DECLARE VARIABLE salesBehind SMALLINT;
    DECLARE sales CURSOR FOR (
        SELECT d.IDWARES, d.IDPLACE, d.FIRM,
               EXTRACT(YEAR FROM d."DATE") * 12 + EXTRACT(MONTH FROM d."DATE") - 1 AS MONTHKEY,
               SUM(d.SELFPRICE * d.QUANTITY) AS COST, SUM(d.QUANTITY) AS UNITS, SUM(d."SUM") AS REVENUE
            FROM LISTDOCS d
            WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :INDATE1 AND :INDATE2
            GROUP BY 1, 2, 3, 4
            ORDER BY 1, 2, 3, 4);
BEGIN
    chosen = COALESCE(INCHOICEWARESGROUP, 0);
    OPEN sales;
    FETCH sales INTO :salesWares, :salesPlace, :salesFirm, :salesMonthKey, :salesCost, :salesQuantity, :salesRevenue;
    IF (ROW_COUNT = 0) THEN
        salesLeft = 0;

    FOR SELECT OUTWARES, OUTPLACE, OUTFIRM, OUTMONTHKEY, OUTFIRSTDAY, OUTLASTDAY, OUTOSTSUMMONEY,
               OUTOSTSUMQUANTITY, OUTOSTFIRSTMONEY, OUTOSTFIRSTQUANTITY, OUTOSTLASTMONEY,
               OUTOSTLASTQUANTITY, OUTCOUNTOST
            FROM FS4M_STOCK_MONTHS(:INDATE1, :INDATE2)
            INTO :OUTWARES, :OUTPLACE, :OUTFIRM, :monthKey, :OUTFIRSTDAYOFMONTH, :OUTLASTDAYOFMONTH,
                 :OUTOSTSUMOFMONTHMONEY, :OUTOSTSUMOFMONTHQUANTITY, :OUTOSTFIRSTOFMONTHMONEY,
                 :OUTOSTFIRSTOFMONTHQUANTITY, :OUTOSTLASTOFMONTHMONEY, :OUTOSTLASTOFMONTHQUANTITY,
                 :OUTCOUNTOST
    DO
    BEGIN
        -- The goods item's name and groups, once per goods item (the rows come by goods).
        IF (infoWares IS DISTINCT FROM OUTWARES) THEN
        BEGIN
            infoWares = OUTWARES;
            SELECT NAME, WARESGROUP FROM LISTWARES WHERE ID = :OUTWARES INTO :OUTNAMEWARES, :OUTGROUP;
            wanted = IIF(chosen = 0 OR OUTGROUP = chosen, 1, 0);
            OUTFIRSTGROUP = OUTGROUP;
            parent = NULL;
            SELECT "GROUP" FROM LISTWARESGROUPS WHERE ID = :OUTGROUP INTO :parent;
            WHILE (parent IS NOT NULL AND parent <> -1) DO
            BEGIN
                OUTFIRSTGROUP = parent;
                IF (parent = chosen) THEN
                    wanted = 1;
                up = NULL;
                SELECT "GROUP" FROM LISTWARESGROUPS WHERE ID = :parent INTO :up;
                parent = up;
            END
        END

        -- The sales of this goods item, place, firm and month, if any; sales keys
        -- that sort before it have no stock month and are passed over.
        OUTBYSUMOFMONTHMONEY = 0;
        OUTBYSUMOFMONTHQUANTITY = 0;
        OUTSUMR = 0;
        salesBehind = 1;
        WHILE (salesLeft = 1 AND salesBehind = 1) DO
        BEGIN
            IF (salesWares < OUTWARES
                OR (salesWares = OUTWARES AND (salesPlace < OUTPLACE
                    OR (salesPlace = OUTPLACE AND (salesFirm < OUTFIRM
                        OR (salesFirm = OUTFIRM AND salesMonthKey <= monthKey)))))) THEN
            BEGIN
                IF (salesWares = OUTWARES AND salesPlace = OUTPLACE AND salesFirm = OUTFIRM
                    AND salesMonthKey = monthKey) THEN
                BEGIN
                    OUTBYSUMOFMONTHMONEY = salesCost;
                    OUTBYSUMOFMONTHQUANTITY = salesQuantity;
                    OUTSUMR = salesRevenue;
                END
                FETCH sales INTO :salesWares, :salesPlace, :salesFirm, :salesMonthKey, :salesCost,
                                 :salesQuantity, :salesRevenue;
                IF (ROW_COUNT = 0) THEN
                    salesLeft = 0;
            END
            ELSE
                salesBehind = 0;
        END

        IF (wanted = 1 AND (OUTCOUNTOST > 0 OR OUTOSTSUMOFMONTHMONEY <> 0 OR OUTBYSUMOFMONTHQUANTITY <> 0
                            OR OUTSUMR <> 0)) THEN
        BEGIN
            OUTYEAR = monthKey / 12;
            OUTMONTH = MOD(monthKey, 12) + 1;
            OUTQRT = (OUTMONTH - 1) / 3 + 1;
            OUTNAMEMONTH = DECODE(OUTMONTH, 1, 'Январь', 2, 'Февраль', 3, 'Март', 4, 'Апрель',
                                  5, 'Май', 6, 'Июнь', 7, 'Июль', 8, 'Август', 9, 'Сентябрь',
                                  10, 'Октябрь', 11, 'Ноябрь', 'Декабрь');
            SUSPEND;
        END
    END
    CLOSE sales;
END^

SET TERM ; ^
