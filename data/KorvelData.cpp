#include "data/KorvelData.h"

#include "app/KorvelGlobalVar.h"
#include "data/ConnectionSettings.h"

#include <QDate>

TKorvelDataModule::TKorvelDataModule(QObject* owner) : QObject(owner), IBTransaction1(IBDatabase1)
{
    setObjectName(QStringLiteral("KorvelDataModule"));
    IBDatabase1.setBeforeConnect([this](platform::db::Connection&) { IBDatabase1BeforeConnect(); });
    IBDatabase1.setAfterConnect(SessionUser::afterConnect);
    if (IBDatabase1.isConnected())
        IBDatabase1.close();
    const QDate today = QDate::currentDate();
    KorvelGlobalVar::DBEditMonthVar = today.month();
    KorvelGlobalVar::DBEditPlaceVAr = 1;
    KorvelGlobalVar::DBEditDateVar = today;
}

TKorvelDataModule::~TKorvelDataModule()
{
    IBDatabase1.close();
}

void TKorvelDataModule::IBDatabase1BeforeConnect()
{
    using namespace KorvelGlobalVar;
    IBDatabase1.setPort(APort);
    IBDatabase1.setServer(AServerName);
    IBDatabase1.setDatabase(ADataBaseName);
    IBDatabase1.clearOptions();
    IBDatabase1.setUser(AUserName);
    IBDatabase1.setPassword(APassword);
    IBDatabase1.setRole(ARole);
    IBDatabase1.setClientLibrary(AClientBase);
    IBDatabase1.setCharacterSet(QStringLiteral("UTF8"));
}
