-- Sales: the goods group tree as the selections read it, the sales lines of a
-- period with their calendar and reference columns, the document lines with
-- their prices, and the ABC classes of the goods.

-- ABC class per goods item, written by the ABC/XYZ window with "update or insert"
-- (three values in this column order) and read by the sales and ordering
-- selections through a left join on IDWARES. ACLASSNUM is a free number that the
-- writer fills with 0.
CREATE TABLE ABCANDWARES (
    IDWARES   INTEGER NOT NULL,
    TYPEABC   CHAR(2),
    ACLASSNUM INTEGER DEFAULT 0,
    CONSTRAINT PK_ABCANDWARES PRIMARY KEY (IDWARES)
);

-- Sales and cost lines of one type in a period (the sales cross-tab, the monthly
-- turnover, the ABC classes): the date range is the selective part.
CREATE INDEX LISTDOCS_TYPE_DATE ON LISTDOCS ("TYPE", "DATE");

SET TERM ^ ;

-- Every goods item with the first-level group above its own group. INGROUP 0 (or
-- NULL) gives all goods; any other group gives the goods of that group and of
-- all its subgroups.
CREATE PROCEDURE choice_waresgroup_top_first (INGROUP INTEGER)
RETURNS (OUTWARES INTEGER, OUTFIRSTGROUP INTEGER)
AS
    DECLARE VARIABLE chosen INTEGER;
BEGIN
    chosen = COALESCE(INGROUP, 0);
    FOR WITH RECURSIVE tree (ID, TOPID, INCHOICE) AS (
            SELECT g.ID, g.ID, IIF(g.ID = :chosen, 1, 0)
                FROM LISTWARESGROUPS g WHERE g."GROUP" = -1
            UNION ALL
            SELECT g.ID, t.TOPID, IIF(t.INCHOICE = 1 OR g.ID = :chosen, 1, 0)
                FROM LISTWARESGROUPS g INNER JOIN tree t ON g."GROUP" = t.ID)
        SELECT w.ID, t.TOPID
            FROM LISTWARES w INNER JOIN tree t ON t.ID + 0 = w.WARESGROUP
            WHERE :chosen = 0 OR t.INCHOICE = 1
            INTO :OUTWARES, :OUTFIRSTGROUP
    DO
        SUSPEND;
END^

-- The goods of a group and of all its subgroups; INGROUP 0 (or NULL) gives all goods.
CREATE PROCEDURE CHOICE_WARES_IN_CHOICE_GROUP (INGROUP INTEGER)
RETURNS (OUTWARES INTEGER)
AS
BEGIN
    FOR SELECT OUTWARES FROM choice_waresgroup_top_first(:INGROUP) INTO :OUTWARES
    DO
        SUSPEND;
END^

SET TERM ; ^

-- The goods of one selection with their names and groups, filled by
-- CHOICE_DATA_FOR_SELL_2 at its start: the sales lines are joined to it through a
-- hash table of its few thousand rows. Private to the transaction.
CREATE GLOBAL TEMPORARY TABLE SALES_WARES_INFO (
    IDWARES   INTEGER NOT NULL,
    NAME      VARCHAR(300),
    EDIZ      VARCHAR(10),
    GROUPNAME VARCHAR(100),
    TOPNAME   VARCHAR(100),
    CONSTRAINT PK_SALES_WARES_INFO PRIMARY KEY (IDWARES)
) ON COMMIT DELETE ROWS;

SET TERM ^ ;

-- The goods of one selection with their names, units and groups (their own and the
-- first-level one): every goods item for INGROUP 0 (or NULL), else those of the
-- group and of all its subgroups; goods whose group lies outside the tree are left
-- out. What CHOICE_DATA_FOR_SELL_2 joins its lines to, and what a caller that puts
-- the goods texts into the lines itself reads.
CREATE PROCEDURE SALES_WARES_TEXTS (INGROUP INTEGER)
RETURNS (
    IDWARES   INTEGER,
    NAME      VARCHAR(300),
    EDIZ      VARCHAR(10),
    GROUPNAME VARCHAR(100),
    TOPNAME   VARCHAR(100))
