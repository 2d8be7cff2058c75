-- Ordering: shop replenishment, the order of the firm, the replenishment of the
-- second variant and the supplier order with promotion periods.

-- The supplier order computed per user (ORDEROFWARESINCLUDEPROMOPROC01).
--   OSTSTART  stock of the firm on the stock date;  AVRBUYS, AVRBUYP  average daily
--   sales of the calm and of the promotion period;  DAYOFS, DAYOFP  days of the
--   planned selling period outside and inside its promotion;  PLANBUY  planned
--   sales;  OSTSTAT  the stock that must remain;  TOTALNEEDPIESIWARES  the order.
CREATE TABLE TEMPORDEROFWARES (
    IDUSER              INTEGER NOT NULL,
    IDWARES             INTEGER NOT NULL,
    OSTSTART            DOUBLE PRECISION,
    AVRBUYS             DOUBLE PRECISION,
    AVRBUYP             DOUBLE PRECISION,
    DAYOFS              INTEGER,
    DAYOFP              INTEGER,
    PLANBUY             DOUBLE PRECISION,
    OSTSTAT             DOUBLE PRECISION,
    TOTALNEEDPIESIWARES DOUBLE PRECISION,
    CONSTRAINT PK_TEMPORDEROFWARES PRIMARY KEY (IDUSER, IDWARES)
);

-- The periods of the replenishment of the second variant, stored by db_calc3:
-- KIND 1 the long (standard) period, 2 the short period, 3 the selling period.
CREATE TABLE DBCALCPERIODS (
    KIND    INTEGER NOT NULL,
    DATE1   DATE NOT NULL,
    DATE2   DATE NOT NULL,
    CONSTRAINT PK_DBCALCPERIODS PRIMARY KEY (KIND)
);

SET TERM ^ ;

-- Stock of a goods item at the end of a day at the distribution warehouses
-- (STATUSPLACE 'R'), all firms together. The runs are found through the goods
-- item's key: the indexes on the run dates would each list nearly every run.
CREATE FUNCTION MAIN_STOCK_OF_WARES (INWARES INTEGER, INDATE DATE)
RETURNS NUMERIC(18,3)
AS
    DECLARE VARIABLE quantity NUMERIC(18,3);
BEGIN
    SELECT SUM(o.QUANTITY) FROM WARESOST o INNER JOIN LISTPLACE p ON p.ID = o.IDPLACE
        WHERE o.IDWARES = :INWARES AND p.STATUSPLACE = 'R' AND :INDATE BETWEEN o.DATEBEGIN + 0 AND o.DATEEND + 0
        INTO :quantity;
    RETURN COALESCE(quantity, 0);
END^

-- Whether a goods item takes part in a replenishment: INACTION 3 keeps the
-- goods of the user's data buffer (kind 4) only; a receipt document number
-- other than 'NON' (NULL: no document) keeps the goods of that receipt only.
CREATE FUNCTION ORDER_TAKES_WARES (INWARES INTEGER, INACTION INTEGER, INUSERID INTEGER, NUMDOC VARCHAR(50))
RETURNS SMALLINT
AS
BEGIN
    IF (INACTION = 3 AND NOT EXISTS (SELECT 1 FROM BUFFERDATA b
                                     WHERE b.USERID = :INUSERID AND b.AOBJECT = 4 AND b.AID = :INWARES)) THEN
        RETURN 0;
    IF (NUMDOC IS NOT NULL AND NUMDOC <> 'NON'
        AND NOT EXISTS (SELECT 1 FROM LISTDOCS d WHERE d.NUMBER = :NUMDOC AND d."TYPE" = 1 AND d.IDWARES = :INWARES)) THEN
        RETURN 0;
    RETURN 1;
END^

-- The packs of a quantity: the quantity over the pieces per pack, rounded to the
-- nearest whole number, a half to the even neighbour (as the order grids round
-- what the user types); 0 without a pack size.
CREATE FUNCTION PACKS_OF_QUANTITY (QUANTITY INTEGER, INPACK INTEGER)
RETURNS INTEGER
AS
    DECLARE VARIABLE whole INTEGER;
    DECLARE VARIABLE rest INTEGER;
BEGIN
    IF (INPACK IS NULL OR INPACK <= 0) THEN
        RETURN 0;
    whole = QUANTITY / INPACK;
    rest = QUANTITY - whole * INPACK;
    IF (2 * rest > INPACK OR (2 * rest = INPACK AND MOD(whole, 2) = 1)) THEN
        whole = whole + 1;
    RETURN whole;
END^

