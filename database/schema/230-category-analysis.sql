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

-- The records of CHOICE_DATA_FS4M over the period, with names where that procedure
-- gives ids, and the category columns of the goods item:
-- - OUTPLACE, OUTFIRM: the names of the place and the firm; OUTGROUP, OUTFIRSTGROUP:
--   the names of the goods item's group and of its first-level group;
-- - OUTLEVEL1 .. OUTLEVEL4: the names of the goods item's levels of types 1 to 4
--   (ANLISTWARESLEVEL, ANLISTLEVELSFORWARES): zero group, its detail, subcategory,
--   additional information; empty where the goods item has none;
-- - OUTCLIENT: the goods item's supplier: its first working supplier of
--   SELLERSANDWARES (then any), else the supplier of its last receipt up to INDATE2.
-- The third parameter keeps the name of the procedure it wraps, but here it is a flag,
-- not a goods group: 1 brings in, after the records of the period, the records of the
-- same days a year back (ending the day before INDATE1 where the period is longer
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
    DECLARE VARIABLE pass SMALLINT = 0;
    DECLARE VARIABLE periodBegin DATE;
    DECLARE VARIABLE periodEnd DATE;
    DECLARE VARIABLE wares INTEGER;
    DECLARE VARIABLE place INTEGER;
    DECLARE VARIABLE firm INTEGER;
    DECLARE VARIABLE waresGroup INTEGER;
    DECLARE VARIABLE firstGroup INTEGER;
    DECLARE VARIABLE lastWares INTEGER;
    DECLARE VARIABLE lastPlace INTEGER;
    DECLARE VARIABLE lastFirm INTEGER;
    DECLARE VARIABLE started SMALLINT = 0;
    DECLARE VARIABLE supplierByCaller SMALLINT;
BEGIN
    -- A caller that loads the period in parts names every record's supplier itself,
    -- for the whole period's end (CTG_WARES_SUPPLIER), and says so in its transaction
    -- (CTG_SUPPLIER_BY_CALLER 'SUPPLIER'): OUTCLIENT is then NULL here, and no part
    -- sorts the receipts for the suppliers it would not give.
    supplierByCaller = IIF(RDB$GET_CONTEXT('USER_TRANSACTION', 'CTG_SUPPLIER_BY_CALLER') = 'SUPPLIER', 1, 0);
    -- The supplier of each goods item's last receipt up to INDATE2, for the goods
    -- without a supplier of their own.
    IF (supplierByCaller = 0) THEN
        EXECUTE PROCEDURE CTG_FILL_LAST_SUPPLIER(:INDATE2);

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
            FOR SELECT m.OUTWARES, m.OUTMONTH, m.OUTYEAR, m.OUTNAMEMONTH, m.OUTQRT, m.OUTNAMEWARES,
                       m.OUTFIRM, m.OUTPLACE, m.OUTGROUP, m.OUTFIRSTGROUP,
                       m.OUTFIRSTDAYOFMONTH, m.OUTLASTDAYOFMONTH,
                       m.OUTBYSUMOFMONTHMONEY, m.OUTBYSUMOFMONTHQUANTITY,
                       m.OUTOSTSUMOFMONTHMONEY, m.OUTOSTSUMOFMONTHQUANTITY,
                       m.OUTOSTFIRSTOFMONTHMONEY, m.OUTOSTFIRSTOFMONTHQUANTITY,
                       m.OUTOSTLASTOFMONTHMONEY, m.OUTOSTLASTOFMONTHQUANTITY,
                       m.OUTCOUNTOST, m.OUTSUMR
                    FROM CHOICE_DATA_FS4M(:periodBegin, :periodEnd, 0) m
                    INTO :wares, :OUTMONTH, :OUTYEAR, :OUTNAMEMONTH, :OUTQRT, :OUTNAMEWARES,
                         :firm, :place, :waresGroup, :firstGroup,
                         :OUTFIRSTDAYOFMONTH, :OUTLASTDAYOFMONTH,
                         :OUTBYSUMOFMONTHMONEY, :OUTBYSUMOFMONTHQUANTITY,
                         :OUTOSTSUMOFMONTHMONEY, :OUTOSTSUMOFMONTHQUANTITY,
                         :OUTOSTFIRSTOFMONTHMONEY, :OUTOSTFIRSTOFMONTHQUANTITY,
                         :OUTOSTLASTOFMONTHMONEY, :OUTOSTLASTOFMONTHQUANTITY,
                         :OUTCOUNTOST, :OUTSUMR
            DO
            BEGIN
                -- The records come in goods, place and firm order: the names are looked
                -- up when their id changes.
                OUTWARES = wares;
                IF (started = 0 OR wares IS DISTINCT FROM lastWares) THEN
                BEGIN
                    lastWares = wares;
                    OUTGROUP = NULL;
                    SELECT NAME FROM LISTWARESGROUPS WHERE ID = :waresGroup INTO :OUTGROUP;
                    OUTFIRSTGROUP = NULL;
                    SELECT NAME FROM LISTWARESGROUPS WHERE ID = :firstGroup INTO :OUTFIRSTGROUP;
                    OUTLEVEL1 = NULL;
                    OUTLEVEL2 = NULL;
                    OUTLEVEL3 = NULL;
                    OUTLEVEL4 = NULL;
                    SELECT l1.NAME, l2.NAME, l3.NAME, l4.NAME FROM ANLISTWARESLEVEL w
                        LEFT JOIN ANLISTLEVELSFORWARES l1 ON l1.IDLEVEL = w.IDLEVEL1 AND l1.TYPELEVEL = 1
                        LEFT JOIN ANLISTLEVELSFORWARES l2 ON l2.IDLEVEL = w.IDLEVEL2 AND l2.TYPELEVEL = 2
                        LEFT JOIN ANLISTLEVELSFORWARES l3 ON l3.IDLEVEL = w.IDLEVEL3 AND l3.TYPELEVEL = 3
                        LEFT JOIN ANLISTLEVELSFORWARES l4 ON l4.IDLEVEL = w.IDLEVEL4 AND l4.TYPELEVEL = 4
                        WHERE w.IDWARES = :wares
                        INTO :OUTLEVEL1, :OUTLEVEL2, :OUTLEVEL3, :OUTLEVEL4;
                    OUTCLIENT = NULL;
                    IF (supplierByCaller = 0) THEN
                        OUTCLIENT = CTG_SUPPLIER_OF(wares);
                END
                IF (started = 0 OR place IS DISTINCT FROM lastPlace) THEN
                BEGIN
                    lastPlace = place;
                    OUTPLACE = NULL;
                    SELECT NAME FROM LISTPLACE WHERE ID = :place INTO :OUTPLACE;
                END
                IF (started = 0 OR firm IS DISTINCT FROM lastFirm) THEN
                BEGIN
                    lastFirm = firm;
                    OUTFIRM = NULL;
                    SELECT NAME FROM LISTFIRM WHERE ID = :firm INTO :OUTFIRM;
                END
                started = 1;
                SUSPEND;
            END
        pass = pass + 1;
    END
END^

SET TERM ; ^
