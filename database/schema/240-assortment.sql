-- Assortment control: the display minimums of the shops, the goods categories,
-- the user's set of places, the managers and the goods each of them buys.

-- The minimum display stock of a goods item in a shop. STATUSWARES 'N' new goods,
-- 'O' old goods; STATUSUPDATE 'Y' the recomputation may change the row, 'N' the
-- row keeps the values the user set. DISTRIBUTEOST is the part of the warehouse
-- stock set aside for the shop's display; only the user changes it.
CREATE TABLE LISTWARESTOEXHIBITION (
    IDPLACE       INTEGER NOT NULL,
    IDWARES       INTEGER NOT NULL,
    MINOST        INTEGER DEFAULT 0 NOT NULL,
    DISTRIBUTEOST INTEGER DEFAULT 0 NOT NULL,
    STATUSWARES   CHAR(1) DEFAULT 'N' NOT NULL,
    STATUSUPDATE  CHAR(1) DEFAULT 'Y' NOT NULL,
    CONSTRAINT PK_LISTWARESTOEXHIBITION PRIMARY KEY (IDPLACE, IDWARES),
    CONSTRAINT CHK_LISTWARESTOEXHIBITION_ST CHECK (STATUSWARES IN ('N', 'O')),
    CONSTRAINT CHK_LISTWARESTOEXHIBITION_UPD CHECK (STATUSUPDATE IN ('Y', 'N'))
);
CREATE INDEX LISTWARESTOEXHIBITION_WARES ON LISTWARESTOEXHIBITION (IDWARES);

-- The calculation category of a goods item (a level value, 0 while none is
-- given); one per goods item.
CREATE TABLE CATEGORYANDWARES (
    IDCATEGORY INTEGER DEFAULT 0 NOT NULL,
    IDWARES    INTEGER NOT NULL,
    CONSTRAINT PK_CATEGORYANDWARES PRIMARY KEY (IDWARES)
);

-- The places a user works with, with their type ('R' warehouse, 'S' shop).
CREATE TABLE placeforusers (
    IDUSER    INTEGER NOT NULL,
    IDPLACE   INTEGER NOT NULL,
    PLACETYPE CHAR(1),
    CONSTRAINT PK_PLACEFORUSERS PRIMARY KEY (IDUSER, IDPLACE)
);

-- The managers (by the login of their account) and the goods each one buys.
CREATE TABLE LISTMANAGERS (
    LOGIN VARCHAR(63) NOT NULL,
    NAME  VARCHAR(100),
    CONSTRAINT PK_LISTMANAGERS PRIMARY KEY (LOGIN)
);

CREATE TABLE LISTWARESFORMANAGER (
    LOGIN   VARCHAR(63) NOT NULL,
    IDWARES INTEGER NOT NULL,
    CONSTRAINT PK_LISTWARESFORMANAGER PRIMARY KEY (LOGIN, IDWARES),
    CONSTRAINT FK_LISTWARESFORMANAGER_MAN FOREIGN KEY (LOGIN) REFERENCES LISTMANAGERS (LOGIN)
        ON DELETE CASCADE ON UPDATE CASCADE
);

CREATE EXCEPTION MANAGER_NOT_LISTED 'Пользователь не внесен в список менеджеров';

SET TERM ^ ;

-- Brings the display minimums up to date.
-- Every shop gets a row for every goods item that may be ordered (ordering flag
-- 1, 3 or 4; a goods item without extended attributes counts as 1): new rows may
-- be recomputed and hold no distributed stock. Rows of places that are no longer
-- shops and of goods that are gone are removed.
-- Rows whose STATUSUPDATE is 'Y' are recomputed: STATUSWARES is 'N' for new
-- goods (flag 3 or 4), else 'O'; MINOST is a week of the shop's sales, the sales
-- of the four weeks that end on the last day with sales anywhere divided by 4 and
-- rounded up, at least 1; goods on the stop list (flag 2) get 0.
CREATE PROCEDURE UPDATEWARESTOEXHIBITION
AS
    DECLARE VARIABLE lastDay DATE;
