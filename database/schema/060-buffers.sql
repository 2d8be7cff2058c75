-- The per-user data buffer: sets of object ids per user and object kind.

-- AOBJECT is the object kind: 1 buyers, 2 suppliers, 3 firms, 4 goods, 5 places,
-- 30 document lines (LISTDOCS ids). A writer replaces a user's set of one kind.
-- No unique key: writers use "Update OR INSERT ... MATCHING (USERID, AOBJECT, AID)"
-- and plain inserts; readers join on AID.
CREATE TABLE BUFFERDATA (
    USERID  INTEGER NOT NULL,
    AOBJECT INTEGER NOT NULL,
    AID     INTEGER NOT NULL
);
CREATE INDEX BUFFERDATA_USER ON BUFFERDATA (USERID, AOBJECT, AID);

-- The staging twin: a set is prepared here and moved into BUFFERDATA.
CREATE TABLE BUFFERDATAD (
    USERID  INTEGER NOT NULL,
    AOBJECT INTEGER NOT NULL,
    AID     INTEGER NOT NULL
);
CREATE INDEX BUFFERDATAD_USER ON BUFFERDATAD (USERID, AOBJECT, AID);
