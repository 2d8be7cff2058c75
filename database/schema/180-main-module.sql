-- The main data module's tables and selections: financial documents, the
-- precomputed sales parameters, suppliers' goods, document selections and the
-- kinds of payment; the day records of the turnover tab, the goods detail of a
-- period, the shop stock detail, the outlets' efficiency, the suppliers' goods
-- from their receipts and the synchronisation of the extended goods list.

-- Financial documents (payments, credits) with a client. ADATE and ATIME when the
-- document was made, TYPEDOC its kind, FIRM the chain's firm, CLIENT the
-- counterparty (LISTCLIENT), ASUM the amount, CLIENT2 a second party (a bank, a
-- holding), KINDCRED the kind of credit, KINDOPER the kind of operation.
CREATE TABLE findocs (
    ID       INTEGER NOT NULL,
    ADATE    DATE NOT NULL,
    ATIME    TIME,
    NUMBER   VARCHAR(50),
    TYPEDOC  INTEGER NOT NULL,
    FIRM     INTEGER NOT NULL,
    CLIENT   INTEGER NOT NULL,
    ASUM     NUMERIC(18,4) DEFAULT 0 NOT NULL,
    CLIENT2  INTEGER,
    KINDCRED INTEGER,
    KINDOPER INTEGER,
    CONSTRAINT PK_FINDOCS PRIMARY KEY (ID)
);
CREATE INDEX FINDOCS_DATE ON findocs (ADATE);

-- Sales parameters of a goods item computed ahead for a day: DATA1 the day,
-- DAYSHIFT the length of the period behind it in days, OBOROT the turnover in
-- days, SELFPRICE the cost of one unit, OSTMONEY and OSTQUANTITY the stock at the
-- end of the day, MONEYBY and QUATITYBY the sales of the period.
CREATE TABLE ONLINE_TBL1 (
    DATA1       DATE NOT NULL,
    DAYSHIFT    INTEGER NOT NULL,
    IDWARES     INTEGER NOT NULL,
    OBOROT      INTEGER,
    SELFPRICE   NUMERIC(18,4),
    OSTMONEY    NUMERIC(18,4),
    OSTQUANTITY NUMERIC(18,3),
    MONEYBY     NUMERIC(18,4),
    QUATITYBY   NUMERIC(18,3),
    CONSTRAINT PK_ONLINE_TBL1 PRIMARY KEY (DATA1, DAYSHIFT, IDWARES)
);

-- Selection groups of documents and the document types of each group:
-- IDDOCS a TYPEDOCS id, AACTION 1 adds the documents, 2 subtracts them.
CREATE TABLE TYPESELECTDOCS (
    ID   INTEGER NOT NULL,
    NAME VARCHAR(100) NOT NULL,
    CONSTRAINT PK_TYPESELECTDOCS PRIMARY KEY (ID)
);

CREATE TABLE DOCSFORSELECTTYPE (
    IDTYPE  INTEGER NOT NULL,
    IDDOCS  INTEGER NOT NULL,
    AACTION INTEGER DEFAULT 1 NOT NULL,
    CONSTRAINT PK_DOCSFORSELECTTYPE PRIMARY KEY (IDDOCS, IDTYPE),
    CONSTRAINT FK_DOCSFORSELECTTYPE_TYPE FOREIGN KEY (IDTYPE) REFERENCES TYPESELECTDOCS (ID) ON DELETE CASCADE,
    CONSTRAINT CHK_DOCSFORSELECTTYPE_ACTION CHECK (AACTION IN (1, 2))
);

-- Kinds of payment.
CREATE TABLE ListTypePay (
    ID   INTEGER NOT NULL,
    NAME VARCHAR(100) NOT NULL,
    CONSTRAINT PK_LISTTYPEPAY PRIMARY KEY (ID)
);

SET TERM ^ ;

-- 1 when the goods item lies in the group or in one of its subgroups; every goods
-- item lies in group 0 (or NULL).
CREATE FUNCTION WARES_IN_GROUP (INWARES INTEGER, INGROUP INTEGER)
RETURNS SMALLINT
AS
    DECLARE VARIABLE grp INTEGER;
    DECLARE VARIABLE parent INTEGER;
