-- ABC/XYZ classification of buyers, suppliers, firms, goods or places.

-- The objects of one classification with their seven criteria (CALC_ABC_XYZ).
-- Private to the transaction.
CREATE GLOBAL TEMPORARY TABLE ABC_XYZ_WORK (
    OBJ   INTEGER NOT NULL,
    CRIT1 DOUBLE PRECISION,
    CRIT2 DOUBLE PRECISION,
    CRIT3 DOUBLE PRECISION,
    CRIT4 DOUBLE PRECISION,
    CRIT5 DOUBLE PRECISION,
    CRIT6 DOUBLE PRECISION,
    CRIT7 DOUBLE PRECISION,
    XYZ   VARCHAR(2),
    CONSTRAINT PK_ABC_XYZ_WORK PRIMARY KEY (OBJ)
) ON COMMIT DELETE ROWS;

SET TERM ^ ;

-- The class of one object from where its part of the criterion's running total
-- begins: FIRSTCLASS while the objects ranked before it make less than the first
-- share of the total, SECONDCLASS while less than the first two shares, else
-- THIRDCLASS. The shares are weights: they are taken relative to their sum, so
-- 20/30/50 and 2/3/5 split alike and 20/30/0 gives 40 % and 60 % and leaves the
-- third class to the objects at the very end with nothing. A negative share
-- counts as 0; with no share or no total above 0 every object takes THIRDCLASS.
CREATE FUNCTION ABC_XYZ_CLASS_OF (
    RUNBEFORE DOUBLE PRECISION, TOTAL DOUBLE PRECISION,
    SHARE1 INTEGER, SHARE2 INTEGER, SHARE3 INTEGER,
    FIRSTCLASS VARCHAR(2), SECONDCLASS VARCHAR(2), THIRDCLASS VARCHAR(2))
RETURNS VARCHAR(2)
AS
    DECLARE VARIABLE s1 DOUBLE PRECISION;
    DECLARE VARIABLE s2 DOUBLE PRECISION;
    DECLARE VARIABLE weights DOUBLE PRECISION;
BEGIN
    s1 = MAXVALUE(COALESCE(SHARE1, 0), 0);
    s2 = MAXVALUE(COALESCE(SHARE2, 0), 0);
    weights = s1 + s2 + MAXVALUE(COALESCE(SHARE3, 0), 0);
    IF (weights <= 0 OR TOTAL IS NULL OR TOTAL <= 0) THEN
        RETURN THIRDCLASS;
    IF (RUNBEFORE * weights < s1 * TOTAL) THEN
        RETURN FIRSTCLASS;
    IF (RUNBEFORE * weights < (s1 + s2) * TOTAL) THEN
        RETURN SECONDCLASS;
    RETURN THIRDCLASS;
END^

-- Classifies the objects of kind INOBJECT (1 buyers, 2 suppliers, 3 firms, 4
-- goods, 5 places) over INDATE1 .. INDATE2 by two criteria at once: OUTABC ('A',
-- 'B', 'C') by the criterion INABSTYPE with the shares INA, INB, INC, OUTXYZ
-- ('X', 'Y', 'Z') by INXYZTYPE with INX, INY, INZ (ABC_XYZ_CLASS_OF). Objects are
-- ranked by the criterion, largest first, ties by id.
--
-- Sales are the type 2 lines of the period, supplies the type 1 lines (receipts).
-- Criteria of an object:
--   1 purchases: the cheques (distinct sales document numbers) it takes part in;
--   2 goods items sold: the distinct goods of its sales;
--   3 quantity sold;  4 sales sum ("SUM" of the sales lines);
--   5 supplies: the distinct receipt document numbers it takes part in;
--   6 income: "SUM" - SELFPRICE * QUANTITY of its sales;
--   7 income share: its income per rouble of its sales (6 / 4; 0 without sales).
-- A sales line belongs to its buyer (CLIENT), firm, goods item and place; a
-- receipt to its firm, goods item and place and to the supplier (CLIENT). Buyers
-- have no receipts. A supplier's sales are those of the goods it supplies: the
-- goods whose supplier it is at INDATE2 (FILL_WARES_SUPPLIER).
-- Buyers and suppliers are the clients of LISTCLIENT."TYPE" 1 and 2.
-- Every object with a sales or receipt line in the period is returned, the
-- objects with nothing by the criterion at the end of its ranking.
--
-- VBUFFER 1 counts only the lines of the goods of the data buffer (kind 4) of
-- the user named by the session's context variable USERID (RDB$SET_CONTEXT
-- 'USER_SESSION'), or of every user when it is not set: over goods that keeps the
-- buffer's goods, over the other kinds it classifies them by those goods alone.
CREATE PROCEDURE CALC_ABC_XYZ (
    INOBJECT INTEGER, INABSTYPE INTEGER, INXYZTYPE INTEGER,
    INA INTEGER, INB INTEGER, INC INTEGER, INX INTEGER, INY INTEGER, INZ INTEGER,
    VBUFFER INTEGER, INDATE1 DATE, INDATE2 DATE)
