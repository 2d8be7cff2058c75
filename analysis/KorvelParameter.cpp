/*
 * Backs the settings dialog with the settings file: the constructor wires the buttons and then
 * calls FormCreate, which fills each field from the file, and the save button writes every field
 * back. Both the load and the save reach the file through SharedIniFile, which places it in
 * KorvelGlobalVar::IniFile only for that one call and releases it on return or throw. A missing
 * section yields its default, which is written into the file when KorvelIni::mayWriteDefaults
 * allows it. The browse buttons open file or folder prompts seeded with the field's current text
 * and replace that text only when a path comes back.
 */
#include "analysis/KorvelParameter.h"

#include "data/KorvelGlobalVar.h"
#include "data/KorvelIni.h"
#include "kit/PageWidgets.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "ui_KorvelParameter.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

// Short alias for PageWidgets::u, which turns the char* section, key and default names into the
// QString values the ini and widget calls take.
constexpr auto s = PageWidgets::u;

// The settings-window object of the shared state, alive for one load or save.
class SharedIniFile
{
public:
    // Opens the file named by KorvelIni::fileName into the shared pointer, replacing any file
    // already held there.
    SharedIniFile()
    {
        KorvelGlobalVar::IniFile = std::make_unique<platform::ini::IniFile>(KorvelIni::fileName());
    }
    // Runs on scope exit, including when a read or write throws, so the shared pointer holds a
    // file only while a load or save is running.
    ~SharedIniFile() { KorvelGlobalVar::IniFile.reset(); }
    // Copying is deleted because each copy would reset the same shared pointer when destroyed.
    SharedIniFile(const SharedIniFile&) = delete;
    SharedIniFile& operator=(const SharedIniFile&) = delete;

    // Dereferences the shared pointer; the reference is valid only while this object lives.
    platform::ini::IniFile& operator*() const { return *KorvelGlobalVar::IniFile; }
};

// The key's value when its section is present, else the default, written.
QString readOrWrite(platform::ini::IniFile& ini, const char* section, const char* key,
                    const QString& defaultValue)
{
    // A present section means the key is read, with the default as the fallback for a missing key,
    // and nothing is written; for example, a file holding a Server section without ServerName
    // returns the default and stays unchanged.
    if (ini.sectionExists(s(section)))
        return ini.readString(s(section), s(key), defaultValue);
    // When mayWriteDefaults refuses, the default is still returned but the file is left as it was.
    if (KorvelIni::mayWriteDefaults(ini))
        ini.writeString(s(section), s(key), defaultValue);
    return defaultValue;
}

} // namespace

// The save button and the browse buttons run through guardedSlot, while cxButton2 closes the
// dialog directly and saves nothing.
TfrmParameter::TfrmParameter(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TfrmParameter>())
{
    ui->setupUi(this);
    using platform::ui::guardedSlot;
    connect(ui->cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->cxBtnEditPathofBaseButton, &QToolButton::clicked, this,
            guardedSlot([this] { cxBtnEditPathofBasePropertiesButtonClick(); }));
    connect(ui->cxBtnEditClientForBaseButton, &QToolButton::clicked, this,
            guardedSlot([this] { cxBtnEditClientForBasePropertiesButtonClick(); }));
    connect(ui->cxBtnEditPathofXMLButton, &QToolButton::clicked, this,
            guardedSlot([this] { cxBtnEditPathofXMLPropertiesButtonClick(); }));
    connect(ui->cxBtnEditPathofXTRButton, &QToolButton::clicked, this,
            guardedSlot([this] { cxBtnEditPathofXTRPropertiesButtonClick(); }));
    connect(ui->cxBtnEditDocPathButton, &QToolButton::clicked, this,
            guardedSlot([this] { cxButtonEdit1PropertiesButtonClick(); }));
    connect(ui->cxBtnEditExecuteSqlSriptButton, &QToolButton::clicked, this,
            guardedSlot([this] { cxBtnEditExecuteSqlSriptPropertiesButtonClick(); }));
    // The fields are filled last, after setupUi has created the widgets they write to.
    FormCreate();
}

TfrmParameter::~TfrmParameter() = default;

