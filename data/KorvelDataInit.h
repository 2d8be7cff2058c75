#pragma once

#include "data/SessionUser.h"
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QObject>
#include <QString>
#include <optional>

// The login data module: its own connection, used only to check the account.
class TDataModulInit : public QObject
{
    Q_OBJECT
public:
    explicit TDataModulInit(QObject* owner = nullptr);
    // DataModuleDestroy: closes the login connection.
    ~TDataModulInit() override;

    // Copies the shared connection settings in, with the role (empty until the first
    // login has set it).
    void pFIBDatabaseLoginBeforeConnect();

    // What login takes from the accepted account.
    struct Account
    {
        int id = 0;   // IDUSER
        QString role; // ROLE of its USERROLE row, as stored
        int menu = 0; // AMENU
    };
    // Runs pFIBDSLogin for the user name in upper case (connecting when needed) and
    // returns the first account whose stored password form the password gives, or
    // whose stored password is the password itself as entered (that row then gets
    // the hashed form); nothing when none does. Throws DbError (connect, query) and AppError (an
    // AMENU or IDUSER that is no integer).
    std::optional<Account> findAccount(const QString& userName, const QString& password);

    platform::db::Connection pFIBDatabaseLogin;
    platform::db::Transaction pFIBTransactionLogin;
    // The accounts of USERS whose LOGIN is :AUserName, each with the SQL role of its
    // USERROLE row and the stored form of its password (checked by the caller).
    platform::dataset::Query pFIBDSLogin;
    // The entries of an interface-rights profile (tag, shown). The profile is
    // stored and edited but not applied, so nothing in the program opens it.
    platform::dataset::Query pFIBDSCInitMenu;

private:
    SessionUser::Registration sessionUser_{pFIBDatabaseLogin};
};

// The module's one instance, set when it is created (never reset).
inline TDataModulInit* DataModulInit = nullptr;
