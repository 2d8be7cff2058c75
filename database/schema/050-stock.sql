-- End-of-day stock per place, firm and goods item, derived from LISTDOCS.

-- One row per run of days over which the end-of-day stock of a goods item at a
-- place and firm stays the same: from DATEBEGIN (a day with movements) to DATEEND
-- (the day before the next day with movements; 31.12.9999 for the last run).
-- QUANTITY is the stock at the end of each of these days, MONEY its value at cost
-- (the running sum of STOCKSIGN * QUANTITY * SELFPRICE of the lines).
-- The stock at the end of a day D is the row with D BETWEEN DATEBEGIN AND DATEEND;
-- no row means no stock. Runs with QUANTITY 0 are kept: they say the stock ended.
-- SALEQUANTITY, SALECOST (at cost, exact: the sum of SELFPRICE * QUANTITY) and
-- SALEREVENUE are the sales (type 2 lines) of the run's first day, DATEBEGIN:
-- every sales day is a movement day and so starts a run, and the monthly records
-- take their sales from the runs instead of sorting the sales lines once more.
-- EXACTMONEY is the running sum that MONEY rounds, kept at full scale so that a
-- run changed line by line rounds exactly as a run written by a rebuild.
-- Kept current line by line by the trigger LISTDOCS_STOCK in the transaction that
-- writes the documents; REBUILD_WARESOST writes it whole for bulk loads made with
-- that trigger off.
CREATE TABLE WARESOST (
    IDWARES   INTEGER NOT NULL,
    IDPLACE   INTEGER NOT NULL,
    FIRM      INTEGER NOT NULL,
    DATEBEGIN DATE NOT NULL,
    DATEEND   DATE NOT NULL,
    QUANTITY  NUMERIC(18,3) NOT NULL,
    MONEY     NUMERIC(18,4) NOT NULL,
    SALEQUANTITY NUMERIC(18,3) DEFAULT 0 NOT NULL,
    SALECOST     NUMERIC(18,7) DEFAULT 0 NOT NULL,
    SALEREVENUE  NUMERIC(18,4) DEFAULT 0 NOT NULL,
    EXACTMONEY   NUMERIC(18,7) DEFAULT 0 NOT NULL,
    CONSTRAINT PK_WARESOST PRIMARY KEY (IDWARES, IDPLACE, FIRM, DATEBEGIN)
);
-- Stock at a date: DATEBEGIN <= D selects few rows early in the history, DATEEND >= D
-- few rows late in it; the engine combines both.
CREATE INDEX WARESOST_BEGIN ON WARESOST (DATEBEGIN);
CREATE INDEX WARESOST_END ON WARESOST (DATEEND);
-- The run before a day: the line-by-line upkeep finds it in one step (the key's
-- ascending index would have to be read from the key's first run on).
CREATE DESCENDING INDEX WARESOST_KEY_DESC ON WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN);

SET TERM ^ ;

-- Replaces the whole of WARESOST from LISTDOCS in one pass: the day movements
-- per goods item, place and firm come sorted by goods, place, firm and date; the
-- running sums are kept in variables, and each run is written, with the sales
-- of its first day, when the next day of the same goods, place and firm shows
-- where it ends. OUTROWS is the number of rows written.
CREATE PROCEDURE REBUILD_WARESOST
RETURNS (OUTROWS INTEGER)
AS
    DECLARE VARIABLE wares INTEGER;
    DECLARE VARIABLE place INTEGER;
    DECLARE VARIABLE firm INTEGER;
    DECLARE VARIABLE dayDate DATE;
    DECLARE VARIABLE dayQuantity NUMERIC(18,3);
    DECLARE VARIABLE dayMoney NUMERIC(18,7);
    DECLARE VARIABLE runWares INTEGER;
    DECLARE VARIABLE runPlace INTEGER;
    DECLARE VARIABLE runFirm INTEGER;
    DECLARE VARIABLE runBegin DATE;
    DECLARE VARIABLE runQuantity NUMERIC(18,3) = 0;
    DECLARE VARIABLE runMoney NUMERIC(18,7) = 0;
    DECLARE VARIABLE saleQuantity NUMERIC(18,3);
    DECLARE VARIABLE saleCost NUMERIC(18,7);
    DECLARE VARIABLE saleRevenue NUMERIC(18,4);
    DECLARE VARIABLE runSaleQuantity NUMERIC(18,3);
    DECLARE VARIABLE runSaleCost NUMERIC(18,7);
    DECLARE VARIABLE runSaleRevenue NUMERIC(18,4);