void TfrmParameter::FormCreate()
{
    using namespace KorvelIni;
    // The file is open only for this scope, and every read and default write below goes to it.
    SharedIniFile file;
    platform::ini::IniFile& ini = *file;
    ui->cxBtnEditDocPath->setText(readOrWrite(ini, kDocPath, kDocPath, s(kDefaultDocPath)));
    ui->cxTextEditServerName->setText(readOrWrite(ini, kServer, kServerName, s(kDefaultServer)));
    ui->cxBtnEditPathofBase->setText(readOrWrite(ini, kBase, kBaseDir, s(kDefaultBaseDir)));
    // The section is tested again: after BaseDir was written it is present, so the
    // port is read with its default and not written.
    ui->cxTxtPortOfBase->setText(readOrWrite(ini, kBase, kPort, s(kDefaultPort)));
    ui->cxBtnEditClientForBase->setText(readOrWrite(ini, kClientBase, kClientDir, defaultClientLibrary()));
    ui->cxBtnEditPathofXML->setText(readOrWrite(ini, kXml, kXmlDir, s(kDefaultXmlDir)));
    ui->cxBtnEditPathofXTR->setText(readOrWrite(ini, kXtr, kXtrDir, s(kDefaultXtrDir)));
    // Today is taken once, so both period ends and both fallbacks get the same date.
    const QDate today = QDate::currentDate();
    // The period is handled apart from readOrWrite because its values are dates; when the section
    // is present, each key is read with today as the fallback for a missing key.
    if (ini.sectionExists(s(kPeriod))) {
        ui->cxDateBegin->setValue(ini.readDate(s(kPeriod), s(kBeginData), today));
        ui->cxDateEnd->setValue(ini.readDate(s(kPeriod), s(kEndData), today));
    } else {
        // The two dates are written together, so a file that gains the section gains both keys.
        if (KorvelIni::mayWriteDefaults(ini)) {
            ini.writeDate(s(kPeriod), s(kBeginData), today);
            ini.writeDate(s(kPeriod), s(kEndData), today);
        }
        ui->cxDateBegin->setValue(today);
        ui->cxDateEnd->setValue(today);
    }
}

void TfrmParameter::cxButton1Click()
{
    using namespace KorvelIni;
    SharedIniFile file;
    platform::ini::IniFile& ini = *file;
    // Each value is written as its field holds it, with no validation or trimming.
    ini.writeString(s(kServer), s(kServerName), ui->cxTextEditServerName->text());
    ini.writeString(s(kDocPath), s(kDocPath), ui->cxBtnEditDocPath->text());
    ini.writeString(s(kBase), s(kBaseDir), ui->cxBtnEditPathofBase->text());
    ini.writeString(s(kBase), s(kPort), ui->cxTxtPortOfBase->text());
    ini.writeString(s(kClientBase), s(kClientDir), ui->cxBtnEditClientForBase->text());
    ini.writeString(s(kXml), s(kXmlDir), ui->cxBtnEditPathofXML->text());
    ini.writeString(s(kXtr), s(kXtrDir), ui->cxBtnEditPathofXTR->text());
    // An emptied date field writes an empty value, which reads back as today.
    const auto writeDate = [&](const char* key, const DateField* field) {
        // Checked per field, so one empty and one filled date store an empty string and a date
        // respectively.
        if (field->isEmpty())
            ini.writeString(s(kPeriod), s(key), QString());
        else
            ini.writeDate(s(kPeriod), s(key), field->date());
    };
    writeDate(kBeginData, ui->cxDateBegin);
    writeDate(kEndData, ui->cxDateEnd);
}

void TfrmParameter::pickFile(const char* fieldName, const QString& defaultExt)
{
    // The line edit is looked up by object name, so fieldName must match a QLineEdit child of the
    // dialog.
    auto* field = findChild<QLineEdit*>(QString::fromLatin1(fieldName));
    platform::ui::FileDialogOptions options;
    options.defaultExt = defaultExt;
    // The current text seeds the prompt's file name, so the dialog opens at the path already
    // entered; an empty result, as from a cancel, leaves the text unchanged.
    options.fileName = field->text();
    if (const QString path = platform::ui::promptOpenFile(options); !path.isEmpty())
        field->setText(path);
}

void TfrmParameter::pickFolder(const char* fieldName)
{
    auto* field = findChild<QLineEdit*>(QString::fromLatin1(fieldName));
    // Same pattern for folders: the current text is passed as the starting point, and an empty
    // result keeps the field as it was.
    if (const QString path = platform::ui::promptFolder(QString(), field->text()); !path.isEmpty())
        field->setText(path);
}

void TfrmParameter::cxBtnEditPathofBasePropertiesButtonClick()
{
    // The database path prompt defaults to the fdb extension.
    pickFile("cxBtnEditPathofBase", QStringLiteral("fdb"));
}

void TfrmParameter::cxBtnEditClientForBasePropertiesButtonClick()
{
    // The client library prompt defaults to the so extension.
    pickFile("cxBtnEditClientForBase", QStringLiteral("so"));
}

void TfrmParameter::cxBtnEditPathofXMLPropertiesButtonClick()
{
    pickFolder("cxBtnEditPathofXML");
}

void TfrmParameter::cxBtnEditPathofXTRPropertiesButtonClick()
{
    pickFolder("cxBtnEditPathofXTR");
}

void TfrmParameter::cxButtonEdit1PropertiesButtonClick()
{
    // The document-path button edits cxBtnEditDocPath, whose name differs from this handler's
    // name.
    pickFolder("cxBtnEditDocPath");
}

void TfrmParameter::cxBtnEditExecuteSqlSriptPropertiesButtonClick()
{
    // The SQL script prompt defaults to the SQL extension.
    pickFile("cxBtnEditExecuteSqlSript", QStringLiteral("SQL"));
}