-- The days of INDATE1 .. INDATE2 on which a place held a goods item, all firms
-- together: a day counts once, when the firms' stock at the place adds up to more
-- than 0. Each firm's runs follow one another without a gap, so the stock of the
-- place changes only where a run begins, by that run's quantity less the one
-- before it of the same firm.
CREATE FUNCTION DAYS_WITH_STOCK (INWARES INTEGER, INPLACE INTEGER, INDATE1 DATE, INDATE2 DATE)
RETURNS INTEGER
AS
    DECLARE VARIABLE days INTEGER;
BEGIN
    SELECT SUM(IIF(t.STOCK > 0, t.DAYS, 0))
        FROM (SELECT s.DAYBEGIN,
                     SUM(s.DELTA) OVER (ORDER BY s.DAYBEGIN) AS STOCK,
                     COALESCE(LEAD(s.DAYBEGIN) OVER (ORDER BY s.DAYBEGIN), :INDATE2 + 1) - s.DAYBEGIN AS DAYS
              FROM (SELECT r.DAYBEGIN, SUM(r.DELTA) AS DELTA
                    FROM (SELECT MAXVALUE(o.DATEBEGIN, :INDATE1) AS DAYBEGIN,
                                 o.QUANTITY - COALESCE(LAG(o.QUANTITY) OVER (PARTITION BY o.FIRM
                                                                             ORDER BY o.DATEBEGIN), 0) AS DELTA
                          FROM WARESOST o
                          WHERE o.IDWARES = :INWARES AND o.IDPLACE = :INPLACE
                            AND o.DATEBEGIN + 0 <= :INDATE2 AND o.DATEEND + 0 >= :INDATE1) r
                    GROUP BY r.DAYBEGIN) s) t
        INTO :days;
    RETURN COALESCE(days, 0);
END^

-- Shop replenishment: one row per goods item and shop (STATUSPLACE 'S') that
-- has stock on ADATE, sold in INDATE1 .. INDATE2 or has a display minimum (a
-- goods item whose stock ended there, unsold and without a minimum, needs
-- nothing); with a receipt document (NUMDOC) every shop gets a row for each
-- goods item of that receipt.
--   OUTDAYSWITHOST  days of the period the shop had stock (see DAYS_WITH_STOCK);  OUTWARESBY  its sales;
--   OUTAVGBY  sales per day with stock (per day of the period when it never had
--   stock);  OUTENDOSTOFPLACE  its stock on ADATE;  OUTOSTOFMAINPLACE  the
--   distribution warehouses' stock on ADATE;  OUTALLOFBY  sales of all shops;
--   OUTDAYOST  days the stock lasts at OUTAVGBY (9999 with stock but no sales,
--   0 without stock);  OUTPERMANENTOST  the display minimum of the place;
--   OUTWARESNEEDED  what covers INDAYFORBY days of sales above the display
--   minimum: ceil(OUTAVGBY * INDAYFORBY + OUTPERMANENTOST - OUTENDOSTOFPLACE), not
--   below 0;  OUTDISTRIBUTEOST  the part of it the warehouse stock covers, given
--   to the shops in id order;  OUTWARESINPACK, OUTCOUNTPACK  pieces per pack and
--   the packs of the need (PACKS_OF_QUANTITY);  PRICEOFWARES  last purchase price on ADATE;
--   OUTSUMOFCLAIM  need * price;  OUTWARESCONTROL  days that stock and need last
--   together;  WARES1C, PLACE1C  codes of the accounting system.
-- INACTION and NUMDOC: see ORDER_TAKES_WARES. The display minimum is read from
-- LISTWARESTOEXHIBITION (MINOST per place and goods item) when that table exists.
CREATE PROCEDURE choice_data_for_shops_maindop (
    INDATE1 DATE, INDATE2 DATE, INDAYFORBY INTEGER, INACTION INTEGER, INUSERID INTEGER,
    NUMDOC VARCHAR(50), ADATE DATE)
RETURNS (
    OUTWARES          INTEGER,
    OUTPLACE          INTEGER,
    OUTDAYSWITHOST    INTEGER,
    OUTWARESBY        INTEGER,
    OUTOSTOFMAINPLACE INTEGER,
    OUTENDOSTOFPLACE  INTEGER,
    OUTALLOFBY        INTEGER,
    OUTAVGBY          DOUBLE PRECISION,
    OUTDAYOST         INTEGER,
    OUTWARESNEEDED    INTEGER,
    OUTPERMANENTOST   INTEGER,
    OUTDISTRIBUTEOST  INTEGER,
    OUTWARESINPACK    INTEGER,
    OUTCODEWARES      CHAR(30),
    OUTCOUNTPACK      INTEGER,
    OUTSUMOFCLAIM     DOUBLE PRECISION,
    OUTWARESCONTROL   DOUBLE PRECISION,
    WARES1C           VARCHAR(100),
    PLACE1C           VARCHAR(100),
    PRICEOFWARES      DOUBLE PRECISION)
