-- Reference tables: firms, places, clients and suppliers, the goods group tree,
-- goods with their extended attributes, accounting-system codes, document types.

-- The chain's legal entities. Every document line and every stock row belongs to one.
CREATE TABLE LISTFIRM (
    ID   INTEGER NOT NULL,
    NAME VARCHAR(100) NOT NULL,
    CONSTRAINT PK_LISTFIRM PRIMARY KEY (ID)
);

-- Shops and warehouses. STATUSPLACE 'R' is a distribution warehouse (the source
-- of shop replenishment), 'S' a shop; CALCWARES 'A' takes part in sales analysis,
-- 'N' does not. "GROUP" is the place group (0 when none), SQUARE the floor area in m².
CREATE TABLE LISTPLACE (
    ID          INTEGER NOT NULL,
    NAME        VARCHAR(100) NOT NULL,
    "GROUP"     INTEGER DEFAULT 0 NOT NULL,
    SQUARE      NUMERIC(12,2),
    CALCWARES   CHAR(1) DEFAULT 'A' NOT NULL,
    STATUSPLACE CHAR(1) DEFAULT 'S' NOT NULL,
    CONSTRAINT PK_LISTPLACE PRIMARY KEY (ID),
    CONSTRAINT CHK_LISTPLACE_CALCWARES CHECK (CALCWARES IN ('A', 'N')),
    CONSTRAINT CHK_LISTPLACE_STATUS CHECK (STATUSPLACE IN ('R', 'S'))
);

-- Counterparties. "TYPE" 1 is a buyer, 2 a supplier (the object kinds 1 and 2 of
-- the analysis windows); IDHOLDING groups clients of one holding (0 when none).
CREATE TABLE LISTCLIENT (
    ID        INTEGER NOT NULL,
    NAME      VARCHAR(200) NOT NULL,
    "TYPE"    INTEGER NOT NULL,
    IDHOLDING INTEGER DEFAULT 0 NOT NULL,
    CONSTRAINT PK_LISTCLIENT PRIMARY KEY (ID)
);

-- Purchase terms per supplier, keyed by the supplier's LISTCLIENT id: the minimum
-- sum of one purchase and of a year's purchases, the delivery time in days.
CREATE TABLE LISTCLIENTSELLERS (
    ID            INTEGER NOT NULL,
    NAME          VARCHAR(200),
    MINSUM        NUMERIC(18,2) DEFAULT 0,
    MINSUMPERYEAR NUMERIC(18,2) DEFAULT 0,
    PERIODDAYS    INTEGER DEFAULT 0,
    CONSTRAINT PK_LISTCLIENTSELLERS PRIMARY KEY (ID)
);

-- The goods group tree. "GROUP" is the parent group, -1 at the top; GRLEVEL is the
-- depth (1 at the top); GRTYPE a free classification of the group (0 when none).
CREATE TABLE LISTWARESGROUPS (
    ID      INTEGER NOT NULL,
    "GROUP" INTEGER DEFAULT -1 NOT NULL,
    GRLEVEL INTEGER DEFAULT 1 NOT NULL,
    NAME    VARCHAR(100) NOT NULL,
    GRTYPE  INTEGER DEFAULT 0 NOT NULL,
    CONSTRAINT PK_LISTWARESGROUPS PRIMARY KEY (ID)
);
CREATE INDEX LISTWARESGROUPS_PARENT ON LISTWARESGROUPS ("GROUP");

-- Goods. WARESGROUP is the group the item sits in (a leaf of the tree), CODEWARES
-- the article code, EANCODE the bar code, EDIZ the unit of measure.
CREATE TABLE LISTWARES (
    ID         INTEGER NOT NULL,
    NAME       VARCHAR(300) NOT NULL,
    CODEWARES  CHAR(30),
    EANCODE    VARCHAR(26),
    WARESGROUP INTEGER NOT NULL,
    EDIZ       VARCHAR(10) DEFAULT 'шт' NOT NULL,
    CONSTRAINT PK_LISTWARES PRIMARY KEY (ID),
    CONSTRAINT FK_LISTWARES_GROUP FOREIGN KEY (WARESGROUP) REFERENCES LISTWARESGROUPS (ID)
);
CREATE INDEX LISTWARES_CODE ON LISTWARES (CODEWARES);