AS
    DECLARE VARIABLE chosen INTEGER;
BEGIN
    chosen = COALESCE(INGROUP, 0);
    FOR WITH RECURSIVE tree (ID, NAME, TOPNAME, INCHOICE) AS (
            SELECT g.ID, g.NAME, g.NAME, IIF(g.ID = :chosen, 1, 0)
                FROM LISTWARESGROUPS g WHERE g."GROUP" = -1
            UNION ALL
            SELECT g.ID, g.NAME, t.TOPNAME, IIF(t.INCHOICE = 1 OR g.ID = :chosen, 1, 0)
                FROM LISTWARESGROUPS g INNER JOIN tree t ON g."GROUP" = t.ID)
        SELECT w.ID, w.NAME, w.EDIZ, t.NAME, t.TOPNAME
            FROM LISTWARES w INNER JOIN tree t ON t.ID = w.WARESGROUP
            WHERE :chosen = 0 OR t.INCHOICE = 1
            INTO :IDWARES, :NAME, :EDIZ, :GROUPNAME, :TOPNAME
    DO
        SUSPEND;
END^

SET TERM ; ^

-- The sales lines (type 2) with the figures CHOICE_DATA_FOR_SELL_2 gives them: the
-- amount OUTSUM and the income OUTDELTASUM ("SUM" - SELFPRICE * QUANTITY, exact, then
-- a double), the quantity as stored, the goods, and the ids of the place, firm, client
-- and project the procedure names. A caller that names the lines and fills their
-- calendar columns itself reads them here with a plain select, which costs the
-- engine a fraction of the procedure's rows; a database without this view is read
-- through its procedure. Select a range of OUTDATE: the index on type and date
-- serves it.
CREATE VIEW SALES_LINES (OUTDATE, IDPLACE, IDFIRM, IDCLIENT, PROJECT, OUTQUANTITY, OUTSUM, OUTDELTASUM, OUTWARES) AS
    SELECT d."DATE", d.IDPLACE, d.FIRM, d.CLIENT, d.PROJECT, d.QUANTITY,
           CAST(d."SUM" AS DOUBLE PRECISION), CAST(d."SUM" - d.SELFPRICE * d.QUANTITY AS DOUBLE PRECISION),
           d.IDWARES
        FROM LISTDOCS d
        WHERE d."TYPE" = 2;

SET TERM ^ ;

-- One row per retail sales line (type 2) dated INDATE1 .. INDATE2, with the
-- names and calendar columns the sales cross-tab groups by.
--   OUTQUANTITY    the line's quantity, a decimal as stored, so that sums of it are exact;
--   OUTSUM         the line's amount; OUTDELTASUM its income, OUTSUM - SELFPRICE * QUANTITY;
--   OUTPIESOFDELTASUM  the line's income as a share of the income of every line returned,
--   in percent (the shares add up to 100; the sales cross-tab shows it as "0.00%");
--   OUTMANTHOFYEAR, OUTNAMEMONTH  month 1..12 and its name; OUTWEEKOFMANTH the ISO week
--   of the year; OUTDATEWEEK the week in the month (days 1-7 are week 1);
--   OUTDAYOFWEEK 1 Monday .. 7 Sunday; OUTDATEQRT the first day of the line's quarter;
--   OUTPLACE, OUTCLIENT, OUTFIRM, OUTFIRSTGROUP, OUTGROUP  names; "TYPE" the client
--   type (1 buyer, 2 supplier); outprojectname the sales channel.
-- INCHOICEWARESGROUP other than 0 limits the lines to the goods of that group and
-- its subgroups. ENABLELASTPERIOD 1 adds the lines of the same dates a year back
-- (29.02 maps to 28.02), so that a period can be compared with the year before.
--
-- A month of a chain is hundreds of thousands of lines. The lines come in the
-- order they were stored, where neighbours mostly share their date, place, firm
-- and client: those texts are looked up only when the id changes, and the
-- calendar columns are computed only when the date does.
CREATE PROCEDURE CHOICE_DATA_FOR_SELL_2 (
    INDATE1 DATE, INDATE2 DATE, INCHOICEWARESGROUP INTEGER, ENABLELASTPERIOD INTEGER)
