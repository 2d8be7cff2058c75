-- The accounts of the demo chain, with the rights their database users need.
--
-- ANALYST (password "analyst-demo", full access) and MANAGER ("manager-demo",
-- the purchasing manager's profile) are stored only as their PBKDF2 keys (see
-- schema/070-users.sql). The demo is opened by the embedded engine, which takes
-- the user name as given but still checks SQL privileges, so both users are
-- granted every table, view, procedure, function, generator and exception of the
-- schema.
--
-- The script may run again over a demo database: rows are matched by key and a
-- grant that exists already changes nothing.

UPDATE OR INSERT INTO USERROLE (IDROLE, ROLE) VALUES (1, 'KORVEL_ANALYST') MATCHING (IDROLE);
UPDATE OR INSERT INTO USERROLE (IDROLE, ROLE) VALUES (2, 'KORVEL_MANAGER') MATCHING (IDROLE);

UPDATE OR INSERT INTO MENUSTANDART (IDMENU, NAME) VALUES (1, 'Полный доступ') MATCHING (IDMENU);
UPDATE OR INSERT INTO MENUSTANDART (IDMENU, NAME) VALUES (2, 'Менеджер по закупкам') MATCHING (IDMENU);

UPDATE OR INSERT INTO USERMENU (IDMENU, AFORM, AOBJECT, AACTIVE)
    VALUES (2, 'TfrmCrossAnalizedata', 150, 2) MATCHING (IDMENU, AFORM, AOBJECT);
UPDATE OR INSERT INTO USERMENU (IDMENU, AFORM, AOBJECT, AACTIVE)
    VALUES (2, 'TfrmCrossAnalizedata', 151, 1) MATCHING (IDMENU, AFORM, AOBJECT);

UPDATE OR INSERT INTO USERS (IDUSER, LOGIN, PASSWORD, ANAME, AMENU, AROLE)
    VALUES (1, 'ANALYST', 'pbkdf2-sha256$20000$0x140r1t3W0Mj60eWnRxKg==$IwBS3tBUsKmBd3yzLzQ7/PuMXtnFYoZfi2SlTpeZj3U=',
            'Аналитик', 1, 1) MATCHING (IDUSER);
UPDATE OR INSERT INTO USERS (IDUSER, LOGIN, PASSWORD, ANAME, AMENU, AROLE)
    VALUES (2, 'MANAGER', 'pbkdf2-sha256$20000$fCqLCXlLrdc9jF5c1AHMKg==$3hypO83C4tcpCwg22OYW8io9Dt9p3T2E3zDHh74Ee/4=',
            'Менеджер по закупкам', 2, 2) MATCHING (IDUSER);

COMMIT;

SET TERM ^ ;

EXECUTE BLOCK
AS
    DECLARE VARIABLE object_name VARCHAR(63);
    DECLARE VARIABLE grantee VARCHAR(63);
    DECLARE VARIABLE role_name VARCHAR(63);
BEGIN
    FOR SELECT TRIM(u.LOGIN), TRIM(r.ROLE) FROM USERS u INNER JOIN USERROLE r ON r.IDROLE = u.AROLE
        WHERE u.LOGIN IN ('ANALYST', 'MANAGER') INTO :grantee, :role_name DO
    BEGIN
        FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
            WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :object_name DO
            EXECUTE STATEMENT 'GRANT ALL ON "' || object_name || '" TO USER ' || grantee;
        FOR SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES
            WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL INTO :object_name DO
            EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE "' || object_name || '" TO USER ' || grantee;
        FOR SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS
            WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL INTO :object_name DO
            EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION "' || object_name || '" TO USER ' || grantee;
        FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS
            WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :object_name DO
            EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE "' || object_name || '" TO USER ' || grantee;
        FOR SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS
            WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :object_name DO
            EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION "' || object_name || '" TO USER ' || grantee;
        EXECUTE STATEMENT 'GRANT ' || role_name || ' TO USER ' || grantee;
    END
END^

SET TERM ; ^

COMMIT;