AS
    DECLARE VARIABLE periodDays INTEGER;
    DECLARE VARIABLE purchaseType INTEGER;
    DECLARE VARIABLE lastWares INTEGER;
    DECLARE VARIABLE takesWares SMALLINT;
    DECLARE VARIABLE mainLeft INTEGER;
    DECLARE VARIABLE sold NUMERIC(18,3);
    DECLARE VARIABLE stock NUMERIC(18,3);
    DECLARE VARIABLE listed SMALLINT;
    DECLARE VARIABLE firms INTEGER;
    DECLARE VARIABLE mainStock NUMERIC(18,3);
    DECLARE VARIABLE allSold NUMERIC(18,3);
    DECLARE VARIABLE need DOUBLE PRECISION;
    DECLARE VARIABLE hasExhibition SMALLINT;
BEGIN
    periodDays = MAXVALUE(INDATE2 - INDATE1 + 1, 1);
    SELECT MIN(ID) FROM LISTTYPEPRICE WHERE CALCTYPE1 = 'A' INTO :purchaseType;
    hasExhibition = IIF(EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'LISTWARESTOEXHIBITION'), 1, 0);
    -- One pass over the period's sales and the stock runs gives, per goods item and
    -- place, its sales, its stock on ADATE, its days with stock (added up over the
    -- firms, and the firms holding stock) and whether a sale or the receipt lists it;
    -- the warehouses' stock and the sales of all shops come from the same rows.
    FOR SELECT g.IDWARES, g.IDPLACE, g.SOLD, g.STOCK, g.DAYS, g.FIRMS, g.LISTED, g.MAINSTOCK, g.ALLSOLD
            FROM (SELECT a.IDWARES, a.IDPLACE, a.STATUSPLACE, a.SOLD, a.STOCK, a.DAYS, a.FIRMS, a.LISTED,
                         SUM(IIF(a.STATUSPLACE = 'R', a.STOCK, 0)) OVER (PARTITION BY a.IDWARES) AS MAINSTOCK,
                         SUM(IIF(a.STATUSPLACE = 'S', a.SOLD, 0)) OVER (PARTITION BY a.IDWARES) AS ALLSOLD
                  FROM (SELECT k.IDWARES, k.IDPLACE, p.STATUSPLACE, SUM(k.SOLD) AS SOLD, SUM(k.STOCK) AS STOCK,
                               SUM(k.DAYS) AS DAYS, COUNT(DISTINCT k.FIRM) AS FIRMS, MAX(k.LISTED) AS LISTED
                        FROM (SELECT d.IDWARES, d.IDPLACE, d.QUANTITY AS SOLD, 0 AS STOCK, 0 AS DAYS,
                                     CAST(NULL AS INTEGER) AS FIRM, 1 AS LISTED
                                  FROM LISTDOCS d
                                  WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :INDATE1 AND :INDATE2
                              UNION ALL
                              SELECT o.IDWARES, o.IDPLACE, 0, o.QUANTITY, 0, NULL, 0 FROM WARESOST o
                                  WHERE :ADATE BETWEEN o.DATEBEGIN AND o.DATEEND
                              UNION ALL
                              SELECT o.IDWARES, o.IDPLACE, 0, 0,
                                     MINVALUE(o.DATEEND, :INDATE2) - MAXVALUE(o.DATEBEGIN, :INDATE1) + 1, o.FIRM, 0
                                  FROM WARESOST o
                                  WHERE o.DATEBEGIN <= :INDATE2 AND o.DATEEND >= :INDATE1 AND o.QUANTITY > 0
                              UNION ALL
                              SELECT DISTINCT n.IDWARES, s.ID, 0, 0, 0, NULL, 1 FROM LISTDOCS n CROSS JOIN LISTPLACE s
                                  WHERE n.NUMBER = :NUMDOC AND :NUMDOC <> 'NON' AND n."TYPE" = 1
                                    AND s.STATUSPLACE = 'S') k
                        INNER JOIN LISTPLACE p ON p.ID = k.IDPLACE
                        WHERE p.STATUSPLACE IN ('S', 'R')
                        GROUP BY k.IDWARES, k.IDPLACE, p.STATUSPLACE) a) g
            WHERE g.STATUSPLACE = 'S'
            ORDER BY g.IDWARES, g.IDPLACE
            INTO :OUTWARES, :OUTPLACE, :sold, :stock, :OUTDAYSWITHOST, :firms, :listed, :mainStock, :allSold
    DO
    BEGIN
        IF (lastWares IS DISTINCT FROM OUTWARES) THEN
        BEGIN
            lastWares = OUTWARES;
            takesWares = ORDER_TAKES_WARES(OUTWARES, INACTION, INUSERID, NUMDOC);
            IF (takesWares = 1) THEN
            BEGIN
                OUTOSTOFMAINPLACE = mainStock;
                mainLeft = OUTOSTOFMAINPLACE;
                OUTALLOFBY = allSold;
                OUTWARESINPACK = NULL;
                SELECT PACKWARES FROM LISTWARES_EXT WHERE IDWARES = :OUTWARES INTO :OUTWARESINPACK;
                SELECT CODEWARES FROM LISTWARES WHERE ID = :OUTWARES INTO :OUTCODEWARES;
                WARES1C = NULL;
                SELECT ID_1C FROM crossdata WHERE IDOBJECT = 6 AND ID_IB = :OUTWARES INTO :WARES1C;
                PRICEOFWARES = COALESCE(PRICE_OF_WARES_AT(OUTWARES, purchaseType, ADATE), 0);
            END
        END
        OUTPERMANENTOST = 0;
        IF (takesWares = 1 AND hasExhibition = 1) THEN
            EXECUTE STATEMENT ('SELECT COALESCE(MAX(MINOST), 0) FROM LISTWARESTOEXHIBITION WHERE IDPLACE = ? AND IDWARES = ?')
                (OUTPLACE, OUTWARES) INTO :OUTPERMANENTOST;
        IF (takesWares = 1 AND (listed = 1 OR stock <> 0 OR OUTPERMANENTOST > 0)) THEN
        BEGIN
            PLACE1C = NULL;
            SELECT ID_1C FROM crossdata WHERE IDOBJECT = 5 AND ID_IB = :OUTPLACE INTO :PLACE1C;
            -- The firms' days overlap: a day counts once.
            IF (firms > 1) THEN
                OUTDAYSWITHOST = DAYS_WITH_STOCK(OUTWARES, OUTPLACE, INDATE1, INDATE2);
            OUTWARESBY = sold;
            OUTENDOSTOFPLACE = stock;
            OUTAVGBY = sold / CAST(IIF(OUTDAYSWITHOST > 0, OUTDAYSWITHOST, periodDays) AS DOUBLE PRECISION);
            OUTDAYOST = IIF(stock <= 0, 0,
                            IIF(sold > 0, TRUNC(stock * IIF(OUTDAYSWITHOST > 0, OUTDAYSWITHOST, periodDays) / sold), 9999));
            need = OUTAVGBY * INDAYFORBY + OUTPERMANENTOST - stock;
            OUTWARESNEEDED = IIF(need > 0, CEILING(need - 1e-9), 0);
            OUTDISTRIBUTEOST = MAXVALUE(MINVALUE(OUTWARESNEEDED, mainLeft), 0);
            mainLeft = mainLeft - OUTDISTRIBUTEOST;
            OUTCOUNTPACK = PACKS_OF_QUANTITY(OUTWARESNEEDED, OUTWARESINPACK);
            OUTSUMOFCLAIM = OUTWARESNEEDED * PRICEOFWARES;
            OUTWARESCONTROL = IIF(OUTAVGBY > 0, (stock + OUTWARESNEEDED) / OUTAVGBY, 0);
            SUSPEND;
        END
    END