RETURNS (
    OUTPLACE          VARCHAR(100),
    OUTDATE           DATE,
    OUTQUANTITY       NUMERIC(18,3),
    OUTNAMEWARES      VARCHAR(300),
    OUTSUM            DOUBLE PRECISION,
    OUTDELTASUM       DOUBLE PRECISION,
    OUTPIESOFDELTASUM DOUBLE PRECISION,
    OUTMANTHOFYEAR    SMALLINT,
    OUTNAMEMONTH      VARCHAR(10),
    OUTWEEKOFMANTH    SMALLINT,
    OUTDATEWEEK       SMALLINT,
    OUTDAYOFWEEK      SMALLINT,
    OUTDATEQRT        DATE,
    OUTYEAR           SMALLINT,
    OUTCLIENT         VARCHAR(200),
    OUTFIRM           VARCHAR(100),
    OUTFIRSTGROUP     VARCHAR(100),
    OUTGROUP          VARCHAR(100),
    OUTEDIZ           VARCHAR(10),
    "TYPE"            SMALLINT,
    OUTPROJECTNAME    VARCHAR(50),
    OUTWARES          INTEGER)
AS
    DECLARE VARIABLE chosen INTEGER;
    DECLARE VARIABLE pass SMALLINT;
    DECLARE VARIABLE passes SMALLINT;
    DECLARE VARIABLE date1 DATE;
    DECLARE VARIABLE date2 DATE;
    DECLARE VARIABLE income NUMERIC(18,4);
    DECLARE VARIABLE exactIncome NUMERIC(18,7);
    DECLARE VARIABLE byCaller VARCHAR(10);
    DECLARE VARIABLE published INTEGER;
    DECLARE VARIABLE totalIncome DOUBLE PRECISION = 0;
    DECLARE VARIABLE lineDate DATE;
    DECLARE VARIABLE place INTEGER;
    DECLARE VARIABLE firm INTEGER;
    DECLARE VARIABLE client INTEGER;
    DECLARE VARIABLE project INTEGER;
    DECLARE VARIABLE lastPlace INTEGER;
    DECLARE VARIABLE lastFirm INTEGER;
    DECLARE VARIABLE lastClient INTEGER = -1;
    DECLARE VARIABLE lastProject INTEGER;
    DECLARE VARIABLE textsByCaller SMALLINT;
    -- The lines with their goods texts, and the same lines without them for a caller
    -- that puts the texts in itself (see below). The goods texts come from a hash
    -- table built once from SALES_WARES_INFO, which costs under half of a key lookup
    -- per line. Without indexed join keys the engine hashes a join; the range over
    -- the whole integer domain makes the goods the side it estimates smaller, so
    -- that it hashes them and the lines keep leading in their stored order (a lookup
    -- per line otherwise, or the month's lines hashed and returned goods by goods).
    -- The hash table holds the joined columns at their full declared width: without
    -- the texts it is the goods ids alone.
    DECLARE withTexts CURSOR FOR (
        SELECT d."DATE", d.IDPLACE, d.FIRM, d.CLIENT, d.PROJECT, d.QUANTITY, d."SUM",
               d."SUM" - d.SELFPRICE * d.QUANTITY AS INCOME,
               (d."SUM" - d.SELFPRICE * d.QUANTITY) / :totalIncome * 100 AS SHARE, d.IDWARES, i.NAME, i.EDIZ, i.GROUPNAME, i.TOPNAME
            FROM LISTDOCS d
            INNER JOIN SALES_WARES_INFO i ON i.IDWARES + 0 = d.IDWARES + 0
                AND i.IDWARES BETWEEN -2147483648 AND 2147483647
            WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :date1 AND :date2);
    DECLARE withoutTexts CURSOR FOR (
        SELECT d."DATE", d.IDPLACE, d.FIRM, d.CLIENT, d.PROJECT, d.QUANTITY, d."SUM",
               d."SUM" - d.SELFPRICE * d.QUANTITY AS INCOME,
               (d."SUM" - d.SELFPRICE * d.QUANTITY) / :totalIncome * 100 AS SHARE, d.IDWARES
            FROM LISTDOCS d
            INNER JOIN SALES_WARES_INFO i ON i.IDWARES + 0 = d.IDWARES + 0
                AND i.IDWARES BETWEEN -2147483648 AND 2147483647
            WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :date1 AND :date2);
BEGIN
    chosen = COALESCE(INCHOICEWARESGROUP, 0);
    -- A caller that reads the goods texts of SALES_WARES_TEXTS once and puts them into
    -- the lines by OUTWARES says so in its transaction (SALES_TEXTS_BY_CALLER 'GOODS'):
    -- OUTNAMEWARES, OUTEDIZ, OUTGROUP and OUTFIRSTGROUP are then NULL here. Those four
    -- texts were a third of the procedure's cost per line.
    textsByCaller = IIF(RDB$GET_CONTEXT('USER_TRANSACTION', 'SALES_TEXTS_BY_CALLER') = 'GOODS', 1, 0);
    passes = IIF(ENABLELASTPERIOD = 1, 2, 1);

    -- The goods texts of the chosen group. A split load's parts run one after another in
    -- the transaction of their attachment, with one group: the first part fills them,
    -- the others find them there.
    byCaller = RDB$GET_CONTEXT('USER_TRANSACTION', 'SALES_SHARES_BY_CALLER');
    IF (byCaller IS NULL OR RDB$GET_CONTEXT('USER_TRANSACTION', 'SALES_WARES_INFO_OF') IS DISTINCT FROM chosen) THEN
    BEGIN
        DELETE FROM SALES_WARES_INFO;
        INSERT INTO SALES_WARES_INFO (IDWARES, NAME, EDIZ, GROUPNAME, TOPNAME)
            SELECT IDWARES, NAME, EDIZ, GROUPNAME, TOPNAME FROM SALES_WARES_TEXTS(:chosen);
        IF (byCaller IS NOT NULL) THEN
            published = RDB$SET_CONTEXT('USER_TRANSACTION', 'SALES_WARES_INFO_OF', chosen);
    END

    -- The income of every line returned: the divisor of each line's share. A caller
    -- that loads a period in parts takes each line's share over its whole load
    -- itself, and says so in its transaction (SALES_SHARES_BY_CALLER): 'LINES' when it
    -- keeps every line, whose incomes are then the whole income, so the scan is left
    -- out (every share is then 0 here); 'INCOME' when it drops some, so that it reads
    -- the exact income of the lines back (SALES_INCOME, unrounded; a part is one pass).
    pass = IIF(byCaller IS DISTINCT FROM 'LINES', 1, passes + 1);
    WHILE (pass <= passes) DO
    BEGIN
        date1 = IIF(pass = 1, INDATE1, DATEADD(-1 YEAR TO INDATE1));
        date2 = IIF(pass = 1, INDATE2, DATEADD(-1 YEAR TO INDATE2));
        IF (chosen = 0) THEN
            SELECT SUM(d."SUM" - d.SELFPRICE * d.QUANTITY) FROM LISTDOCS d
                WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :date1 AND :date2
                INTO :exactIncome;
        ELSE
            SELECT SUM(d."SUM" - d.SELFPRICE * d.QUANTITY) FROM LISTDOCS d
                INNER JOIN SALES_WARES_INFO i ON i.IDWARES + 0 = d.IDWARES + 0
                    AND i.IDWARES BETWEEN -2147483648 AND 2147483647
                WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :date1 AND :date2
                INTO :exactIncome;
        IF (byCaller = 'INCOME') THEN
            published = RDB$SET_CONTEXT('USER_TRANSACTION', 'SALES_INCOME', COALESCE(exactIncome, 0));
        income = exactIncome;
        totalIncome = totalIncome + COALESCE(income, 0);
        pass = pass + 1;
    END
    -- Without income every share is 0.
    IF (totalIncome = 0) THEN
        totalIncome = 1e300;

    pass = 1;
    WHILE (pass <= passes) DO
    BEGIN
        date1 = IIF(pass = 1, INDATE1, DATEADD(-1 YEAR TO INDATE1));
        date2 = IIF(pass = 1, INDATE2, DATEADD(-1 YEAR TO INDATE2));
        IF (textsByCaller = 1) THEN
            OPEN withoutTexts;
        ELSE
            OPEN withTexts;
        WHILE (1 = 1) DO
        BEGIN
            IF (textsByCaller = 1) THEN
                FETCH withoutTexts INTO :lineDate, :place, :firm, :client, :project, :OUTQUANTITY, :OUTSUM,
                                        :OUTDELTASUM, :OUTPIESOFDELTASUM, :OUTWARES;
            ELSE
                FETCH withTexts INTO :lineDate, :place, :firm, :client, :project, :OUTQUANTITY, :OUTSUM,
                                     :OUTDELTASUM, :OUTPIESOFDELTASUM, :OUTWARES, :OUTNAMEWARES, :OUTEDIZ,
                                     :OUTGROUP, :OUTFIRSTGROUP;
            IF (ROW_COUNT = 0) THEN
                LEAVE;
            IF (lineDate IS DISTINCT FROM OUTDATE) THEN
            BEGIN
                OUTDATE = lineDate;
                OUTYEAR = EXTRACT(YEAR FROM lineDate);
                OUTMANTHOFYEAR = EXTRACT(MONTH FROM lineDate);
                OUTWEEKOFMANTH = EXTRACT(WEEK FROM lineDate);
                OUTDATEWEEK = (EXTRACT(DAY FROM lineDate) - 1) / 7 + 1;
                OUTDAYOFWEEK = MOD(EXTRACT(WEEKDAY FROM lineDate) + 6, 7) + 1;
                OUTNAMEMONTH = DECODE(OUTMANTHOFYEAR, 1, 'Январь', 2, 'Февраль', 3, 'Март', 4, 'Апрель',
                                      5, 'Май', 6, 'Июнь', 7, 'Июль', 8, 'Август', 9, 'Сентябрь',
                                      10, 'Октябрь', 11, 'Ноябрь', 'Декабрь');
                OUTDATEQRT = DATEADD(-MOD(OUTMANTHOFYEAR - 1, 3) MONTH TO
                                     DATEADD(1 - EXTRACT(DAY FROM lineDate) DAY TO lineDate));
            END
            IF (place IS DISTINCT FROM lastPlace) THEN
            BEGIN
                lastPlace = place;
                OUTPLACE = NULL;
                SELECT NAME FROM LISTPLACE WHERE ID = :place INTO :OUTPLACE;
            END
            IF (firm IS DISTINCT FROM lastFirm) THEN
            BEGIN
                lastFirm = firm;
                OUTFIRM = NULL;
                SELECT NAME FROM LISTFIRM WHERE ID = :firm INTO :OUTFIRM;
            END
            IF (client IS DISTINCT FROM lastClient) THEN
            BEGIN
                lastClient = client;
                OUTCLIENT = NULL;
                "TYPE" = NULL;
                SELECT NAME, "TYPE" FROM LISTCLIENT WHERE ID = :client INTO :OUTCLIENT, :"TYPE";
            END
            IF (project IS DISTINCT FROM lastProject) THEN
            BEGIN
                lastProject = project;
                OUTPROJECTNAME = IIF(project = 0, 'Без проекта', 'Проект ' || project);
            END
            SUSPEND;
        END
        IF (textsByCaller = 1) THEN
            CLOSE withoutTexts;
        ELSE
            CLOSE withTexts;
        pass = pass + 1;
    END
END^

-- The document lines of every type dated INDATE1 .. INDATE2, in date and time
-- order. OUTTYPECL is the client's type (1 buyer, 2 supplier; NULL without a
-- client), OUTPRICE the unit price before discount, OUTDISCONT the line's discount.
CREATE PROCEDURE listdocs_s (INDATE1 DATE, INDATE2 DATE)
RETURNS (
    OUTDATE      DATE,
    OUTTIME      TIME,
    OUTNUMBER    VARCHAR(50),
    OUTID        INTEGER,
    OUTTYPE      INTEGER,
    OUTIDPLACE   INTEGER,
    OUTIDWARES   INTEGER,
    OUTCLIENT    INTEGER,
    OUTFIRM      INTEGER,
    OUTSUM       DOUBLE PRECISION,
    OUTQUANTITY  DOUBLE PRECISION,
    OUTPRICE     DOUBLE PRECISION,
    OUTSELFPRICE DOUBLE PRECISION,
    OUTDISCONT   DOUBLE PRECISION,
    OUTTYPECL    INTEGER,
    OUTPROJECT   INTEGER)