BEGIN
    DELETE FROM WARESOST;
    OUTROWS = 0;
    FOR SELECT d.IDWARES, d.IDPLACE, d.FIRM, d."DATE",
               SUM(t.STOCKSIGN * d.QUANTITY), SUM(t.STOCKSIGN * d.QUANTITY * d.SELFPRICE),
               SUM(IIF(d."TYPE" = 2, d.QUANTITY, 0)), SUM(IIF(d."TYPE" = 2, d.SELFPRICE * d.QUANTITY, 0)),
               SUM(IIF(d."TYPE" = 2, d."SUM", 0))
        FROM LISTDOCS d
        INNER JOIN TYPEDOCS t ON t.ID = d."TYPE"
        GROUP BY d.IDWARES, d.IDPLACE, d.FIRM, d."DATE"
        ORDER BY d.IDWARES, d.IDPLACE, d.FIRM, d."DATE"
        INTO :wares, :place, :firm, :dayDate, :dayQuantity, :dayMoney, :saleQuantity, :saleCost, :saleRevenue
    DO
    BEGIN
        IF (runWares IS NOT NULL) THEN
        BEGIN
            IF (wares = runWares AND place = runPlace AND firm = runFirm) THEN
                INSERT INTO WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY,
                                      SALEQUANTITY, SALECOST, SALEREVENUE, EXACTMONEY)
                    VALUES (:runWares, :runPlace, :runFirm, :runBegin, :dayDate - 1, :runQuantity, :runMoney,
                            :runSaleQuantity, :runSaleCost, :runSaleRevenue, :runMoney);
            ELSE
            BEGIN
                INSERT INTO WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY,
                                      SALEQUANTITY, SALECOST, SALEREVENUE, EXACTMONEY)
                    VALUES (:runWares, :runPlace, :runFirm, :runBegin, DATE '9999-12-31', :runQuantity, :runMoney,
                            :runSaleQuantity, :runSaleCost, :runSaleRevenue, :runMoney);
                runQuantity = 0;
                runMoney = 0;
            END
            OUTROWS = OUTROWS + 1;
        END
        runWares = wares;
        runPlace = place;
        runFirm = firm;
        runBegin = dayDate;
        runQuantity = runQuantity + dayQuantity;
        runMoney = runMoney + dayMoney;
        runSaleQuantity = saleQuantity;
        runSaleCost = saleCost;
        runSaleRevenue = saleRevenue;
    END
    IF (runWares IS NOT NULL) THEN
    BEGIN
        INSERT INTO WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY,
                              SALEQUANTITY, SALECOST, SALEREVENUE, EXACTMONEY)
            VALUES (:runWares, :runPlace, :runFirm, :runBegin, DATE '9999-12-31', :runQuantity, :runMoney,
                    :runSaleQuantity, :runSaleCost, :runSaleRevenue, :runMoney);
        OUTROWS = OUTROWS + 1;
    END
END^

-- Adds one document line to the stock runs of its goods item, place and firm
-- (INSIGN 1) or takes it away again (INSIGN -1), as a rebuild would leave them:
-- the line's day starts a run while any line of a known type lies on it, and the
-- line's movement changes the stock of that run and of every later one; a sales
-- line changes the sales of its day's run. A line of a type TYPEDOCS does not know
-- moves nothing, as in the rebuild.
CREATE PROCEDURE WARESOST_APPLY_LINE (INWARES INTEGER, INPLACE INTEGER, INFIRM INTEGER, INDATE DATE,
                                      INTYPE INTEGER, INQUANTITY NUMERIC(18,3), INSELFPRICE NUMERIC(18,4),
                                      INSUM NUMERIC(18,4), INSIGN SMALLINT)
