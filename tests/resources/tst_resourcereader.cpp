/*
 * Exercises ResourceReader::read on small ELF files built by ElfFixture, on damaged and truncated
 * copies of them, on special files on disk, and on the built program and a stripped copy of it.
 * The standard fixture holds an icon, the book, a version block and a second HTML entry in another
 * language. Most tests patch one field of the ELF header, a section header or the resource table
 * at a fixed offset. Each result must either find the expected bytes with an empty reason, or find
 * nothing and give a reason containing the expected words. Reading from bytes, from a path or from
 * a device is expected to agree.
 */
#include "testmain.h"

#include "resources/elffixture.h"
#include "view/book/resourcereader.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// The explicit length keeps the trailing NUL in the data, matching the real book's ending.
const QByteArray Book = QByteArray("<html><body>The book\r\n</body></html>\r\n\0", 40);
const QByteArray IconBytes = QByteArray("\0\0\1\0icon", 8);
const QByteArray VersionBytes = "version block";
const QByteArray OtherBook = "<html>autre</html>";

// Two entries share the name "1" but differ in type, and the HTML entry in language 1036 comes
// last, so lookups must match on type and name together and must reach the end of the table.
QList<ElfFixture::Entry> standardEntries()
{
    return {
        { ResourceReader::Icon, 1033, "1", IconBytes },
        { ResourceReader::Html, 1033, "D.HTM", Book },
        { ResourceReader::Version, 1033, "1", VersionBytes },
        { ResourceReader::Html, 1036, "OTHER.HTM", OtherBook },
    };
}

ElfFixture standardElf()
{
    return ElfFixture::elf(ElfFixture::table(standardEntries()));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_ResourceReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsEntry_data();
    void findsEntry();
    void extendedSectionNumbering();
    void rejectsMalformed_data();
    void rejectsMalformed();
    void everyTruncationIsRejected();
    void damagedBytesNeverCrash();
    void unusableDevice();
    void notARegularFile_data();
    void notARegularFile();
    void hugeSparseFile_data();
    void hugeSparseFile();
    void builtBinary();
    void strippedBinaryKeepsTable();

private:
    QTemporaryDir m_dir;
};

void tst_ResourceReader::findsEntry_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<quint32>("language");

    // The three book rows show that names are matched without regard to case.
    QTest::newRow("book by its own name") << quint32(ResourceReader::Html) << "D.HTM" << Book << 1033u;
    QTest::newRow("book in lower case") << quint32(ResourceReader::Html) << "d.htm" << Book << 1033u;
    QTest::newRow("book in mixed case") << quint32(ResourceReader::Html) << "d.Htm" << Book << 1033u;
    QTest::newRow("same name, icon type") << quint32(ResourceReader::Icon) << "1" << IconBytes << 1033u;
    QTest::newRow("same name, version type") << quint32(ResourceReader::Version) << "1" << VersionBytes << 1033u;
    QTest::newRow("last entry") << quint32(ResourceReader::Html) << "other.htm" << OtherBook << 1036u;
}