BEGIN
    IF (COALESCE(INGROUP, 0) = 0) THEN
        RETURN 1;
    SELECT WARESGROUP FROM LISTWARES WHERE ID = :INWARES INTO :grp;
    WHILE (grp IS NOT NULL AND grp <> -1) DO
    BEGIN
        IF (grp = INGROUP) THEN
            RETURN 1;
        parent = NULL;
        SELECT "GROUP" FROM LISTWARESGROUPS WHERE ID = :grp INTO :parent;
        grp = parent;
    END
    RETURN 0;
END^

-- The first-level group above a group (the group itself at the top).
CREATE FUNCTION FIRST_GROUP_OF (INGROUP INTEGER)
RETURNS INTEGER
AS
    DECLARE VARIABLE grp INTEGER;
    DECLARE VARIABLE parent INTEGER;
BEGIN
    grp = INGROUP;
    SELECT "GROUP" FROM LISTWARESGROUPS WHERE ID = :grp INTO :parent;
    WHILE (parent IS NOT NULL AND parent <> -1) DO
    BEGIN
        grp = parent;
        parent = NULL;
        SELECT "GROUP" FROM LISTWARESGROUPS WHERE ID = :grp INTO :parent;
    END
    RETURN grp;
END^

-- Day records of the turnover tab: one row per goods item, place, firm and day of
-- the period on which the end-of-day stock is above 0, and on each day with
-- movements. OUTOSTMONEY and OUTOSTQUANTITY are the stock at the end of the day
-- (money at cost), OUTSELLMONEY and OUTSELLQUANTITY the day's supply (receipts
-- and transfers in, at cost), OUTBYMONEY and OUTBYQUANTITY the day's sales (at
-- cost, so that stock over sales is a turnover). OUTGROUP is the goods item's
-- group, OUTFIRSTGROUP its first-level group, OUTEDIZ its unit. Calendar:
-- OUTMANTHOFYEAR 1..12, OUTDAYOFWEEK 1 Monday .. 7 Sunday, OUTYEAR,
-- OUTWEEKOFMANTH the week of the month (days 1-7 are 1), OUTNAMEMONTH
-- ("Январь" ...), OUTDATEWEEK the Monday of the day's week, OUTDATEDAYOFWEEK the
-- day itself, OUTDATEQRT the first day of its quarter. INCHOICEWARESGROUP other
-- than 0 keeps the goods of that group and its subgroups.
-- One walk over the stock runs that overlap the period: a run is one stock level
-- from its first day, a movement day whose sales the run carries.
CREATE PROCEDURE CHOICE_DATA_FS4 (INDATE1 DATE, INDATE2 DATE, INCHOICEWARESGROUP INTEGER)
RETURNS (
    OUTWARES         INTEGER,
    OUTDATE          DATE,
    OUTPLACE         INTEGER,
    OUTFIRM          INTEGER,
    OUTOSTMONEY      NUMERIC(18,4),
    OUTOSTQUANTITY   NUMERIC(18,3),
    OUTSELLMONEY     NUMERIC(18,4),
    OUTSELLQUANTITY  NUMERIC(18,3),
    OUTBYMONEY       NUMERIC(18,4),
    OUTBYQUANTITY    NUMERIC(18,3),
    OUTFIRSTGROUP    INTEGER,
    OUTGROUP         INTEGER,
    OUTEDIZ          CHAR(10),
    OUTMANTHOFYEAR   SMALLINT,
    OUTDAYOFWEEK     SMALLINT,
    OUTYEAR          SMALLINT,
    OUTWEEKOFMANTH   SMALLINT,
    OUTNAMEMONTH     CHAR(10),
    OUTDATEWEEK      DATE,
    OUTDATEDAYOFWEEK DATE,
    OUTDATEQRT       DATE)
AS
    DECLARE VARIABLE chosen INTEGER;
    DECLARE VARIABLE wanted SMALLINT = 0;
    DECLARE VARIABLE wares INTEGER;
    DECLARE VARIABLE runBegin DATE;
    DECLARE VARIABLE runEnd DATE;
    DECLARE VARIABLE saleQuantity NUMERIC(18,3);
    DECLARE VARIABLE saleCost NUMERIC(18,7);
    DECLARE VARIABLE supplyCost NUMERIC(18,7);
