-- The monthly records of the category analysis window.

SET TERM ^ ;

-- Fills the transaction's WARES_SUPPLIER with every goods item's supplier at
-- INDATE2 (FILL_WARES_SUPPLIER), for CTG_SUPPLIER_OF.
CREATE PROCEDURE CTG_FILL_LAST_SUPPLIER (INDATE2 DATE)
AS
BEGIN
    EXECUTE PROCEDURE FILL_WARES_SUPPLIER(:INDATE2);
END^

-- The name of a goods item's supplier in the category records, from what
-- CTG_FILL_LAST_SUPPLIER found in this transaction; NULL without one.
CREATE FUNCTION CTG_SUPPLIER_OF (INWARES INTEGER) RETURNS VARCHAR(200)
AS
    DECLARE VARIABLE supplier VARCHAR(200);
BEGIN
    SELECT c.NAME FROM WARES_SUPPLIER s INNER JOIN LISTCLIENT c ON c.ID = s.SUPPLIER
        WHERE s.IDWARES = :INWARES
        INTO :supplier;
    RETURN supplier;
END^

-- The supplier CHOICE_DATA_FS4MCTG names for each goods item with one, over a period
-- ending on INDATE2: its first working supplier of SELLERSANDWARES (then any), else
-- the supplier of its last receipt up to INDATE2 (by date, then by line; receipts from
-- no known client do not count). A load that runs that procedure in parts ending
-- earlier puts these names back, so that the parts give the single statement's rows.
CREATE PROCEDURE CTG_WARES_SUPPLIER (INDATE2 DATE)
RETURNS (IDWARES INTEGER, NAME VARCHAR(200))
AS
BEGIN
    EXECUTE PROCEDURE CTG_FILL_LAST_SUPPLIER(:INDATE2);
    FOR SELECT w.ID FROM LISTWARES w INTO :IDWARES
    DO
    BEGIN
        NAME = CTG_SUPPLIER_OF(IDWARES);
        IF (NAME IS NOT NULL) THEN
            SUSPEND;
    END
END^

-- The texts of every goods item in the category records: its name, the names of its
-- group and of the first-level group above it (FIRST_GROUP_OF), and of its levels of
-- types 1 to 4 (ANLISTWARESLEVEL, ANLISTLEVELSFORWARES: zero group, its detail,
-- subcategory, additional information; NULL where it has none).
CREATE VIEW CTG_WARES_TEXTS (IDWARES, NAME, GROUPNAME, FIRSTGROUPNAME, LEVEL1, LEVEL2, LEVEL3, LEVEL4) AS
    SELECT w.ID, w.NAME, g.NAME, f.NAME, l1.NAME, l2.NAME, l3.NAME, l4.NAME
        FROM LISTWARES w
        LEFT JOIN LISTWARESGROUPS g ON g.ID = w.WARESGROUP
        LEFT JOIN LISTWARESGROUPS f ON f.ID = FIRST_GROUP_OF(w.WARESGROUP)
        LEFT JOIN ANLISTWARESLEVEL v ON v.IDWARES = w.ID
        LEFT JOIN ANLISTLEVELSFORWARES l1 ON l1.IDLEVEL = v.IDLEVEL1 AND l1.TYPELEVEL = 1
        LEFT JOIN ANLISTLEVELSFORWARES l2 ON l2.IDLEVEL = v.IDLEVEL2 AND l2.TYPELEVEL = 2
        LEFT JOIN ANLISTLEVELSFORWARES l3 ON l3.IDLEVEL = v.IDLEVEL3 AND l3.TYPELEVEL = 3
        LEFT JOIN ANLISTLEVELSFORWARES l4 ON l4.IDLEVEL = v.IDLEVEL4 AND l4.TYPELEVEL = 4^