AS
BEGIN
    FOR SELECT d."DATE", d."TIME", d.NUMBER, d.ID, d."TYPE", d.IDPLACE, d.IDWARES, d.CLIENT, d.FIRM,
               d."SUM", d.QUANTITY, d.PRICE, d.SELFPRICE, d.DISCONT, c."TYPE", d.PROJECT
            FROM LISTDOCS d
            LEFT JOIN LISTCLIENT c ON c.ID = d.CLIENT
            WHERE d."DATE" BETWEEN :INDATE1 AND :INDATE2
            ORDER BY d."DATE", d."TIME", d.ID
            INTO :OUTDATE, :OUTTIME, :OUTNUMBER, :OUTID, :OUTTYPE, :OUTIDPLACE, :OUTIDWARES, :OUTCLIENT,
                 :OUTFIRM, :OUTSUM, :OUTQUANTITY, :OUTPRICE, :OUTSELFPRICE, :OUTDISCONT, :OUTTYPECL,
                 :OUTPROJECT
    DO
        SUSPEND;
END^

-- The last price of a goods item in a price type on a date (NULL when none was set).
CREATE FUNCTION PRICE_OF_WARES_AT (INWARES INTEGER, INTYPEPRICE INTEGER, INDATE DATE)
RETURNS NUMERIC(18,4)
AS
    DECLARE VARIABLE price NUMERIC(18,4);
