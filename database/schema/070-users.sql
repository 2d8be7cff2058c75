-- Accounts, their data-access roles and interface-rights profiles.

-- The SQL roles that USERROLE names. A role that an attachment asks for and has
-- not been granted is ignored by the server, so granting is the deployment's
-- business; the owner of the database may use every role.
CREATE ROLE KORVEL_ANALYST;
CREATE ROLE KORVEL_MANAGER;

-- Data-access roles: ROLE is the name of an SQL role of this database. The column
-- is fixed-width, so readers trim it.
CREATE TABLE USERROLE (
    IDROLE INTEGER NOT NULL,
    ROLE   CHAR(31) NOT NULL,
    CONSTRAINT PK_USERROLE PRIMARY KEY (IDROLE)
);

-- Interface-rights profiles and their entries: AFORM the window, AOBJECT the tag of
-- a control in it, AACTIVE 1 shown, 2 hidden.
CREATE TABLE MENUSTANDART (
    IDMENU INTEGER NOT NULL,
    NAME   VARCHAR(100) NOT NULL,
    CONSTRAINT PK_MENUSTANDART PRIMARY KEY (IDMENU)
);

CREATE TABLE USERMENU (
    IDMENU  INTEGER NOT NULL,
    AFORM   VARCHAR(100) NOT NULL,
    AOBJECT INTEGER NOT NULL,
    AACTIVE SMALLINT DEFAULT 1 NOT NULL,
    CONSTRAINT PK_USERMENU PRIMARY KEY (AFORM, AOBJECT, IDMENU),
    CONSTRAINT FK_USERMENU_MENU FOREIGN KEY (IDMENU) REFERENCES MENUSTANDART (IDMENU) ON DELETE CASCADE,
    CONSTRAINT CHK_USERMENU_ACTIVE CHECK (AACTIVE IN (1, 2))
);

-- Application accounts. LOGIN is the database user name in upper case; PASSWORD is
-- never the password itself but its salted derived key in the form
--     pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>
-- (PBKDF2-HMAC-SHA-256, 16-byte random salt per account, 32-byte key), which the
-- client derives again from the configured password and compares. ANAME is the
-- display name, AMENU the interface-rights profile, AROLE the data-access role.
CREATE TABLE USERS (
    IDUSER   INTEGER NOT NULL,
    LOGIN    VARCHAR(63) NOT NULL,
    PASSWORD VARCHAR(200) NOT NULL,
    ANAME    VARCHAR(100),
    AMENU    INTEGER,
    AROLE    INTEGER,
    CONSTRAINT PK_USERS PRIMARY KEY (IDUSER),
    CONSTRAINT FK_USERS_MENU FOREIGN KEY (AMENU) REFERENCES MENUSTANDART (IDMENU),
    CONSTRAINT FK_USERS_ROLE FOREIGN KEY (AROLE) REFERENCES USERROLE (IDROLE)
);
CREATE INDEX USERS_LOGIN ON USERS (LOGIN);

SET TERM ^ ;

-- The entries of an interface-rights profile: OUTTAG the control's tag, OUTVISIBLE
-- 1 shown, 0 hidden. IDMENU chooses the profile; NULL or 0 means the account's own.
CREATE PROCEDURE usermenuselect (iduser INTEGER, idmenu INTEGER)
RETURNS (outtag INTEGER, OUTVISIBLE SMALLINT)
AS
    DECLARE VARIABLE profile INTEGER;
    DECLARE VARIABLE active SMALLINT;
BEGIN
    profile = idmenu;
    IF (profile IS NULL OR profile = 0) THEN
        SELECT AMENU FROM USERS WHERE IDUSER = :iduser INTO :profile;
    FOR SELECT AOBJECT, AACTIVE FROM USERMENU WHERE IDMENU = :profile ORDER BY AOBJECT INTO :outtag, :active DO
    BEGIN
        OUTVISIBLE = IIF(active = 1, 1, 0);
        SUSPEND;
    END
END^

SET TERM ; ^