BEGIN
    DELETE FROM LISTWARESTOEXHIBITION x
        WHERE NOT EXISTS (SELECT 1 FROM LISTPLACE p WHERE p.ID = x.IDPLACE AND p.STATUSPLACE = 'S')
           OR NOT EXISTS (SELECT 1 FROM LISTWARES w WHERE w.ID = x.IDWARES);

    INSERT INTO LISTWARESTOEXHIBITION (IDPLACE, IDWARES, MINOST, DISTRIBUTEOST, STATUSWARES, STATUSUPDATE)
        SELECT p.ID, w.ID, 0, 0, 'N', 'Y'
            FROM LISTPLACE p CROSS JOIN LISTWARES w
            LEFT JOIN LISTWARES_EXT e ON e.IDWARES = w.ID
            WHERE p.STATUSPLACE = 'S' AND COALESCE(e.ORDERINGENABLE, 1) IN (1, 3, 4)
              AND NOT EXISTS (SELECT 1 FROM LISTWARESTOEXHIBITION x
                              WHERE x.IDPLACE = p.ID AND x.IDWARES = w.ID);

    SELECT MAX(d."DATE") FROM LISTDOCS d WHERE d."TYPE" = 2 INTO :lastDay;

    -- Every row that may change: its status, and the least minimum.
    UPDATE LISTWARESTOEXHIBITION x SET
        x.STATUSWARES = IIF(COALESCE((SELECT e.ORDERINGENABLE FROM LISTWARES_EXT e WHERE e.IDWARES = x.IDWARES), 1)
                            IN (3, 4), 'N', 'O'),
        x.MINOST = IIF(COALESCE((SELECT e.ORDERINGENABLE FROM LISTWARES_EXT e WHERE e.IDWARES = x.IDWARES), 1) = 2,
                       0, 1)
        WHERE x.STATUSUPDATE = 'Y';

    -- A week of the four weeks' sales where the shop sold the goods item; the
    -- sales are summed once per shop and goods item (one pass over the period).
    MERGE INTO LISTWARESTOEXHIBITION x
        USING (SELECT d.IDPLACE, d.IDWARES, SUM(d.QUANTITY) AS SOLD
                   FROM LISTDOCS d
                   WHERE d."TYPE" = 2 AND d."DATE" BETWEEN :lastDay - 27 AND :lastDay
                   GROUP BY d.IDPLACE, d.IDWARES) s
        ON x.IDPLACE = s.IDPLACE AND x.IDWARES = s.IDWARES
        WHEN MATCHED AND x.STATUSUPDATE = 'Y' AND x.MINOST > 0 THEN
            UPDATE SET x.MINOST = MAXVALUE(1, CEILING(s.SOLD / 4.0 - 1e-9));
END^

-- Brings the category list up to date with the goods: goods that are gone leave
-- it; every other goods item without a row gets one with its level-1 value
-- ("Категория") of ANLISTWARESLEVEL, or 0; rows still without a category take
-- the level-1 value once the goods item has one.
CREATE PROCEDURE CATEGORYANDWARES_UPDATELIST
AS
BEGIN
    DELETE FROM CATEGORYANDWARES c WHERE NOT EXISTS (SELECT 1 FROM LISTWARES w WHERE w.ID = c.IDWARES);
    INSERT INTO CATEGORYANDWARES (IDCATEGORY, IDWARES)
        SELECT COALESCE(l.IDLEVEL1, 0), w.ID
            FROM LISTWARES w LEFT JOIN ANLISTWARESLEVEL l ON l.IDWARES = w.ID
            WHERE NOT EXISTS (SELECT 1 FROM CATEGORYANDWARES c WHERE c.IDWARES = w.ID);
    UPDATE CATEGORYANDWARES c
        SET c.IDCATEGORY = (SELECT l.IDLEVEL1 FROM ANLISTWARESLEVEL l WHERE l.IDWARES = c.IDWARES)
        WHERE c.IDCATEGORY = 0
          AND EXISTS (SELECT 1 FROM ANLISTWARESLEVEL l WHERE l.IDWARES = c.IDWARES AND l.IDLEVEL1 > 0);
END^

-- Binds the goods of the data buffer (kind 4) of the connection's user (the
-- session context variable USERID) to that user as manager: the user's login must
-- be in LISTMANAGERS. Goods bound before stay bound.
CREATE PROCEDURE INSERTORUPDATEWARESOFMANAGER
AS
    DECLARE VARIABLE userId INTEGER;
    DECLARE VARIABLE managerLogin VARCHAR(63);
    DECLARE VARIABLE goods INTEGER;
BEGIN
    userId = CAST(RDB$GET_CONTEXT('USER_SESSION', 'USERID') AS INTEGER);
    SELECT m.LOGIN FROM USERS u INNER JOIN LISTMANAGERS m ON UPPER(m.LOGIN) = UPPER(u.LOGIN)
        WHERE u.IDUSER = :userId
        INTO :managerLogin;
    IF (managerLogin IS NULL) THEN
        EXCEPTION MANAGER_NOT_LISTED;
    FOR SELECT DISTINCT b.AID FROM BUFFERDATA b
            INNER JOIN LISTWARES w ON w.ID = b.AID
            WHERE b.USERID = :userId AND b.AOBJECT = 4
            INTO :goods
    DO
        UPDATE OR INSERT INTO LISTWARESFORMANAGER (LOGIN, IDWARES) VALUES (:managerLogin, :goods)
            MATCHING (LOGIN, IDWARES);
END^

SET TERM ; ^