BEGIN
    chosen = COALESCE(INCHOICEWARESGROUP, 0);
    FOR SELECT o.IDWARES, o.IDPLACE, o.FIRM, o.DATEBEGIN, o.DATEEND, o.QUANTITY, o.MONEY,
               o.SALEQUANTITY, o.SALECOST
            FROM WARESOST o
            WHERE o.DATEBEGIN <= :INDATE2 AND o.DATEEND >= :INDATE1
            ORDER BY o.IDWARES
            INTO :wares, :OUTPLACE, :OUTFIRM, :runBegin, :runEnd, :OUTOSTQUANTITY, :OUTOSTMONEY,
                 :saleQuantity, :saleCost
    DO
    BEGIN
        IF (OUTWARES IS NULL OR wares <> OUTWARES) THEN
        BEGIN
            OUTWARES = wares;
            wanted = WARES_IN_GROUP(OUTWARES, chosen);
            SELECT WARESGROUP, EDIZ FROM LISTWARES WHERE ID = :OUTWARES INTO :OUTGROUP, :OUTEDIZ;
            OUTFIRSTGROUP = FIRST_GROUP_OF(OUTGROUP);
        END
        OUTDATE = MAXVALUE(runBegin, INDATE1);
        runEnd = MINVALUE(runEnd, INDATE2);
        -- A run without stock gives only its first day, when that day is in the period.
        IF (OUTOSTQUANTITY <= 0 AND runBegin < INDATE1) THEN
            OUTDATE = runEnd + 1;
        WHILE (wanted = 1 AND OUTDATE <= runEnd) DO
        BEGIN
            IF (OUTDATE = runBegin) THEN
            BEGIN
                OUTBYQUANTITY = saleQuantity;
                OUTBYMONEY = CAST(saleCost AS NUMERIC(18,4));
                OUTSELLQUANTITY = NULL;
                supplyCost = NULL;
                SELECT SUM(d.QUANTITY), SUM(d.QUANTITY * d.SELFPRICE) FROM LISTDOCS d
                    WHERE d.IDWARES = :OUTWARES AND d.IDPLACE = :OUTPLACE AND d."DATE" = :OUTDATE
                      AND d.FIRM = :OUTFIRM AND d."TYPE" IN (1, 4)
                    INTO :OUTSELLQUANTITY, :supplyCost;
                OUTSELLQUANTITY = COALESCE(OUTSELLQUANTITY, 0);
                OUTSELLMONEY = CAST(COALESCE(supplyCost, 0) AS NUMERIC(18,4));
            END
            ELSE
            BEGIN
                OUTBYQUANTITY = 0;
                OUTBYMONEY = 0;
                OUTSELLQUANTITY = 0;
                OUTSELLMONEY = 0;
            END
            OUTMANTHOFYEAR = EXTRACT(MONTH FROM OUTDATE);
            OUTYEAR = EXTRACT(YEAR FROM OUTDATE);
            OUTDAYOFWEEK = EXTRACT(WEEKDAY FROM OUTDATE);
            IF (OUTDAYOFWEEK = 0) THEN
                OUTDAYOFWEEK = 7;
            OUTWEEKOFMANTH = (EXTRACT(DAY FROM OUTDATE) - 1) / 7 + 1;
            OUTNAMEMONTH = DECODE(OUTMANTHOFYEAR, 1, 'Январь', 2, 'Февраль', 3, 'Март', 4, 'Апрель',
                                  5, 'Май', 6, 'Июнь', 7, 'Июль', 8, 'Август', 9, 'Сентябрь',
                                  10, 'Октябрь', 11, 'Ноябрь', 'Декабрь');
            OUTDATEWEEK = OUTDATE - (OUTDAYOFWEEK - 1);
            OUTDATEDAYOFWEEK = OUTDATE;
            OUTDATEQRT = DATEADD(MONTH, -MOD(OUTMANTHOFYEAR - 1, 3), OUTDATE - EXTRACT(DAY FROM OUTDATE) + 1);
            SUSPEND;
            IF (OUTOSTQUANTITY <= 0) THEN
                OUTDATE = runEnd + 1;
            ELSE
                OUTDATE = OUTDATE + 1;
        END
    END
END^

