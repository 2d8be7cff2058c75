-- Supplier claims: claim headers, supplier invoices and their goods lines, the
-- links between claims and invoices, deliveries by transport companies and the
-- customs document lines formed from a claim, with the columns the customs papers
-- add to the small dictionaries.

-- Claim, delivery and customs-line keys handed out at run time start above the
-- seeded ones.
ALTER SEQUENCE gen_id_claim RESTART WITH 1000000;

-- The money type of the customs recalculation (a discount cast to it).
CREATE DOMAIN decimal2 AS NUMERIC(15,2);

-- The columns the claims module reads besides the ones the lookups use.
ALTER TABLE LISTTRANSPORTCOMPANY ADD DISCRIPTION VARCHAR(500);
-- The manufacturer's country (a LISTCOUNTRIES id).
ALTER TABLE VC_LISTMUNUFACTORIES ADD ANAMECOUNTRY INTEGER;
-- The goods code of the customs papers and the least quantity a price is given for.
ALTER TABLE VC_LISTWARESFORCUSTOM ADD CODEWARESGTD VARCHAR(50);
ALTER TABLE VC_LISTWARESFORCUSTOM ADD PACKFORPRICE INTEGER;

-- Deliveries by a transport company (ATRANSPORT, a LISTTRANSPORTCOMPANY id);
-- TYPEEXPEDITIONS 1 sea container, 2 container by lorry, 3 lorry, 4 small
-- transport, 5 air; weights in kg, ASUM the cost of the delivery in roubles.
CREATE TABLE VC_LISTTRANSPORTORDER (
    ID              INTEGER NOT NULL,
    ANUMBER         VARCHAR(50),
    ADATE           DATE,
    ATRANSPORT      INTEGER,
    TYPEEXPEDITIONS INTEGER,
    BRUTTO          DOUBLE PRECISION,
    NETTO           DOUBLE PRECISION,
    ASUM            NUMERIC(18,4),
    DISCRIPTION     VARCHAR(500),
    CONSTRAINT PK_VC_LISTTRANSPORTORDER PRIMARY KEY (ID)
);

-- Claim headers, keyed by the moment and the user that made them; ID is the claim
-- id the invoices are linked by (from gen_id_claim when inserted without one).
-- DATA2 start of forming the claim, DATA3 end of forming, DATA4 shipment, DATA5
-- arrival at the warehouse; weights in kg; IDTRANSPORT the delivery;
-- CUSTOMGTD the customs declaration number; TYPECLAIM the supply type.
-- Inserts without a column list rely on this column order.
CREATE TABLE VC_CLAIM_MAIN (
    ADATE       DATE NOT NULL,
    ATIME       TIME NOT NULL,
    AUSER       INTEGER NOT NULL,
    ID          INTEGER NOT NULL,
    ANAME       VARCHAR(200),
    ANUMBER     VARCHAR(50),
    DATA2       DATE,
    DATA3       DATE,
    DATA4       DATE,
    DATA5       DATE,
    NETTO       DOUBLE PRECISION,
    BRUTTO      DOUBLE PRECISION,
    CUSTOMGTD   VARCHAR(50),
    IDTRANSPORT INTEGER,
    STATUS      CHAR(2),
    TYPECLAIM   INTEGER,
    CONSTRAINT PK_VC_CLAIM_MAIN PRIMARY KEY (ADATE, ATIME, AUSER),
    CONSTRAINT UQ_VC_CLAIM_MAIN_ID UNIQUE (ID)
);
CREATE INDEX VC_CLAIM_MAIN_DATA2 ON VC_CLAIM_MAIN (DATA2);

-- Supplier invoices: ADATE received, BDATE paid, IDSELLER a LISTCLIENTSELLERS id,
-- IDCUSTOMER the receiving firm, ASUM the sum in the currency ACODEVAV (a LISTVAL
-- id), ASUM2 in roubles; ORDERENABLE 'Y' while linked to a claim, 'N' when free.
-- Inserts without a column list rely on this column order.
CREATE TABLE VC_CLAIM_INVOICE (
    IDINVOICE   INTEGER NOT NULL,
    ANAME       VARCHAR(100),
    ADATE       DATE,
    BDATE       DATE,
    IDSELLER    INTEGER,
    IDCUSTOMER  INTEGER,
    ASUM        DOUBLE PRECISION,
    ACODEVAV    INTEGER,
    ASUM2       DOUBLE PRECISION,
    ORDERENABLE CHAR(2) DEFAULT 'N',
    CONSTRAINT PK_VC_CLAIM_INVOICE PRIMARY KEY (IDINVOICE)
);
CREATE INDEX VC_CLAIM_INVOICE_ADATE ON VC_CLAIM_INVOICE (ADATE);

-- Which invoices belong to which claims.
CREATE TABLE VC_CLAIMANDINVOICE (
    IDCLAIM   INTEGER NOT NULL,
    IDINVOICE INTEGER NOT NULL,
    CONSTRAINT PK_VC_CLAIMANDINVOICE PRIMARY KEY (IDCLAIM, IDINVOICE)
);
CREATE INDEX VC_CLAIMANDINVOICE_INVOICE ON VC_CLAIMANDINVOICE (IDINVOICE);

