#pragma once

#include "data/SessionUser.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QObject>

// The main data module: the connection IBDatabase1 and its transaction. Its
// datasets come with the windows that use them.
class TKorvelDataModule : public QObject
{
    Q_OBJECT
public:
    // DataModuleCreate: closes the connection if connected and sets the presets of
    // the cost-entry rules (place 1, this month, today).
    explicit TKorvelDataModule(QObject* owner = nullptr);
    // DataModuleDestroy: closes IBDatabase1.
    ~TKorvelDataModule() override;

    // Copies the shared settings in after clearing every provider option; text of
    // this connection is not delivered as Unicode (no "UseUnicode" option).
    void IBDatabase1BeforeConnect();

    platform::db::Connection IBDatabase1;
    platform::db::Transaction IBTransaction1;

private:
    SessionUser::Registration sessionUser_{IBDatabase1};
};

inline TKorvelDataModule* KorvelDataModule = nullptr;
