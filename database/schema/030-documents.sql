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