void tst_ResourceReader::findsEntry()
{
    QFETCH(quint32, type);
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    QFETCH(quint32, language);

    // The same bytes are read directly, then through a file written to the temporary directory;
    // both must give the same data.
    const QByteArray file = standardElf().bytes;
    const ResourceReader::Resource fromBytes = ResourceReader::read(file, type, name);
    QVERIFY2(fromBytes.found, qPrintable(fromBytes.reason));
    QCOMPARE(fromBytes.data, expected);
    QCOMPARE(fromBytes.language, language);
    QVERIFY(fromBytes.reason.isEmpty());

    const QString path = m_dir.filePath(QStringLiteral("fixture"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file);
    out.close();
    const ResourceReader::Resource fromFile = ResourceReader::read(path, type, name);
    QVERIFY2(fromFile.found, qPrintable(fromFile.reason));
    QCOMPARE(fromFile.data, expected);
}

// A file with more sections than the ELF header can count keeps the count and the index of
// the name table in section header 0.
void tst_ResourceReader::extendedSectionNumbering()
{
    ElfFixture f = standardElf();
    // An e_shnum of 0 and an e_shstrndx of 0xffff (SHN_XINDEX) send the reader to section header
    // 0. Its sh_size at +32 then gives the section count, 3, and its sh_link at +40 gives the name
    // table index, 1.
    f.put16(60, 0);
    f.put16(62, 0xffff);
    f.put64(f.sectionHeader(0) + 32, 3);
    f.put32(f.sectionHeader(0) + 40, 1);

    const ResourceReader::Resource book = ResourceReader::read(f.bytes, ResourceReader::Html, "d.htm");
    QVERIFY2(book.found, qPrintable(book.reason));
    QCOMPARE(book.data, Book);
}

void tst_ResourceReader::rejectsMalformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    const quint32 html = ResourceReader::Html;
    const QByteArray good = standardElf().bytes;
    const qsizetype fileSize = good.size();

    // A null array means no file is written, so the path does not exist. The empty but non-null
    // array in the next row writes a zero-byte file.
    QTest::newRow("missing file") << QByteArray() << html << "D.HTM" << "cannot be opened";
    QTest::newRow("empty file") << QByteArray("") << html << "D.HTM" << "not an ELF file";
    // Padded to 300 bytes so the failure comes from the wrong magic, not from the length.
    QTest::newRow("not ELF") << QByteArray("MZ\x90\0", 4).leftJustified(300, '\0') << html << "D.HTM"
                             << "not an ELF file";
    // Forty bytes is shorter than the 64-byte ELF64 header.
    QTest::newRow("truncated ELF header") << good.left(40) << html << "D.HTM" << "truncated";

    ElfFixture f = standardElf();
    // Byte 4 is EI_CLASS; 1 means ELFCLASS32. Byte 5 is EI_DATA; 2 means big-endian.
    f.bytes[4] = 1;
    QTest::newRow("32-bit ELF") << f.bytes << html << "D.HTM" << "32-bit";
    f = standardElf();
    f.bytes[5] = 2;
    QTest::newRow("big-endian ELF") << f.bytes << html << "D.HTM" << "big-endian";

    f = standardElf();
    // Offset 40 is e_shoff, the start of the section header table; zero means there is none.
    f.put64(40, 0);
    QTest::newRow("no section header table") << f.bytes << html << "D.HTM" << "no section header table";
    f = standardElf();
    // Only 100 bytes remain after this offset, fewer than three 64-byte section headers need.
    f.put64(40, quint64(fileSize - 100));
    QTest::newRow("section table past the end") << f.bytes << html << "D.HTM"
                                                << "section header table lies outside the file";
    f = standardElf();
    // The offset is so near the 64-bit maximum that adding the table's size wraps around; this
    // must still count as outside the file.
    f.put64(40, ~quint64(0) - 15);
    QTest::newRow("section table offset wraps around") << f.bytes << html << "D.HTM"
                                                       << "section header table lies outside the file";
    f = standardElf();
    // Offset 58 is e_shentsize; 40 bytes is smaller than an ELF64 section header.
    f.put16(58, 40);
    QTest::newRow("section headers too small") << f.bytes << html << "D.HTM" << "too small";
    f = standardElf();
    f.put16(60, 0);
    // With e_shnum at 0, the count comes from section header 0, here four billion.
    f.put64(f.sectionHeader(0) + 32, 4'000'000'000ull);
    QTest::newRow("section count absurd") << f.bytes << html << "D.HTM" << "implausible number of sections";
    f = standardElf();
    // 0x0f00 is 3840 sections, below the 4097 rejected further on, so it is the file's end, not
    // the count limit, that stops it.
    f.put16(60, 0x0f00);
    QTest::newRow("section count beyond the file") << f.bytes << html << "D.HTM"
                                                   << "section header table lies outside the file";

    f = standardElf();
    f.put16(60, 4097);
    QTest::newRow("section count above a real executable's") << f.bytes << html << "D.HTM"
                                                             << "implausible number of sections (4097)";
    f = standardElf();
    f.put16(58, 0xffff);
    QTest::newRow("section header stride absurd") << f.bytes << html << "D.HTM"
                                                  << "section headers are implausibly large (65535 bytes)";
    f = standardElf();
    // Offset 62 is e_shstrndx; index 7 lies beyond the three sections.
    f.put16(62, 7);
    QTest::newRow("name table index out of range") << f.bytes << html << "D.HTM" << "no section name table";
    f = standardElf();
    // Section 1 is the name table; its sh_offset, at +24, is moved to the very end of the file.
    f.put64(f.sectionHeader(1) + 24, quint64(fileSize));
    QTest::newRow("name table past the end") << f.bytes << html << "D.HTM"
                                             << "section name table lies outside the file";
    f = standardElf();
    f.put64(f.sectionHeader(1) + 32, ~quint64(0));
    QTest::newRow("name table size absurd") << f.bytes << html << "D.HTM" << "implausibly large";
    f = standardElf();
    // The .rsrc section's name offset points far past the name table; the reader treats the name
    // as unreadable and reports no .rsrc section.
    f.put32(f.sectionHeader(2), 0xfffffff0u);
    QTest::newRow("section name offset out of range") << f.bytes << html << "D.HTM" << "no .rsrc section";

    QTest::newRow("no .rsrc section") << ElfFixture::elf(ElfFixture::table(standardEntries()), ".rsrd").bytes
                                      << html << "D.HTM" << "no .rsrc section";
    // The section name must match exactly; a longer name that begins with .rsrc is not accepted.
    QTest::newRow("similar section name") << ElfFixture::elf(ElfFixture::table(standardEntries()), ".rsrc2").bytes
                                          << html << "D.HTM" << "no .rsrc section";
    f = standardElf();
    // The sh_type field at +4 is set to 8, SHT_NOBITS, which means the section takes no space in
    // the file.
    f.put32(f.sectionHeader(2) + 4, 8);
    QTest::newRow(".rsrc without file data") << f.bytes << html << "D.HTM" << "holds no data in the file";
    f = standardElf();
    f.put64(f.sectionHeader(2) + 24, 16);
    // Offset 16 plus a size close to the 64-bit maximum wraps past zero.
    f.put64(f.sectionHeader(2) + 32, ~quint64(0) - 8);
    QTest::newRow(".rsrc offset+size overflows") << f.bytes << html << "D.HTM"
                                                 << ".rsrc section lies outside the file";
    f = standardElf();
    // A size equal to the whole file, counted from the section's offset, runs past the end.
    f.put64(f.sectionHeader(2) + 32, quint64(fileSize));
    QTest::newRow(".rsrc runs past the end") << f.bytes << html << "D.HTM" << ".rsrc section lies outside the file";

    f = standardElf();
    // Ten bytes cannot hold the table header, whose fields the next rows patch at offsets 0 to 12.
    f.put64(f.sectionHeader(2) + 32, 10);
    QTest::newRow("table header incomplete") << f.bytes << html << "D.HTM" << "header is incomplete";
    f = standardElf();
    f.bytes[f.tableOffset] = 'X';
    QTest::newRow("table signature wrong") << f.bytes << html << "D.HTM" << "signature";
    f = standardElf();
    f.put32(f.tableOffset + 4, 2);
    // The field at offset 4 of the table header gives its format; 2 is unknown to the reader.
    QTest::newRow("table format unknown") << f.bytes << html << "D.HTM" << "unknown format 2";
    f = standardElf();
    f.put32(f.tableOffset + 8, 0xffffffffu);
    QTest::newRow("table count absurd") << f.bytes << html << "D.HTM" << "claims 4294967295 entries";
    f = standardElf();
    // The table's declared size at offset 12 becomes far larger than the .rsrc section.
    f.put32(f.tableOffset + 12, 0xffffffffu);
    QTest::newRow("table larger than its section") << f.bytes << html << "D.HTM" << "does not fit its section";
    {
        // Room for the entries it claims, but more than any real table holds.
        const QByteArray padded = ElfFixture::table(standardEntries()) + QByteArray(4097 * 24, '\0');
        f = ElfFixture::elf(padded);
        // The count and the size agree with the padded table, so only the limit on entries can
        // reject it.
        f.put32(f.tableOffset + 8, 4097);
        f.put32(f.tableOffset + 12, quint32(padded.size()));
        QTest::newRow("table count above a real table's") << f.bytes << html << "D.HTM"
                                                           << "implausible number of entries (4097)";
    }
    // One entry of (4 << 20) + 1 = 4194305 bytes, one byte over 4 MiB.
    f = ElfFixture::elf(ElfFixture::table({ { ResourceReader::Html, 1033, "D.HTM", QByteArray((4 << 20) + 1, 'x') } }));
    QTest::newRow("resource larger than a book could be") << f.bytes << html << "D.HTM"
                                                          << "entry 0 is implausibly large (4194305 bytes)";

    f = standardElf();
    // Entry 1 is the book; its data offset at +16 is pushed so far that offset plus size lies
    // beyond the table.
    f.put32(f.entry(1) + 16, 0xfffffff0u);
    QTest::newRow("entry data offset+size past the table") << f.bytes << html << "D.HTM"
                                                          << "entry 1 points outside the table";
    f = standardElf();
    // Up to the end of the file: the section headers after the table would be read as data.
    f.put32(f.entry(1) + 20, quint32(fileSize - f.tableOffset)
                                     - qFromLittleEndian<quint32>(f.bytes.constData() + f.entry(1) + 16));
    QTest::newRow("entry data past the table but inside the file") << f.bytes << html << "D.HTM"
                                                                  << "entry 1 points outside the table";
    f = standardElf();
    f.put32(f.entry(1) + 20, 0x7fffffffu);
    // A size of nearly 2 GiB is far beyond the table.
    QTest::newRow("entry data size absurd") << f.bytes << html << "D.HTM" << "entry 1 points outside the table";
    f = standardElf();
    // Entry 0 is the icon, not the entry asked for, yet the whole read fails: the reader checks
    // every entry, not only the one it looks for.
    f.put32(f.entry(0) + 8, 0xffffffffu);
    QTest::newRow("other entry's name out of bounds") << f.bytes << html << "D.HTM"
                                                      << "entry 0 points outside the table";

    // The reasons give the requested type as a number: 23 for Html, 14 for Icon.
    QTest::newRow("name not found") << good << html << "E.HTM" << "no resource of type 23 named \"E.HTM\"";
    QTest::newRow("type mismatch") << good << quint32(ResourceReader::Icon) << "D.HTM"
                                   << "no resource of type 14 named \"D.HTM\"";
    // A name that is only a prefix of a stored name does not match.
    QTest::newRow("name only a prefix") << good << html << "D.HT" << "no resource of type 23 named \"D.HT\"";
    QTest::newRow("no name asked for") << good << html << "" << "no resource name";
}

void tst_ResourceReader::rejectsMalformed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, type);
    QFETCH(QString, name);
    QFETCH(QString, reason);

    // Through a file on disk, as the scheme handler reads it.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QFile::remove(path);
    if (!bytes.isNull()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    const ResourceReader::Resource fromFile = ResourceReader::read(path, type, name);
    QVERIFY(!fromFile.found);
    QVERIFY(fromFile.data.isEmpty());
    QVERIFY2(fromFile.reason.contains(reason), qPrintable(fromFile.reason));

    if (!bytes.isNull()) {
        const ResourceReader::Resource fromBytes = ResourceReader::read(bytes, type, name);
        QVERIFY(!fromBytes.found);
        // The reason must be identical whether the bytes come from disk or from memory.
        QCOMPARE(fromBytes.reason, fromFile.reason);
    }
}

