-- End-of-day stock per place, firm and goods item, derived from LISTDOCS.

-- One row per run of days over which the end-of-day stock of a goods item at a
-- place and firm stays the same: from DATEBEGIN (a day with movements) to DATEEND
-- (the day before the next day with movements; 31.12.9999 for the last run).
-- QUANTITY is the stock at the end of each of these days, MONEY its value at cost
-- (the running sum of STOCKSIGN * QUANTITY * SELFPRICE of the lines).
-- The stock at the end of a day D is the row with D BETWEEN DATEBEGIN AND DATEEND;
-- no row means no stock. Runs with QUANTITY 0 are kept: they say the stock ended.
-- SALEQUANTITY, SALECOST (at cost, exact: the sum of SELFPRICE * QUANTITY) and
-- SALEREVENUE are the sales (type 2 lines) of the run's first day, DATEBEGIN:
-- every sales day is a movement day and so starts a run, and the monthly records
-- take their sales from the runs instead of sorting the sales lines once more.
-- Rebuilt by REBUILD_WARESOST after seeding and after bulk loads.
CREATE TABLE WARESOST (
    IDWARES   INTEGER NOT NULL,
    IDPLACE   INTEGER NOT NULL,
    FIRM      INTEGER NOT NULL,
    DATEBEGIN DATE NOT NULL,
    DATEEND   DATE NOT NULL,
    QUANTITY  NUMERIC(18,3) NOT NULL,
    MONEY     NUMERIC(18,4) NOT NULL,
    SALEQUANTITY NUMERIC(18,3) DEFAULT 0 NOT NULL,
    SALECOST     NUMERIC(18,7) DEFAULT 0 NOT NULL,
    SALEREVENUE  NUMERIC(18,4) DEFAULT 0 NOT NULL,
    CONSTRAINT PK_WARESOST PRIMARY KEY (IDWARES, IDPLACE, FIRM, DATEBEGIN)
);
-- Stock at a date: DATEBEGIN <= D selects few rows early in the history, DATEEND >= D
-- few rows late in it; the engine combines both.
CREATE INDEX WARESOST_BEGIN ON WARESOST (DATEBEGIN);
CREATE INDEX WARESOST_END ON WARESOST (DATEEND);

SET TERM ^ ;

-- Replaces the whole of WARESOST from LISTDOCS in one pass: the day movements
-- per goods item, place and firm come sorted by goods, place, firm and date; the
-- running sums are kept in variables, and each run is written, with the sales
-- of its first day, when the next day of the same goods, place and firm shows
-- where it ends. OUTROWS is the number of rows written.
CREATE PROCEDURE REBUILD_WARESOST
RETURNS (OUTROWS INTEGER)
AS
    DECLARE VARIABLE wares INTEGER;
    DECLARE VARIABLE place INTEGER;
    DECLARE VARIABLE firm INTEGER;
    DECLARE VARIABLE dayDate DATE;
    DECLARE VARIABLE dayQuantity NUMERIC(18,3);
    DECLARE VARIABLE dayMoney NUMERIC(18,7);
    DECLARE VARIABLE runWares INTEGER;
    DECLARE VARIABLE runPlace INTEGER;
    DECLARE VARIABLE runFirm INTEGER;
    DECLARE VARIABLE runBegin DATE;
    DECLARE VARIABLE runQuantity NUMERIC(18,3) = 0;
    DECLARE VARIABLE runMoney NUMERIC(18,7) = 0;
    DECLARE VARIABLE saleQuantity NUMERIC(18,3);
    DECLARE VARIABLE saleCost NUMERIC(18,7);
    DECLARE VARIABLE saleRevenue NUMERIC(18,4);
    DECLARE VARIABLE runSaleQuantity NUMERIC(18,3);
    DECLARE VARIABLE runSaleCost NUMERIC(18,7);
    DECLARE VARIABLE runSaleRevenue NUMERIC(18,4);
BEGIN
    DELETE FROM WARESOST;
    OUTROWS = 0;
    FOR SELECT d.IDWARES, d.IDPLACE, d.FIRM, d."DATE",
               SUM(t.STOCKSIGN * d.QUANTITY), SUM(t.STOCKSIGN * d.QUANTITY * d.SELFPRICE),
               SUM(IIF(d."TYPE" = 2, d.QUANTITY, 0)), SUM(IIF(d."TYPE" = 2, d.SELFPRICE * d.QUANTITY, 0)),
               SUM(IIF(d."TYPE" = 2, d."SUM", 0))
        FROM LISTDOCS d
        INNER JOIN TYPEDOCS t ON t.ID = d."TYPE"
        GROUP BY d.IDWARES, d.IDPLACE, d.FIRM, d."DATE"
        ORDER BY d.IDWARES, d.IDPLACE, d.FIRM, d."DATE"
        INTO :wares, :place, :firm, :dayDate, :dayQuantity, :dayMoney, :saleQuantity, :saleCost, :saleRevenue
    DO
    BEGIN
        IF (runWares IS NOT NULL) THEN
        BEGIN
            IF (wares = runWares AND place = runPlace AND firm = runFirm) THEN
                INSERT INTO WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY,
                                      SALEQUANTITY, SALECOST, SALEREVENUE)
                    VALUES (:runWares, :runPlace, :runFirm, :runBegin, :dayDate - 1, :runQuantity, :runMoney,
                            :runSaleQuantity, :runSaleCost, :runSaleRevenue);
            ELSE
            BEGIN
                INSERT INTO WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY,
                                      SALEQUANTITY, SALECOST, SALEREVENUE)
                    VALUES (:runWares, :runPlace, :runFirm, :runBegin, DATE '9999-12-31', :runQuantity, :runMoney,
                            :runSaleQuantity, :runSaleCost, :runSaleRevenue);
                runQuantity = 0;
                runMoney = 0;
            END
            OUTROWS = OUTROWS + 1;
        END
        runWares = wares;
        runPlace = place;
        runFirm = firm;
        runBegin = dayDate;
        runQuantity = runQuantity + dayQuantity;
        runMoney = runMoney + dayMoney;
        runSaleQuantity = saleQuantity;
        runSaleCost = saleCost;
        runSaleRevenue = saleRevenue;
    END
    IF (runWares IS NOT NULL) THEN
    BEGIN
        INSERT INTO WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY,
                              SALEQUANTITY, SALECOST, SALEREVENUE)
            VALUES (:runWares, :runPlace, :runFirm, :runBegin, DATE '9999-12-31', :runQuantity, :runMoney,
                    :runSaleQuantity, :runSaleCost, :runSaleRevenue);
        OUTROWS = OUTROWS + 1;
    END
END^

SET TERM ; ^
