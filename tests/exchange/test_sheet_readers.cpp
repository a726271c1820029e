// Reading sheets without a spreadsheet program: files saved by LibreOffice
// from the flat ODS sources in tests/fixtures/import (see make_fixtures.py),
// hand-made .xlsx parts that LibreOffice never writes, CSV in the four
// encodings, and files that are damaged or hostile.
#include "exchange/sheet_readers.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Also finds the generator script and the kept twin of each file it makes, so all fixtures have to
// lie directly in this one directory.
QString fixture(const QString& name)
{
    return TestEnvironment::sourceDir() + QStringLiteral("/tests/fixtures/import/") + name;
}

// The first rows of contacts.fods as every spreadsheet format must give them.
const std::vector<QStringList> ContactsHead = {
    {QStringLiteral("2026年客户通讯录")},
    {QStringLiteral("制表日期"), QString(), QStringLiteral("2026-12-01")},
    {QStringLiteral("联 系 人"), QStringLiteral("公司"), QStringLiteral(" 手 机 "), QStringLiteral("座机"),
     QStringLiteral("部门"), QStringLiteral("职务A"), QStringLiteral("备注"), QStringLiteral("分组"),
     QStringLiteral("时间标"), QStringLiteral("Email"), QStringLiteral("qq")},
    {QStringLiteral("张三"), QStringLiteral("青禾科技"), QStringLiteral("139-1234-5678"),
     QStringLiteral("(010) 6655-4433"), QStringLiteral("销售部"), QStringLiteral("经理"), QStringLiteral("老客户"),
     QStringLiteral("总部\\销售部\\华东\\"), QString(), QStringLiteral("ZhangSan@Example.COM"),
     QStringLiteral("12345")},
    // Numbers come back as typed: no exponent, no ".0"; a time mark keeps its
    // fraction.
    {QStringLiteral("李四"), QStringLiteral("青禾科技"), QStringLiteral("13812345678"), QString(),
     QStringLiteral("技术部"), QStringLiteral("工程师"), QString(), QStringLiteral("总部\\销售部\\华东\\"),
     QStringLiteral("39940.625")},
    {},
};

// What all four CSV fixtures must give. The quoted line break and comma stay inside their cell,
// and the last row has three cells: a short row is not filled up to the width of the header.
const std::vector<QStringList> CsvRows = {
    {QStringLiteral("联系人"), QStringLiteral("公司"), QStringLiteral("手机"), QStringLiteral("备注")},
    {QStringLiteral("张三"), QStringLiteral("青禾科技"), QStringLiteral("139-1234-5678"),
     QStringLiteral("第一行\n第二行, 含逗号")},
    {QStringLiteral("李四"), QStringLiteral("\"引号\"公司"), QStringLiteral("13812345678")},
};
} // namespace