-- Goods detail of a period: one row per place and goods item with stock or sales
-- in the period (all firms together). With N the days of the period:
-- OUTOSTMONEY, OUTOSTQUANTITY the average end-of-day stock (the sum over the N days
-- divided by N, money at cost); OUTOBOROTDAY the turnover in days (that stock sum
-- over the sales at cost, rounded up; -1 without sales); OUTOBOROTTIME the
-- turnover in times (sales at cost over the average stock; 0 without stock);
-- OUTTORGDELTA the markup in percent (income over the sales at cost, times 100;
-- 0 without sales); OUTDOCHOD the income of the sales; OUTCOUNTDAYNULL the days
-- whose end-of-day stock was 0; OUTSKIPMONEY the sales missed on those days (the
-- revenue per day with stock times OUTCOUNTDAYNULL; 0 without a day with stock).
-- INCHOICEWARESGROUP 0, -1 or NULL means every goods item, any other group that
-- group and its subgroups.
CREATE PROCEDURE choice_data_for_sell5 (INDATE1 DATE, INDATE2 DATE, INCHOICEWARESGROUP INTEGER)
RETURNS (
    OUTPLACE        INTEGER,
    OUTWARES        INTEGER,
    OUTOSTMONEY     NUMERIC(18,4),
    OUTOSTQUANTITY  NUMERIC(18,3),
    OUTOBOROTDAY    INTEGER,
    OUTOBOROTTIME   DOUBLE PRECISION,
    OUTTORGDELTA    DOUBLE PRECISION,
    OUTDOCHOD       NUMERIC(18,4),
    OUTSKIPMONEY    NUMERIC(18,4),
    OUTCOUNTDAYNULL INTEGER)
AS
    DECLARE VARIABLE chosen INTEGER;
    DECLARE VARIABLE periodDays INTEGER;
    DECLARE VARIABLE pieceStart DATE;
    DECLARE VARIABLE pieceBegin DATE;
    DECLARE VARIABLE pieceQuantity NUMERIC(18,3);
    DECLARE VARIABLE pieceMoney NUMERIC(18,4);
    DECLARE VARIABLE pieceDays INTEGER;
    DECLARE VARIABLE stockQuantityDays NUMERIC(18,3);
    DECLARE VARIABLE stockMoneyDays NUMERIC(18,4);
    DECLARE VARIABLE daysWithStock INTEGER;
    DECLARE VARIABLE saleQuantity NUMERIC(18,3);
    DECLARE VARIABLE saleCost NUMERIC(18,7);
    DECLARE VARIABLE saleRevenue NUMERIC(18,4);
