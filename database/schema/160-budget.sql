-- Cost entries of the budget, and the department code the budget lists show.

-- A department's code in the accounting system.
ALTER TABLE LISTDEPARTMENT ADD DOPCODE VARCHAR(30);

-- Cost entries, keyed by IDREC (generator ZATRATY_ID) and DATA together.
-- "MONTH" the month the cost belongs to, IDPLACE the department, STATYA the
-- budget item (ZATRATSTATE), "SUM" the amount, SCHEMA the distribution rule,
-- TYPEPAY the kind of payment, "TYPE" the cost type (ZATRATYTYPE), USEIT 1 when
-- the entry counts in the calculations.
CREATE TABLE ZATRATY (
    IDREC     INTEGER NOT NULL,
    DATA      DATE NOT NULL,
    "MONTH"   INTEGER,
    IDPLACE   INTEGER,
    STATYA    INTEGER,
    "SUM"     NUMERIC(18,2),
    SCHEMA    INTEGER,
    TYPEPAY   INTEGER,
    "TYPE"    INTEGER,
    USEIT     INTEGER DEFAULT 1,
    "COMMENT" VARCHAR(300),
    CONSTRAINT PK_ZATRATY PRIMARY KEY (IDREC, DATA)
);