AS
    DECLARE VARIABLE stockSign INTEGER;
    DECLARE VARIABLE quantityChange NUMERIC(18,3);
    DECLARE VARIABLE moneyChange NUMERIC(18,7);
    DECLARE VARIABLE saleQuantity NUMERIC(18,3) = 0;
    DECLARE VARIABLE saleCost NUMERIC(18,7) = 0;
    DECLARE VARIABLE saleRevenue NUMERIC(18,4) = 0;
    DECLARE VARIABLE coverBegin DATE;
    DECLARE VARIABLE coverEnd DATE;
    DECLARE VARIABLE coverQuantity NUMERIC(18,3);
    DECLARE VARIABLE coverMoney NUMERIC(18,4);
    DECLARE VARIABLE coverExact NUMERIC(18,7);
    DECLARE VARIABLE nextBegin DATE;
    DECLARE VARIABLE runEnd DATE;
BEGIN
    SELECT STOCKSIGN FROM TYPEDOCS WHERE ID = :INTYPE INTO :stockSign;
    IF (stockSign IS NULL) THEN
        EXIT;
    quantityChange = INSIGN * stockSign * INQUANTITY;
    moneyChange = INSIGN * stockSign * INQUANTITY * INSELFPRICE;
    IF (INTYPE = 2) THEN
    BEGIN
        saleQuantity = INSIGN * INQUANTITY;
        saleCost = INSIGN * INSELFPRICE * INQUANTITY;
        saleRevenue = INSIGN * INSUM;
    END

    -- A line on a day without movements so far splits the run that covers the day
    -- (or, before the first movement, opens one up to it).
    IF (INSIGN > 0 AND NOT EXISTS (SELECT 1 FROM WARESOST
                                   WHERE IDWARES = :INWARES AND IDPLACE = :INPLACE AND FIRM = :INFIRM
                                     AND DATEBEGIN = :INDATE)) THEN
    BEGIN
        coverBegin = NULL;
        SELECT FIRST 1 DATEBEGIN, DATEEND, QUANTITY, MONEY, EXACTMONEY FROM WARESOST
            WHERE IDWARES = :INWARES AND IDPLACE = :INPLACE AND FIRM = :INFIRM AND DATEBEGIN < :INDATE
            ORDER BY IDWARES DESC, IDPLACE DESC, FIRM DESC, DATEBEGIN DESC
            INTO :coverBegin, :coverEnd, :coverQuantity, :coverMoney, :coverExact;
        IF (coverBegin IS NOT NULL) THEN
        BEGIN
            UPDATE WARESOST SET DATEEND = :INDATE - 1
                WHERE IDWARES = :INWARES AND IDPLACE = :INPLACE AND FIRM = :INFIRM AND DATEBEGIN = :coverBegin;
            INSERT INTO WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY, EXACTMONEY)
                VALUES (:INWARES, :INPLACE, :INFIRM, :INDATE, :coverEnd, :coverQuantity, :coverMoney, :coverExact);
        END
        ELSE
        BEGIN
            nextBegin = NULL;
            SELECT FIRST 1 DATEBEGIN FROM WARESOST
                WHERE IDWARES = :INWARES AND IDPLACE = :INPLACE AND FIRM = :INFIRM AND DATEBEGIN > :INDATE
                ORDER BY IDWARES, IDPLACE, FIRM, DATEBEGIN
                INTO :nextBegin;
            INSERT INTO WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY, EXACTMONEY)
                VALUES (:INWARES, :INPLACE, :INFIRM, :INDATE, COALESCE(:nextBegin - 1, DATE '9999-12-31'), 0, 0, 0);
        END
    END

    -- Every expression of SET reads the row as it was, so MONEY rounds the new
    -- running sum once, as the rebuild does.
    UPDATE WARESOST
        SET QUANTITY = QUANTITY + :quantityChange,
            EXACTMONEY = EXACTMONEY + :moneyChange,
            MONEY = EXACTMONEY + :moneyChange,
            SALEQUANTITY = SALEQUANTITY + IIF(DATEBEGIN = :INDATE, :saleQuantity, 0),
            SALECOST = SALECOST + IIF(DATEBEGIN = :INDATE, :saleCost, 0),
            SALEREVENUE = SALEREVENUE + IIF(DATEBEGIN = :INDATE, :saleRevenue, 0)
        WHERE IDWARES = :INWARES AND IDPLACE = :INPLACE AND FIRM = :INFIRM AND DATEBEGIN >= :INDATE;

    -- The day's last line gone: its run joins the run before it (or, when it was
    -- the first, the days until the next movement have no stock row at all).
    IF (INSIGN < 0 AND NOT EXISTS (SELECT 1 FROM LISTDOCS d INNER JOIN TYPEDOCS t ON t.ID = d."TYPE"
                                   WHERE d.IDWARES = :INWARES AND d.IDPLACE = :INPLACE AND d."DATE" = :INDATE
                                     AND d.FIRM = :INFIRM)) THEN
    BEGIN
        runEnd = NULL;
        SELECT DATEEND FROM WARESOST
            WHERE IDWARES = :INWARES AND IDPLACE = :INPLACE AND FIRM = :INFIRM AND DATEBEGIN = :INDATE
            INTO :runEnd;
        IF (runEnd IS NOT NULL) THEN
        BEGIN
            DELETE FROM WARESOST
                WHERE IDWARES = :INWARES AND IDPLACE = :INPLACE AND FIRM = :INFIRM AND DATEBEGIN = :INDATE;
            coverBegin = NULL;
            SELECT FIRST 1 DATEBEGIN FROM WARESOST
                WHERE IDWARES = :INWARES AND IDPLACE = :INPLACE AND FIRM = :INFIRM AND DATEBEGIN < :INDATE
                ORDER BY IDWARES DESC, IDPLACE DESC, FIRM DESC, DATEBEGIN DESC
                INTO :coverBegin;
            IF (coverBegin IS NOT NULL) THEN
                UPDATE WARESOST SET DATEEND = :runEnd
                    WHERE IDWARES = :INWARES AND IDPLACE = :INPLACE AND FIRM = :INFIRM AND DATEBEGIN = :coverBegin;
        END
    END