void tst_ResourceReader::everyTruncationIsRejected()
{
    const QByteArray file = standardElf().bytes;
    // Every prefix is tried, from 0 bytes up to one byte short of the whole file.
    for (qsizetype size = 0; size < file.size(); ++size) {
        const ResourceReader::Resource book = ResourceReader::read(file.left(size), ResourceReader::Html, "D.HTM");
        QVERIFY2(!book.found, qPrintable(QString::number(size)));
        QVERIFY2(!book.reason.isEmpty(), qPrintable(QString::number(size)));
    }
}

// Whatever a damaged file says, the reader either finds bytes that lie in the file or gives
// a reason.
void tst_ResourceReader::damagedBytesNeverCrash()
{
    const QByteArray good = standardElf().bytes;
    // A fixed seed makes every run damage the same bytes, so a failure can be repeated.
    QRandomGenerator random(20240611);
    int found = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray file = good;
        const int flips = 1 + random.bounded(4);
        for (int i = 0; i < flips; ++i) {
            // Damage the headers and the table more often than the entries' data.
            const qsizetype at = random.bounded(2) ? random.bounded(file.size())
                                                   : random.bounded(64) + (random.bounded(2) ? 0 : file.size() - 192);
            // Half the damaged bytes become 0xff, which pushes offsets, sizes and counts towards
            // their largest values.
            file[at] = char(random.bounded(2) ? random.bounded(256) : 0xff);
        }
        const ResourceReader::Resource book = ResourceReader::read(file, ResourceReader::Html, "d.htm");
        if (book.found) {
            ++found;
            QVERIFY(book.reason.isEmpty());
            // A found resource can never be larger than the file it came from.
            QVERIFY(book.data.size() <= file.size());
        } else {
            QVERIFY(!book.reason.isEmpty());
            QVERIFY(book.data.isEmpty());
        }
    }
    // Damage in the padding or in unread data leaves the book readable.
    QVERIFY(found > 0);
}