BEGIN
    SELECT FIRST 1 PRICE FROM PRICES
        WHERE IDWARES = :INWARES AND IDTYPEPRICE = :INTYPEPRICE AND "DATE" <= :INDATE
        ORDER BY IDWARES DESC, IDTYPEPRICE DESC, "DATE" DESC
        INTO :price;
    RETURN price;
END^

-- The document lines of listdocs_s valued at the prices in force on their dates:
-- OUTSELFSUM the cost of the line (SELFPRICE * QUANTITY); OUTPRICE1 its value at
-- the purchase price of INTYPEPRICE (0 or NULL: the first purchase type);
-- OUTPRICE2 its value at the retail price (the line's own price when the goods
-- item has no retail price); OUTDISCONT the real discount, OUTPRICE2 - OUTSUM.
CREATE PROCEDURE listdocs_s2 (INDATE1 DATE, INDATE2 DATE, INTYPEPRICE INTEGER)
RETURNS (
    OUTDATE      DATE,
    OUTTIME      TIME,
    OUTNUMBER    VARCHAR(50),
    OUTID        INTEGER,
    OUTTYPE      INTEGER,
    OUTIDPLACE   INTEGER,
    OUTIDWARES   INTEGER,
    OUTCLIENT    INTEGER,
    OUTFIRM      INTEGER,
    OUTSUM       DOUBLE PRECISION,
    OUTQUANTITY  DOUBLE PRECISION,
    OUTPRICE     DOUBLE PRECISION,
    OUTSELFPRICE DOUBLE PRECISION,
    OUTDISCONT   DOUBLE PRECISION,
    OUTTYPECL    INTEGER,
    OUTPROJECT   INTEGER,
    OUTSELFSUM   DOUBLE PRECISION,
    OUTPRICE1    DOUBLE PRECISION,
    OUTPRICE2    DOUBLE PRECISION)