END^

-- The order of the whole firm: one row per goods item that has stock anywhere on
-- ADATE, sold in INDATE1 .. INDATE2 or has a display minimum (with a receipt
-- document: its goods).
--   OUTOSTOFMAINPLACE  the distribution warehouses' stock on ADATE;
--   OUTENDOSTOFPLACE  the stock of all places on ADATE;  OUTALLOFBY  the sales
--   of the period;  OUTAVGBY  sales per day of the period;  OUTDAYOST  days the
--   stock lasts (9999 with stock but no sales);  OUTWARESNEEDED  the order that
--   covers INDAYFORBY days of sales after delivery on INDATEOFDELIVERY, above the
--   display minimums: ceil(OUTAVGBY * (INDAYFORBY + days until delivery) +
--   OUTPERMANENTOST - OUTENDOSTOFPLACE), not below 0;  OUTWARESINPACK,
--   OUTCOUNTPACK  pieces per pack and the packs of the order (PACKS_OF_QUANTITY);
--   PRICEOFWARES  last purchase price on ADATE;  OUTSUMOFCLAIM  order * price;
--   OUTWARESGROUP  the group.
CREATE PROCEDURE choice_data_for_firm_main (
    INDATE1 DATE, INDATE2 DATE, INDAYFORBY INTEGER, INACTION INTEGER, INUSERID INTEGER,
    NUMDOC VARCHAR(50), INDATEOFDELIVERY DATE, ADATE DATE)