BEGIN
    chosen = COALESCE(INCHOICEWARESGROUP, 0);
    IF (chosen = -1) THEN
        chosen = 0;
    IF (INDATE1 IS NULL OR INDATE2 IS NULL OR INDATE2 < INDATE1) THEN
        EXIT;
    periodDays = DATEDIFF(DAY FROM INDATE1 TO INDATE2) + 1;
    FOR SELECT DISTINCT o.IDWARES, o.IDPLACE FROM WARESOST o
            WHERE o.DATEBEGIN <= :INDATE2 AND o.DATEEND >= :INDATE1
            ORDER BY 1, 2
            INTO :OUTWARES, :OUTPLACE
    DO
    BEGIN
        IF (WARES_IN_GROUP(OUTWARES, chosen) = 1) THEN
        BEGIN
            stockQuantityDays = 0;
            stockMoneyDays = 0;
            daysWithStock = 0;
            pieceBegin = NULL;
            -- The stock of all firms together changes only where a run of one of them
            -- begins: each such day starts a piece of constant stock.
            FOR SELECT DISTINCT MAXVALUE(o.DATEBEGIN, :INDATE1) FROM WARESOST o
                    WHERE o.IDWARES = :OUTWARES AND o.IDPLACE = :OUTPLACE
                      AND o.DATEBEGIN <= :INDATE2 AND o.DATEEND >= :INDATE1
                    ORDER BY 1
                    INTO :pieceStart
            DO
            BEGIN
                IF (pieceBegin IS NOT NULL) THEN
                BEGIN
                    pieceDays = DATEDIFF(DAY FROM pieceBegin TO pieceStart);
                    stockQuantityDays = stockQuantityDays + pieceQuantity * pieceDays;
                    stockMoneyDays = stockMoneyDays + pieceMoney * pieceDays;
                    IF (pieceQuantity > 0) THEN
                        daysWithStock = daysWithStock + pieceDays;
                END
                SELECT COALESCE(SUM(o.QUANTITY), 0), COALESCE(SUM(o.MONEY), 0) FROM WARESOST o
                    WHERE o.IDWARES = :OUTWARES AND o.IDPLACE = :OUTPLACE
                      AND :pieceStart BETWEEN o.DATEBEGIN AND o.DATEEND
                    INTO :pieceQuantity, :pieceMoney;
                pieceBegin = pieceStart;
            END
            IF (pieceBegin IS NOT NULL) THEN
            BEGIN
                pieceDays = DATEDIFF(DAY FROM pieceBegin TO INDATE2) + 1;
                stockQuantityDays = stockQuantityDays + pieceQuantity * pieceDays;
                stockMoneyDays = stockMoneyDays + pieceMoney * pieceDays;
                IF (pieceQuantity > 0) THEN
                    daysWithStock = daysWithStock + pieceDays;
            END

            SELECT COALESCE(SUM(d.QUANTITY), 0), COALESCE(SUM(d.SELFPRICE * d.QUANTITY), 0),
                   COALESCE(SUM(d."SUM"), 0)
                FROM LISTDOCS d
                WHERE d.IDWARES = :OUTWARES AND d.IDPLACE = :OUTPLACE AND d."TYPE" = 2
                  AND d."DATE" BETWEEN :INDATE1 AND :INDATE2
                INTO :saleQuantity, :saleCost, :saleRevenue;

            IF (stockQuantityDays > 0 OR saleQuantity > 0) THEN
            BEGIN
                OUTOSTQUANTITY = CAST(ROUND(CAST(stockQuantityDays AS DOUBLE PRECISION) / periodDays, 3)
                                      AS NUMERIC(18,3));
                OUTOSTMONEY = CAST(ROUND(CAST(stockMoneyDays AS DOUBLE PRECISION) / periodDays, 4)
                                   AS NUMERIC(18,4));
                OUTDOCHOD = CAST(saleRevenue - saleCost AS NUMERIC(18,4));
                OUTOBOROTDAY = IIF(saleCost > 0, CEIL(CAST(stockMoneyDays AS DOUBLE PRECISION) / saleCost), -1);
                OUTOBOROTTIME = IIF(stockMoneyDays > 0,
                                    CAST(saleCost AS DOUBLE PRECISION) * periodDays / stockMoneyDays, 0);
                OUTTORGDELTA = IIF(saleCost > 0, 100 * CAST(saleRevenue - saleCost AS DOUBLE PRECISION) / saleCost, 0);
                OUTCOUNTDAYNULL = periodDays - daysWithStock;
                OUTSKIPMONEY = IIF(daysWithStock > 0,
                                   CAST(ROUND(CAST(saleRevenue AS DOUBLE PRECISION) * OUTCOUNTDAYNULL
                                              / daysWithStock, 4) AS NUMERIC(18,4)),
                                   0);
                SUSPEND;
            END
        END
    END
END^

-- Stock detail of the shops: one row per shop (STATUSPLACE 'S'), firm and goods
-- item with stock at the end of INDATE2 or sales in the period. OUTLASTOSTMONEY and
-- OUTLASTQUANTITY the stock at the end of INDATE2 (money at cost); OUTSUMOFBY the
-- quantity sold in the period; OUTAVRQUANTITYBY the sales per day of the period;
-- OUTWARESDAYLEFT the whole days the stock lasts at that rate (9999 with stock and
-- no sales, 0 without stock); OUTQUANTITYNEED what INBYERDAYS days of sales need
-- beyond the stock, rounded up, not below 0; OUTMONEYNEED that need at the last
-- purchase price on INDATE2 (the first purchase price type; 0 without a price);
-- OUTSUMOFSCLAD the stock of the goods item at the distribution warehouses at the
-- end of INDATE2. INWARES is one goods item; a negative id (or NULL) means every
-- goods item. INCHOICEWARESGROUP other than 0 keeps that group and its subgroups.
CREATE PROCEDURE choice_data_fs6 (INDATE1 DATE, INDATE2 DATE, INCHOICEWARESGROUP INTEGER, INBYERDAYS INTEGER,
                                  INWARES INTEGER)