void tst_ResourceReader::unusableDevice()
{
    const QByteArray file = standardElf().bytes;
    // The buffer is never opened, so the reader must refuse it rather than open it itself.
    QBuffer closed;
    closed.setData(file);
    QVERIFY(ResourceReader::read(&closed, ResourceReader::Html, "D.HTM").reason.contains("not open"));

    QProcess sequential;
    // A process is a sequential device and cannot seek, which the reader needs.
    sequential.start(QStringLiteral("cat"), { QStringLiteral("/dev/null") });
    QVERIFY(sequential.waitForStarted());
    QVERIFY(ResourceReader::read(&sequential, ResourceReader::Html, "D.HTM").reason.contains("at random"));
    sequential.waitForFinished();

    // Read from the device's start, wherever it stands.
    QBuffer moved;
    moved.setData(file);
    QVERIFY(moved.open(QIODevice::ReadOnly));
    // The reader must seek back to 0 itself; reading from position 100 would miss the ELF header.
    moved.seek(100);
    QCOMPARE(ResourceReader::read(&moved, ResourceReader::Html, "D.HTM").data, Book);
}

void tst_ResourceReader::notARegularFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("target"); // for a symbolic link

    // A pipe with no writer would block a plain open for good.
    QTest::newRow("pipe") << m_dir.filePath(QStringLiteral("pipe")) << QString();
    QTest::newRow("link to a pipe") << m_dir.filePath(QStringLiteral("link")) << m_dir.filePath(QStringLiteral("pipe"));
    QTest::newRow("directory") << m_dir.path() << QString();
    QTest::newRow("endless device") << QStringLiteral("/dev/zero") << QString();
}

