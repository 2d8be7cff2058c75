// The stored form of account passwords and where the database credentials come from.
#include "data/Credentials.h"
#include "data/PasswordHash.h"
#include "platform/ui/apperror.h"
#include "support/watchdog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

// The form is made with 1000 iterations, and that count shows up as the second '$'-separated
// field, right after the scheme name. The password text must not appear in it. Verification is
// exact: the lower-case variant differs only in its first Cyrillic letter and still fails, and an
// empty password fails against a form made from a non-empty one.
TEST(PasswordHash, TheStoredFormVerifiesOnlyItsOwnPassword)
{
    const QString stored = PasswordHash::make(QStringLiteral("Пароль-1"), 1000);
    EXPECT_FALSE(stored.contains(QStringLiteral("Пароль-1")));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("Пароль-1"), stored));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("пароль-1"), stored));
    EXPECT_FALSE(PasswordHash::verify(QString(), stored));
}

// Two forms of the same password with the same count must differ, so make() draws a new salt on
// each call instead of deriving one from the input.
TEST(PasswordHash, EachAccountGetsItsOwnSalt)
{
    EXPECT_NE(PasswordHash::make(QStringLiteral("same"), 1000),
              PasswordHash::make(QStringLiteral("same"), 1000));
}

TEST(PasswordHash, AFormNotMadeByTheProgramNeverVerifies)
{
    const QString good = PasswordHash::make(QStringLiteral("secret"), 1000);
    // The good form splits into scheme, count, salt and key, so parts[0] to parts[3] index those
    // four fields.
    QStringList parts = good.split(QLatin1Char('$'));
    // Copies the salt into the key's place, which keeps a well-shaped four-field form whose key
    // cannot be the derived one.
    const QString tamperedKey = QStringList{parts[0], parts[1], parts[2], parts[2]}.join(QLatin1Char('$'));
    // Every one of these must fail: the password stored as plain text, an empty form, an unknown
    // scheme, the copied key, an iteration count of zero, and a count that is not a number.
    for (const QString& stored :
         {QStringLiteral("secret"), QString(), QStringLiteral("sha1$1000$AAAA$AAAA"), tamperedKey,
          QStringList{parts[0], QStringLiteral("0"), parts[2], parts[3]}.join(QLatin1Char('$')),
          QStringList{parts[0], QStringLiteral("x"), parts[2], parts[3]}.join(QLatin1Char('$'))})
        EXPECT_FALSE(PasswordHash::verify(QStringLiteral("secret"), stored)) << stored.toStdString();
}

// The fixture's stored form, made by an independent PBKDF2 (Python's hashlib).
TEST(PasswordHash, VerifiesTheFixturesAccount)
{
    // This form uses 20000 iterations instead of the 1000 the other tests pass, so verify() has to
    // read the count from the stored form and cannot assume one.
    EXPECT_TRUE(PasswordHash::verify(
        QStringLiteral("korvel-fixture"),
        QStringLiteral(
            "pbkdf2-sha256$20000$02F9bINxta1UR9ZxOHlsmA==$YJt36/CTURYzCsUISvjC8F5QMIdj+WR8Fn2m7k4LD/I=")));
}

