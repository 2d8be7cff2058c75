-- The claims buffer and the procedure that turns it into supplier claims.
--
-- A hand-off replaces the user's whole set of lines in VC_CLAIM_BUFFER and then
-- calls VC_CLAIM_INSERTNEWCLAIM; the lines stay in the buffer until the user's
-- next hand-off. Inserts without a column list rely on this column order.
CREATE TABLE VC_CLAIM_BUFFER (
    IDUSER   INTEGER NOT NULL,
    IDWARES  INTEGER NOT NULL,
    QUANTITY DOUBLE PRECISION
);
CREATE INDEX VC_CLAIM_BUFFER_USER ON VC_CLAIM_BUFFER (IDUSER);

CREATE EXCEPTION VC_CLAIM_NO_INVOICE 'Инвойс для новых позиций не найден';

SET TERM ^ ;

-- Turns the user's buffered lines into claims. INTARGET says where they go:
--   1  a new claim invoice with a new supply (claim header) linked to it;
--   2  a new claim invoice alone, linked to no supply;
--   any other value: the id of an existing invoice that receives the lines
--   (ids handed out by gen_id_claim start far above 2).
-- Lines of the same goods item are added up. A new line takes the goods' codes;
-- nothing of it is confirmed yet (AQUANTITY 0). A new invoice is in roubles: its
-- lines take the last purchase price in roubles, their sums are price times
-- quantity and the invoice sums its lines. An existing invoice keeps its
-- currency: its new lines come without a price, a line it already has gets the
-- quantity added and its sum in the currency follows, and the price
-- recalculation of the claims window does the rest. An empty buffer makes no
-- new invoice.
CREATE PROCEDURE VC_CLAIM_INSERTNEWCLAIM (INIDUSER INTEGER, INTARGET INTEGER)
AS
DECLARE VARIABLE invoice INTEGER;
DECLARE VARIABLE claim INTEGER;
DECLARE VARIABLE madeAt TIME;
DECLARE VARIABLE rouble INTEGER;
DECLARE VARIABLE wares INTEGER;
DECLARE VARIABLE quantity DOUBLE PRECISION;
DECLARE VARIABLE price DOUBLE PRECISION;
DECLARE VARIABLE total DOUBLE PRECISION;
BEGIN
    IF (INTARGET IN (1, 2)) THEN
    BEGIN
        IF (NOT EXISTS (SELECT 1 FROM VC_CLAIM_BUFFER b WHERE b.IDUSER = :INIDUSER)) THEN
            EXIT;
        SELECT MIN(v.ID) FROM LISTVAL v WHERE v.CHARCODE = 'RUB' INTO :rouble;
        invoice = GEN_ID(gen_id_claim, 1);
        INSERT INTO VC_CLAIM_INVOICE (IDINVOICE, ANAME, ADATE, ACODEVAV, ASUM, ASUM2, ORDERENABLE)
            VALUES (:invoice, 'Заявка ' || :invoice, CURRENT_DATE, :rouble, 0, 0, IIF(:INTARGET = 1, 'Y', 'N'));
        IF (INTARGET = 1) THEN
        BEGIN
            -- A header is keyed by its moment and user: two hand-offs of the same
            -- millisecond take the next free one.
            madeAt = CAST(CURRENT_TIMESTAMP AS TIME);
            WHILE (EXISTS (SELECT 1 FROM VC_CLAIM_MAIN m
                           WHERE m.ADATE = CURRENT_DATE AND m.ATIME = :madeAt AND m.AUSER = :INIDUSER)) DO
                madeAt = DATEADD(1 MILLISECOND TO madeAt);
            INSERT INTO VC_CLAIM_MAIN (ADATE, ATIME, AUSER, ANAME, DATA2, STATUS, TYPECLAIM)
                VALUES (CURRENT_DATE, :madeAt, :INIDUSER, 'Поставка по заявке ' || :invoice, CURRENT_DATE, 'A', 1)
                RETURNING ID INTO :claim;
            UPDATE VC_CLAIM_MAIN SET ANUMBER = :claim WHERE ID = :claim;
            INSERT INTO VC_CLAIMANDINVOICE (IDCLAIM, IDINVOICE) VALUES (:claim, :invoice);
        END
    END
    ELSE
    BEGIN
        invoice = INTARGET;
        IF (NOT EXISTS (SELECT 1 FROM VC_CLAIM_INVOICE i WHERE i.IDINVOICE = :invoice)) THEN
            EXCEPTION VC_CLAIM_NO_INVOICE;
    END

    FOR SELECT b.IDWARES, SUM(COALESCE(b.QUANTITY, 0))
        FROM VC_CLAIM_BUFFER b
        WHERE b.IDUSER = :INIDUSER
        GROUP BY b.IDWARES
        INTO :wares, :quantity
    DO BEGIN
        IF (EXISTS (SELECT 1 FROM VC_CLAIM_WARES w WHERE w.ID = :invoice AND w.IDWARES = :wares)) THEN
            UPDATE VC_CLAIM_WARES w
                SET w.QUANTITY = COALESCE(w.QUANTITY, 0) + :quantity,
                    w.ASUMV = COALESCE(w.PRICE, 0) * (COALESCE(w.QUANTITY, 0) + :quantity)
                WHERE w.ID = :invoice AND w.IDWARES = :wares;
        ELSE
        BEGIN
            price = NULL;
            IF (INTARGET IN (1, 2)) THEN
                SELECT p.OUTVALUE1 FROM calc_last_price_of_wares5(CURRENT_DATE, 0) p
                    WHERE p.OUTWARES = :wares INTO :price;
            INSERT INTO VC_CLAIM_WARES (ID, IDWARES, EANCODE, WARESCODE, PRICE, QUANTITY, AQUANTITY, ASUMV, ASUMR,
                                        GTDQUANTITY, STATUS)
                SELECT :invoice, lw.ID, lw.EANCODE, lw.CODEWARES, :price, :quantity, 0,
                       COALESCE(:price, 0) * :quantity, COALESCE(:price, 0) * :quantity, 0, 'A'
                FROM LISTWARES lw
                WHERE lw.ID = :wares;
        END
    END

    IF (INTARGET IN (1, 2)) THEN
    BEGIN
        SELECT SUM(COALESCE(w.ASUMR, 0)) FROM VC_CLAIM_WARES w WHERE w.ID = :invoice INTO :total;
        UPDATE VC_CLAIM_INVOICE i SET i.ASUM = COALESCE(:total, 0), i.ASUM2 = COALESCE(:total, 0)
            WHERE i.IDINVOICE = :invoice;
    END
END^

SET TERM ; ^
