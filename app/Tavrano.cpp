#include "app/Tavrano.h"

#include "app/KorvelGlobalVar.h"
#include "data/FIBDataModul.h"
#include "data/KorvelData.h"
#include "data/KorvelDataInit.h"
#include "data/KorvelFBData.h"
#include "data/UniConnectionDM.h"
#include "data/UniDMpFBSelectData.h"
#include "workspace/KorvelAnalize.h"

#include <QApplication>
#include <QDir>

#ifndef TAVRANO_VERSION
#define TAVRANO_VERSION "0"
#endif

namespace Tavrano {

void setWorkPath(const QString& executableFolder)
{
    QString folder = QDir::fromNativeSeparators(executableFolder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    KorvelGlobalVar::WorkPathDir = folder;
}

void initializeApplication()
{
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRANO_VERSION));
    QCoreApplication::instance()->setProperty("helpFile", KorvelGlobalVar::WorkPathDir +
                                                              QString::fromLatin1(kHelpFileName));
}

void createForms()
{
    QCoreApplication* app = QCoreApplication::instance();
    frmCrossAnalizedata = new TfrmCrossAnalizedata;
    KorvelDataModule = new TKorvelDataModule(app);
    DataModulInit = new TDataModulInit(app);
    UniDMSelecData = new TUniDMSelecData(app);
    FBDataModul = new TFBDataModul(app);
    KorvelDataModule->attachLookupLists(*FBDataModul);
    uniFDataModul = new TuniFDataModul(app);
    ConnectionDM = new TConnectionDM(app);
}

int run()
{
    frmCrossAnalizedata->show();
    return QApplication::exec();
}

} // namespace Tavrano