AS
    DECLARE VARIABLE purchaseType INTEGER;
    DECLARE VARIABLE retailType INTEGER;
    DECLARE VARIABLE price NUMERIC(18,4);
BEGIN
    purchaseType = INTYPEPRICE;
    IF (purchaseType IS NULL OR purchaseType = 0) THEN
        SELECT MIN(ID) FROM LISTTYPEPRICE WHERE CALCTYPE1 = 'A' INTO :purchaseType;
    SELECT MIN(ID) FROM LISTTYPEPRICE WHERE CALCTYPE1 = 'B' INTO :retailType;
    FOR SELECT OUTDATE, OUTTIME, OUTNUMBER, OUTID, OUTTYPE, OUTIDPLACE, OUTIDWARES, OUTCLIENT, OUTFIRM,
               OUTSUM, OUTQUANTITY, OUTPRICE, OUTSELFPRICE, OUTTYPECL, OUTPROJECT
            FROM listdocs_s(:INDATE1, :INDATE2)
            INTO :OUTDATE, :OUTTIME, :OUTNUMBER, :OUTID, :OUTTYPE, :OUTIDPLACE, :OUTIDWARES, :OUTCLIENT,
                 :OUTFIRM, :OUTSUM, :OUTQUANTITY, :OUTPRICE, :OUTSELFPRICE, :OUTTYPECL, :OUTPROJECT
    DO
    BEGIN
        OUTSELFSUM = OUTSELFPRICE * OUTQUANTITY;
        price = PRICE_OF_WARES_AT(OUTIDWARES, purchaseType, OUTDATE);
        OUTPRICE1 = price * OUTQUANTITY;
        price = PRICE_OF_WARES_AT(OUTIDWARES, retailType, OUTDATE);
        OUTPRICE2 = COALESCE(price, OUTPRICE) * OUTQUANTITY;
        OUTDISCONT = OUTPRICE2 - OUTSUM;
        SUSPEND;
    END
