#include "platform/ini/inifile.h"

#include "platform/format/cp1251.h"
#include "platform/format/datetext.h"
#include "platform/ini/inidocument.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::ini {

namespace {

QString readReason(QFileDevice::FileError error)
{
    return error == QFileDevice::PermissionsError ? QStringLiteral("нет прав доступа")
                                                  : QStringLiteral("ошибка чтения");
}

QString writeReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("нет места на диске");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папка не найдена");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EISDIR:
        return QStringLiteral("на месте файла находится папка");
    default:
        return QStringLiteral("ошибка файловой системы (код %1)").arg(error);
    }
}

[[noreturn]] void throwWriteError(const QString& fileName, const QString& reason)
{
    throw IniError(QStringLiteral("Не удалось записать файл настроек «%1»: %2").arg(fileName, reason));
}

// Writes `bytes` to a new file in the target's folder and renames it over the
// target, so that readers see either the old file or the whole new one. Every
// system call is checked: a short write on a full disk must not pass for success.
void replaceFile(const QString& fileName, const QByteArray& bytes)
{
    // A settings file that is a link to a shared one is written where the link
    // points; renaming over the link would cut it.
    const QFileInfo info(fileName);
    const QByteArray target = QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : fileName);
    struct stat old = {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        throwWriteError(fileName, writeReason(EISDIR));
    // A file marked read-only stays untouched, whoever runs the program (the rename
    // would otherwise replace it whenever the folder is writable).
    if (exists && ((old.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0))
        throwWriteError(fileName, QStringLiteral("файл доступен только для чтения"));

    // A new file gets the usual mode through the umask; a rewritten one keeps its own.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target + ".tmp" + QByteArray::number(::getpid()) + '.' + QByteArray::number(attempt);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throwWriteError(fileName, writeReason(errno));
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        throwWriteError(fileName, writeReason(error));
    };
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0)
        fail(errno);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        done += written;
    }
    if (::fsync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throwWriteError(fileName, writeReason(error));
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throwWriteError(fileName, writeReason(error));
    }
}

// Larger than any settings file: reading it would only stall the start.
constexpr qint64 kLargestFile = 1024 * 1024;

} // namespace

// What a file holds, and in which form it is written back.
struct IniFile::Decoded
{
    QString text;
    Encoding encoding = Encoding::Utf8;
    // Why the text is not the file's whole content; empty when it is.
    QString loss;
};

IniFile::Decoded IniFile::decode(const QByteArray& bytes)
{
    Decoded d;
    const auto strict = [&d](QStringDecoder::Encoding encoding, QByteArrayView body) {
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        d.text = decoder.decode(body);
        // A lone byte at the end of a UTF-16 text is half a character.
        const bool halfCharacter = encoding != QStringDecoder::Utf8 && body.size() % 2 != 0;
        if (decoder.hasError() || halfCharacter)
            d.loss = QStringLiteral("в нём есть байты, которые не читаются в кодировке его метки");
    };
    const QByteArrayView all(bytes);
    if (all.startsWith("\xEF\xBB\xBF")) {
        d.encoding = Encoding::Utf8WithBom;
        strict(QStringDecoder::Utf8, all.sliced(3));
    } else if (all.startsWith("\xFF\xFE")) {
        d.encoding = Encoding::Utf16LE;
        strict(QStringDecoder::Utf16LE, all.sliced(2));
    } else if (all.startsWith("\xFE\xFF")) {
        d.encoding = Encoding::Utf16BE;
        strict(QStringDecoder::Utf16BE, all.sliced(2));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        d.text = utf8.decode(all);
        if (utf8.hasError()) {
            // A settings file carried over from the Windows version of the program.
            d.text = format::fromCp1251(all);
            if (d.text.contains(QChar(0xFFFD)))
                d.loss = QStringLiteral("его кодировка не распознана");
        }
    }
    // A text file holds no NUL characters: this is some other kind of file.
    if (d.loss.isEmpty() && d.text.contains(QChar(0)))
        d.loss = QStringLiteral("это не текстовый файл");
    return d;
}

QByteArray IniFile::encode(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        break;
    case Encoding::Utf8WithBom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool little = encoding == Encoding::Utf16LE;
        QStringEncoder encoder(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        return QByteArray(little ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(encoder.encode(text));
    }
    }
    return text.toUtf8();
}

QString IniFile::refusal() const
{
    const QFileInfo info(fileName_);
    if (!info.exists() || info.isDir())
        return {};
    if (info.size() > kLargestFile)
        return refusalText(QStringLiteral("он слишком велик для файла настроек (%1 байт)").arg(info.size()));
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Decoded d = decode(file.readAll());
    return d.loss.isEmpty() ? QString() : refusalText(d.loss);
}

QString IniFile::refusalText(const QString& reason) const
{
    return QStringLiteral("Файл настроек «%1» не прочитан: %2. Файл не будет изменён; программа работает с "
                          "настройками по умолчанию.")
        .arg(fileName_, reason);
}