-- The goods lines of an invoice (ID is the invoice id): QUANTITY ordered,
-- AQUANTITY confirmed by the supplier, ASUMV the sum in the invoice's currency,
-- ASUMR in roubles, GTDQUANTITY the quantity in the customs papers.
-- Inserts without a column list rely on this column order.
CREATE TABLE VC_CLAIM_WARES (
    ID          INTEGER NOT NULL,
    IDWARES     INTEGER NOT NULL,
    EANCODE     CHAR(26),
    WARESCODE   CHAR(30),
    PRICE       DOUBLE PRECISION,
    QUANTITY    DOUBLE PRECISION,
    AQUANTITY   DOUBLE PRECISION,
    ASUMV       DOUBLE PRECISION,
    ASUMR       DOUBLE PRECISION,
    GTDQUANTITY SMALLINT,
    STATUS      CHAR(2),
    CONSTRAINT PK_VC_CLAIM_WARES PRIMARY KEY (ID, IDWARES)
);

-- Customs document lines. IDCLAIM holds the invoice the line belongs to, IDUNI
-- the line's own key. Pieces QUANTITYED, packs QUANTITYPACK, VOLUME in m3,
-- weights in kg; the *GTD columns are the declared price, quantity and weights.
CREATE TABLE VC_FIRSTGTDDOC (
    IDCLAIM          INTEGER NOT NULL,
    IDWARES          INTEGER NOT NULL,
    IDUNI            INTEGER NOT NULL,
    CODESELLER       CHAR(30),
    EANCODE          CHAR(26),
    PRICE            DOUBLE PRECISION,
    DISCONT          SMALLINT DEFAULT 0,
    PRICEWITHDISCONT DOUBLE PRECISION,
    ASUM             DOUBLE PRECISION,
    CODETNVED        BIGINT,
    COUNTRYINIT      INTEGER,
    MANUFACTORY      INTEGER,
    BREND            INTEGER,
    QUANTITYED       DOUBLE PRECISION,
    QUANTITYPACK     DOUBLE PRECISION,
    VOLUME           DOUBLE PRECISION,
    WEIGHTNET        DOUBLE PRECISION,
    WEIGHTBRUT       DOUBLE PRECISION,
    IDINTELLECT      INTEGER,
    GTDNUMBER        VARCHAR(50),
    WARESNUMBER      INTEGER,
    PRICEGTD         DOUBLE PRECISION,
    QUANTITYGTD      DOUBLE PRECISION,
    NETTOGTD         DOUBLE PRECISION,
    BRUTTOGTD        DOUBLE PRECISION,
    CONSTRAINT PK_VC_FIRSTGTDDOC PRIMARY KEY (IDUNI)
);
CREATE INDEX VC_FIRSTGTDDOC_CLAIM ON VC_FIRSTGTDDOC (IDCLAIM, IDWARES);

-- The customs lines as the invoice of one declaration prints them: one row per
-- declaration number, goods item, tariff code and origin, the pieces, packs,
-- weights and sums added up, the price per piece that the sum gives.
CREATE VIEW VC_FIRSTGTDDOC2 (GTDNUMBER, IDWARES, CODETNVED, COUNTRYINIT, QUANTITYED, QUANTITYPACK, WEIGHTNET,
                             WEIGHTBRUT, ASUM, PRICE) AS
    SELECT f.GTDNUMBER, f.IDWARES, f.CODETNVED, f.COUNTRYINIT, SUM(f.QUANTITYED), SUM(f.QUANTITYPACK),
           SUM(f.WEIGHTNET), SUM(f.WEIGHTBRUT), SUM(f.ASUM),
           IIF(SUM(f.QUANTITYED) > 0, SUM(f.ASUM) / SUM(f.QUANTITYED), NULL)
    FROM VC_FIRSTGTDDOC f
    GROUP BY f.GTDNUMBER, f.IDWARES, f.CODETNVED, f.COUNTRYINIT;

SET TERM ^ ;

-- A claim header inserted without an id gets one.
CREATE TRIGGER VC_CLAIM_MAIN_BI FOR VC_CLAIM_MAIN
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(gen_id_claim, 1);
END^

-- Forms the customs document lines of a claim: the lines of every invoice linked
-- to it replace the customs lines those invoices had, one per goods line with a
-- confirmed quantity. The claim's net and gross weight are shared out over the
-- lines in proportion to their confirmed pieces; codes, origin, brand and the
-- declaration number come from the goods' attributes and the claim. Returns the
-- last line formed (nothing when the claim has none).
CREATE PROCEDURE VC_FORMC_DATA_FOR_CALC (
    INIDCLAIM    INTEGER,
    INWEIGHTNET  DOUBLE PRECISION,
    INWEIGHTBRUT DOUBLE PRECISION)