RETURNS (
    OUTPLACE         INTEGER,
    OUTFIRM          INTEGER,
    OUTWARES         INTEGER,
    OUTEDIZ          VARCHAR(10),
    OUTLASTOSTMONEY  NUMERIC(18,4),
    OUTLASTQUANTITY  NUMERIC(18,3),
    OUTWARESDAYLEFT  INTEGER,
    OUTAVRQUANTITYBY DOUBLE PRECISION,
    OUTMONEYNEED     NUMERIC(18,4),
    OUTQUANTITYNEED  INTEGER,
    OUTSUMOFBY       NUMERIC(18,3),
    OUTSUMOFSCLAD    NUMERIC(18,3))
AS
    DECLARE VARIABLE chosen INTEGER;
    DECLARE VARIABLE fromWares INTEGER;
    DECLARE VARIABLE toWares INTEGER;
    DECLARE VARIABLE periodDays INTEGER;
    DECLARE VARIABLE purchaseType INTEGER;
    DECLARE VARIABLE price NUMERIC(18,4);
    DECLARE VARIABLE lastWares INTEGER;
    DECLARE VARIABLE wanted SMALLINT = 0;
    DECLARE VARIABLE shortage NUMERIC(18,3);
BEGIN
    IF (INDATE1 IS NULL OR INDATE2 IS NULL OR INDATE2 < INDATE1) THEN
        EXIT;
    chosen = COALESCE(INCHOICEWARESGROUP, 0);
    -- The goods as a range of ids, one id or all of them, so that one goods item is
    -- found through the indexes on the goods id.
    fromWares = IIF(COALESCE(INWARES, -1) < 0, -2147483648, INWARES);
    toWares = IIF(COALESCE(INWARES, -1) < 0, 2147483647, INWARES);
    periodDays = DATEDIFF(DAY FROM INDATE1 TO INDATE2) + 1;
    SELECT MIN(ID) FROM LISTTYPEPRICE WHERE CALCTYPE1 = 'A' INTO :purchaseType;
    -- Per shop, firm and goods item its stock run at the end of INDATE2 and its sales
    -- of the period, in one pass; a row needs stock above 0 or a sale.
    FOR SELECT k.IDWARES, k.IDPLACE, k.FIRM, SUM(k.QUANTITY), SUM(k.MONEY), SUM(k.SOLD)
            FROM (SELECT o.IDWARES, o.IDPLACE, o.FIRM, o.QUANTITY, o.MONEY, 0 AS SOLD,
                         IIF(o.QUANTITY > 0, 1, 0) AS LISTED
                      FROM WARESOST o
                      WHERE :INDATE2 BETWEEN o.DATEBEGIN AND o.DATEEND
                  UNION ALL
                  SELECT d.IDWARES, d.IDPLACE, d.FIRM, 0, 0, d.QUANTITY, 1 FROM LISTDOCS d
                      WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :INDATE1 AND :INDATE2) k
            INNER JOIN LISTPLACE p ON p.ID = k.IDPLACE
            WHERE p.STATUSPLACE = 'S' AND k.IDWARES BETWEEN :fromWares AND :toWares
            GROUP BY k.IDWARES, k.IDPLACE, k.FIRM
            HAVING MAX(k.LISTED) = 1
            ORDER BY k.IDWARES, k.IDPLACE, k.FIRM
            INTO :OUTWARES, :OUTPLACE, :OUTFIRM, :OUTLASTQUANTITY, :OUTLASTOSTMONEY, :OUTSUMOFBY
    DO
    BEGIN
        IF (lastWares IS NULL OR OUTWARES <> lastWares) THEN
        BEGIN
            lastWares = OUTWARES;
            wanted = WARES_IN_GROUP(OUTWARES, chosen);
            SELECT EDIZ FROM LISTWARES WHERE ID = :OUTWARES INTO :OUTEDIZ;
            OUTSUMOFSCLAD = MAIN_STOCK_OF_WARES(OUTWARES, INDATE2);
            price = PRICE_OF_WARES_AT(OUTWARES, purchaseType, INDATE2);
        END
        IF (wanted = 1) THEN
        BEGIN
            OUTAVRQUANTITYBY = CAST(OUTSUMOFBY AS DOUBLE PRECISION) / periodDays;
            IF (OUTSUMOFBY > 0) THEN
                OUTWARESDAYLEFT = FLOOR(OUTLASTQUANTITY * periodDays / OUTSUMOFBY);
            ELSE
                OUTWARESDAYLEFT = IIF(OUTLASTQUANTITY > 0, 9999, 0);
            -- Exact: the need times the period's days is sales times days minus stock times days.
            shortage = OUTSUMOFBY * COALESCE(INBYERDAYS, 0) - OUTLASTQUANTITY * periodDays;
            OUTQUANTITYNEED = IIF(shortage > 0, CEIL(shortage / periodDays), 0);
            OUTMONEYNEED = OUTQUANTITYNEED * COALESCE(price, 0);
            SUSPEND;
        END
    END
