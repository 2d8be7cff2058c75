/*
 * Makes the module a child of its owner, named ConnectionDM.
 */
#include "data/UniConnectionDM.h"

TConnectionDM::TConnectionDM(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("ConnectionDM"));
}
