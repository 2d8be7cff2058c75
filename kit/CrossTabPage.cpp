/*
 * Keeps the two period date fields and names the widget.
 */
#include "kit/CrossTabPage.h"

CrossTabPage::CrossTabPage(DateField* periodBegin, DateField* periodEnd, const char* name, QWidget* parent)
    : QWidget(parent), periodBegin_(periodBegin), periodEnd_(periodEnd)
{
    setObjectName(QString::fromLatin1(name));
}
