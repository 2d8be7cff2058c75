-- What the supplier claims window needs of the database besides the claims
-- tables: currency rates, the price recalculation of an invoice, the keys it
-- draws, the attribute rows that record merged invoices, the numbers of printed
-- invoices, the VAT rate of those invoices and the trigger that carries confirmed
-- quantities of invoice lines into the customs lines.

-- Currency rates: from ADATE on, AQUANTITY units of the currency IDVAL (a LISTVAL
-- id) cost NEWVALUE roubles; OLDVALUE is the rate that was replaced.
CREATE TABLE LISTVALVALUE (
    ADATE     DATE NOT NULL,
    IDVAL     INTEGER NOT NULL,
    AQUANTITY INTEGER DEFAULT 1 NOT NULL,
    OLDVALUE  DOUBLE PRECISION,
    NEWVALUE  DOUBLE PRECISION NOT NULL,
    CONSTRAINT PK_LISTVALVALUE PRIMARY KEY (IDVAL, ADATE),
    CONSTRAINT CHK_LISTVALVALUE_QUANTITY CHECK (AQUANTITY > 0)
);

-- Attributes of claim documents: IDDOC the document (an invoice id), IDATTRIBUTE
-- what the row says, IDUNI the row's own key, then an integer, a text, a date and
-- a number value. Attribute 286: the invoice IDDOC was merged into the invoice
-- VALUEINT. Inserts without a column list rely on this column order.
CREATE TABLE VC_ATTRIBUTEFORCLAIM (
    IDDOC       INTEGER NOT NULL,
    IDATTRIBUTE INTEGER NOT NULL,
    IDUNI       INTEGER NOT NULL,
    VALUEINT    INTEGER,
    VALUESTR    VARCHAR(200),
    VALUEDATE   DATE,
    VALUEFLOAT  DOUBLE PRECISION,
    CONSTRAINT PK_VC_ATTRIBUTEFORCLAIM PRIMARY KEY (IDUNI)
);
CREATE INDEX VC_ATTRIBUTEFORCLAIM_DOC ON VC_ATTRIBUTEFORCLAIM (IDDOC, IDATTRIBUTE);
CREATE INDEX VC_ATTRIBUTEFORCLAIM_VALUE ON VC_ATTRIBUTEFORCLAIM (VALUEINT);

-- The VAT rate of printed invoices, in per cent, from DATEFROM on.
CREATE TABLE VC_INVOICEVAT (
    DATEFROM DATE NOT NULL,
    RATE     NUMERIC(5,2) NOT NULL,
    CONSTRAINT PK_VC_INVOICEVAT PRIMARY KEY (DATEFROM)
);
INSERT INTO VC_INVOICEVAT (DATEFROM, RATE) VALUES ('2004-01-01', 18);
INSERT INTO VC_INVOICEVAT (DATEFROM, RATE) VALUES ('2019-01-01', 20);

-- The numbers of printed invoices: each printed invoice takes the next one, so no
-- two invoices ever carry the same number.
CREATE SEQUENCE VC_GEN_INVOICE_NUMBER;

SET TERM ^ ;

-- The next key of a table of the claims: 1 invoices (from gen_id_claim, the
-- generator of the invoices, claims and deliveries); any other number draws from
-- GEN_COMMON.
CREATE PROCEDURE GENUNIKEY (ATABLE INTEGER)
RETURNS (OUTUNIKEY INTEGER)
AS
BEGIN
    IF (ATABLE = 1) THEN
        OUTUNIKEY = GEN_ID(gen_id_claim, 1);
    ELSE
        OUTUNIKEY = GEN_ID(GEN_COMMON, 1);
END^

-- The next claim id.
CREATE PROCEDURE VC_GEN_ID_CLAIM
RETURNS (OUTID INTEGER)
AS
BEGIN
    OUTID = GEN_ID(gen_id_claim, 1);
END^

-- Roubles for one unit of the currency INIDVAL on INDATE: the last rate set on or
-- before that day; 1 for the rouble; NULL when the currency has no rate yet.
CREATE PROCEDURE VC_RATEOFVAL (INIDVAL INTEGER, INDATE DATE)
RETURNS (OUTRATE DOUBLE PRECISION)
AS
BEGIN
    OUTRATE = NULL;
    IF (EXISTS (SELECT 1 FROM LISTVAL v WHERE v.ID = :INIDVAL AND v.CHARCODE = 'RUB')) THEN
        OUTRATE = 1;
    ELSE
        SELECT FIRST 1 r.NEWVALUE / r.AQUANTITY FROM LISTVALVALUE r
            WHERE r.IDVAL = :INIDVAL AND r.ADATE <= :INDATE
            ORDER BY r.ADATE DESC
            INTO :OUTRATE;
    SUSPEND;
END^