// Files go through readSheetFile, raw CSV through readCsvBytes and single numbers through
// numberCellText. A read reports failure in its error text, so the tests look at ok() and the rows
// together to tell a refusal from a read that was merely cut.
class TestSheetReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bothExcelFormatsGiveTheTypedTexts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow(".xls") << QStringLiteral("contacts.xls");
        QTest::newRow(".xlsx") << QStringLiteral("contacts.xlsx");
    }
    void bothExcelFormatsGiveTheTypedTexts()
    {
        QFETCH(QString, file);
        const SheetRead read = readSheetFile(fixture(file));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows.size(), size_t(10)); // the first sheet only
        // The row count checked above makes this slice valid: it takes the first six of ten rows.
        const std::vector<QStringList> head(read.rows.begin(), read.rows.begin() + ContactsHead.size());
        QCOMPARE(head, ContactsHead);
        // The phone is still as typed here; reducing it to digits is left to staging. value()
        // gives an empty string for a missing cell, so a short row fails the comparison and does
        // not stop the program.
        QCOMPARE(read.rows[9].value(2), QStringLiteral("+86 137 0000 1111"));
    }

    void limitsCutRowsColumnsAndCells_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow(".xls") << QStringLiteral("contacts.xls");
        QTest::newRow(".xlsx") << QStringLiteral("contacts.xlsx");
        QTest::newRow(".csv") << QStringLiteral("utf8.csv");
    }
    void limitsCutRowsColumnsAndCells()
    {
        QFETCH(QString, file);
        // The limits are rows, columns and characters in a cell, in this order. Reaching one cuts
        // the sheet and is no error, so ok() must hold.
        const SheetRead read = readSheetFile(fixture(file), SheetLimits{2, 1, 3});
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows.size(), size_t(2));
        for (const QStringList& row : read.rows) {
            // A row may hold fewer cells than the limit, or none, hence the upper bounds and
            // value(0) in place of an index.
            QVERIFY(row.size() <= 1);
            QVERIFY(row.value(0).size() <= 3);
        }
        // The text must be cut, not dropped: an empty cell would also meet the bound of three
        // characters.
        QVERIFY(!read.rows[0].value(0).isEmpty());
    }

    void handMadeXlsxPartsAreRead()
    {
        const SheetRead read = readSheetFile(fixture(QStringLiteral("hand_made.xlsx")));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows.size(), size_t(5));
        // Rich runs are joined, the phonetic reading left out; skipped rows
        // and cells stay empty.
        QCOMPARE(read.rows[0], QStringList());
        QCOMPARE(read.rows[1], (QStringList{QString(), QStringLiteral("联系人"), QString(), QStringLiteral("手机")}));
        // A cell left out in the sheet keeps its place as an empty string, so the later cells stay
        // in their own columns.
        QCOMPARE(read.rows[3], (QStringList{QString(), QStringLiteral("钱九"), QString(), QStringLiteral("13912345678"),
                                            QStringLiteral("公式")}));
        QCOMPARE(read.rows[4].value(1), QStringLiteral("吴十"));
        QCOMPARE(read.rows[4].value(3), QStringLiteral("39940.625"));
        // Column letters count in base 26: Z is index 25, so AA is 26. The cells between are not
        // stored and must not shift this one.
        QCOMPARE(read.rows[4].value(26), QStringLiteral("far"));
    }

    void hostileWorkbooksAreBounded()
    {
        // 80 MB unpacked: reading stops at the part limit with what came
        // before it.
        const SheetRead bomb = readSheetFile(fixture(QStringLiteral("zip_bomb.xlsx")));
        // Running into the part limit is not a failure: the row read before it is delivered,
        // whereas the .xls below is refused outright.
        QVERIFY2(bomb.ok(), qPrintable(bomb.error));
        QCOMPARE(bomb.rows.size(), size_t(1));
        QCOMPARE(bomb.rows[0], QStringList{QStringLiteral("炸弹")});

        // An .xls whose first sheet claims 65536 rows by 256 columns (its
        // DIMENSIONS record changed) is refused before FreeXL makes room.
        QByteArray xls = readFileBytes(fixture(QStringLiteral("contacts.xls")));
        // The length is given because the bytes begin with a zero: without it QByteArray would
        // take them as a C string and search for an empty one.
        const qsizetype dimensions = xls.indexOf(QByteArray("\x00\x02\x0e\x00", 4));
        // A pattern that is not found gives -1, and the replacements below would then overwrite
        // unrelated bytes near the start of the file.
        QVERIFY(dimensions > 0);
        // The record has 4 bytes of header and 4 for the first row, so the last row is at 8; after
        // its 4 bytes and 2 for the first column, the last column is at 14. Numbers are
        // little-endian: 00 00 01 00 is 65536. Equal lengths keep everything behind in place.
        xls.replace(dimensions + 8, 4, QByteArray("\x00\x00\x01\x00", 4)); // last row + 1
        xls.replace(dimensions + 14, 2, QByteArray("\x00\x01", 2));          // last column + 1
        QTemporaryDir dir;
        QFile claimed(dir.filePath(QStringLiteral("claims.xls")));
        QVERIFY(claimed.open(QIODevice::WriteOnly));
        claimed.write(xls);
        // Closing writes out what QFile still buffers; the reader opens the file anew by its name.
        claimed.close();
        const SheetRead huge = readSheetFile(claimed.fileName());
        // Looks for the reason and not just for a failure, so a refusal of the changed file on
        // other grounds does not pass.
        QVERIFY2(huge.error.contains(QStringLiteral("行列太多")), qPrintable(huge.error));

        // Row numbers up to 1048576: no more rows than the limit are made.
        const SheetRead far = readSheetFile(fixture(QStringLiteral("far_rows.xlsx")), SheetLimits{10000, 25, 100});
        QVERIFY2(far.ok(), qPrintable(far.error));
        // The limit would allow 10000 rows, but two come back: a row number beyond it does not
        // cause empty rows to be made up to the limit.
        QCOMPARE(far.rows.size(), size_t(2));
    }

    // Neither encoding nor separator is passed to the reader, so both have to be worked out from
    // the file. All four must end in the same rows.
    void csvInEveryEncodingAndSeparator_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("UTF-8, comma") << QStringLiteral("utf8.csv");
        QTest::newRow("UTF-8 with BOM, semicolon") << QStringLiteral("utf8_bom.csv");
        QTest::newRow("UTF-16 with BOM, tab") << QStringLiteral("utf16.txt");
        QTest::newRow("GBK, comma") << QStringLiteral("gbk.csv");
    }
    void csvInEveryEncodingAndSeparator()
    {
        QFETCH(QString, file);
        const SheetRead read = readSheetFile(fixture(file));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows, CsvRows);
    }

    void csvEdgeCases_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("rows");
        // clang-format off
        QTest::newRow("no final line break")   << QByteArray("a,b\nc,d")              << QList<QStringList>{{"a", "b"}, {"c", "d"}};
        // Without a closing quote the cell runs to the end of the input and takes the line break
        // with it.
        QTest::newRow("unclosed quote")        << QByteArray("a,\"b\nc")             << QList<QStringList>{{"a", "b\nc"}};
        // CR LF counts as one line end. The blank line becomes a row without cells, which keeps
        // the numbers of the rows after it right.
        QTest::newRow("blank line kept")       << QByteArray("a\r\n\r\nb\r\n")        << QList<QStringList>{{"a"}, {}, {"b"}};
        // The comma stands inside quotes and must not be taken for the separator, which here is
        // the semicolon.
        QTest::newRow("separator in quotes")   << QByteArray("\"x,y\";z\n")          << QList<QStringList>{{"x,y", "z"}};
        QTest::newRow("lone CR ends a line")   << QByteArray("a\rb")                 << QList<QStringList>{{"a"}, {"b"}};
        // No bytes at all is a valid sheet without rows, not an error.
        QTest::newRow("empty")                 << QByteArray()                       << QList<QStringList>{};
        // clang-format on
    }
    void csvEdgeCases()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, rows);
        const SheetRead read = readCsvBytes(bytes);
        QVERIFY(read.ok());
        QCOMPARE(QList<QStringList>(read.rows.begin(), read.rows.end()), rows);
    }

    void invalidTextIsReadWithoutLosingTheRest()
    {
        // Neither UTF-8 nor whole GBK: the sound part still reads.
        const QByteArray bytes = QByteArray("\xD5\xC5\xC8\xFD,13912345678\n\xFF\xFF,1\n");
        // The first line is 张三 in GBK. The byte FF cannot occur in UTF-8 and starts no GBK
        // character, so the second line spoils the text for both.
        const SheetRead read = readCsvBytes(bytes);
        QCOMPARE(read.rows.size(), size_t(2));
        QCOMPARE(read.rows[0], (QStringList{QStringLiteral("张三"), QStringLiteral("13912345678")}));
        // The damaged cell itself is not compared. What counts is that the comma behind it is
        // still seen, so the damage stays within one cell.
        QCOMPARE(read.rows[1].value(1), QStringLiteral("1"));
    }

    void damagedFilesAreRefusedWithAMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray xls = readFileBytes(fixture(QStringLiteral("contacts.xls")));
        const QByteArray xlsx = readFileBytes(fixture(QStringLiteral("contacts.xlsx")));
        QTest::newRow("truncated .xls") << QStringLiteral("a.xls") << xls.left(1000);
        QTest::newRow("truncated .xlsx") << QStringLiteral("a.xlsx") << xlsx.left(1000);
        // Under the name .xls this text is refused and not read as CSV, although it would be a
        // valid one.
        QTest::newRow("text named .xls") << QStringLiteral("a.xls") << QByteArray("联系人,手机\n");
        // Thirty bytes are just the fixed part of a ZIP local file header: the signature is there,
        // but no entry and no directory.
        QTest::newRow("zip cut short") << QStringLiteral("a.xlsx") << readFileBytes(fixture(QStringLiteral("hand_made.xlsx"))).left(30);
    }
    void damagedFilesAreRefusedWithAMessage()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const SheetRead read = readSheetFile(path);
        QVERIFY(!read.ok());
        // A refused file hands over no rows, so a caller cannot mistake a part of it for the whole
        // sheet.
        QVERIFY(read.rows.empty());
    }

    // Files the fuzzer found: FreeXL reads past a string of the first and
    // crashes in free() on the second. The program lives on and says so.
    void filesFreeXLFailsOnAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("over-read") << QStringLiteral("xls_string_overread.xls");
        QTest::newRow("crash") << QStringLiteral("xls_free_crash.xls");
    }
    // A crash in the test's own process would end the whole run, so getting as far as the checks
    // shows that it was contained. Only the beginning of the message is fixed; details may follow
    // it.
    void filesFreeXLFailsOnAreRefused()
    {
        QFETCH(QString, file);
        const SheetRead read = readSheetFile(fixture(file));
        QVERIFY(read.error.startsWith(QStringLiteral("文件不是可读的Excel文件")));
        QVERIFY(read.rows.empty());
        // The reader is still there for the next file.
        QVERIFY(readSheetFile(fixture(QStringLiteral("contacts.xls"))).ok());
    }

    void missingFileIsRefused()
    {
        const SheetRead read = readSheetFile(QStringLiteral("/nonexistent/联系人.xls"));
        // A file that cannot be opened has a message of its own, different from the one for a file
        // that is no Excel workbook.
        QVERIFY(read.error.contains(QStringLiteral("无法打开文件")));
    }

    // The files kept in the tree still say what their sources say: written
    // again by the generator, every one reads the same. Only this needs
    // LibreOffice; without it the test is skipped.
    void fixturesMatchTheirSources()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: the fixtures are not made again");
        QTemporaryDir dir;
        QProcess generator;
        // The arguments go as a list without a shell, so paths with blanks need no quoting.
        generator.start(QStringLiteral("/usr/bin/python3"),
                        {fixture(QStringLiteral("make_fixtures.py")), QStringLiteral("--outdir"), dir.path()});
        // Waits up to two minutes. A generator that does not start or does not end in time gives
        // false here, before the exit code is looked at.
        QVERIFY(generator.waitForFinished(120000));
        QCOMPARE(generator.exitCode(), 0);
        const QStringList made = QDir(dir.path()).entryList(QDir::Files);
        // Guards the loop below: with an empty directory it would compare nothing and pass.
        QVERIFY(made.contains(QStringLiteral("contacts.xls")));
        for (const QString& name : made) {
            // The loop goes over the files just made. Kept files that the generator does not write
            // are not looked at.
            if (!QFileInfo::exists(fixture(name)))
                QFAIL(qPrintable(name + QStringLiteral(" is made but not kept")));
            // These outputs are text and must agree byte for byte. The others are compared by what
            // they read as, so a workbook packed differently but with the same cells passes.
            if (name.endsWith(u".fods") || name.endsWith(u".vcf")) {
                QCOMPARE(readFileBytes(dir.filePath(name)), readFileBytes(fixture(name)));
                continue;
            }
            const SheetRead fresh = readSheetFile(dir.filePath(name));
            const SheetRead kept = readSheetFile(fixture(name));
            // The errors are compared as well, so a fixture that is meant to be refused has to be
            // refused with the same message.
            QVERIFY2(fresh.rows == kept.rows && fresh.error == kept.error, qPrintable(name));
        }
    }

    void numberCellsReadAsTyped_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("mobile")         << 13912345678.0       << "13912345678";
        QTest::newRow("time mark")      << 39940.625           << "39940.625";
        QTest::newRow("negative")       << -12.5               << "-12.5";
        QTest::newRow("zero")           << 0.0                 << "0";
        QTest::newRow("15 digits")      << 123456789012345.0   << "123456789012345";
        // Digits are written out only up to a point: 123456789012345 still appears in full, while
        // 1e20 keeps its exponent.
        QTest::newRow("too big")        << 1e20                << "1e+20";
        // The sum is 0.30000000000000004 as a double; the text must not show the binary remainder.
        QTest::newRow("binary fraction")<< 0.1 + 0.2           << "0.3";
        // clang-format on
    }
    void numberCellsReadAsTyped()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numberCellText(value), text);
    }
};

QTEST_GUILESS_MAIN(TestSheetReaders)
#include "test_sheet_readers.moc"