RETURNS (
    OUTWARES          INTEGER,
    OUTOSTOFMAINPLACE INTEGER,
    OUTENDOSTOFPLACE  INTEGER,
    OUTALLOFBY        INTEGER,
    OUTDAYOST         INTEGER,
    OUTAVGBY          DOUBLE PRECISION,
    OUTWARESNEEDED    INTEGER,
    OUTPERMANENTOST   INTEGER,
    OUTWARESINPACK    INTEGER,
    OUTCODEWARES      CHAR(30),
    OUTCOUNTPACK      INTEGER,
    OUTSUMOFCLAIM     DOUBLE PRECISION,
    OUTWARESGROUP     INTEGER,
    PRICEOFWARES      DOUBLE PRECISION)
AS
    DECLARE VARIABLE periodDays INTEGER;
    DECLARE VARIABLE daysToDelivery INTEGER;
    DECLARE VARIABLE sold NUMERIC(18,3);
    DECLARE VARIABLE stock NUMERIC(18,3);
    DECLARE VARIABLE mainStock NUMERIC(18,3);
    DECLARE VARIABLE listed SMALLINT;
    DECLARE VARIABLE takesWares SMALLINT;
    DECLARE VARIABLE need DOUBLE PRECISION;
    DECLARE VARIABLE purchaseType INTEGER;
    DECLARE VARIABLE hasExhibition SMALLINT;
BEGIN
    periodDays = MAXVALUE(INDATE2 - INDATE1 + 1, 1);
    daysToDelivery = MAXVALUE(COALESCE(INDATEOFDELIVERY - ADATE, 0), 0);
    SELECT MIN(ID) FROM LISTTYPEPRICE WHERE CALCTYPE1 = 'A' INTO :purchaseType;
    hasExhibition = IIF(EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'LISTWARESTOEXHIBITION'), 1, 0);
    -- The warehouses' stock comes from the same stock runs as the stock of all places.
    FOR SELECT k.IDWARES, SUM(k.SOLD), SUM(k.STOCK), SUM(k.MAINSTOCK), MAX(k.LISTED)
            FROM (SELECT d.IDWARES, d.QUANTITY AS SOLD, 0 AS STOCK, 0 AS MAINSTOCK, 1 AS LISTED FROM LISTDOCS d
                      WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :INDATE1 AND :INDATE2
                  UNION ALL
                  SELECT o.IDWARES, 0, o.QUANTITY, IIF(p.STATUSPLACE = 'R', o.QUANTITY, 0), 0
                      FROM WARESOST o LEFT JOIN LISTPLACE p ON p.ID = o.IDPLACE
                      WHERE :ADATE BETWEEN o.DATEBEGIN AND o.DATEEND
                  UNION ALL
                  SELECT DISTINCT n.IDWARES, 0, 0, 0, 1 FROM LISTDOCS n
                      WHERE n.NUMBER = :NUMDOC AND :NUMDOC <> 'NON' AND n."TYPE" = 1) k
            GROUP BY k.IDWARES
            ORDER BY k.IDWARES
            INTO :OUTWARES, :sold, :stock, :mainStock, :listed
    DO
    BEGIN
        takesWares = ORDER_TAKES_WARES(OUTWARES, INACTION, INUSERID, NUMDOC);
        OUTPERMANENTOST = 0;
        IF (takesWares = 1 AND hasExhibition = 1) THEN
            EXECUTE STATEMENT ('SELECT COALESCE(SUM(MINOST), 0) FROM LISTWARESTOEXHIBITION WHERE IDWARES = ?')
                (OUTWARES) INTO :OUTPERMANENTOST;
        IF (takesWares = 1 AND (listed = 1 OR stock <> 0 OR OUTPERMANENTOST > 0)) THEN
        BEGIN
            OUTOSTOFMAINPLACE = mainStock;
            OUTENDOSTOFPLACE = stock;
            OUTALLOFBY = sold;
            OUTAVGBY = sold / CAST(periodDays AS DOUBLE PRECISION);
            OUTDAYOST = IIF(stock <= 0, 0, IIF(sold > 0, TRUNC(stock * periodDays / sold), 9999));
            need = OUTAVGBY * (INDAYFORBY + daysToDelivery) + OUTPERMANENTOST - stock;
            OUTWARESNEEDED = IIF(need > 0, CEILING(need - 1e-9), 0);
            OUTWARESINPACK = NULL;
            SELECT PACKWARES FROM LISTWARES_EXT WHERE IDWARES = :OUTWARES INTO :OUTWARESINPACK;
            SELECT CODEWARES, WARESGROUP FROM LISTWARES WHERE ID = :OUTWARES INTO :OUTCODEWARES, :OUTWARESGROUP;
            OUTCOUNTPACK = PACKS_OF_QUANTITY(OUTWARESNEEDED, OUTWARESINPACK);
            PRICEOFWARES = COALESCE(PRICE_OF_WARES_AT(OUTWARES, purchaseType, ADATE), 0);
            OUTSUMOFCLAIM = OUTWARESNEEDED * PRICEOFWARES;
            SUSPEND;
        END
    END
