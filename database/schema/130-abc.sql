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
    XYZ   VARCHAR(2),
    CONSTRAINT PK_ABC_XYZ_WORK PRIMARY KEY (OBJ)
) ON COMMIT DELETE ROWS;

SET TERM ^ ;

-- Classifies the objects of kind INOBJECT (1 buyers, 2 suppliers, 3 firms, 4
-- goods, 5 places) over INDATE1 .. INDATE2 by two criteria at once: OUTABC by
-- the criterion INABSTYPE with the shares INA, INB, INC (percent), OUTXYZ by
-- INXYZTYPE with INX, INY, INZ. Criteria: 1 number of purchases (sales
-- documents), 2 number of goods items sold, 3 quantity sold, 4 sales sum, 5
-- number of supplies (receipt documents), 6 income, 7 income share (ranks like 6).
-- Sales are the type 2 lines, supplies the type 1 lines. Objects are ranked by
-- the criterion, largest first (ties by id); an object's class is where its
-- part of the running total begins: A (X) when the objects before it make less
-- than INA percent of the criterion's total, B (Y) less than INA + INB, else C
-- (Z); INC and INZ are the shares the rest is meant to have. So the largest
-- object is always A (X), and with a total of 0 every object is C (Z). An
-- object with no activity in the period is not returned.
-- VBUFFER 1 keeps the objects of the data buffer of kind INOBJECT: those of the
-- user named by the session's context variable USERID (RDB$SET_CONTEXT
-- 'USER_SESSION'), or of every user when it is not set.
CREATE PROCEDURE CALC_ABC_XYZ (
    INOBJECT INTEGER, INABSTYPE INTEGER, INXYZTYPE INTEGER,
    INA INTEGER, INB INTEGER, INC INTEGER, INX INTEGER, INY INTEGER, INZ INTEGER,
    VBUFFER INTEGER, INDATE1 DATE, INDATE2 DATE)
RETURNS (OUTOBJECT INTEGER, OUTABC VARCHAR(2), OUTXYZ VARCHAR(2))
AS
    DECLARE VARIABLE bufferUser INTEGER;
    DECLARE VARIABLE valueAbc DOUBLE PRECISION;
    DECLARE VARIABLE valueXyz DOUBLE PRECISION;
    DECLARE VARIABLE totalAbc DOUBLE PRECISION;
    DECLARE VARIABLE totalXyz DOUBLE PRECISION;
    DECLARE VARIABLE runAbc DOUBLE PRECISION;
