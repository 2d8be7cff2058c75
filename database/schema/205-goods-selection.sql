-- The goods set that the data selection window builds: the chosen groups, goods
-- items and suppliers go into WARK_TMP_GWARES, WORK_TMP_GWARES turns them into
-- the user's goods ids in the staging table BUFFERDATAD, and HELP_CALC_PROC_2
-- makes the user's goods set in BUFFERDATA (kind 4) from them and the price range.

-- The window's list as it sends it: IDOBJECT the id of a group, goods item or
-- supplier, TYPEOBJECT its kind (1 goods group, 2 goods item, 3 supplier). One
-- table for every user: the window empties it before and after use.
CREATE TABLE WARK_TMP_GWARES (
    IDOBJECT   INTEGER NOT NULL,
    TYPEOBJECT INTEGER NOT NULL
);

SET TERM ^ ;

-- The goods of the list in WARK_TMP_GWARES, each once, as the user's kind-4 rows
-- of BUFFERDATAD (the user's earlier staged goods rows go first): a group gives
-- the goods of the group and of all its subgroups, a goods item itself, a
-- supplier the goods whose supplier it is today (FILL_WARES_SUPPLIER).
CREATE PROCEDURE WORK_TMP_GWARES (INUSERID INTEGER)
AS
    DECLARE VARIABLE wares INTEGER;
BEGIN
    DELETE FROM BUFFERDATAD WHERE USERID = :INUSERID AND AOBJECT = 4;
    IF (EXISTS (SELECT 1 FROM WARK_TMP_GWARES WHERE TYPEOBJECT = 3)) THEN
        EXECUTE PROCEDURE FILL_WARES_SUPPLIER(CURRENT_DATE);
    FOR WITH RECURSIVE chosen (ID) AS (
            SELECT g.ID FROM LISTWARESGROUPS g
                WHERE g.ID IN (SELECT IDOBJECT FROM WARK_TMP_GWARES WHERE TYPEOBJECT = 1)
            UNION ALL
            SELECT g.ID FROM LISTWARESGROUPS g INNER JOIN chosen c ON g."GROUP" = c.ID)
        SELECT DISTINCT w.ID FROM LISTWARES w
            WHERE w.WARESGROUP IN (SELECT ID FROM chosen)
               OR w.ID IN (SELECT IDOBJECT FROM WARK_TMP_GWARES WHERE TYPEOBJECT = 2)
               OR w.ID IN (SELECT s.IDWARES FROM WARES_SUPPLIER s
                               WHERE s.SUPPLIER IN (SELECT IDOBJECT FROM WARK_TMP_GWARES WHERE TYPEOBJECT = 3))
            INTO :wares
    DO
        INSERT INTO BUFFERDATAD (USERID, AOBJECT, AID) VALUES (:INUSERID, 4, :wares);
END^

-- The user's goods set (BUFFERDATA, kind 4) from the staged goods of
-- WORK_TMP_GWARES and the retail price range INPRICE1 <= price <= INPRICE2, the
-- retail price being today's (calc_last_price_of_wares5; goods without one are
-- outside every range). INMODE:
--   1 the set becomes the staged goods within the range;
--   2 the set becomes every goods item within the range;
--   3 the set becomes the staged goods;
--   4 the staged goods not yet in the set are added to it.
-- Any other mode changes nothing.
CREATE PROCEDURE HELP_CALC_PROC_2 (INPRICE1 NUMERIC(18,4), INPRICE2 NUMERIC(18,4), INUSERID INTEGER,
                                   INMODE INTEGER)
AS
BEGIN
    IF (INMODE NOT IN (1, 2, 3, 4)) THEN
        EXIT;
    IF (INMODE <> 4) THEN
        DELETE FROM BUFFERDATA WHERE USERID = :INUSERID AND AOBJECT = 4;
    IF (INMODE = 1) THEN
        INSERT INTO BUFFERDATA (USERID, AOBJECT, AID)
            SELECT DISTINCT :INUSERID, 4, d.AID FROM BUFFERDATAD d
                INNER JOIN calc_last_price_of_wares5(CURRENT_DATE, 0) p ON p.OUTWARES = d.AID
                WHERE d.USERID = :INUSERID AND d.AOBJECT = 4
                  AND p.OUTVALUE2 BETWEEN :INPRICE1 AND :INPRICE2;
    ELSE IF (INMODE = 2) THEN
        INSERT INTO BUFFERDATA (USERID, AOBJECT, AID)
            SELECT :INUSERID, 4, p.OUTWARES FROM calc_last_price_of_wares5(CURRENT_DATE, 0) p
                WHERE p.OUTVALUE2 BETWEEN :INPRICE1 AND :INPRICE2;
    ELSE
        INSERT INTO BUFFERDATA (USERID, AOBJECT, AID)
            SELECT DISTINCT :INUSERID, 4, d.AID FROM BUFFERDATAD d
                WHERE d.USERID = :INUSERID AND d.AOBJECT = 4
                  AND NOT EXISTS (SELECT 1 FROM BUFFERDATA b
                                      WHERE b.USERID = :INUSERID AND b.AOBJECT = 4 AND b.AID = d.AID);
END^

SET TERM ; ^
