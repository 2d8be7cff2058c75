-- End-of-day stock per place, firm and goods item, derived from LISTDOCS.

-- One row per run of days over which the end-of-day stock of a goods item at a
-- place and firm stays the same: from DATEBEGIN (a day with movements) to DATEEND
-- (the day before the next day with movements; 31.12.9999 for the last run).
-- QUANTITY is the stock at the end of each of these days, MONEY its value at cost
-- (the running sum of STOCKSIGN * QUANTITY * SELFPRICE of the lines).
-- The stock at the end of a day D is the row with D BETWEEN DATEBEGIN AND DATEEND;
-- no row means no stock. Runs with QUANTITY 0 are kept: they say the stock ended.
-- Rebuilt by REBUILD_WARESOST after seeding and after bulk loads.
CREATE TABLE WARESOST (
    IDWARES   INTEGER NOT NULL,
    IDPLACE   INTEGER NOT NULL,
    FIRM      INTEGER NOT NULL,
    DATEBEGIN DATE NOT NULL,
    DATEEND   DATE NOT NULL,
    QUANTITY  NUMERIC(18,3) NOT NULL,
    MONEY     NUMERIC(18,4) NOT NULL,
    CONSTRAINT PK_WARESOST PRIMARY KEY (IDWARES, IDPLACE, FIRM, DATEBEGIN)
);
-- Stock at a date: DATEBEGIN <= D selects few rows early in the history, DATEEND >= D
-- few rows late in it; the engine combines both.
CREATE INDEX WARESOST_BEGIN ON WARESOST (DATEBEGIN);
CREATE INDEX WARESOST_END ON WARESOST (DATEEND);

SET TERM ^ ;

-- Replaces the whole of WARESOST from LISTDOCS in one set-based pass: the day
-- movements per goods item, place and firm, their running sums in date order, and
-- each run ending the day before the next day with movements. OUTROWS is the
-- number of rows written.
CREATE PROCEDURE REBUILD_WARESOST
RETURNS (OUTROWS INTEGER)
AS
BEGIN
    DELETE FROM WARESOST;
    INSERT INTO WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY)
        SELECT m.IDWARES, m.IDPLACE, m.FIRM, m.DAYDATE,
               COALESCE(LEAD(m.DAYDATE) OVER (PARTITION BY m.IDWARES, m.IDPLACE, m.FIRM
                                              ORDER BY m.DAYDATE) - 1, DATE '9999-12-31'),
               SUM(m.DAYQUANTITY) OVER (PARTITION BY m.IDWARES, m.IDPLACE, m.FIRM ORDER BY m.DAYDATE),
               SUM(m.DAYMONEY) OVER (PARTITION BY m.IDWARES, m.IDPLACE, m.FIRM ORDER BY m.DAYDATE)
        FROM (SELECT d.IDWARES, d.IDPLACE, d.FIRM, d."DATE" AS DAYDATE,
                     SUM(t.STOCKSIGN * d.QUANTITY) AS DAYQUANTITY,
                     SUM(t.STOCKSIGN * d.QUANTITY * d.SELFPRICE) AS DAYMONEY
              FROM LISTDOCS d
              INNER JOIN TYPEDOCS t ON t.ID = d."TYPE"
              GROUP BY d.IDWARES, d.IDPLACE, d.FIRM, d."DATE") m;
    OUTROWS = ROW_COUNT;
END^

SET TERM ; ^