// Each test sees only what it configures. SetUp removes the two ISC variables and points
// XDG_CONFIG_HOME at a fresh temporary folder, and TearDown puts all three back.
class CredentialSources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved_ = {qgetenv("ISC_USER"), qgetenv("ISC_PASSWORD"), qgetenv("XDG_CONFIG_HOME")};
        // Whether a variable was set is kept apart from its value, because a variable set to an
        // empty string is not the same as an absent one. Restoring an absent variable through
        // qputenv would create it.
        had_ = {qEnvironmentVariableIsSet("ISC_USER"), qEnvironmentVariableIsSet("ISC_PASSWORD"),
                qEnvironmentVariableIsSet("XDG_CONFIG_HOME")};
        qunsetenv("ISC_USER");
        qunsetenv("ISC_PASSWORD");
        // writeFile creates the tavrano folder under this directory before writing to
        // Credentials::filePath(), so the tests rely on that path lying inside it.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void TearDown() override
    {
        const char* names[] = {"ISC_USER", "ISC_PASSWORD", "XDG_CONFIG_HOME"};
        for (int i = 0; i < 3; ++i) {
            // Each of the three variables returns to its earlier value, or is removed again if it
            // was absent before the test.
            if (had_[i])
                qputenv(names[i], saved_[i]);
            else
                qunsetenv(names[i]);
        }
    }

    // ASSERT_* inside a void helper returns only from the helper. A failed open or chmod ends
    // writeFile, and the test goes on to its own checks, which then fail.
    void writeFile(const QByteArray& text, QFileDevice::Permissions permissions)
    {
        QDir().mkpath(config.path() + QStringLiteral("/tavrano"));
        QFile file(Credentials::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // The mode is set after the file is written and closed, so the owner can still write the
        // text even when the mode under test is unusual. setPermissions replaces the whole mode.
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    // The temporary folder is removed when the fixture is destroyed, which happens after TearDown
    // has restored XDG_CONFIG_HOME.
    QTemporaryDir config;
    std::array<QByteArray, 3> saved_;
    std::array<bool, 3> had_{};
};

// With no environment variables and no file, configured() falls back to SYSDBA with an empty
// password instead of failing.
TEST_F(CredentialSources, WithNothingConfiguredTheUserIsSysdbaWithoutPassword)
{
    const Credentials::Account account = Credentials::configured();
    EXPECT_EQ(account.user, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(account.password.isEmpty());
}

TEST_F(CredentialSources, ThePrivateFileGivesWhatTheEnvironmentDoesNot)
{
    // The comment line is skipped. Spaces around the first '=' are trimmed, and only that first
    // '=' splits key from value, so "password=p@ss=word" gives the value p@ss=word.
    writeFile("# учетная запись\nuser = analyst\npassword=p@ss=word\n",
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Credentials::Account account = Credentials::configured();
    EXPECT_EQ(account.user, QStringLiteral("analyst"));
    EXPECT_EQ(account.password, QStringLiteral("p@ss=word"));

    // Precedence is per field: ISC_PASSWORD replaces only the password, and the user still comes
    // from the file.
    qputenv("ISC_PASSWORD", "from-environment");
    account = Credentials::configured();
    EXPECT_EQ(account.user, QStringLiteral("analyst"));
    EXPECT_EQ(account.password, QStringLiteral("from-environment"));
}

TEST_F(CredentialSources, TheEnvironmentAloneNeedsNoFile)
{
    qputenv("ISC_USER", "sysdba");
    qputenv("ISC_PASSWORD", "secret");
    // A file others can read is not even looked at when the environment says everything.
    writeFile("user=other\npassword=other\n",
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // The file is shared with others, yet no error is raised, because configured() returns the two
    // environment values without opening the file.
    const Credentials::Account account = Credentials::configured();
    EXPECT_EQ(account.user, QStringLiteral("sysdba"));
    EXPECT_EQ(account.password, QStringLiteral("secret"));
}

TEST_F(CredentialSources, AFileOthersCanReadIsRefusedWithoutShowingItsContents)
{
    // Group read, other read and other write each cause a refusal on their own. Each pass rewrites
    // the same file with just one of these bits added to the owner's read and write.
    for (QFileDevice::Permissions shared :
         {QFileDevice::ReadGroup, QFileDevice::ReadOther, QFileDevice::WriteOther}) {
        writeFile("user=analyst\npassword=top-secret\n",
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | shared);
        try {
            Credentials::configured();
            // This line runs only if configured() returned instead of throwing.
            ADD_FAILURE() << "a shared credentials file was read";
        } catch (const platform::AppError& error) {
            // The message must name the file path so the user can find the file, and must not
            // contain the password that was read.
            EXPECT_TRUE(error.message().contains(Credentials::filePath()));
            EXPECT_FALSE(error.message().contains(QStringLiteral("top-secret")));
        }
    }
}

// Something else in the credentials file's place: a folder gets a message of its
// own (not one about who may read it), a FIFO is refused at once instead of
// blocking the login.
TEST_F(CredentialSources, AFolderOrAFifoInTheFilesPlaceIsRefusedWithItsOwnMessage)
{
    // Only the parent folder is created here. Each case then makes its own object at the
    // credentials path itself.
    QDir().mkpath(config.path() + QStringLiteral("/tavrano"));
    const QString path = Credentials::filePath();
    // Each case has a name for the trace, a maker that reports whether it created the object, and
    // the exact message expected.
    const struct
    {
        const char* name;
        std::function<bool()> make;
        QString message;
    } cases[] = {
        {"folder", [&path] { return QDir().mkdir(path) && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther); },
         QStringLiteral("Вместо файла учетных данных %1 находится папка; удалите или переименуйте её и создайте "
                        "на её месте файл с учетными данными")
             .arg(path)},
        {"FIFO", [&path] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         QStringLiteral("Невозможно прочитать файл учетных данных %1: это канал (FIFO), а не файл").arg(path)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // If the maker fails, ASSERT stops the whole test. The later cases would otherwise run
        // against a path in an unknown state.
        ASSERT_TRUE(c.make());
        // The watchdog is named after the case and kept across the call. For the FIFO, a blocking
        // open would otherwise hang the run instead of failing this case.
        const support::Watchdog watchdog(c.name);
        try {
            Credentials::configured();
            ADD_FAILURE() << "read";
        } catch (const platform::AppError& error) {
            EXPECT_EQ(error.message().toStdString(), c.message.toStdString());
        }
        // Both removals run on every pass. rmdir does nothing to a FIFO and remove does nothing to
        // a folder, so the next case finds the path free.
        QDir().rmdir(path);
        QFile::remove(path);
    }
}

} // namespace
