-- Price zones: bands of retail price between two limits, each the previous
-- one raised by a relative increase.

-- The zone of every goods item of the last zone calculation (one for all users).
CREATE TABLE ANLISTWARESZONE_TEMP (
    IDZONE  INTEGER NOT NULL,
    idwares INTEGER NOT NULL,
    AMIN    DOUBLE PRECISION,
    AMAX    DOUBLE PRECISION
);
CREATE INDEX ANLISTWARESZONE_TEMP_WARES ON ANLISTWARESZONE_TEMP (idwares);

SET TERM ^ ;

-- The goods that a zone calculation covers, with their retail price on INDATE:
-- the goods of the data buffer (kind 4; the user of the session's context
-- variable USERID, or every user when it is not set) when the buffer holds
-- any, else every goods item with a retail price.
CREATE PROCEDURE AN_ZONE_GOODS (INDATE DATE)
RETURNS (OUTWARES INTEGER, OUTPRICE DOUBLE PRECISION)
AS
    DECLARE VARIABLE bufferUser INTEGER;
    DECLARE VARIABLE useBuffer SMALLINT;
    DECLARE VARIABLE retailType INTEGER;
BEGIN
    bufferUser = CAST(RDB$GET_CONTEXT('USER_SESSION', 'USERID') AS INTEGER);
    useBuffer = IIF(EXISTS (SELECT 1 FROM BUFFERDATA b WHERE b.AOBJECT = 4
                            AND (:bufferUser IS NULL OR b.USERID = :bufferUser)), 1, 0);
    SELECT MIN(ID) FROM LISTTYPEPRICE WHERE CALCTYPE1 = 'B' INTO :retailType;
    FOR SELECT w.ID, PRICE_OF_WARES_AT(w.ID, :retailType, :INDATE) FROM LISTWARES w
            WHERE :useBuffer = 0
               OR EXISTS (SELECT 1 FROM BUFFERDATA b WHERE b.AOBJECT = 4 AND b.AID = w.ID
                          AND (:bufferUser IS NULL OR b.USERID = :bufferUser))
            INTO :OUTWARES, :OUTPRICE
    DO
        IF (OUTPRICE IS NOT NULL) THEN
            SUSPEND;
END^

-- INACTION 1 (one row, also as EXECUTE PROCEDURE): OUTMIN and OUTMAX the
-- lowest and highest retail price on INDATE of the goods the calculation covers
-- (AN_ZONE_GOODS), OUTCOUNT their number.
-- INACTION 2: one row per such goods item with its zone: zone 1 starts at INMIN,
-- each next zone at the previous start * (1 + ININCREASE / 100), the last ends
-- at INMAX; OUTNUMBERZONE, OUTMIN, OUTMAX the zone and its limits. Every zone
-- holds the prices from its lower limit up to below its upper one, the last up to
-- INMAX itself; goods priced below INMIN or above INMAX lie in no zone and are left
-- out, so that every zone's limits contain the prices of its goods. An increase of
-- 0 or less, or a lower limit of 0 or less (which no increase raises), makes one
-- zone from INMIN to INMAX.
CREATE PROCEDURE AN_CALC_ZONE_02 (
    INACTION INTEGER, INMIN DOUBLE PRECISION, INMAX DOUBLE PRECISION, ININCREASE DOUBLE PRECISION, INDATE DATE)
RETURNS (
    OUTNUMBERZONE INTEGER,
    OUTWARES      INTEGER,
    OUTMIN        DOUBLE PRECISION,
    OUTMAX        DOUBLE PRECISION,
    OUTCOUNT      INTEGER)
AS
    DECLARE VARIABLE price DOUBLE PRECISION;
    DECLARE VARIABLE factor DOUBLE PRECISION;
