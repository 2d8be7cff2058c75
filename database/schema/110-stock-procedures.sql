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

-- Monthly stock-and-sales records: one row per goods item, place, firm and
-- month of INDATE1 .. INDATE2 in which the goods item had stock or sold. A
-- month's record covers its days inside the period (OUTFIRSTDAYOFMONTH ..
-- OUTLASTDAYOFMONTH), so the first and the last month may be partial.
--   OUTBYSUMOFMONTHMONEY, OUTBYSUMOFMONTHQUANTITY  sales (type 2) at cost and in units;
--   OUTSUMR  the revenue of those sales;
--   OUTOSTSUMOFMONTHMONEY, ..QUANTITY  end-of-day stock summed over the covered days;
--   OUTOSTFIRSTOFMONTH*, OUTOSTLASTOFMONTH*  stock at the end of the first and last day
--   (0 before the first movement);
--   OUTCOUNTOST  days with stock above 0.
-- OUTPLACE, OUTFIRM, OUTGROUP (the goods item's group) and OUTFIRSTGROUP (its
-- first-level group) are ids. INCHOICEWARESGROUP other than 0 limits the
-- records to the goods of that group and its subgroups.
--
-- A year of a chain is millions of stock runs and sales lines, so the body
-- makes one pass over each and sorts only the sales:
-- - the WARESOST runs that overlap the period come in goods, place, firm and
--   date order straight from the primary key (the rebuild writes them in that
--   order, so the walk reads the table's pages one after another). Each run is
--   clipped to the period; a run inside the open record adds its precomputed
--   sums to it, any other run is cut at month ends, and a piece that begins
--   another goods item, place, firm or month closes the open record;
-- - the period's sales summed per goods item, place, firm and month come in
--   the same order and are merged into each record as it closes. Every sales
--   day is a movement day and so starts a WARESOST run: the records carry
--   every month with sales.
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
    DECLARE VARIABLE wares INTEGER;
    DECLARE VARIABLE place INTEGER;
    DECLARE VARIABLE firm INTEGER;
    DECLARE VARIABLE pieceBegin DATE;
    DECLARE VARIABLE runEnd DATE;
    DECLARE VARIABLE pieceEnd DATE;
    DECLARE VARIABLE days INTEGER;
    DECLARE VARIABLE quantity NUMERIC(18,3);
    DECLARE VARIABLE money NUMERIC(18,4);
    DECLARE VARIABLE runMoney NUMERIC(18,4);
    DECLARE VARIABLE runQuantity NUMERIC(18,3);
    DECLARE VARIABLE runStockDays INTEGER;
    DECLARE VARIABLE runsLeft SMALLINT = 1;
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
    -- The dates compared with "+ 0" keep the date indexes out of the plan, so
    -- the runs come by the primary key, unsorted.
    DECLARE runs CURSOR FOR (
        SELECT o.IDWARES, o.IDPLACE, o.FIRM, MAXVALUE(o.DATEBEGIN, :INDATE1) AS PIECEBEGIN,
               MINVALUE(o.DATEEND, :INDATE2) AS RUNEND, o.QUANTITY, o.MONEY,
               o.MONEY * (MINVALUE(o.DATEEND, :INDATE2) - MAXVALUE(o.DATEBEGIN, :INDATE1) + 1) AS RUNMONEY,
               o.QUANTITY * (MINVALUE(o.DATEEND, :INDATE2) - MAXVALUE(o.DATEBEGIN, :INDATE1) + 1) AS RUNQUANTITY,
               IIF(o.QUANTITY > 0, MINVALUE(o.DATEEND, :INDATE2) - MAXVALUE(o.DATEBEGIN, :INDATE1) + 1, 0)
                   AS RUNSTOCKDAYS
            FROM WARESOST o
            WHERE o.DATEBEGIN + 0 <= :INDATE2 AND o.DATEEND + 0 >= :INDATE1
            ORDER BY o.IDWARES, o.IDPLACE, o.FIRM, o.DATEBEGIN);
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

    OPEN runs;
    WHILE (runsLeft = 1) DO
    BEGIN
        FETCH runs INTO :wares, :place, :firm, :pieceBegin, :runEnd, :quantity, :money, :runMoney, :runQuantity,
                        :runStockDays;
        IF (ROW_COUNT = 0) THEN
            runsLeft = 0;
        IF (runsLeft = 1 AND runEnd < OUTLASTDAYOFMONTH AND wares = OUTWARES AND place = OUTPLACE
            AND firm = OUTFIRM) THEN
        BEGIN
            -- The run lies inside the open record and ends before its last day.
            OUTOSTSUMOFMONTHMONEY = OUTOSTSUMOFMONTHMONEY + runMoney;
            OUTOSTSUMOFMONTHQUANTITY = OUTOSTSUMOFMONTHQUANTITY + runQuantity;
            OUTCOUNTOST = OUTCOUNTOST + runStockDays;
        END
        ELSE
        -- The run cut at month ends; after the last run one more turn closes the last record.
        WHILE (pieceBegin <= runEnd OR runsLeft = 0) DO
        BEGIN
            IF (OUTLASTDAYOFMONTH IS NULL OR runsLeft = 0 OR pieceBegin > OUTLASTDAYOFMONTH OR wares <> OUTWARES
                OR place <> OUTPLACE OR firm <> OUTFIRM) THEN
            BEGIN
                IF (OUTLASTDAYOFMONTH IS NOT NULL) THEN
                BEGIN
                    -- The goods item's name and groups, once per goods item (the records come by goods).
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

                    -- The sales of the record's goods item, place, firm and month, if any;
                    -- sales keys that sort before it have no stock and are passed over.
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

                    IF (wanted = 1 AND (OUTCOUNTOST > 0 OR OUTOSTSUMOFMONTHMONEY <> 0
                                        OR OUTBYSUMOFMONTHQUANTITY <> 0 OR OUTSUMR <> 0)) THEN
                    BEGIN
                        OUTNAMEMONTH = DECODE(OUTMONTH, 1, 'Январь', 2, 'Февраль', 3, 'Март', 4, 'Апрель',
                                              5, 'Май', 6, 'Июнь', 7, 'Июль', 8, 'Август', 9, 'Сентябрь',
                                              10, 'Октябрь', 11, 'Ноябрь', 'Декабрь');
                        SUSPEND;
                    END
                END
                IF (runsLeft = 0) THEN
                    LEAVE;

                -- A new record: the piece's goods item, place, firm and month.
                OUTWARES = wares;
                OUTPLACE = place;
                OUTFIRM = firm;
                OUTYEAR = EXTRACT(YEAR FROM pieceBegin);
                OUTMONTH = EXTRACT(MONTH FROM pieceBegin);
                OUTQRT = (OUTMONTH - 1) / 3 + 1;
                monthKey = OUTYEAR * 12 + OUTMONTH - 1;
                OUTFIRSTDAYOFMONTH = DATEADD(1 - EXTRACT(DAY FROM pieceBegin) DAY TO pieceBegin);
                OUTLASTDAYOFMONTH = MINVALUE(DATEADD(1 MONTH TO OUTFIRSTDAYOFMONTH) - 1, INDATE2);
                OUTFIRSTDAYOFMONTH = MAXVALUE(OUTFIRSTDAYOFMONTH, INDATE1);
                OUTOSTSUMOFMONTHMONEY = 0;
                OUTOSTSUMOFMONTHQUANTITY = 0;
                OUTOSTFIRSTOFMONTHMONEY = IIF(pieceBegin = OUTFIRSTDAYOFMONTH, money, 0);
                OUTOSTFIRSTOFMONTHQUANTITY = IIF(pieceBegin = OUTFIRSTDAYOFMONTH, quantity, 0);
                OUTOSTLASTOFMONTHMONEY = 0;
                OUTOSTLASTOFMONTHQUANTITY = 0;
                OUTCOUNTOST = 0;
            END
            pieceEnd = MINVALUE(OUTLASTDAYOFMONTH, runEnd);
            days = pieceEnd - pieceBegin + 1;
            OUTOSTSUMOFMONTHMONEY = OUTOSTSUMOFMONTHMONEY + money * days;
            OUTOSTSUMOFMONTHQUANTITY = OUTOSTSUMOFMONTHQUANTITY + quantity * days;
            IF (quantity > 0) THEN
                OUTCOUNTOST = OUTCOUNTOST + days;
            IF (pieceEnd = OUTLASTDAYOFMONTH) THEN
            BEGIN
                OUTOSTLASTOFMONTHMONEY = money;
                OUTOSTLASTOFMONTHQUANTITY = quantity;
            END
            pieceBegin = pieceEnd + 1;
        END
    END
    CLOSE runs;
    CLOSE sales;
END^

SET TERM ; ^