END^

-- Stores a period of the second replenishment variant (db_calc4 reads them):
-- INKIND 1 the long period, 2 the short period, 3 the selling period. The other
-- arguments are kept for the callers' statement form and change nothing.
CREATE PROCEDURE db_calc3 (
    INDATE1 DATE, INDATE2 DATE, INPLACE INTEGER, INKIND INTEGER, INWARES INTEGER,
    NUMDOC VARCHAR(50), INACTION INTEGER, INUSERID INTEGER)
AS
BEGIN
    UPDATE OR INSERT INTO DBCALCPERIODS (KIND, DATE1, DATE2) VALUES (:INKIND, :INDATE1, :INDATE2)
        MATCHING (KIND);
END^

-- Replenishment of the second variant: per goods item and shop the sales of
-- the short period (OUTWARESBY), the average daily sales of the long
-- (OUTBYFORDAYSTANDART) and of the short period (OUTBYFORDAYPERIOD), the shop's
-- and the warehouses' stock at the end of the long period, the days with stock
-- in it, and the need for INDAYFORBY days at the larger of both averages above
-- the stock. Dates left NULL take the periods db_calc3 stored; without those,
-- the long period is the 28 days and the short one the 7 days up to the last
-- day with sales. INACTION, INUSERID and NUMDOC: see ORDER_TAKES_WARES.
CREATE PROCEDURE db_calc4 (
    INDATE1 DATE, INDATE2 DATE, INDAYFORBY INTEGER, INACTION INTEGER, INUSERID INTEGER, NUMDOC VARCHAR(50))
RETURNS (
    OUTWARES            INTEGER,
    OUTPLACE            INTEGER,
    WARES1C             VARCHAR(100),
    PLACE1C             VARCHAR(100),
    OUTCODEWARES        CHAR(30),
    PRICEOFWARES        DOUBLE PRECISION,
    OUTWARESNEEDED      INTEGER,
    OUTWARESBY          DOUBLE PRECISION,
    OUTENDOSTOFPLACE    DOUBLE PRECISION,
    OUTOSTOFMAINSHOP    DOUBLE PRECISION,
    OUTBYFORDAYSTANDART DOUBLE PRECISION,
    OUTBYFORDAYPERIOD   DOUBLE PRECISION,
    OUTDAYSOSTOFSHOP    INTEGER,
    OUTWARESGROUP       INTEGER)
AS
    DECLARE VARIABLE longBegin DATE;
    DECLARE VARIABLE longEnd DATE;
    DECLARE VARIABLE shortBegin DATE;
    DECLARE VARIABLE shortEnd DATE;
    DECLARE VARIABLE lastDay DATE;
    DECLARE VARIABLE longSold NUMERIC(18,3);
    DECLARE VARIABLE need DOUBLE PRECISION;
BEGIN
    SELECT MAX("DATE") FROM LISTDOCS WHERE "TYPE" = 2 INTO :lastDay;
    lastDay = COALESCE(lastDay, CURRENT_DATE);
    longBegin = INDATE1;
    longEnd = INDATE2;
    IF (longBegin IS NULL OR longEnd IS NULL) THEN
    BEGIN
        longBegin = NULL;
        SELECT DATE1, DATE2 FROM DBCALCPERIODS WHERE KIND = 1 INTO :longBegin, :longEnd;
        IF (longBegin IS NULL) THEN
        BEGIN
            longEnd = lastDay;
            longBegin = lastDay - 27;
        END
    END
    SELECT DATE1, DATE2 FROM DBCALCPERIODS WHERE KIND = 2 INTO :shortBegin, :shortEnd;
    IF (shortBegin IS NULL) THEN
    BEGIN
        shortEnd = longEnd;
        shortBegin = longEnd - 6;
    END

    FOR SELECT s.OUTWARES, s.OUTPLACE, s.WARES1C, s.PLACE1C, s.OUTCODEWARES, s.PRICEOFWARES, s.OUTWARESBY,
               s.OUTENDOSTOFPLACE, s.OUTOSTOFMAINPLACE, s.OUTDAYSWITHOST
            FROM choice_data_for_shops_maindop(:longBegin, :longEnd, :INDAYFORBY, :INACTION, :INUSERID,
                                               COALESCE(:NUMDOC, 'NON'), :longEnd) s
            INTO :OUTWARES, :OUTPLACE, :WARES1C, :PLACE1C, :OUTCODEWARES, :PRICEOFWARES, :longSold,
                 :OUTENDOSTOFPLACE, :OUTOSTOFMAINSHOP, :OUTDAYSOSTOFSHOP
    DO
    BEGIN
        SELECT COALESCE(SUM(d.QUANTITY), 0) FROM LISTDOCS d
            WHERE d.IDWARES = :OUTWARES AND d.IDPLACE = :OUTPLACE AND d."TYPE" = 2
              AND d."DATE" BETWEEN :shortBegin AND :shortEnd
            INTO :OUTWARESBY;
        OUTBYFORDAYSTANDART = longSold / CAST(longEnd - longBegin + 1 AS DOUBLE PRECISION);
        OUTBYFORDAYPERIOD = OUTWARESBY / CAST(shortEnd - shortBegin + 1 AS DOUBLE PRECISION);
        need = MAXVALUE(OUTBYFORDAYSTANDART, OUTBYFORDAYPERIOD) * INDAYFORBY - OUTENDOSTOFPLACE;
        OUTWARESNEEDED = IIF(need > 0, CEILING(need - 1e-9), 0);
        SELECT WARESGROUP FROM LISTWARES WHERE ID = :OUTWARES INTO :OUTWARESGROUP;
        SUSPEND;
    END