-- The category records by ids and figures: the monthly records of CHOICE_DATA_FS4M
-- over the period (every goods group) in its record order, with the ids of the place
-- and the firm in IDPLACE and IDFIRM and no goods texts; the third parameter is the
-- year-back flag of CHOICE_DATA_FS4MCTG. The records are made here by the walk of
-- CHOICE_DATA_FS4M (see there), not read from it: a record suspended twice with its
-- columns cost a third of the year's load. A split load reads these rows and puts the
-- texts in itself, once per goods item, place and firm, so that the engine hands over
-- no text but the month's name.
CREATE PROCEDURE CTG_RECORDS (INDATE1 DATE, INDATE2 DATE, INCHOICEWARESGROUP INTEGER)
RETURNS (
    OUTWARES                   INTEGER,
    OUTMONTH                   SMALLINT,
    OUTYEAR                    SMALLINT,
    OUTNAMEMONTH               VARCHAR(10),
    OUTQRT                     SMALLINT,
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
    OUTSUMR                    NUMERIC(18,4),
    IDPLACE                    INTEGER,
    IDFIRM                     INTEGER)
AS
    DECLARE VARIABLE pass SMALLINT = 0;
    DECLARE VARIABLE periodBegin DATE;
    DECLARE VARIABLE periodEnd DATE;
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
    DECLARE VARIABLE started SMALLINT;
BEGIN
    WHILE (pass < 2) DO
    BEGIN
        IF (pass = 0) THEN
        BEGIN
            periodBegin = INDATE1;
            periodEnd = INDATE2;
        END
        ELSE
        BEGIN
            periodBegin = DATEADD(-1 YEAR TO INDATE1);
            periodEnd = MINVALUE(DATEADD(-1 YEAR TO INDATE2), DATEADD(-1 DAY TO INDATE1));
        END
        IF (pass = 0 OR (COALESCE(INCHOICEWARESGROUP, 0) = 1 AND periodBegin <= periodEnd)) THEN
        BEGIN
            started = 0;
            FOR SELECT o.IDWARES, o.IDPLACE, o.FIRM, o.DATEBEGIN, o.DATEEND, o.QUANTITY, o.MONEY,
                       o.SALEQUANTITY, o.SALECOST, o.SALEREVENUE
                    FROM WARESOST o
                    WHERE o.DATEBEGIN <= :periodEnd AND o.DATEEND >= :periodBegin
                    ORDER BY o.IDWARES, o.IDPLACE, o.FIRM, o.DATEBEGIN
                    INTO :wares, :place, :firm, :runBegin, :runEnd, :quantity, :money,
                         :saleQuantity, :saleCost, :saleRevenue
            DO
            BEGIN
                pieceBegin = MAXVALUE(runBegin, periodBegin);
                runEnd = MINVALUE(runEnd, periodEnd);
                WHILE (pieceBegin <= runEnd) DO
                BEGIN
                    -- A new goods item, place, firm or month starts a new record; the
                    -- finished one is returned when it has stock or sales.
                    IF (started = 0 OR place <> IDPLACE OR wares <> OUTWARES OR firm <> IDFIRM
                        OR pieceBegin > monthLast) THEN
                    BEGIN
                        IF (started = 1
                            AND (OUTCOUNTOST > 0 OR OUTOSTSUMOFMONTHMONEY <> 0 OR OUTBYSUMOFMONTHQUANTITY <> 0
                                 OR OUTSUMR <> 0)) THEN
                        BEGIN
                            OUTBYSUMOFMONTHMONEY = recordSaleCost;
                            SUSPEND;
                        END
                        started = 1;
                        OUTWARES = wares;
                        IDPLACE = place;
                        IDFIRM = firm;
                        monthFirst = DATEADD(1 - EXTRACT(DAY FROM pieceBegin) DAY TO pieceBegin);
                        monthLast = DATEADD(1 MONTH TO monthFirst) - 1;
                        OUTYEAR = EXTRACT(YEAR FROM pieceBegin);
                        OUTMONTH = EXTRACT(MONTH FROM pieceBegin);
                        OUTQRT = (OUTMONTH - 1) / 3 + 1;
                        OUTNAMEMONTH = DECODE(OUTMONTH, 1, 'Январь', 2, 'Февраль', 3, 'Март', 4, 'Апрель',
                                              5, 'Май', 6, 'Июнь', 7, 'Июль', 8, 'Август', 9, 'Сентябрь',
                                              10, 'Октябрь', 11, 'Ноябрь', 'Декабрь');
                        OUTFIRSTDAYOFMONTH = MAXVALUE(monthFirst, periodBegin);
                        OUTLASTDAYOFMONTH = MINVALUE(monthLast, periodEnd);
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
            IF (started = 1
                AND (OUTCOUNTOST > 0 OR OUTOSTSUMOFMONTHMONEY <> 0 OR OUTBYSUMOFMONTHQUANTITY <> 0
                     OR OUTSUMR <> 0)) THEN
            BEGIN
                OUTBYSUMOFMONTHMONEY = recordSaleCost;
                SUSPEND;
            END
        END
        pass = pass + 1;
    END