namespace {

bool hasLineBreak(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

void checkSection(QStringView section)
{
    const QStringView name = section.trimmed();
    if (name.isEmpty() || name.size() != section.size() || section.contains(u']') || hasLineBreak(section))
        throw IniError(QStringLiteral("Недопустимое имя раздела файла настроек: «%1»").arg(section));
}

void checkKey(QStringView key)
{
    const QStringView name = key.trimmed();
    if (name.isEmpty() || name.size() != key.size() || key.contains(u'=') || key.startsWith(u'[') ||
        key.startsWith(u';') || key.startsWith(u'#') || hasLineBreak(key))
        throw IniError(QStringLiteral("Недопустимое имя параметра файла настроек: «%1»").arg(key));
}

std::optional<int> toInteger(QStringView text)
{
    text = text.trimmed();
    bool ok = false;
    int value = 0;
    if (text.startsWith(u'$'))
        value = text.sliced(1).toInt(&ok, 16);
    else if (text.startsWith(u"0x", Qt::CaseInsensitive))
        value = text.sliced(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

IniError::IniError(const QString& message) : std::runtime_error(message.toStdString()) {}

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {}

IniDocument IniFile::load(ReadFailure onFailure, Encoding* encoding) const
{
    QFile file(fileName_);
    if (!file.exists())
        return IniDocument();
    // Nothing is read of a file far too large to be a settings file, and nothing
    // is ever written over one.
    if (file.size() > kLargestFile) {
        if (onFailure == ReadFailure::ReadsAsEmpty)
            return IniDocument();
        throw IniError(refusal());
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (onFailure == ReadFailure::ReadsAsEmpty)
            return IniDocument();
        // Writing now would replace settings we could not see.
        throw IniError(QStringLiteral("Не удалось прочитать файл настроек «%1»: %2")
                           .arg(fileName_, readReason(file.error())));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError && onFailure == ReadFailure::Throws)
        throw IniError(QStringLiteral("Не удалось прочитать файл настроек «%1»: %2")
                           .arg(fileName_, readReason(file.error())));
    Decoded d = decode(bytes);
    // A file that cannot be read whole reads as no settings; a write would lose
    // what could not be read, so none is made.
    if (!d.loss.isEmpty()) {
        if (onFailure == ReadFailure::ReadsAsEmpty)
            return IniDocument();
        throw IniError(refusalText(d.loss));
    }
    if (encoding)
        *encoding = d.encoding;
    return IniDocument(d.text);
}

void IniFile::save(const IniDocument& document, Encoding encoding)
{
    replaceFile(fileName_, encode(document.text(), encoding));
}

bool IniFile::sectionExists(QStringView section) const
{
    return load(ReadFailure::ReadsAsEmpty).sectionExists(section);
}

bool IniFile::valueExists(QStringView section, QStringView key) const
{
    return load(ReadFailure::ReadsAsEmpty).value(section, key).has_value();
}

QStringList IniFile::readSection(QStringView section) const
{
    return load(ReadFailure::ReadsAsEmpty).keys(section);
}

QStringList IniFile::readSections() const
{
    return load(ReadFailure::ReadsAsEmpty).sections();
}

QString IniFile::readString(QStringView section, QStringView key, const QString& defaultValue) const
{
    return load(ReadFailure::ReadsAsEmpty).value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(QStringView section, QStringView key, int defaultValue) const
{
    const std::optional<QString> text = load(ReadFailure::ReadsAsEmpty).value(section, key);
    if (!text)
        return defaultValue;
    return toInteger(*text).value_or(defaultValue);
}

bool IniFile::readBool(QStringView section, QStringView key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QDate IniFile::readDate(QStringView section, QStringView key, QDate defaultValue) const
{
    const std::optional<QString> text = load(ReadFailure::ReadsAsEmpty).value(section, key);
    if (!text)
        return defaultValue;
    return format::strToDate(*text).value_or(defaultValue);
}

void IniFile::writeString(QStringView section, QStringView key, QStringView value)
{
    checkSection(section);
    checkKey(key);
    if (hasLineBreak(value))
        throw IniError(
            QStringLiteral("Значение параметра «%1» файла настроек не может содержать перевод строки")
                .arg(key));
    Encoding encoding = Encoding::Utf8;
    IniDocument document = load(ReadFailure::Throws, &encoding);
    document.setValue(section, key, value);
    save(document, encoding);
}

void IniFile::writeInteger(QStringView section, QStringView key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(QStringView section, QStringView key, bool value)
{
    writeString(section, key, value ? u"1" : u"0");
}

void IniFile::writeDate(QStringView section, QStringView key, QDate value)
{
    writeString(section, key, format::dateToStr(value));
}

void IniFile::deleteKey(QStringView section, QStringView key)
{
    Encoding encoding = Encoding::Utf8;
    IniDocument document = load(ReadFailure::Throws, &encoding);
    if (document.removeKey(section, key))
        save(document, encoding);
}

void IniFile::eraseSection(QStringView section)
{
    Encoding encoding = Encoding::Utf8;
    IniDocument document = load(ReadFailure::Throws, &encoding);
    if (document.removeSection(section))
        save(document, encoding);
}

} // namespace platform::ini
