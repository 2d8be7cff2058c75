-- Key generators that editable datasets of the client read at insert or at post.
-- GEN_COMMON serves most small reference tables; the others keep their own ranges.

CREATE SEQUENCE GEN_COMMON;
CREATE SEQUENCE gen_id_claim;
CREATE SEQUENCE ZATRATY_ID;
CREATE SEQUENCE LISTPLACE_ID;

-- Ids of reference rows loaded by the seeds stay below 1000000; keys handed out
-- at run time start above them so that a seeded database takes new rows at once.
ALTER SEQUENCE GEN_COMMON RESTART WITH 1000000;
ALTER SEQUENCE LISTPLACE_ID RESTART WITH 1000;
