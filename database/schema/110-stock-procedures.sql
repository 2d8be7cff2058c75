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
-- One walk over the WARESOST runs that overlap the period, in goods, place, firm
-- and date order: each run is clipped to the period and cut at month ends, and
-- its pieces are added to the record of their month. Every sales day is a
-- movement day and so starts a run, which carries that day's sales: a run that
-- starts inside the period adds them to its first piece's record, so the sales
-- lines are not read here at all. The sales cost is summed exactly (scale 7) and
-- rounded once per record.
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
    DECLARE VARIABLE wanted SMALLINT = 1;
    DECLARE VARIABLE parent INTEGER;
    DECLARE VARIABLE up INTEGER;
    DECLARE VARIABLE wares INTEGER;
    DECLARE VARIABLE place INTEGER;
    DECLARE VARIABLE firm INTEGER;
    DECLARE VARIABLE runBegin DATE;
    DECLARE VARIABLE runEnd DATE;
    DECLARE VARIABLE quantity NUMERIC(18,3);
    DECLARE VARIABLE money NUMERIC(18,4);
    DECLARE VARIABLE saleQuantity NUMERIC(18,3);
    DECLARE VARIABLE saleCost NUMERIC(18,7);
    DECLARE VARIABLE saleRevenue NUMERIC(18,4);
    DECLARE VARIABLE recordSaleCost NUMERIC(18,7);
    DECLARE VARIABLE pieceBegin DATE;
    DECLARE VARIABLE pieceEnd DATE;
    DECLARE VARIABLE monthFirst DATE;
    DECLARE VARIABLE monthLast DATE;
    DECLARE VARIABLE days INTEGER;
    DECLARE VARIABLE started SMALLINT = 0;
BEGIN
    chosen = COALESCE(INCHOICEWARESGROUP, 0);
    FOR SELECT o.IDWARES, o.IDPLACE, o.FIRM, o.DATEBEGIN, o.DATEEND, o.QUANTITY, o.MONEY,
               o.SALEQUANTITY, o.SALECOST, o.SALEREVENUE
            FROM WARESOST o
            WHERE o.DATEBEGIN <= :INDATE2 AND o.DATEEND >= :INDATE1
            ORDER BY o.IDWARES, o.IDPLACE, o.FIRM, o.DATEBEGIN
            INTO :wares, :place, :firm, :runBegin, :runEnd, :quantity, :money,
                 :saleQuantity, :saleCost, :saleRevenue
    DO
    BEGIN
        pieceBegin = MAXVALUE(runBegin, INDATE1);
        runEnd = MINVALUE(runEnd, INDATE2);
        WHILE (pieceBegin <= runEnd) DO
        BEGIN
            -- A new place, firm or month starts a new record; the finished one is
            -- returned when its goods item is chosen and it has stock or sales.
            IF (started = 0 OR place <> OUTPLACE OR wares <> OUTWARES OR firm <> OUTFIRM
                OR pieceBegin > monthLast) THEN
            BEGIN
                IF (started = 1 AND wanted = 1
                    AND (OUTCOUNTOST > 0 OR OUTOSTSUMOFMONTHMONEY <> 0 OR OUTBYSUMOFMONTHQUANTITY <> 0
                         OR OUTSUMR <> 0)) THEN
                BEGIN
                    OUTBYSUMOFMONTHMONEY = recordSaleCost;
                    SUSPEND;
                END
                -- The goods item's name and groups, once per goods item.
                IF (started = 0 OR wares <> OUTWARES) THEN
                BEGIN
                    OUTWARES = wares;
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
                started = 1;
                monthFirst = DATEADD(1 - EXTRACT(DAY FROM pieceBegin) DAY TO pieceBegin);
                monthLast = DATEADD(1 MONTH TO monthFirst) - 1;
                OUTPLACE = place;
                OUTFIRM = firm;
                OUTYEAR = EXTRACT(YEAR FROM pieceBegin);
                OUTMONTH = EXTRACT(MONTH FROM pieceBegin);
                OUTQRT = (OUTMONTH - 1) / 3 + 1;
                OUTNAMEMONTH = DECODE(OUTMONTH, 1, 'Январь', 2, 'Февраль', 3, 'Март', 4, 'Апрель',
                                      5, 'Май', 6, 'Июнь', 7, 'Июль', 8, 'Август', 9, 'Сентябрь',
                                      10, 'Октябрь', 11, 'Ноябрь', 'Декабрь');
                OUTFIRSTDAYOFMONTH = MAXVALUE(monthFirst, INDATE1);
                OUTLASTDAYOFMONTH = MINVALUE(monthLast, INDATE2);
                recordSaleCost = 0;
                OUTBYSUMOFMONTHQUANTITY = 0;
                OUTSUMR = 0;
                OUTOSTSUMOFMONTHMONEY = 0;
                OUTOSTSUMOFMONTHQUANTITY = 0;
                OUTOSTFIRSTOFMONTHMONEY = 0;
                OUTOSTFIRSTOFMONTHQUANTITY = 0;
                OUTOSTLASTOFMONTHMONEY = 0;
                OUTOSTLASTOFMONTHQUANTITY = 0;
                OUTCOUNTOST = 0;
            END
            -- The run's first day inside the period is its own first day: its sales count.
            IF (pieceBegin = runBegin) THEN
            BEGIN
                recordSaleCost = recordSaleCost + saleCost;
                OUTBYSUMOFMONTHQUANTITY = OUTBYSUMOFMONTHQUANTITY + saleQuantity;
                OUTSUMR = OUTSUMR + saleRevenue;
            END
            pieceEnd = MINVALUE(monthLast, runEnd);
            days = pieceEnd - pieceBegin + 1;
            OUTOSTSUMOFMONTHMONEY = OUTOSTSUMOFMONTHMONEY + money * days;
            OUTOSTSUMOFMONTHQUANTITY = OUTOSTSUMOFMONTHQUANTITY + quantity * days;
            IF (quantity > 0) THEN
                OUTCOUNTOST = OUTCOUNTOST + days;
            IF (pieceBegin = OUTFIRSTDAYOFMONTH) THEN
            BEGIN
                OUTOSTFIRSTOFMONTHMONEY = money;
                OUTOSTFIRSTOFMONTHQUANTITY = quantity;
            END
            IF (pieceEnd = OUTLASTDAYOFMONTH) THEN
            BEGIN
                OUTOSTLASTOFMONTHMONEY = money;
                OUTOSTLASTOFMONTHQUANTITY = quantity;
            END
            pieceBegin = pieceEnd + 1;
        END
    END
    IF (started = 1 AND wanted = 1
        AND (OUTCOUNTOST > 0 OR OUTOSTSUMOFMONTHMONEY <> 0 OR OUTBYSUMOFMONTHQUANTITY <> 0 OR OUTSUMR <> 0)) THEN
    BEGIN
        OUTBYSUMOFMONTHMONEY = recordSaleCost;
        SUSPEND;
    END
END^

SET TERM ; ^