END^

-- The retail price in force on its date of every sales line (type 2) dated
-- INDATE1 .. INDATE2, by line id; the line's own price when the goods item has
-- no retail price. The receipts list computes each cheque's discount from it.
CREATE PROCEDURE select_retail_price_waresindoc (INDATE1 DATE, INDATE2 DATE)
RETURNS (ID INTEGER, PRICE DOUBLE PRECISION)
AS
    DECLARE VARIABLE retailType INTEGER;
    DECLARE VARIABLE wares INTEGER;
    DECLARE VARIABLE lineDate DATE;
    DECLARE VARIABLE linePrice NUMERIC(18,4);
    DECLARE VARIABLE retail NUMERIC(18,4);
BEGIN
    SELECT MIN(ID) FROM LISTTYPEPRICE WHERE CALCTYPE1 = 'B' INTO :retailType;
    FOR SELECT d.ID, d.IDWARES, d."DATE", d.PRICE FROM LISTDOCS d
            WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :INDATE1 AND :INDATE2
            INTO :ID, :wares, :lineDate, :linePrice
    DO
    BEGIN
        retail = PRICE_OF_WARES_AT(wares, retailType, lineDate);
        PRICE = COALESCE(retail, linePrice);
        SUSPEND;
    END
END^

SET TERM ; ^