BEGIN
    bufferUser = CAST(RDB$GET_CONTEXT('USER_SESSION', 'USERID') AS INTEGER);
    DELETE FROM ABC_XYZ_WORK;
    INSERT INTO ABC_XYZ_WORK (OBJ, CRIT1, CRIT2, CRIT3, CRIT4, CRIT5, CRIT6)
        SELECT a.OBJ, SUM(a.C1), SUM(a.C2), SUM(a.C3), SUM(a.C4), SUM(a.C5), SUM(a.C6)
        FROM (SELECT DECODE(:INOBJECT, 1, d.CLIENT, 2, d.CLIENT, 3, d.FIRM, 4, d.IDWARES, d.IDPLACE) AS OBJ,
                     IIF(d."TYPE" = 2, 1, 0) AS C1, 0 AS C2,
                     IIF(d."TYPE" = 2, d.QUANTITY, 0) AS C3, IIF(d."TYPE" = 2, d."SUM", 0) AS C4,
                     0 AS C5, IIF(d."TYPE" = 2, d."SUM" - d.SELFPRICE * d.QUANTITY, 0) AS C6,
                     d.NUMBER, d."TYPE", d.IDWARES
                  FROM LISTDOCS d
                  WHERE d."DATE" BETWEEN :INDATE1 AND :INDATE2
                    AND ((:INOBJECT = 2 AND d."TYPE" = 1) OR (:INOBJECT <> 2 AND d."TYPE" IN (1, 2)))) a
        WHERE a.OBJ IS NOT NULL
        GROUP BY a.OBJ;
    -- Counts of documents and of goods items, which a plain sum cannot give.
    UPDATE ABC_XYZ_WORK w SET
        CRIT1 = (SELECT COUNT(DISTINCT d.NUMBER) FROM LISTDOCS d
                 WHERE d."DATE" BETWEEN :INDATE1 AND :INDATE2 AND d."TYPE" = 2
                   AND DECODE(:INOBJECT, 1, d.CLIENT, 2, d.CLIENT, 3, d.FIRM, 4, d.IDWARES, d.IDPLACE) = w.OBJ),
        CRIT2 = (SELECT COUNT(DISTINCT d.IDWARES) FROM LISTDOCS d
                 WHERE d."DATE" BETWEEN :INDATE1 AND :INDATE2 AND d."TYPE" = IIF(:INOBJECT = 2, 1, 2)
                   AND DECODE(:INOBJECT, 1, d.CLIENT, 2, d.CLIENT, 3, d.FIRM, 4, d.IDWARES, d.IDPLACE) = w.OBJ),
        CRIT5 = (SELECT COUNT(DISTINCT d.NUMBER) FROM LISTDOCS d
                 WHERE d."DATE" BETWEEN :INDATE1 AND :INDATE2 AND d."TYPE" = 1
                   AND DECODE(:INOBJECT, 1, d.CLIENT, 2, d.CLIENT, 3, d.FIRM, 4, d.IDWARES, d.IDPLACE) = w.OBJ);
    -- Suppliers are the clients of type 2, buyers those of type 1.
    IF (INOBJECT IN (1, 2)) THEN
        DELETE FROM ABC_XYZ_WORK w
            WHERE NOT EXISTS (SELECT 1 FROM LISTCLIENT c WHERE c.ID = w.OBJ AND c."TYPE" = :INOBJECT);
    IF (VBUFFER = 1) THEN
        DELETE FROM ABC_XYZ_WORK w
            WHERE NOT EXISTS (SELECT 1 FROM BUFFERDATA b
                              WHERE b.AOBJECT = :INOBJECT AND b.AID = w.OBJ
                                AND (:bufferUser IS NULL OR b.USERID = :bufferUser));

    SELECT SUM(DECODE(:INABSTYPE, 1, CRIT1, 2, CRIT2, 3, CRIT3, 4, CRIT4, 5, CRIT5, CRIT6)),
           SUM(DECODE(:INXYZTYPE, 1, CRIT1, 2, CRIT2, 3, CRIT3, 4, CRIT4, 5, CRIT5, CRIT6))
        FROM ABC_XYZ_WORK INTO :totalAbc, :totalXyz;

    -- XYZ classes first, in a pass of their own order.
    runAbc = 0;
    FOR SELECT OBJ, DECODE(:INXYZTYPE, 1, CRIT1, 2, CRIT2, 3, CRIT3, 4, CRIT4, 5, CRIT5, CRIT6) AS V
            FROM ABC_XYZ_WORK ORDER BY 2 DESC, 1
            INTO :OUTOBJECT, :valueXyz
    DO
    BEGIN
        UPDATE ABC_XYZ_WORK SET XYZ = IIF(:runAbc * 100 < :INX * :totalXyz, 'X',
                                      IIF(:runAbc * 100 < (:INX + :INY) * :totalXyz, 'Y', 'Z'))
            WHERE OBJ = :OUTOBJECT;
        runAbc = runAbc + valueXyz;
    END

    runAbc = 0;
    FOR SELECT OBJ, DECODE(:INABSTYPE, 1, CRIT1, 2, CRIT2, 3, CRIT3, 4, CRIT4, 5, CRIT5, CRIT6) AS V, XYZ
            FROM ABC_XYZ_WORK ORDER BY 2 DESC, 1
            INTO :OUTOBJECT, :valueAbc, :OUTXYZ
    DO
    BEGIN
        OUTABC = IIF(runAbc * 100 < INA * totalAbc, 'A', IIF(runAbc * 100 < (INA + INB) * totalAbc, 'B', 'C'));
        runAbc = runAbc + valueAbc;
        SUSPEND;
    END
END^

SET TERM ; ^