END^

-- Efficiency of the outlets in sales analysis (CALCWARES 'A'), one row per outlet
-- and month of the period with income or costs. OUTPLACE the outlet's name;
-- OUTDOCHOD the income of its sales of the month's days in the period;
-- OUTRASCHOD its costs (the actual ZATRATY rows, cost type 2 "Факт", with USEIT 1
-- dated in those days: the budget keeps the plan, type 1, beside them);
-- OUTOPERATIONDOCHOD income less costs; OUTDOCHODFORALL its income over the
-- income of all those outlets in the month (0 when that is 0);
-- OUTDOCHODFORRASCHOD income over costs (0 without costs); OUTDOCHODFORPLACE
-- income per square metre (0 without an area); OUTMONTH, OUTQRT, OUTYEAR.
-- INCHOICEWAY 1: an outlet's costs are those booked to it; 2: the costs booked to
-- no outlet in analysis are shared out as well, by floor area.
CREATE PROCEDURE CALC_DATA_FOR_PLACE (INDATE1 DATE, INDATE2 DATE, INCHOICEWAY INTEGER)
RETURNS (
    OUTPLACE            VARCHAR(100),
    OUTDOCHOD           NUMERIC(18,4),
    OUTRASCHOD          NUMERIC(18,4),
    OUTOPERATIONDOCHOD  NUMERIC(18,4),
    OUTDOCHODFORALL     DOUBLE PRECISION,
    OUTDOCHODFORRASCHOD DOUBLE PRECISION,
    OUTDOCHODFORPLACE   DOUBLE PRECISION,
    OUTMONTH            SMALLINT,
    OUTQRT              SMALLINT,
    OUTYEAR             SMALLINT)
AS
    DECLARE VARIABLE monthStart DATE;
    DECLARE VARIABLE dayFirst DATE;
    DECLARE VARIABLE dayLast DATE;
    DECLARE VARIABLE totalSquare NUMERIC(18,2);
    DECLARE VARIABLE allIncome NUMERIC(18,7);
    DECLARE VARIABLE unbooked NUMERIC(18,2);
    DECLARE VARIABLE place INTEGER;
    DECLARE VARIABLE square NUMERIC(12,2);
    DECLARE VARIABLE income NUMERIC(18,7);
    DECLARE VARIABLE booked NUMERIC(18,2);
    DECLARE VARIABLE sold INTEGER;