RETURNS (
    OUTCLAIM       INTEGER,
    OUTWARES       INTEGER,
    OUTEANCODE     CHAR(26),
    OUTWARESCODE   CHAR(30),
    OUTPRICE       DOUBLE PRECISION,
    OUTQUANTITY    DOUBLE PRECISION,
    OUTCODETNVD    VARCHAR(20),
    OUTCODECUSTOM  VARCHAR(50),
    OUTCOUNTRY     INTEGER,
    OUTWARESINGBOX INTEGER,
    OUTWNETTO      DOUBLE PRECISION,
    OUTWBRUTTO     DOUBLE PRECISION,
    OUTBREND       INTEGER,
    OUTMUNUFACTORY INTEGER,
    OUTPACKINGBOX  DOUBLE PRECISION,
    OUTNUMBERGTD   VARCHAR(50),
    OUTFIRM        INTEGER,
    OUTINVOICE     INTEGER)
AS
DECLARE VARIABLE pieces DOUBLE PRECISION;
DECLARE VARIABLE boxVolume DOUBLE PRECISION;
DECLARE VARIABLE lineNo INTEGER = 0;
BEGIN
    SELECT CUSTOMGTD FROM VC_CLAIM_MAIN WHERE ID = :INIDCLAIM INTO :OUTNUMBERGTD;
    SELECT SUM(w.AQUANTITY) FROM VC_CLAIM_WARES w
        INNER JOIN VC_CLAIMANDINVOICE ci ON ci.IDINVOICE = w.ID
        WHERE ci.IDCLAIM = :INIDCLAIM AND w.AQUANTITY > 0
        INTO :pieces;
    DELETE FROM VC_FIRSTGTDDOC f
        WHERE f.IDCLAIM IN (SELECT ci.IDINVOICE FROM VC_CLAIMANDINVOICE ci WHERE ci.IDCLAIM = :INIDCLAIM);
    FOR SELECT w.ID, w.IDWARES, w.EANCODE, w.WARESCODE, w.PRICE, w.AQUANTITY, e.CODETNVD, e.CODECUSTOM,
               m.ANAMECOUNTRY, e.PACKWARES, e.BREND, e.IDMUNUFACTORY, i.IDCUSTOMER, e.VOLUMEOFBOX
        FROM VC_CLAIM_WARES w
        INNER JOIN VC_CLAIMANDINVOICE ci ON ci.IDINVOICE = w.ID
        INNER JOIN VC_CLAIM_INVOICE i ON i.IDINVOICE = w.ID
        LEFT JOIN LISTWARES_EXT e ON e.IDWARES = w.IDWARES
        LEFT JOIN VC_LISTMUNUFACTORIES m ON m.ID = e.IDMUNUFACTORY
        WHERE ci.IDCLAIM = :INIDCLAIM AND w.AQUANTITY > 0
        ORDER BY w.ID, w.IDWARES
        INTO :OUTINVOICE, :OUTWARES, :OUTEANCODE, :OUTWARESCODE, :OUTPRICE, :OUTQUANTITY, :OUTCODETNVD,
             :OUTCODECUSTOM, :OUTCOUNTRY, :OUTWARESINGBOX, :OUTBREND, :OUTMUNUFACTORY, :OUTFIRM, :boxVolume
    DO BEGIN
        lineNo = lineNo + 1;
        OUTPACKINGBOX = IIF(OUTWARESINGBOX > 0, OUTQUANTITY / OUTWARESINGBOX, NULL);
        OUTCLAIM = INIDCLAIM;
        OUTWNETTO = COALESCE(INWEIGHTNET, 0) * OUTQUANTITY / pieces;
        OUTWBRUTTO = COALESCE(INWEIGHTBRUT, 0) * OUTQUANTITY / pieces;
        INSERT INTO VC_FIRSTGTDDOC (IDCLAIM, IDWARES, IDUNI, CODESELLER, EANCODE, PRICE, DISCONT, PRICEWITHDISCONT,
                                    ASUM, CODETNVED, COUNTRYINIT, MANUFACTORY, BREND, QUANTITYED, QUANTITYPACK,
                                    VOLUME, WEIGHTNET, WEIGHTBRUT, GTDNUMBER, WARESNUMBER)
        VALUES (:OUTINVOICE, :OUTWARES, GEN_ID(gen_id_claim, 1), :OUTCODECUSTOM, :OUTEANCODE, :OUTPRICE, 0,
                :OUTPRICE, :OUTPRICE * :OUTQUANTITY,
                IIF(:OUTCODETNVD SIMILAR TO '[0-9]+', CAST(:OUTCODETNVD AS BIGINT), NULL),
                :OUTCOUNTRY, :OUTMUNUFACTORY, :OUTBREND, :OUTQUANTITY,
                :OUTPACKINGBOX, :OUTPACKINGBOX * :boxVolume,
                :OUTWNETTO, :OUTWBRUTTO, :OUTNUMBERGTD, :lineNo);
    END
END^

SET TERM ; ^