-- Extended goods attributes, one row per goods item. ORDERINGENABLE: 1 ordering
-- allowed, 2 forbidden (stop list), 3 new goods, 4 ordering of new goods.
-- PACKWARES is the number of pieces in a box, PRICE a reference price.
CREATE TABLE LISTWARES_EXT (
    IDWARES           INTEGER NOT NULL,
    DECRIPTION        VARCHAR(1000),
    FOTO              BLOB SUB_TYPE BINARY,
    PACKWARES         INTEGER DEFAULT 1,
    PRICE             NUMERIC(18,4),
    CODETNVD          VARCHAR(20),
    CODECUSTOM        VARCHAR(50),
    WEIGHTNETTO       DOUBLE PRECISION,
    WEIGHTBRUTTO      DOUBLE PRECISION,
    BOXINPALLET       INTEGER,
    ORDERINGENABLE    INTEGER DEFAULT 1 NOT NULL,
    BREND             INTEGER,
    IDMUNUFACTORY     INTEGER,
    VOLUMEOFBOX       DOUBLE PRECISION,
    IMPORTNAMEOFWARES VARCHAR(100),
    CONSTRAINT PK_LISTWARES_EXT PRIMARY KEY (IDWARES),
    CONSTRAINT FK_LISTWARES_EXT_WARES FOREIGN KEY (IDWARES) REFERENCES LISTWARES (ID) ON DELETE CASCADE,
    CONSTRAINT CHK_LISTWARES_EXT_ORDERING CHECK (ORDERINGENABLE IN (1, 2, 3, 4))
);

-- The goods list as the lookups read it.
CREATE VIEW LISTWARES_S (OUTID, OUTNAME, OUTCODE) AS
    SELECT ID, NAME, CODEWARES FROM LISTWARES;

-- Codes of the accounting system (1C) for our ids. IDOBJECT names the kind of
-- object: 3 firm, 5 place, 6 goods item.
CREATE TABLE crossdata (
    IDOBJECT INTEGER NOT NULL,
    ID_IB    INTEGER NOT NULL,
    ID_1C    VARCHAR(100) NOT NULL,
    CONSTRAINT PK_CROSSDATA PRIMARY KEY (IDOBJECT, ID_IB)
);
CREATE INDEX CROSSDATA_ID_IB ON crossdata (ID_IB);

-- The goods each supplier delivers: IDSELLER the supplier (LISTCLIENT), IDWARSE
-- the goods item, LIMITSUM the least sum of an order of it, WARESCODE the goods
-- code, WORKING 1 included in ordering, 2 left out. CALC_WARES_AND_PROV adds the
-- pairs found in receipts. A goods item's supplier is its first working supplier
-- here (then any), else the supplier of its last receipt (FILL_WARES_SUPPLIER).
CREATE TABLE SELLERSANDWARES (
    IDSELLER  INTEGER NOT NULL,
    IDWARSE   INTEGER NOT NULL,
    LIMITSUM  NUMERIC(18,2) DEFAULT 0,
    WARESCODE VARCHAR(30),
    WORKING   INTEGER DEFAULT 1 NOT NULL,
    CONSTRAINT PK_SELLERSANDWARES PRIMARY KEY (IDSELLER, IDWARSE),
    CONSTRAINT CHK_SELLERSANDWARES_WORKING CHECK (WORKING IN (1, 2))
);
CREATE INDEX SELLERSANDWARES_WARES ON SELLERSANDWARES (IDWARSE);

-- Document types. STOCKSIGN says how a line of the type moves the stock of its
-- place: +1 in, -1 out. The ids are fixed: procedures and loaders rely on them.
CREATE TABLE TYPEDOCS (
    ID        INTEGER NOT NULL,
    NAME      VARCHAR(100) NOT NULL,
    STOCKSIGN SMALLINT NOT NULL,
    CONSTRAINT PK_TYPEDOCS PRIMARY KEY (ID),
    CONSTRAINT CHK_TYPEDOCS_SIGN CHECK (STOCKSIGN IN (-1, 1))
);

INSERT INTO TYPEDOCS (ID, NAME, STOCKSIGN) VALUES (1, 'Приход от поставщика', 1);
INSERT INTO TYPEDOCS (ID, NAME, STOCKSIGN) VALUES (2, 'Реализация (чек)', -1);
INSERT INTO TYPEDOCS (ID, NAME, STOCKSIGN) VALUES (3, 'Перемещение - расход', -1);
INSERT INTO TYPEDOCS (ID, NAME, STOCKSIGN) VALUES (4, 'Перемещение - приход', 1);
INSERT INTO TYPEDOCS (ID, NAME, STOCKSIGN) VALUES (5, 'Возврат поставщику', -1);
INSERT INTO TYPEDOCS (ID, NAME, STOCKSIGN) VALUES (6, 'Списание', -1);
COMMIT;