END^

-- The supplier order of a user into TEMPORDEROFWARES (the user's rows are
-- replaced). Per goods item that sold in the working period ADATE01 .. ADATE02:
--   AVRBUYS  average daily sales of the calm part of the working period (its
--   days outside the calculation promotion ADATE01A .. ADATE02A);  AVRBUYP
--   average daily sales inside that promotion (AVRBUYS when there is none);
--   DAYOFS, DAYOFP  days of the selling period BDATE01 .. BDATE02 outside and
--   inside its promotion BDATE01A .. BDATE02A;  PLANBUY  AVRBUYS * DAYOFS +
--   AVRBUYP * DAYOFP;  OSTSTART  the firm's stock on INDATEOFSTOCKS less the
--   sales expected until the selling period starts;  OSTSTAT  with
--   INCONTROLPERMANENTSTOCKS 1 the stock that must remain: a week of calm sales;
--   TOTALNEEDPIESIWARES  ceil(PLANBUY + OSTSTAT - OSTSTART), not below 0.
-- The accountable promotion PDATE01 .. PDATE02 lies between the stock date and
-- the selling period: its days are counted at AVRBUYP in the sales expected
-- before delivery. INCALCNEWPERIOD is accepted and changes nothing: the order
-- is always computed from the documents.
-- The period's sales lines are read once, summed per goods item (the whole
-- period and its promotion part together), and the stock at the stock date is
-- summed per goods item in one pass too; both come in goods order, so the
-- stock of each goods item is found by walking the two side by side. Looking
-- either up per goods item walks the period's (or the date's) index entries
-- once for every goods item.
CREATE PROCEDURE ORDEROFWARESINCLUDEPROMOPROC01 (
    INUSERID INTEGER, ADATE01 DATE, ADATE02 DATE, ADATE01A DATE, ADATE02A DATE,
    PDATE01 DATE, PDATE02 DATE, BDATE01 DATE, BDATE02 DATE, BDATE01A DATE, BDATE02A DATE,
    INCONTROLPERMANENTSTOCKS INTEGER, INDATEOFSTOCKS DATE, INCALCNEWPERIOD SMALLINT)
AS
    DECLARE VARIABLE wares INTEGER;
    DECLARE VARIABLE allDays INTEGER;
    DECLARE VARIABLE promoDays INTEGER;
    DECLARE VARIABLE promoBegin DATE;
    DECLARE VARIABLE promoEnd DATE;
    DECLARE VARIABLE periodSold NUMERIC(18,3);
    DECLARE VARIABLE promoPeriodSold NUMERIC(18,3);
    DECLARE VARIABLE dailySold DOUBLE PRECISION;
    DECLARE VARIABLE allSold DOUBLE PRECISION;
    DECLARE VARIABLE promoSold DOUBLE PRECISION;
    DECLARE VARIABLE avgCalm DOUBLE PRECISION;
    DECLARE VARIABLE avgPromo DOUBLE PRECISION;
    DECLARE VARIABLE planDays INTEGER;
    DECLARE VARIABLE planPromoDays INTEGER;
    DECLARE VARIABLE daysBefore INTEGER;
    DECLARE VARIABLE accountablePromoDays INTEGER;
    DECLARE VARIABLE stockWares INTEGER;
    DECLARE VARIABLE stockOfWares NUMERIC(18,3);
    DECLARE VARIABLE stock NUMERIC(18,3);
    DECLARE VARIABLE expected DOUBLE PRECISION;
    DECLARE VARIABLE startStock DOUBLE PRECISION;
    DECLARE VARIABLE planned DOUBLE PRECISION;
    DECLARE VARIABLE keep DOUBLE PRECISION;
    DECLARE VARIABLE need DOUBLE PRECISION;
    DECLARE stocks CURSOR FOR (
        SELECT o.IDWARES, SUM(o.QUANTITY) AS QUANTITY FROM WARESOST o
            WHERE :INDATEOFSTOCKS BETWEEN o.DATEBEGIN AND o.DATEEND
            GROUP BY o.IDWARES ORDER BY o.IDWARES);