BEGIN
    IF (INDATE1 IS NULL OR INDATE2 IS NULL OR INDATE2 < INDATE1) THEN
        EXIT;
    SELECT COALESCE(SUM(SQUARE), 0) FROM LISTPLACE WHERE CALCWARES = 'A' INTO :totalSquare;
    monthStart = INDATE1 - EXTRACT(DAY FROM INDATE1) + 1;
    WHILE (monthStart <= INDATE2) DO
    BEGIN
        dayFirst = MAXVALUE(monthStart, INDATE1);
        dayLast = MINVALUE(DATEADD(MONTH, 1, monthStart) - 1, INDATE2);
        OUTMONTH = EXTRACT(MONTH FROM monthStart);
        OUTYEAR = EXTRACT(YEAR FROM monthStart);
        OUTQRT = (OUTMONTH - 1) / 3 + 1;
        SELECT COALESCE(SUM(d."SUM" - d.SELFPRICE * d.QUANTITY), 0) FROM LISTDOCS d
            INNER JOIN LISTPLACE p ON p.ID = d.IDPLACE
            WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :dayFirst AND :dayLast AND p.CALCWARES = 'A'
            INTO :allIncome;
        unbooked = 0;
        IF (INCHOICEWAY = 2) THEN
            SELECT COALESCE(SUM(z."SUM"), 0) FROM ZATRATY z
                WHERE z.DATA BETWEEN :dayFirst AND :dayLast AND COALESCE(z.USEIT, 1) = 1 AND z."TYPE" = 2
                  AND NOT EXISTS (SELECT 1 FROM LISTPLACE p WHERE p.ID = z.IDPLACE AND p.CALCWARES = 'A')
                INTO :unbooked;
        FOR SELECT p.ID, p.NAME, p.SQUARE FROM LISTPLACE p WHERE p.CALCWARES = 'A' ORDER BY p.ID
            INTO :place, :OUTPLACE, :square
        DO
        BEGIN
            SELECT COUNT(*), COALESCE(SUM(d."SUM" - d.SELFPRICE * d.QUANTITY), 0) FROM LISTDOCS d
                WHERE d."TYPE" = 2 AND d.IDPLACE = :place AND d."DATE" BETWEEN :dayFirst AND :dayLast
                INTO :sold, :income;
            SELECT COALESCE(SUM(z."SUM"), 0) FROM ZATRATY z
                WHERE z.IDPLACE = :place AND z.DATA BETWEEN :dayFirst AND :dayLast AND COALESCE(z.USEIT, 1) = 1
                  AND z."TYPE" = 2
                INTO :booked;
            OUTDOCHOD = CAST(income AS NUMERIC(18,4));
            OUTRASCHOD = booked;
            IF (unbooked <> 0 AND totalSquare > 0) THEN
                OUTRASCHOD = OUTRASCHOD + CAST(ROUND(CAST(unbooked AS DOUBLE PRECISION) * COALESCE(square, 0)
                                                     / totalSquare, 4) AS NUMERIC(18,4));
            IF (sold > 0 OR OUTRASCHOD <> 0) THEN
            BEGIN
                OUTOPERATIONDOCHOD = OUTDOCHOD - OUTRASCHOD;
                OUTDOCHODFORALL = IIF(allIncome <> 0, CAST(income AS DOUBLE PRECISION) / allIncome, 0);
                OUTDOCHODFORRASCHOD = IIF(OUTRASCHOD <> 0, CAST(OUTDOCHOD AS DOUBLE PRECISION) / OUTRASCHOD, 0);
                OUTDOCHODFORPLACE = IIF(COALESCE(square, 0) > 0, CAST(OUTDOCHOD AS DOUBLE PRECISION) / square, 0);
                SUSPEND;
            END
        END
        monthStart = DATEADD(MONTH, 1, monthStart);
    END
END^

-- The suppliers' goods from their receipts: every pair of a supplier (a client of
-- type 2) and a goods item received from it in the period that SELLERSANDWARES
-- lacks is added with the limit 0, the goods code and WORKING 1. Pairs already
-- there keep what the user set.
CREATE PROCEDURE CALC_WARES_AND_PROV (INDATE1 DATE, INDATE2 DATE)
AS
BEGIN
    INSERT INTO SELLERSANDWARES (IDSELLER, IDWARSE, LIMITSUM, WARESCODE, WORKING)
        SELECT DISTINCT d.CLIENT, d.IDWARES, 0, TRIM(w.CODEWARES), 1
            FROM LISTDOCS d
            INNER JOIN LISTCLIENT c ON c.ID = d.CLIENT
            INNER JOIN LISTWARES w ON w.ID = d.IDWARES
            WHERE d."TYPE" = 1 AND d."DATE" BETWEEN :INDATE1 AND :INDATE2 AND c."TYPE" = 2
              AND NOT EXISTS (SELECT 1 FROM SELLERSANDWARES s WHERE s.IDSELLER = d.CLIENT AND s.IDWARSE = d.IDWARES);
END^

-- Synchronises the extended goods list with the goods: every goods item gets a
-- LISTWARES_EXT row, and PRICE becomes the last retail price (the first retail
-- price type) set on or before today, where there is one.
CREATE PROCEDURE WARES_SYSCHRONYZE
AS
    DECLARE VARIABLE retailType INTEGER;
BEGIN
    INSERT INTO LISTWARES_EXT (IDWARES)
        SELECT w.ID FROM LISTWARES w
            WHERE NOT EXISTS (SELECT 1 FROM LISTWARES_EXT e WHERE e.IDWARES = w.ID);
    SELECT MIN(ID) FROM LISTTYPEPRICE WHERE CALCTYPE1 = 'B' INTO :retailType;
    UPDATE LISTWARES_EXT e
        SET PRICE = COALESCE(PRICE_OF_WARES_AT(e.IDWARES, :retailType, CURRENT_DATE), e.PRICE);
END^

SET TERM ; ^
