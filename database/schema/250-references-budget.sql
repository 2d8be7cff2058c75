-- The outlets' price adjustments, the currency rates, and the budget's import
-- items with their link to the budget items, the run that turns imported costs
-- into cost entries and the plan/fact selection of the budget window.

-- Price adjustments of an outlet: the price type IDPRICE (LISTTYPEPRICE) changed
-- by DELTAPRICE per cent at the outlet ID (LISTPLACE); TYPEPRICE says which price
-- it is (1 retail, 2 wholesale, 3 purchase).
CREATE TABLE LISTPLACEADD (
    ID         INTEGER NOT NULL,
    IDPRICE    INTEGER NOT NULL,
    DELTAPRICE NUMERIC(9,2) DEFAULT 0,
    TYPEPRICE  INTEGER DEFAULT 1,
    CONSTRAINT PK_LISTPLACEADD PRIMARY KEY (ID, IDPRICE),
    CONSTRAINT FK_LISTPLACEADD_PLACE FOREIGN KEY (ID) REFERENCES LISTPLACE (ID) ON DELETE CASCADE,
    CONSTRAINT FK_LISTPLACEADD_PRICE FOREIGN KEY (IDPRICE) REFERENCES LISTTYPEPRICE (ID),
    CONSTRAINT CHK_LISTPLACEADD_TYPE CHECK (TYPEPRICE IN (1, 2, 3))
);

-- The currency rates (listvalvalue) are the claims window's: 260-claims-window.sql.

-- Cost items as the accounting system's import names them: TYPEID its code of
-- account, NAME, CODE1C the item's code in 1C, IDGROUP the item's group there.
CREATE TABLE LISTZATRATY (
    ID      INTEGER NOT NULL,
    TYPEID  VARCHAR(30),
    NAME    VARCHAR(200) NOT NULL,
    CODE1C  VARCHAR(30),
    IDGROUP INTEGER,
    CONSTRAINT PK_LISTZATRATY PRIMARY KEY (ID)
);

-- Which import item (IDZ, LISTZATRATY) is booked to which budget item (ID,
-- ZATRATSTATE). An import item belongs to one budget item at most.
CREATE TABLE ZATRATYKEYLIST (
    ID  INTEGER NOT NULL,
    IDZ INTEGER NOT NULL,
    CONSTRAINT PK_ZATRATYKEYLIST PRIMARY KEY (ID, IDZ)
);
CREATE UNIQUE INDEX ZATRATYKEYLIST_IMPORT ON ZATRATYKEYLIST (IDZ);

-- Costs as the accounting system delivers them, one row per document line: DATA
-- the day, IDPLACE the department, IDZ the import item, ASUM the amount, "TYPE" the
-- cost type (ZATRATYTYPE), TYPEPAY the kind of payment. IDREC is set once the line
-- became a cost entry of ZATRATY.
CREATE TABLE ZATRATYIMPORT (
    ID      INTEGER NOT NULL,
    DATA    DATE NOT NULL,
    IDPLACE INTEGER,
    IDZ     INTEGER NOT NULL,
    ASUM    NUMERIC(18,2) NOT NULL,
    "TYPE"  INTEGER,
    TYPEPAY INTEGER,
    IDREC   INTEGER,
    CONSTRAINT PK_ZATRATYIMPORT PRIMARY KEY (ID)
);
CREATE INDEX ZATRATYIMPORT_DATA ON ZATRATYIMPORT (DATA);

SET TERM ^ ;

-- Turns the imported cost lines of the period that are not yet cost entries into
-- ZATRATY rows: the budget item is the one the line's import item is booked to
-- (ZATRATYKEYLIST); a line whose import item is booked to none stays waiting. Each
-- new entry takes its key from ZATRATY_ID, its month from its day, and counts in
-- the calculations. The caller commits.
CREATE PROCEDURE ZATRATYIMPORTSTATE (INDATE1 DATE, INDATE2 DATE)
AS
    DECLARE VARIABLE line INTEGER;
    DECLARE VARIABLE entryDay DATE;
    DECLARE VARIABLE place INTEGER;
    DECLARE VARIABLE item INTEGER;
    DECLARE VARIABLE amount NUMERIC(18,2);
    DECLARE VARIABLE costType INTEGER;
    DECLARE VARIABLE pay INTEGER;
    DECLARE VARIABLE rec INTEGER;
BEGIN
    FOR SELECT i.ID, i.DATA, i.IDPLACE, k.ID, i.ASUM, i."TYPE", i.TYPEPAY
            FROM ZATRATYIMPORT i
            INNER JOIN ZATRATYKEYLIST k ON k.IDZ = i.IDZ
            WHERE i.DATA BETWEEN :INDATE1 AND :INDATE2 AND i.IDREC IS NULL
            ORDER BY i.ID
            INTO :line, :entryDay, :place, :item, :amount, :costType, :pay
    DO
    BEGIN
        rec = NEXT VALUE FOR ZATRATY_ID;
        INSERT INTO ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", TYPEPAY, "TYPE", USEIT, "COMMENT")
            VALUES (:rec, :entryDay, EXTRACT(MONTH FROM :entryDay), :place, :item, :amount, :pay, :costType, 1,
                    'Импорт');
        UPDATE ZATRATYIMPORT SET IDREC = :rec WHERE ID = :line;
    END
END^

-- Plan and fact of the budget: one row per day, month, department (OUTPLACE) and
-- budget item (OUTSTATYA) with cost entries of the period counted in the
-- calculations (USEIT 1). OUTPLANS is the sum of the entries of the cost type
-- INPLAN, OUTFACTS that of the type INFACT (the same type gives both the same sum);
-- OUTTYPES the item's type (ZATRATSTATE.LINKTYPE); OUTMONTH the month the cost
-- belongs to (ZATRATY."MONTH", which may differ from the entry's day: February's
-- rent booked on 02.03), the day's month for an entry without one.
CREATE PROCEDURE select_budget_02 (INDATE1 DATE, INDATE2 DATE, INPLAN INTEGER, INFACT INTEGER)
RETURNS (
    OUTDATE   DATE,
    OUTMONTH  SMALLINT,
    OUTPLACE  INTEGER,
    OUTSTATYA INTEGER,
    OUTTYPES  INTEGER,
    OUTPLANS  NUMERIC(18,2),
    OUTFACTS  NUMERIC(18,2))
AS
BEGIN
    FOR SELECT z.DATA, COALESCE(z."MONTH", EXTRACT(MONTH FROM z.DATA)), z.IDPLACE, z.STATYA,
               SUM(IIF(z."TYPE" = :INPLAN, z."SUM", 0)),
               SUM(IIF(z."TYPE" = :INFACT, z."SUM", 0))
            FROM ZATRATY z
            WHERE z.DATA BETWEEN :INDATE1 AND :INDATE2 AND COALESCE(z.USEIT, 1) = 1
              AND z."TYPE" IN (:INPLAN, :INFACT)
            GROUP BY 1, 2, 3, 4
            ORDER BY 1, 2, 3, 4
            INTO :OUTDATE, :OUTMONTH, :OUTPLACE, :OUTSTATYA, :OUTPLANS, :OUTFACTS
    DO
    BEGIN
        OUTTYPES = NULL;
        SELECT LINKTYPE FROM ZATRATSTATE WHERE ID = :OUTSTATYA INTO :OUTTYPES;
        SUSPEND;
    END
END^

SET TERM ; ^