void tst_ResourceReader::notARegularFile()
{
    QFETCH(QString, path);
    QFETCH(QString, target);

    const QString pipe = m_dir.filePath(QStringLiteral("pipe"));
    // The pipe is made by the first row that needs it and reused by later rows, since each row
    // runs this function anew.
    if (!QFileInfo::exists(pipe))
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    // The link is made only once; a later run finds it already in place.
    if (!target.isEmpty() && !QFileInfo(path).isSymLink())
        QVERIFY(QFile::link(target, path));

    const ResourceReader::Resource book = ResourceReader::read(path, ResourceReader::Html, "D.HTM");
    QVERIFY(!book.found);
    // The reason is compared in full, path included.
    QCOMPARE(book.reason, path + " is not a regular file");
}

// The file's size is no bound: a sparse file of gigabytes whose headers ask for huge tables
// is turned down from its headers alone.
void tst_ResourceReader::hugeSparseFile_data()
{
    QTest::addColumn<int>("stride");
    QTest::addColumn<quint64>("count");
    QTest::addColumn<QString>("reason");

    // 0xffff-byte headers times 255 is about 16.7 MB, well inside the 2 GiB file, so only a limit
    // on the header size can reject it.
    QTest::newRow("largest stride") << 0xffff << quint64(0xff) << "section headers are implausibly large";
    // 0xfeff sections of 64 bytes is about 4 MB, also inside the file.
    QTest::newRow("largest count") << 64 << quint64(0xfeff) << "implausible number of sections";
    QTest::newRow("extended count") << 64 << quint64(0x10000000) << "implausible number of sections";
}

