// Where the program keeps its settings, its transfer files and where its file
// dialogs start: beside a program folder its user may write, in the user's own
// folders (XDG base directories, the documents folder) beside one they may not.
#include "platform/file/appfolders.h"

#include "support/smalldisk.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using platform::file::AppFolders;

// Sets an environment variable for the test (or removes it) and restores it after.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char* name, const std::optional<QString>& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value)
            qputenv(name_, value->toLocal8Bit());
        else
            qunsetenv(name_);
    }
    ~EnvironmentVariable()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// A program folder its user may not write: a read-only mount, which holds for root
// too, or else a folder without write permission, which root ignores.
class ReadOnlyProgramFolder
{
public:
    ReadOnlyProgramFolder()
    {
        disk_ = std::make_unique<support::SmallDisk>();
        if (disk_->available()) {
            disk_->makeReadOnly();
            path_ = disk_->path();
            return;
        }
        if (::geteuid() == 0) {
            why_ = QStringLiteral("root writes a folder without write permission, and no read-only disk: ") +
                   disk_->why();
            return;
        }
        path_ = plain_.path();
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~ReadOnlyProgramFolder()
    {
        if (!plain_.path().isEmpty())
            QFile::setPermissions(plain_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
    }

    QString path() const { return path_; }
    QString why() const { return why_; }

private:
    std::unique_ptr<support::SmallDisk> disk_;
    QTemporaryDir plain_;
    QString path_;
    QString why_;
};

// One row of the decision: whose folder the program lies in, which XDG variables are
// set, whether the user has a documents folder; and where each file goes.
struct Case
{
    const char* name;
    bool programWritable;
    bool configHomeSet;
    bool documentsExist;
    // Relative to the user's home ("~"), the XDG config home ("$CONFIG") or the
    // program's folder ("$PROGRAM"); an empty dialog folder is the dialog's own choice.
    const char* settingsFile;
    const char* transferBase;
    const char* dialogFolder;
};

const Case kCases[] = {
    {"writable_config_set", true, true, true, "$PROGRAM/tavrano.ini", "$PROGRAM/", ""},
    {"writable_config_unset", true, false, false, "$PROGRAM/tavrano.ini", "$PROGRAM/", ""},
    {"readonly_config_set", false, true, true, "$CONFIG/tavrano/tavrano.ini", "~/Documents/", "~/Documents"},
    {"readonly_config_unset", false, false, true, "~/.config/tavrano/tavrano.ini", "~/Documents/", "~/Documents"},
    {"readonly_no_documents", false, true, false, "$CONFIG/tavrano/tavrano.ini", "~/", "~"},
};

class AppFoldersDecision : public ::testing::TestWithParam<Case>
{
};

TEST_P(AppFoldersDecision, PutsEachFileWhereItsUserMayKeepIt)
{
    const Case& c = GetParam();
    QTemporaryDir writable;
    std::optional<ReadOnlyProgramFolder> readOnly;
    QString program = writable.path();
    if (!c.programWritable) {
        readOnly.emplace();
        if (!readOnly->why().isEmpty())
            GTEST_SKIP() << readOnly->why().toStdString();
        program = readOnly->path();
    }
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("xdg-config"));
    const EnvironmentVariable homeVariable("HOME", home.path());
    const EnvironmentVariable configVariable("XDG_CONFIG_HOME",
                                             c.configHomeSet ? std::optional<QString>(config) : std::nullopt);
    if (c.documentsExist) {
        ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    }

    const auto expanded = [&](QString text) {
        text.replace(QStringLiteral("$PROGRAM"), program);
        text.replace(QStringLiteral("$CONFIG"), config);
        if (text.startsWith(QLatin1Char('~')))
            text.replace(0, 1, home.path());
        return text;
    };
    const AppFolders folders(program);
    EXPECT_EQ(folders.programFolderWritable(), c.programWritable);
    const QString settings = folders.settingsFile();
    EXPECT_EQ(settings, expanded(QString::fromUtf8(c.settingsFile)));
    // The user's settings folder is there for the first write of a default.
    EXPECT_TRUE(QFileInfo(QFileInfo(settings).path()).isDir());
    EXPECT_EQ(folders.transferBase(), expanded(QString::fromUtf8(c.transferBase)));
    const QString dialog = QString::fromUtf8(c.dialogFolder);
    EXPECT_EQ(folders.dialogStartFolder(), dialog.isEmpty() ? QString() : expanded(dialog));
}

INSTANTIATE_TEST_SUITE_P(Table, AppFoldersDecision, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The executable's folder given with or without its trailing "/" names one file.
TEST(AppFolders, FolderWithOrWithoutSlashGivesOnePath)
{
    QTemporaryDir program;
    EXPECT_EQ(AppFolders(program.path()).settingsFile(), AppFolders(program.path() + QLatin1Char('/')).settingsFile());
    EXPECT_EQ(AppFolders(program.path()).transferBase(), program.path() + QLatin1Char('/'));
}

} // namespace
