-- Document lines: receipts, sales, transfers, returns and write-offs, one row per line.

CREATE SEQUENCE LISTDOCS_ID;

-- "TYPE" is a TYPEDOCS id. NUMBER is the document number; for a sale it is the
-- cheque number, and every line of one cheque carries it. A transfer is two lines
-- with the same date, time, number and goods: type 3 at the place it leaves, type
-- 4 at the place it reaches. CLIENT is the supplier of a receipt or a return, the
-- buyer of a sale, NULL on transfers and write-offs.
-- QUANTITY is always positive; TYPEDOCS.STOCKSIGN gives the direction.
-- PRICE is the unit price of the line before discount, DISCONT the discount of the
-- whole line, "SUM" = PRICE * QUANTITY - DISCONT, the amount at the line's own price.
-- SELFPRICE is the cost of one unit: the purchase price on a receipt, the average
-- cost of the place's stock on every other line. Income of a sale line is
-- "SUM" - SELFPRICE * QUANTITY. PROJECT is a free sales-channel mark (0 when none).
-- The table has no foreign keys: loaders check their references, and bulk loads of
-- millions of lines stay fast.
CREATE TABLE LISTDOCS (
    ID        INTEGER NOT NULL,
    "DATE"    DATE NOT NULL,
    "TIME"    TIME,
    NUMBER    VARCHAR(50),
    "TYPE"    INTEGER NOT NULL,
    IDWARES   INTEGER NOT NULL,
    IDPLACE   INTEGER NOT NULL,
    FIRM      INTEGER NOT NULL,
    CLIENT    INTEGER,
    "SUM"     NUMERIC(18,4) DEFAULT 0 NOT NULL,
    QUANTITY  NUMERIC(18,3) NOT NULL,
    SELFPRICE NUMERIC(18,4) DEFAULT 0 NOT NULL,
    PRICE     NUMERIC(18,4),
    DISCONT   NUMERIC(18,4) DEFAULT 0 NOT NULL,
    PROJECT   INTEGER DEFAULT 0 NOT NULL,
    CONSTRAINT PK_LISTDOCS PRIMARY KEY (ID)
);

-- Period selections of every procedure.
CREATE INDEX LISTDOCS_DATE ON LISTDOCS ("DATE");
-- Movements of one goods item at one place in date order (stock, turnover).
CREATE INDEX LISTDOCS_WARES_PLACE_DATE ON LISTDOCS (IDWARES, IDPLACE, "DATE");
-- All lines of one cheque or document.
CREATE INDEX LISTDOCS_NUMBER ON LISTDOCS (NUMBER);

SET TERM ^ ;

-- A line inserted without an id takes the next one.
CREATE TRIGGER LISTDOCS_BI FOR LISTDOCS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR LISTDOCS_ID;
END^

SET TERM ; ^

-- Every goods item's supplier as of a day, the one meaning of "a supplier's goods"
-- for every procedure (the selection window's suppliers, ABC/XYZ over suppliers,
-- the category records): its first working supplier of SELLERSANDWARES (then any),
-- else the supplier of its last receipt up to that day (by date, then by line;
-- receipts from no known client do not count). Filled by FILL_WARES_SUPPLIER;
-- private to the transaction.
CREATE GLOBAL TEMPORARY TABLE WARES_SUPPLIER (
    IDWARES  INTEGER NOT NULL,
    SUPPLIER INTEGER NOT NULL,
    CONSTRAINT PK_WARES_SUPPLIER PRIMARY KEY (IDWARES)
) ON COMMIT DELETE ROWS;

SET TERM ^ ;

-- Fills WARES_SUPPLIER for INDATE: one sorted pass over the receipts gives each
-- goods item's last supplier, then the listed suppliers take their goods over.
CREATE PROCEDURE FILL_WARES_SUPPLIER (INDATE DATE)
AS
    DECLARE VARIABLE wares INTEGER;
    DECLARE VARIABLE client INTEGER;
    DECLARE VARIABLE lastWares INTEGER;
    DECLARE VARIABLE lastClient INTEGER;
BEGIN
    DELETE FROM WARES_SUPPLIER;
    -- "+ 0": a sort of the receipts, not a walk through an index of every line.
    FOR SELECT d.IDWARES, d.CLIENT FROM LISTDOCS d INNER JOIN LISTCLIENT c ON c.ID = d.CLIENT
            WHERE d."TYPE" = 1 AND d."DATE" <= :INDATE
            ORDER BY d.IDWARES + 0, d."DATE" + 0, d.ID + 0
            INTO :wares, :client
    DO
    BEGIN
        IF (lastWares IS NOT NULL AND wares <> lastWares) THEN
            INSERT INTO WARES_SUPPLIER (IDWARES, SUPPLIER) VALUES (:lastWares, :lastClient);
        lastWares = wares;
        lastClient = client;
    END
    IF (lastWares IS NOT NULL) THEN
        INSERT INTO WARES_SUPPLIER (IDWARES, SUPPLIER) VALUES (:lastWares, :lastClient);
    FOR SELECT s.IDWARSE, MIN(s.WORKING) FROM SELLERSANDWARES s INNER JOIN LISTCLIENT c ON c.ID = s.IDSELLER
            GROUP BY s.IDWARSE
            INTO :wares, :lastClient
    DO
    BEGIN
        SELECT MIN(s.IDSELLER) FROM SELLERSANDWARES s INNER JOIN LISTCLIENT c ON c.ID = s.IDSELLER
            WHERE s.IDWARSE = :wares AND s.WORKING = :lastClient
            INTO :client;
        UPDATE OR INSERT INTO WARES_SUPPLIER (IDWARES, SUPPLIER) VALUES (:wares, :client) MATCHING (IDWARES);
    END
END^

SET TERM ; ^
