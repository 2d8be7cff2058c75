#include "platform/ini/inifile.h"

#include "platform/format/cp1251.h"
#include "platform/format/datetext.h"
#include "platform/ini/inidocument.h"

#include "platform/file/wholefile.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform::ini {

namespace {

[[noreturn]] void throwWriteError(const QString& fileName, const QString& reason)
{
    throw IniError(QStringLiteral("Не удалось записать файл настроек «%1»: %2").arg(fileName, reason));
}

// Larger than any settings file: reading it would only stall the start. No more
// than this is ever read, whatever size the file claims (a device claims none).
constexpr qint64 kLargestFile = 1024 * 1024;

QString tooLargeReason(const file::PlainFile& content)
{
    const qint64 size = content.size > kLargestFile ? content.size : kLargestFile + 1;
    return QStringLiteral("он слишком велик для файла настроек (%1 байт)").arg(size);
}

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
    try {
        const file::PlainFile content = file::readPlainFile(fileName_, kLargestFile);
        if (!content.exists)
            return {};
        if (content.overLimit)
            return refusalText(tooLargeReason(content));
        const Decoded d = decode(content.bytes);
        return d.loss.isEmpty() ? QString() : refusalText(d.loss);
    } catch (const file::NotPlainFileError& e) {
        return refusalText(e.reason());
    } catch (const file::FileError&) {
        // A file we may not read is no reason to refuse it: the reads give the
        // defaults, and the first write says why it cannot be made.
        return {};
    }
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
    const bool throws = onFailure == ReadFailure::Throws;
    file::PlainFile content;
    try {
        content = file::readPlainFile(fileName_, kLargestFile);
    } catch (const file::NotPlainFileError& e) {
        // A FIFO, a device, a folder or a link to nothing: nothing is read, nothing
        // is ever written over it.
        if (!throws)
            return IniDocument();
        throw IniError(refusalText(e.reason()));
    } catch (const file::FileError& e) {
        if (!throws)
            return IniDocument();
        // Writing now would replace settings we could not see.
        throw IniError(QStringLiteral("Не удалось прочитать файл настроек «%1»: %2").arg(fileName_, e.reason()));
    }
    if (!content.exists)
        return IniDocument();
    // Nothing is read of a file far too large to be a settings file, and nothing
    // is ever written over one.
    if (content.overLimit) {
        if (!throws)
            return IniDocument();
        throw IniError(refusalText(tooLargeReason(content)));
    }
    Decoded d = decode(content.bytes);
    // A file that cannot be read whole reads as no settings; a write would lose
    // what could not be read, so none is made.
    if (!d.loss.isEmpty()) {
        if (!throws)
            return IniDocument();
        throw IniError(refusalText(d.loss));
    }
    if (encoding)
        *encoding = d.encoding;
    return IniDocument(d.text);
}

void IniFile::save(const IniDocument& document, Encoding encoding)
{
    try {
        file::replaceFile(fileName_, {encode(document.text(), encoding)});
    } catch (const file::FileError& e) {
        throwWriteError(fileName_, e.reason());
    }
}

void IniFile::removeStaleTemporaries() const
{
    file::removeStaleTemporaries(fileName_);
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