END^

-- The records of CTG_RECORDS with names where it gives ids, and the category columns
-- of the goods item, in the column order of CHOICE_DATA_FS4M's records and the five
-- category columns after them:
-- - OUTPLACE, OUTFIRM: the names of the place and the firm; OUTNAMEWARES, OUTGROUP,
--   OUTFIRSTGROUP, OUTLEVEL1 .. OUTLEVEL4: the goods item's texts of CTG_WARES_TEXTS
--   (NULL for a goods item the goods list does not hold);
-- - OUTCLIENT: the goods item's supplier: its first working supplier of
--   SELLERSANDWARES (then any), else the supplier of its last receipt up to INDATE2.
-- The third parameter keeps the name of the procedure it follows, but here it is a
-- flag, not a goods group: 1 brings in, after the records of the period, the records of
-- the same days a year back (ending the day before INDATE1 where the period is longer
-- than a year, so that no day comes twice); 0 or empty, the period alone. Those
-- records carry their own year, month and days.
CREATE PROCEDURE CHOICE_DATA_FS4MCTG (INDATE1 DATE, INDATE2 DATE, INCHOICEWARESGROUP INTEGER)
RETURNS (
    OUTWARES                   INTEGER,
    OUTMONTH                   SMALLINT,
    OUTYEAR                    SMALLINT,
    OUTNAMEMONTH               VARCHAR(10),
    OUTQRT                     SMALLINT,
    OUTNAMEWARES               VARCHAR(300),
    OUTFIRM                    VARCHAR(100),
    OUTPLACE                   VARCHAR(100),
    OUTGROUP                   VARCHAR(100),
    OUTFIRSTGROUP              VARCHAR(100),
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
    OUTSUMR                    NUMERIC(18,4),
    OUTLEVEL1                  VARCHAR(100),
    OUTLEVEL2                  VARCHAR(100),
    OUTLEVEL3                  VARCHAR(100),
    OUTLEVEL4                  VARCHAR(100),
    OUTCLIENT                  VARCHAR(200))
AS
    DECLARE VARIABLE place INTEGER;
    DECLARE VARIABLE firm INTEGER;
    DECLARE VARIABLE namedWares INTEGER;
    DECLARE VARIABLE namedPlace INTEGER;
    DECLARE VARIABLE namedFirm INTEGER;
    DECLARE VARIABLE started SMALLINT = 0;
    DECLARE VARIABLE supplierByCaller SMALLINT;
