-- Currencies, price types, price history and the last price at a date.

-- Currencies. INTCODE is the ISO 4217 numeric code as text ("643"), CHARCODE the
-- letter code ("RUB").
CREATE TABLE LISTVAL (
    ID       INTEGER NOT NULL,
    CHARCODE VARCHAR(3),
    INTCODE  VARCHAR(3),
    NAME     VARCHAR(100),
    CONSTRAINT PK_LISTVAL PRIMARY KEY (ID)
);

-- Price types. CALCTYPE1 'A' is a purchase price, 'B' a retail price, 'C' a price
-- outside the calculations. IDVAL is the price's currency.
CREATE TABLE LISTTYPEPRICE (
    ID          INTEGER NOT NULL,
    IDVAL       INTEGER NOT NULL,
    NAME        VARCHAR(100) NOT NULL,
    CALCTYPE1   CHAR(1) DEFAULT 'C' NOT NULL,
    DESCRIPTION VARCHAR(300),
    CONSTRAINT PK_LISTTYPEPRICE PRIMARY KEY (ID),
    CONSTRAINT FK_LISTTYPEPRICE_VAL FOREIGN KEY (IDVAL) REFERENCES LISTVAL (ID),
    CONSTRAINT CHK_LISTTYPEPRICE_CALC CHECK (CALCTYPE1 IN ('A', 'B', 'C'))
);

-- Price history: a price of a goods item in a price type, valid from "DATE" until
-- the next row of the same goods item and type.
CREATE TABLE PRICES (
    IDWARES     INTEGER NOT NULL,
    IDTYPEPRICE INTEGER NOT NULL,
    "DATE"      DATE NOT NULL,
    PRICE       NUMERIC(18,4) NOT NULL,
    CONSTRAINT PK_PRICES PRIMARY KEY (IDWARES, IDTYPEPRICE, "DATE"),
    CONSTRAINT FK_PRICES_TYPE FOREIGN KEY (IDTYPEPRICE) REFERENCES LISTTYPEPRICE (ID)
);
-- The last price at a date is the first row of this index at or before it.
CREATE DESCENDING INDEX PRICES_LAST ON PRICES (IDWARES, IDTYPEPRICE, "DATE");

SET TERM ^ ;

-- One row per goods item: OUTVALUE1 the purchase price, OUTVALUE2 the retail price,
-- each the last one set on or before INDATE (NULL when there is none).
-- INTYPEPRICE chooses the purchase price type (the currency of purchase); 0 or
-- NULL means the first purchase type (the lowest id with CALCTYPE1 'A'). The
-- retail price is always that of the first retail type (lowest id with 'B').
CREATE PROCEDURE calc_last_price_of_wares5 (INDATE DATE, INTYPEPRICE INTEGER)
RETURNS (OUTWARES INTEGER, OUTVALUE1 NUMERIC(18,4), OUTVALUE2 NUMERIC(18,4))
AS
    DECLARE VARIABLE purchaseType INTEGER;
    DECLARE VARIABLE retailType INTEGER;
BEGIN
    purchaseType = INTYPEPRICE;
    IF (purchaseType IS NULL OR purchaseType = 0) THEN
        SELECT MIN(ID) FROM LISTTYPEPRICE WHERE CALCTYPE1 = 'A' INTO :purchaseType;
    SELECT MIN(ID) FROM LISTTYPEPRICE WHERE CALCTYPE1 = 'B' INTO :retailType;

    FOR SELECT ID FROM LISTWARES INTO :OUTWARES DO
    BEGIN
        OUTVALUE1 = NULL;
        OUTVALUE2 = NULL;
        SELECT FIRST 1 PRICE FROM PRICES
            WHERE IDWARES = :OUTWARES AND IDTYPEPRICE = :purchaseType AND "DATE" <= :INDATE
            ORDER BY IDWARES DESC, IDTYPEPRICE DESC, "DATE" DESC
            INTO :OUTVALUE1;
        SELECT FIRST 1 PRICE FROM PRICES
            WHERE IDWARES = :OUTWARES AND IDTYPEPRICE = :retailType AND "DATE" <= :INDATE
            ORDER BY IDWARES DESC, IDTYPEPRICE DESC, "DATE" DESC
            INTO :OUTVALUE2;
        SUSPEND;
    END
END^

SET TERM ; ^