END^

-- Keeps WARESOST current in the transaction that writes the documents: an
-- inserted line is added, a deleted one taken away, and a changed one taken away
-- as it was and added as it is (moved to another day, place, firm or goods item,
-- or with another quantity, cost, sum or type). Changes of other columns (number,
-- time, buyer, price, discount, channel) leave the stock alone.
CREATE TRIGGER LISTDOCS_STOCK FOR LISTDOCS
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
    IF (UPDATING AND NEW.IDWARES = OLD.IDWARES AND NEW.IDPLACE = OLD.IDPLACE AND NEW.FIRM = OLD.FIRM
        AND NEW."DATE" = OLD."DATE" AND NEW."TYPE" = OLD."TYPE" AND NEW.QUANTITY = OLD.QUANTITY
        AND NEW.SELFPRICE = OLD.SELFPRICE AND NEW."SUM" = OLD."SUM") THEN
        EXIT;
    IF (NOT INSERTING) THEN
        EXECUTE PROCEDURE WARESOST_APPLY_LINE(OLD.IDWARES, OLD.IDPLACE, OLD.FIRM, OLD."DATE", OLD."TYPE",
                                              OLD.QUANTITY, OLD.SELFPRICE, OLD."SUM", -1);
    IF (NOT DELETING) THEN
        EXECUTE PROCEDURE WARESOST_APPLY_LINE(NEW.IDWARES, NEW.IDPLACE, NEW.FIRM, NEW."DATE", NEW."TYPE",
                                              NEW.QUANTITY, NEW.SELFPRICE, NEW."SUM", 1);
END^

SET TERM ; ^
