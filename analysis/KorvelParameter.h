#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmParameter;
}

// The settings window: server, port, database path, client library, the XML and
// XTR folders and the working period, as the settings file holds them. It changes
// only the file, never the shared state or a connection.
class TfrmParameter : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmParameter(QWidget* owner = nullptr);
    ~TfrmParameter() override;

    // The load: each section's value, or its default written into the file when the
    // section is missing.
    void FormCreate();
    // "Сохранить настройки": every field back into the file, without checks.
    void cxButton1Click();

    void cxBtnEditPathofBasePropertiesButtonClick();
    void cxBtnEditClientForBasePropertiesButtonClick();
    void cxBtnEditPathofXMLPropertiesButtonClick();
    void cxBtnEditPathofXTRPropertiesButtonClick();
    void cxButtonEdit1PropertiesButtonClick();
    void cxBtnEditExecuteSqlSriptPropertiesButtonClick();

private:
    // The one open-file dialog both file pickers share: each sets its default
    // extension before showing it; no filter.
    void pickFile(const char* fieldName, const QString& defaultExt);
    void pickFolder(const char* fieldName);

    std::unique_ptr<Ui::TfrmParameter> ui;
};