CREATE EXCEPTION VC_CLAIM_NO_RATE 'Нет курса валюты инвойса на дату инвойса'^

-- Recalculates the lines of the invoice INIDINVOICE in its currency INCODEVAL at
-- the rate of INDATE. INMODE 1: prices and sums; the price of a line becomes the
-- last purchase price on INDATE of a purchase price type in that currency, else
-- the first purchase price in roubles at the rate; a goods item with no price at
-- all keeps its price. INMODE 2: sums only. A line's sum in the currency is its
-- price times the confirmed quantity (the ordered one while nothing is
-- confirmed), its sum in roubles that at the rate; the invoice then sums its
-- lines. INKIND is the kind of document recalculated (1 an invoice). A currency
-- without a rate on the date changes nothing and raises VC_CLAIM_NO_RATE.
CREATE PROCEDURE VC_CHANGEPRICEOFCLAIM (
    INKIND      INTEGER,
    INDATE      DATE,
    INCODEVAL   INTEGER,
    INIDINVOICE INTEGER,
    INMODE      INTEGER)
AS
DECLARE VARIABLE rate DOUBLE PRECISION;
DECLARE VARIABLE ownType INTEGER;
DECLARE VARIABLE roubleType INTEGER;
DECLARE VARIABLE wares INTEGER;
DECLARE VARIABLE price DOUBLE PRECISION;
DECLARE VARIABLE total DOUBLE PRECISION;
DECLARE VARIABLE totalRub DOUBLE PRECISION;
BEGIN
    SELECT r.OUTRATE FROM VC_RATEOFVAL(:INCODEVAL, :INDATE) r INTO :rate;
    IF (rate IS NULL OR rate <= 0) THEN
        EXCEPTION VC_CLAIM_NO_RATE;

    IF (INMODE = 1) THEN
    BEGIN
        SELECT MIN(t.ID) FROM LISTTYPEPRICE t WHERE t.CALCTYPE1 = 'A' AND t.IDVAL = :INCODEVAL INTO :ownType;
        SELECT MIN(t.ID) FROM LISTTYPEPRICE t INNER JOIN LISTVAL v ON v.ID = t.IDVAL
            WHERE t.CALCTYPE1 = 'A' AND v.CHARCODE = 'RUB' INTO :roubleType;
        FOR SELECT w.IDWARES FROM VC_CLAIM_WARES w WHERE w.ID = :INIDINVOICE INTO :wares
        DO BEGIN
            price = NULL;
            IF (ownType IS NOT NULL) THEN
                SELECT FIRST 1 p.PRICE FROM PRICES p
                    WHERE p.IDWARES = :wares AND p.IDTYPEPRICE = :ownType AND p."DATE" <= :INDATE
                    ORDER BY p."DATE" DESC
                    INTO :price;
            IF (price IS NULL AND roubleType IS NOT NULL) THEN
            BEGIN
                SELECT FIRST 1 p.PRICE FROM PRICES p
                    WHERE p.IDWARES = :wares AND p.IDTYPEPRICE = :roubleType AND p."DATE" <= :INDATE
                    ORDER BY p."DATE" DESC
                    INTO :price;
                price = price / rate;
            END
            IF (price IS NOT NULL) THEN
                UPDATE VC_CLAIM_WARES w SET w.PRICE = :price WHERE w.ID = :INIDINVOICE AND w.IDWARES = :wares;
        END
    END

    UPDATE VC_CLAIM_WARES w
        SET w.ASUMV = COALESCE(w.PRICE, 0) * COALESCE(w.AQUANTITY, w.QUANTITY, 0),
            w.ASUMR = COALESCE(w.PRICE, 0) * COALESCE(w.AQUANTITY, w.QUANTITY, 0) * :rate
        WHERE w.ID = :INIDINVOICE;
    SELECT SUM(COALESCE(w.ASUMV, 0)), SUM(COALESCE(w.ASUMR, 0)) FROM VC_CLAIM_WARES w
        WHERE w.ID = :INIDINVOICE INTO :total, :totalRub;
    UPDATE VC_CLAIM_INVOICE i SET i.ASUM = COALESCE(:total, 0), i.ASUM2 = COALESCE(:totalRub, 0)
        WHERE i.IDINVOICE = :INIDINVOICE;
END^

-- Carries a changed confirmed quantity of an invoice line into the pieces of the
-- customs lines of the same invoice and goods item. Created inactive: the claims
-- window switches it on and off.
CREATE OR ALTER TRIGGER vc_claim_wares_au0 FOR vc_claim_wares
INACTIVE AFTER UPDATE POSITION 0
AS
BEGIN
    IF (old.aquantity <> new.aquantity) THEN
        UPDATE vc_firstgtddoc f SET f.quantityed = new.aquantity
            WHERE f.idclaim = old.id AND f.idwares = old.idwares;
END^

SET TERM ; ^
