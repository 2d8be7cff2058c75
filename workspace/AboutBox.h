#pragma once

#include <QDialog>

// "О программе": the application's title and the program's version.
class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);
};
