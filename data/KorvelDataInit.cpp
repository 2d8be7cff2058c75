/*
 * Sets up the login connection, with Unicode text and two read-only queries sharing one
 * transaction, and checks a user name and password against the USERS rows. Each connect first
 * pulls in the shared settings (flag true) and then runs SessionUser::afterConnect. findAccount
 * reruns the login query for the upper-cased name, walks its rows in IDUSER order and returns the
 * first that matches, upgrading a stored plain password to its hash.
 */
#include "data/KorvelDataInit.h"

#include "data/ConnectionSettings.h"
#include "data/PasswordHash.h"
#include "data/StoredAccounts.h"
#include "platform/ui/apperror.h"

TDataModulInit::TDataModulInit(QObject* owner)
    : QObject(owner), pFIBTransactionLogin(pFIBDatabaseLogin), pFIBDSLogin(pFIBDatabaseLogin),
      pFIBDSCInitMenu(pFIBDatabaseLogin)
{
    setObjectName(QStringLiteral("DataModulInit"));
    // Text read through the login connection is delivered as Unicode strings.
    pFIBDatabaseLogin.setOption(QStringLiteral("UseUnicode"), QStringLiteral("True"));
    pFIBDatabaseLogin.setBeforeConnect(
        [this](platform::db::Connection&) { pFIBDatabaseLoginBeforeConnect(); });
    pFIBDatabaseLogin.setAfterConnect(SessionUser::afterConnect);
    pFIBDSLogin.setObjectName(QStringLiteral("pFIBDSLogin"));
    pFIBDSLogin.setTransaction(pFIBTransactionLogin);
    pFIBDSLogin.setReadOnly(true);
    pFIBDSLogin.sql().setText(QStringLiteral(R"(select u.AMENU, r.ROLE, u.ANAME, u.IDUSER, u.PASSWORD
from USERS u
inner join USERROLE r on r.IDROLE = u.AROLE
where u.LOGIN = :AUserName
order by u.IDUSER)"));
    pFIBDSCInitMenu.setObjectName(QStringLiteral("pFIBDSCInitMenu"));
    pFIBDSCInitMenu.setTransaction(pFIBTransactionLogin);
    pFIBDSCInitMenu.setReadOnly(true);
    pFIBDSCInitMenu.sql().setText(
        QStringLiteral("select m.outtag, m.OUTVISIBLE from usermenuselect(:iduser, :idmenu) m"));
}

TDataModulInit::~TDataModulInit()
{
    pFIBDSCInitMenu.close();
    pFIBDSLogin.close();
    pFIBDatabaseLogin.close();
    // The global pointer is cleared only while it still names this instance, so destroying another
    // instance leaves it alone.
    if (DataModulInit == this)
        DataModulInit = nullptr;
}

void TDataModulInit::pFIBDatabaseLoginBeforeConnect()
{
    ConnectionSettings::apply(pFIBDatabaseLogin, true);
}

std::optional<TDataModulInit::Account> TDataModulInit::findAccount(const QString& userName,
                                                                   const QString& password)
{
    // Closing first lets the parameter change and forces a fresh run; "admin" and "Admin" both
    // query for "ADMIN".
    pFIBDSLogin.close();
    pFIBDSLogin.paramByName(QStringLiteral("AUserName")).setValue(userName.toUpper());
    pFIBDSLogin.open();
    for (pFIBDSLogin.first(); !pFIBDSLogin.eof(); pFIBDSLogin.next()) {
        const QString stored = pFIBDSLogin.fieldByName(QStringLiteral("PASSWORD")).asString();
        // A row that still holds the password as entered is accepted once and
        // gets the hashed form in its place.
        const bool plain = StoredAccounts::matchesPlain(password, stored);
        // A row that passes neither check is skipped. When two rows for one login both match, the
        // lower IDUSER wins because of the query's ordering.
        if (!plain && !PasswordHash::verify(password, stored))
            continue;
        Account account;
        account.id = pFIBDSLogin.fieldByName(QStringLiteral("IDUSER")).asInteger();
        account.role = pFIBDSLogin.fieldByName(QStringLiteral("ROLE")).asString();
        account.menu = pFIBDSLogin.fieldByName(QStringLiteral("AMENU")).asInteger();
        // The hash is written through the login connection, and only for the row that matched in
        // its plain form.
        if (plain)
            StoredAccounts::storeHash(pFIBDatabaseLogin, account.id, password);
        return account;
    }
    return std::nullopt;
}