void tst_ResourceReader::hugeSparseFile()
{
    QFETCH(int, stride);
    QFETCH(quint64, count);
    QFETCH(QString, reason);

    // A 2 GiB file in which only the fixture and one section header are written; resize leaves the
    // rest as holes.
    constexpr qint64 size = qint64(2) << 30;
    ElfFixture f = standardElf();
    const qint64 headers = size - 0x10000;
    f.put64(40, quint64(headers));
    f.put16(58, quint16(stride));
    // A count above 0xfeff cannot be given in e_shnum, so that field is 0 and the count goes into
    // the sh_size of section header 0, at offset 32.
    f.put16(60, quint16(count > 0xfeff ? 0 : count));
    QByteArray zero(64, '\0');
    qToLittleEndian(count > 0xfeff ? count : 0, zero.data() + 32);

    const QString path = m_dir.filePath(QStringLiteral("sparse"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(out.write(f.bytes) == f.bytes.size());
    QVERIFY(out.seek(headers));
    QVERIFY(out.write(zero) == zero.size());
    QVERIFY(out.resize(size));
    out.close();

    const ResourceReader::Resource book = ResourceReader::read(path, ResourceReader::Html, "D.HTM");
    QFile::remove(path);
    QVERIFY(!book.found);
    QVERIFY2(book.reason.contains(reason), qPrintable(book.reason));
}

void tst_ResourceReader::builtBinary()
{
    // AMBERVALE_BINARY is the path of the built program, read here as an ordinary file.
    const QString binary = QStringLiteral(AMBERVALE_BINARY);
    const QString resources = QStringLiteral(AMBERVALE_SOURCE_DIR "/resources/");

    const ResourceReader::Resource book = ResourceReader::read(binary, ResourceReader::Html, "d.htm");
    QVERIFY2(book.found, qPrintable(book.reason));
    QCOMPARE(book.data.size(), 17760);
    // The book's only NUL is its last byte, as tst_Book requires.
    QCOMPARE(book.data.indexOf('\0'), 17759);
    QCOMPARE(book.language, 1033u);
    QCOMPARE(book.data, readAll(resources + "d.htm"));

    const ResourceReader::Resource icon = ResourceReader::read(binary, ResourceReader::Icon, "1");
    QVERIFY2(icon.found, qPrintable(icon.reason));
    QCOMPARE(icon.language, 1033u);
    QVERIFY(!icon.data.isEmpty());
    QCOMPARE(icon.data, readAll(resources + "ambervale.ico"));

    const ResourceReader::Resource version = ResourceReader::read(binary, ResourceReader::Version, "1");
    QVERIFY2(version.found, qPrintable(version.reason));
    QCOMPARE(version.language, 1033u);
    // "AVVB", then the file version and the product version, each four 16-bit parts.
    QCOMPARE(version.data, QByteArray("AVVB\x0b\0\0\0\0\0\0\0\x0b\0\0\0\0\0\0\0", 20));
}

// The table lives in an allocated section, which strip must keep.
void tst_ResourceReader::strippedBinaryKeepsTable()
{
    const QString strip = QStandardPaths::findExecutable(QStringLiteral("strip"));
    // Skipped rather than failed when strip cannot be found on the PATH.
    if (strip.isEmpty())
        QSKIP("strip is not installed");
    const QString stripped = m_dir.filePath(QStringLiteral("stripped"));
    QProcess process;
    process.start(strip, { QStringLiteral("-o"), stripped, QStringLiteral(AMBERVALE_BINARY) });
    // Two minutes are allowed for stripping the full binary.
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(QFileInfo(stripped).size() > 0);

    const ResourceReader::Resource book = ResourceReader::read(stripped, ResourceReader::Html, "D.HTM");
    QVERIFY2(book.found, qPrintable(book.reason));
    QCOMPARE(book.data.size(), 17760);
}

AMBERVALE_TEST_MAIN(tst_ResourceReader)

#include "tst_resourcereader.moc"