BEGIN
    IF (INACTION = 1) THEN
    BEGIN
        SELECT MIN(OUTPRICE), MAX(OUTPRICE), COUNT(*) FROM AN_ZONE_GOODS(:INDATE)
            INTO :OUTMIN, :OUTMAX, :OUTCOUNT;
        SUSPEND;
        EXIT;
    END
    factor = IIF(INMIN > 0, 1 + COALESCE(ININCREASE, 0) / 100, 1);
    FOR SELECT OUTWARES, OUTPRICE FROM AN_ZONE_GOODS(:INDATE)
            WHERE OUTPRICE BETWEEN :INMIN AND :INMAX
            INTO :OUTWARES, :price
    DO
    BEGIN
        OUTNUMBERZONE = 1;
        OUTMIN = INMIN;
        OUTMAX = IIF(factor > 1, MINVALUE(INMIN * factor, INMAX), INMAX);
        WHILE (factor > 1 AND price >= OUTMAX AND OUTMAX < INMAX) DO
        BEGIN
            OUTNUMBERZONE = OUTNUMBERZONE + 1;
            OUTMIN = OUTMAX;
            OUTMAX = MINVALUE(OUTMAX * factor, INMAX);
        END
        SUSPEND;
    END
END^

-- Evaluation of the stored zones (ANLISTWARESZONE_TEMP), one row per zone:
--   mode 1: OUTMIN, OUTMAX the zone's limits, OUTCOUNTWARES its goods;
--   mode 2: sales (type 2) from INDATE1 to INDATE2 of the zone's goods: OUTMAX
--     the sum, OUTMIN the quantity, OUTCOUNTWARES the goods items sold;
--   modes 3 and 4: stock of the zone's goods at the end of INDATE1 (OUTMIN the
--     quantity, OUTMIN2 its value at cost, OUTCOUNTWARES the goods items in
--     stock) and of INDATE2 (OUTMAX, OUTMAX2, OUTCOUNTWARES2).
CREATE PROCEDURE "AN_CALC_ZONE_wares" (INMODE INTEGER, INDATE1 DATE, INDATE2 DATE)
RETURNS (
    OUTIDZONE      INTEGER,
    OUTMIN         DOUBLE PRECISION,
    OUTMAX         DOUBLE PRECISION,
    OUTCOUNTWARES  INTEGER,
    OUTMIN2        DOUBLE PRECISION,
    OUTMAX2        DOUBLE PRECISION,
    OUTCOUNTWARES2 INTEGER)
AS
BEGIN
    FOR SELECT z.IDZONE, MIN(z.AMIN), MAX(z.AMAX), COUNT(DISTINCT z.idwares)
            FROM ANLISTWARESZONE_TEMP z GROUP BY z.IDZONE ORDER BY z.IDZONE
            INTO :OUTIDZONE, :OUTMIN, :OUTMAX, :OUTCOUNTWARES
    DO
    BEGIN
        OUTMIN2 = NULL;
        OUTMAX2 = NULL;
        OUTCOUNTWARES2 = NULL;
        IF (INMODE = 2) THEN
            SELECT COALESCE(SUM(d.QUANTITY), 0), COALESCE(SUM(d."SUM"), 0), COUNT(DISTINCT d.IDWARES)
                FROM LISTDOCS d INNER JOIN ANLISTWARESZONE_TEMP z ON z.idwares = d.IDWARES
                WHERE z.IDZONE = :OUTIDZONE AND d."TYPE" = 2 AND d."DATE" BETWEEN :INDATE1 AND :INDATE2
                INTO :OUTMIN, :OUTMAX, :OUTCOUNTWARES;
        ELSE IF (INMODE IN (3, 4)) THEN
        BEGIN
            SELECT COALESCE(SUM(o.QUANTITY), 0), COALESCE(SUM(o.MONEY), 0),
                   COUNT(DISTINCT IIF(o.QUANTITY > 0, o.IDWARES, NULL))
                FROM WARESOST o INNER JOIN ANLISTWARESZONE_TEMP z ON z.idwares = o.IDWARES
                WHERE z.IDZONE = :OUTIDZONE AND :INDATE1 BETWEEN o.DATEBEGIN AND o.DATEEND
                INTO :OUTMIN, :OUTMIN2, :OUTCOUNTWARES;
            SELECT COALESCE(SUM(o.QUANTITY), 0), COALESCE(SUM(o.MONEY), 0),
                   COUNT(DISTINCT IIF(o.QUANTITY > 0, o.IDWARES, NULL))
                FROM WARESOST o INNER JOIN ANLISTWARESZONE_TEMP z ON z.idwares = o.IDWARES
                WHERE z.IDZONE = :OUTIDZONE AND :INDATE2 BETWEEN o.DATEBEGIN AND o.DATEEND
                INTO :OUTMAX, :OUTMAX2, :OUTCOUNTWARES2;
        END
        SUSPEND;
    END
END^

SET TERM ; ^
