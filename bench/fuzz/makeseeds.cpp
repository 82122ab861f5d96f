// Writes small seed corpora and dictionaries for the two fuzzers into the directory given:
//   <dir>/reader/*   minimal 64-bit ELF files with a resource table, as the build packs it
//   <dir>/address/*  executable paths and res: addresses
//   <dir>/reader.dict, <dir>/address.dict

#include "resources/elffixture.h"
#include "view/book/resourcereader.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

// Reports the path and gives false when the file cannot be opened or not every byte was written;
// main's chain of && then writes nothing more.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "makeseeds: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Each token goes on a line of its own between double quotes, in the fuzzers' dictionary format.
// Quotes, backslashes and bytes outside printable ASCII become \xNN padded to two digits, so byte
// 0x7f gives \x7f and byte 1 gives \x01.
QByteArray dictionary(const QList<QByteArray> &tokens)
{
    QByteArray text;
    for (const QByteArray &token : tokens) {
        text += '"';
        for (const char c : token) {
            if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
                text += c;
            else
                text += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        }
        text += "\"\n";
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    // Exits with 2 on wrong usage and with 1 when either subdirectory cannot be made.
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeseeds <directory>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("reader")) || !dir.mkpath(QStringLiteral("address")))
        return 1;

    const QByteArray book = QByteArray("<html><body>book\r\n</body></html>\r\n", 35) + '\0';
    // The book is stored as D.HTM, while the reader fuzzer asks for d.htm and expects the name to
    // match regardless of case.
    const QList<ElfFixture::Entry> entries = {
        { ResourceReader::Icon, 1033, "1", QByteArray("\0\0\1\0", 4) },
        { ResourceReader::Html, 1033, "D.HTM", book },
        { ResourceReader::Version, 1033, "1", "11.0.0.0" },
    };
    const ElfFixture standard = ElfFixture::elf(ElfFixture::table(entries));

    ElfFixture extended = standard; // section count and name index kept in section header 0
    // In the ELF header, offset 60 is the section count and 62 the index of the section-name
    // table. Setting them to 0 and 0xffff sends the reader to section header 0, whose size field
    // at +32 and link field at +40 now hold 3 and 1.
    extended.put16(60, 0);
    extended.put16(62, 0xffff);
    extended.put64(extended.sectionHeader(0) + 32, 3);
    extended.put32(extended.sectionHeader(0) + 40, 1);

    // Counts and strides as large as their fields hold: in a sparse file they all point inside.
    ElfFixture largest = standard;
    // Offset 58 is the size of one section header.
    largest.put16(58, 0xffff);
    largest.put16(60, 0xfffe);
    ElfFixture largestExtended = standard;
    largestExtended.put16(60, 0);
    largestExtended.put16(62, 0xffff);
    largestExtended.put64(largestExtended.sectionHeader(0) + 32, ~quint64(0));
    largestExtended.put32(largestExtended.sectionHeader(0) + 40, 1);
    // Offset 40 holds where the section headers start, 2 GiB in. In section header 2, +24 is the
    // section's offset and +32 its size, both set to 1 GiB.
    ElfFixture farTable = standard; // section headers and table far into the file
    farTable.put64(40, quint64(1) << 31);
    farTable.put64(farTable.sectionHeader(2) + 24, quint64(1) << 30);
    farTable.put64(farTable.sectionHeader(2) + 32, quint64(1) << 30);
    ElfFixture manyEntries = standard;
    manyEntries.put64(manyEntries.sectionHeader(2) + 32, quint64(1) << 30);
    // The two 32-bit fields 8 and 12 bytes past the table's start are set to their largest value.
    manyEntries.put32(manyEntries.tableOffset + 8, 0xffffffffu);
    manyEntries.put32(manyEntries.tableOffset + 12, 0xffffffffu);

    ElfFixture noBits = standard;
    // Type 8 at +4 of section header 2 marks the section as taking no bytes in the file.
    noBits.put32(noBits.sectionHeader(2) + 4, 8);

    // Besides the altered headers, the seeds include the book alone, an empty table, and the full
    // table in a section named .data.
    bool ok = write(dir.filePath(QStringLiteral("reader/standard")), standard.bytes)
            && write(dir.filePath(QStringLiteral("reader/extended-numbering")), extended.bytes)
            && write(dir.filePath(QStringLiteral("reader/no-bits")), noBits.bytes)
            && write(dir.filePath(QStringLiteral("reader/largest-count-and-stride")), largest.bytes)
            && write(dir.filePath(QStringLiteral("reader/largest-extended-count")), largestExtended.bytes)
            && write(dir.filePath(QStringLiteral("reader/far-table")), farTable.bytes)
            && write(dir.filePath(QStringLiteral("reader/many-entries")), manyEntries.bytes)
            && write(dir.filePath(QStringLiteral("reader/book-only")),
                     ElfFixture::elf(ElfFixture::table({ entries[1] })).bytes)
            && write(dir.filePath(QStringLiteral("reader/empty-table")), ElfFixture::elf(ElfFixture::table({})).bytes)
            && write(dir.filePath(QStringLiteral("reader/other-section")),
                     ElfFixture::elf(ElfFixture::table(entries), ".data").bytes);

    const QStringList addresses = {
        QStringLiteral("/work/main/build/ambervale"),
        QStringLiteral("/ambervale"),
        QStringLiteral("/opt/Reader.bin"),
        QStringLiteral("/home/a b/#x %y ?z &amp;/ambervale"),
        QString::fromUtf8("/home/zoë/.hidden"),
        QStringLiteral("res:///work/main/build\\ambervale.exe/d.htm"),
        QStringLiteral("res:///\\ambervale.exe/d.htm"),
        QStringLiteral("res:///tmp/%41%2F\\a.exe/d.htm"),
        QStringLiteral("RES:///opt/../opt/./x\\a.exe/D.HTM"),
        QStringLiteral("res://C:\\Books\\Reader.exe/d.htm"),
        QStringLiteral("http://www.palendor.example/"),
    };
    // Each address goes to a file of its own named by its position, address/0 to address/10, as
    // UTF-8.
    for (int i = 0; i < addresses.size(); ++i)
        ok = ok && write(dir.filePath(QStringLiteral("address/%1").arg(i)), addresses[i].toUtf8());

    // The reader's tokens come from the ELF header, the section names and the table. The address
    // fuzzer's tokens are pieces of paths and res: addresses, URL special characters and a
    // two-byte UTF-8 sequence.
    ok = ok
            && write(dir.filePath(QStringLiteral("reader.dict")),
                     dictionary({ "\x7f" "ELF\x02\x01\x01", QByteArray(".rsrc\0", 6), QByteArray(".shstrtab\0", 10),
                                  "AVRT", QByteArray("\x01\0\0\0", 4), QByteArray("\x17\0\0\0", 4), "D.HTM",
                                  QByteArray("\xff\xff", 2), QByteArray("\x08\0\0\0", 4),
                                  QByteArray("\xff\xff\xff\xff", 4), QByteArray("\0\0\0\x80", 4),
                                  QByteArray("\0\0\0\0\x01\0\0\0", 8), QByteArray("\x40\0", 2) }))
            && write(dir.filePath(QStringLiteral("address.dict")),
                     dictionary({ "res:", "res://", "res:///", "\\", ".exe", ".exe/d.htm", "/d.htm", "//", "/../",
                                  "/./", "%", "%2F", "%25", "#", "?", " ", "@", ":", "[", "]", "\xc3\xa9" }));
    return ok ? 0 : 1;
}
