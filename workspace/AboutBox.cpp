/*
 * Shows the application's display name in a bold font one and a half times the label's size, the
 * application version under it, and one OK button that closes the dialog as accepted.
 */
#include "workspace/AboutBox.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QGuiApplication::applicationDisplayName(), this);
    title->setObjectName(QStringLiteral("ProductName"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.5);
    title->setFont(font);
    auto* version = new QLabel(QStringLiteral("Версия %1").arg(QCoreApplication::applicationVersion()), this);
    version->setObjectName(QStringLiteral("Version"));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    // The button has AcceptRole, so clicking it emits accepted, which ends the dialog through
    // accept().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(buttons);
}