RETURNS (OUTOBJECT INTEGER, OUTABC VARCHAR(2), OUTXYZ VARCHAR(2))
AS
    DECLARE VARIABLE bufferUser INTEGER;
    DECLARE VARIABLE buffered SMALLINT;
    DECLARE VARIABLE valueAbc DOUBLE PRECISION;
    DECLARE VARIABLE valueXyz DOUBLE PRECISION;
    DECLARE VARIABLE totalAbc DOUBLE PRECISION;
    DECLARE VARIABLE totalXyz DOUBLE PRECISION;
    DECLARE VARIABLE run DOUBLE PRECISION;
    DECLARE VARIABLE needCheques SMALLINT;
    DECLARE VARIABLE needGoods SMALLINT;
    DECLARE VARIABLE object INTEGER;
    DECLARE VARIABLE salesSql VARCHAR(2000);
    DECLARE VARIABLE quantity DOUBLE PRECISION;
    DECLARE VARIABLE amount DOUBLE PRECISION;
    DECLARE VARIABLE income DOUBLE PRECISION;
    DECLARE VARIABLE cheques INTEGER;
    DECLARE VARIABLE goodsItems INTEGER;
BEGIN
    bufferUser = CAST(RDB$GET_CONTEXT('USER_SESSION', 'USERID') AS INTEGER);
    buffered = IIF(VBUFFER = 1, 1, 0);
    -- Only the criteria asked for are counted: the distinct counts take a sort of
    -- their own over a year of lines.
    needCheques = IIF(INABSTYPE = 1 OR INXYZTYPE = 1, 1, 0);
    needGoods = IIF((INABSTYPE = 2 OR INXYZTYPE = 2) AND INOBJECT <> 4, 1, 0);
    DELETE FROM ABC_XYZ_WORK;

    -- Every goods item's supplier at the end of the period.
    IF (INOBJECT = 2) THEN
        EXECUTE PROCEDURE FILL_WARES_SUPPLIER(:INDATE2);

    -- The sales of the period per object: quantity, sum, income and, where asked,
    -- the cheques and the goods items. The text holds only what is asked for (the
    -- distinct counts and the suppliers' join cost a year of lines dearly); the
    -- values go in as parameters.
    salesSql = 'SELECT a.OBJ, SUM(a.QUANTITY), SUM(a."SUM"), SUM(a."SUM" - a.SELFPRICE * a.QUANTITY), '
        || IIF(needCheques = 1, 'COUNT(DISTINCT a.NUMBER), ', '0, ')
        || IIF(needGoods = 1, 'COUNT(DISTINCT a.IDWARES) ', '0 ')
        -- "+ 0": grouping by a sort of the period's lines, not by walking an index of
        -- the goods through the whole table.
        || 'FROM (SELECT ' || DECODE(INOBJECT, 1, 'd.CLIENT', 2, 's.SUPPLIER', 3, 'd.FIRM', 4, 'd.IDWARES', 'd.IDPLACE')
        || ' + 0 AS OBJ, d.NUMBER, d.IDWARES, d.QUANTITY, d."SUM", d.SELFPRICE FROM LISTDOCS d '
        || IIF(INOBJECT = 2, 'INNER JOIN WARES_SUPPLIER s ON s.IDWARES = d.IDWARES ', '')
        || 'WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :d1 AND :d2 '
        || IIF(buffered = 0, '',
               IIF(bufferUser IS NULL,
                   'AND EXISTS (SELECT 1 FROM BUFFERDATA b WHERE b.AOBJECT = 4 AND b.AID = d.IDWARES) ',
                   'AND EXISTS (SELECT 1 FROM BUFFERDATA b WHERE b.USERID = ' || bufferUser
                       || ' AND b.AOBJECT = 4 AND b.AID = d.IDWARES) '))
        || ') a WHERE a.OBJ IS NOT NULL GROUP BY a.OBJ';
    FOR EXECUTE STATEMENT (salesSql) (d1 := INDATE1, d2 := INDATE2)
            INTO :object, :quantity, :amount, :income, :cheques, :goodsItems
    DO
        INSERT INTO ABC_XYZ_WORK (OBJ, CRIT1, CRIT2, CRIT3, CRIT4, CRIT5, CRIT6)
            VALUES (:object, :cheques, IIF(:INOBJECT = 4, 1, :goodsItems), :quantity, :amount, 0, :income);

    -- The supplies of the period per object (buyers have none); objects with
    -- receipts alone join with no sales.
    IF (INOBJECT <> 1) THEN
        MERGE INTO ABC_XYZ_WORK w
            USING (SELECT DECODE(:INOBJECT, 2, d.CLIENT, 3, d.FIRM, 4, d.IDWARES, d.IDPLACE) AS OBJ,
                          COUNT(DISTINCT d.NUMBER) AS SUPPLIES
                   FROM LISTDOCS d
                   WHERE d."TYPE" = 1 AND d."DATE" BETWEEN :INDATE1 AND :INDATE2
                     AND (:buffered = 0
                          OR EXISTS (SELECT 1 FROM BUFFERDATA b
                                     WHERE b.USERID = :bufferUser AND b.AOBJECT = 4 AND b.AID = d.IDWARES)
                          OR (:bufferUser IS NULL
                              AND EXISTS (SELECT 1 FROM BUFFERDATA b
                                          WHERE b.AOBJECT = 4 AND b.AID = d.IDWARES)))
                   GROUP BY 1) a
            ON w.OBJ = a.OBJ
            WHEN MATCHED THEN UPDATE SET CRIT5 = a.SUPPLIES
            WHEN NOT MATCHED AND a.OBJ IS NOT NULL THEN
                INSERT (OBJ, CRIT1, CRIT2, CRIT3, CRIT4, CRIT5, CRIT6) VALUES (a.OBJ, 0, 0, 0, 0, a.SUPPLIES, 0);

    -- Buyers and suppliers are clients of their own type.
    IF (INOBJECT IN (1, 2)) THEN
        DELETE FROM ABC_XYZ_WORK w
            WHERE NOT EXISTS (SELECT 1 FROM LISTCLIENT c WHERE c.ID = w.OBJ AND c."TYPE" = :INOBJECT);
    UPDATE ABC_XYZ_WORK SET CRIT7 = IIF(CRIT4 > 0, CRIT6 / CRIT4, 0);

    SELECT SUM(DECODE(:INABSTYPE, 1, CRIT1, 2, CRIT2, 3, CRIT3, 4, CRIT4, 5, CRIT5, 6, CRIT6, 7, CRIT7, 0)),
           SUM(DECODE(:INXYZTYPE, 1, CRIT1, 2, CRIT2, 3, CRIT3, 4, CRIT4, 5, CRIT5, 6, CRIT6, 7, CRIT7, 0))
        FROM ABC_XYZ_WORK INTO :totalAbc, :totalXyz;

    -- XYZ classes first, in a ranking of their own.
    run = 0;
    FOR SELECT OBJ, DECODE(:INXYZTYPE, 1, CRIT1, 2, CRIT2, 3, CRIT3, 4, CRIT4, 5, CRIT5, 6, CRIT6, 7, CRIT7, 0)
            FROM ABC_XYZ_WORK ORDER BY 2 DESC, 1
            INTO :OUTOBJECT, :valueXyz
    DO
    BEGIN
        UPDATE ABC_XYZ_WORK SET XYZ = ABC_XYZ_CLASS_OF(:run, :totalXyz, :INX, :INY, :INZ, 'X', 'Y', 'Z')
            WHERE OBJ = :OUTOBJECT;
        run = run + valueXyz;
    END

    run = 0;
    FOR SELECT OBJ, DECODE(:INABSTYPE, 1, CRIT1, 2, CRIT2, 3, CRIT3, 4, CRIT4, 5, CRIT5, 6, CRIT6, 7, CRIT7, 0),
               XYZ
            FROM ABC_XYZ_WORK ORDER BY 2 DESC, 1
            INTO :OUTOBJECT, :valueAbc, :OUTXYZ
    DO
    BEGIN
        OUTABC = ABC_XYZ_CLASS_OF(run, totalAbc, INA, INB, INC, 'A', 'B', 'C');
        run = run + valueAbc;
        SUSPEND;
    END
END^

SET TERM ; ^