BEGIN
    -- A caller that loads the period in parts through this procedure names every
    -- record's supplier itself, for the whole period's end (CTG_WARES_SUPPLIER), and
    -- says so in its transaction (CTG_SUPPLIER_BY_CALLER 'SUPPLIER'): OUTCLIENT is then
    -- NULL here, and no part sorts the receipts for the suppliers it would not give.
    supplierByCaller = IIF(RDB$GET_CONTEXT('USER_TRANSACTION', 'CTG_SUPPLIER_BY_CALLER') = 'SUPPLIER', 1, 0);
    -- The supplier of each goods item's last receipt up to INDATE2, for the goods
    -- without a supplier of their own.
    IF (supplierByCaller = 0) THEN
        EXECUTE PROCEDURE CTG_FILL_LAST_SUPPLIER(:INDATE2);
    FOR SELECT r.OUTWARES, r.OUTMONTH, r.OUTYEAR, r.OUTNAMEMONTH, r.OUTQRT,
               r.OUTFIRSTDAYOFMONTH, r.OUTLASTDAYOFMONTH,
               r.OUTBYSUMOFMONTHMONEY, r.OUTBYSUMOFMONTHQUANTITY,
               r.OUTOSTSUMOFMONTHMONEY, r.OUTOSTSUMOFMONTHQUANTITY,
               r.OUTOSTFIRSTOFMONTHMONEY, r.OUTOSTFIRSTOFMONTHQUANTITY,
               r.OUTOSTLASTOFMONTHMONEY, r.OUTOSTLASTOFMONTHQUANTITY,
               r.OUTCOUNTOST, r.OUTSUMR, r.IDPLACE, r.IDFIRM
            FROM CTG_RECORDS(:INDATE1, :INDATE2, :INCHOICEWARESGROUP) r
            INTO :OUTWARES, :OUTMONTH, :OUTYEAR, :OUTNAMEMONTH, :OUTQRT,
                 :OUTFIRSTDAYOFMONTH, :OUTLASTDAYOFMONTH,
                 :OUTBYSUMOFMONTHMONEY, :OUTBYSUMOFMONTHQUANTITY,
                 :OUTOSTSUMOFMONTHMONEY, :OUTOSTSUMOFMONTHQUANTITY,
                 :OUTOSTFIRSTOFMONTHMONEY, :OUTOSTFIRSTOFMONTHQUANTITY,
                 :OUTOSTLASTOFMONTHMONEY, :OUTOSTLASTOFMONTHQUANTITY,
                 :OUTCOUNTOST, :OUTSUMR, :place, :firm
    DO
    BEGIN
        -- The records come in goods, place and firm order: the names are looked up
        -- when their id changes.
        IF (started = 0 OR OUTWARES IS DISTINCT FROM namedWares) THEN
        BEGIN
            namedWares = OUTWARES;
            OUTNAMEWARES = NULL;
            OUTGROUP = NULL;
            OUTFIRSTGROUP = NULL;
            OUTLEVEL1 = NULL;
            OUTLEVEL2 = NULL;
            OUTLEVEL3 = NULL;
            OUTLEVEL4 = NULL;
            SELECT NAME, GROUPNAME, FIRSTGROUPNAME, LEVEL1, LEVEL2, LEVEL3, LEVEL4
                FROM CTG_WARES_TEXTS WHERE IDWARES = :OUTWARES
                INTO :OUTNAMEWARES, :OUTGROUP, :OUTFIRSTGROUP, :OUTLEVEL1, :OUTLEVEL2, :OUTLEVEL3, :OUTLEVEL4;
            OUTCLIENT = NULL;
            IF (supplierByCaller = 0) THEN
                OUTCLIENT = CTG_SUPPLIER_OF(OUTWARES);
        END
        IF (started = 0 OR place IS DISTINCT FROM namedPlace) THEN
        BEGIN
            namedPlace = place;
            OUTPLACE = NULL;
            SELECT NAME FROM LISTPLACE WHERE ID = :place INTO :OUTPLACE;
        END
        IF (started = 0 OR firm IS DISTINCT FROM namedFirm) THEN
        BEGIN
            namedFirm = firm;
            OUTFIRM = NULL;
            SELECT NAME FROM LISTFIRM WHERE ID = :firm INTO :OUTFIRM;
        END
        started = 1;
        SUSPEND;
    END
END^

SET TERM ; ^