BEGIN
    DELETE FROM TEMPORDEROFWARES WHERE IDUSER = :INUSERID;
    allDays = MAXVALUE(COALESCE(ADATE02 - ADATE01 + 1, 0), 0);
    -- Promotion days inside the working period.
    promoDays = 0;
    IF (ADATE01A IS NOT NULL AND ADATE02A IS NOT NULL) THEN
        promoDays = MAXVALUE(MINVALUE(ADATE02A, ADATE02) - MAXVALUE(ADATE01A, ADATE01) + 1, 0);
    -- Without promotion days no sales line falls between these two.
    promoBegin = IIF(promoDays > 0, MAXVALUE(ADATE01A, ADATE01), NULL);
    promoEnd = IIF(promoDays > 0, MINVALUE(ADATE02A, ADATE02), NULL);
    planDays = MAXVALUE(COALESCE(BDATE02 - BDATE01 + 1, 0), 0);
    planPromoDays = 0;
    IF (BDATE01A IS NOT NULL AND BDATE02A IS NOT NULL) THEN
        planPromoDays = MAXVALUE(MINVALUE(BDATE02A, BDATE02) - MAXVALUE(BDATE01A, BDATE01) + 1, 0);
    daysBefore = MAXVALUE(COALESCE(BDATE01 - INDATEOFSTOCKS - 1, 0), 0);
    accountablePromoDays = 0;
    IF (PDATE01 IS NOT NULL AND PDATE02 IS NOT NULL) THEN
        accountablePromoDays = MINVALUE(MAXVALUE(PDATE02 - PDATE01 + 1, 0), daysBefore);

    OPEN stocks;
    FETCH stocks INTO :stockWares, :stockOfWares;
    IF (ROW_COUNT = 0) THEN
        stockWares = NULL;
    FOR SELECT d.IDWARES, SUM(d.QUANTITY),
               SUM(IIF(d."DATE" BETWEEN :promoBegin AND :promoEnd, d.QUANTITY, NULL))
            FROM LISTDOCS d
            WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :ADATE01 AND :ADATE02
            GROUP BY d.IDWARES ORDER BY d.IDWARES
            INTO :wares, :periodSold, :promoPeriodSold
    DO
    BEGIN
        -- The average per day times the days, as the period's sales have always
        -- been worked out (the same rounding of the same operations).
        dailySold = COALESCE(periodSold, 0) / CAST(ADATE02 - ADATE01 + 1 AS DOUBLE PRECISION);
        allSold = dailySold * allDays;
        promoSold = 0;
        IF (promoDays > 0) THEN
        BEGIN
            dailySold = COALESCE(promoPeriodSold, 0) / CAST(promoEnd - promoBegin + 1 AS DOUBLE PRECISION);
            promoSold = dailySold * promoDays;
        END
        avgCalm = IIF(allDays - promoDays > 0, (allSold - promoSold) / (allDays - promoDays), 0);
        avgPromo = IIF(promoDays > 0, promoSold / promoDays, avgCalm);
        WHILE (stockWares IS NOT NULL AND stockWares < wares) DO
        BEGIN
            FETCH stocks INTO :stockWares, :stockOfWares;
            IF (ROW_COUNT = 0) THEN
                stockWares = NULL;
        END
        stock = IIF(stockWares = wares, stockOfWares, NULL);
        expected = avgCalm * (daysBefore - accountablePromoDays) + avgPromo * accountablePromoDays;
        startStock = MAXVALUE(COALESCE(stock, 0) - expected, 0);
        planned = avgCalm * (planDays - planPromoDays) + avgPromo * planPromoDays;
        keep = IIF(INCONTROLPERMANENTSTOCKS = 1, avgCalm * 7, 0);
        need = planned + keep - startStock;
        INSERT INTO TEMPORDEROFWARES (IDUSER, IDWARES, OSTSTART, AVRBUYS, AVRBUYP, DAYOFS, DAYOFP, PLANBUY,
                                      OSTSTAT, TOTALNEEDPIESIWARES)
            VALUES (:INUSERID, :wares, :startStock, :avgCalm, :avgPromo, :planDays - :planPromoDays, :planPromoDays,
                    :planned, :keep, IIF(:need > 0, CEILING(:need - 1e-9), 0));
    END
    CLOSE stocks;
END^

SET TERM ; ^
