// From a file to staged rows: where the header is, which columns count, the
// blank-row rule, the digits of the phones, and the vCards of phones and mail
// clients. Files from tests/fixtures/import (see make_fixtures.py).
#include "exchange/contact_file_import.h"
#include "exchange/import_staging.h"
#include "exchange/vcard_reader.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
// The name is appended as it stands, so it must be relative to the fixture directory. Existence is
// not checked here; a missing file shows up as a failed read in the test that asked for it.
QString fixture(const QString& name)
{
    return TestEnvironment::sourceDir() + QStringLiteral("/tests/fixtures/import/") + name;
}

// Keeps the row order and gives an empty entry for a row without a name, so one comparison of the
// lists checks number, order and names of the staged rows together.
QStringList namesOf(const std::vector<SelectionRow>& rows)
{
    QStringList names;
    for (const SelectionRow& r : rows)
        names.append(r.lxr);
    return names;
}

std::vector<QStringList> sheet(std::initializer_list<QStringList> rows)
{
    return std::vector<QStringList>(rows);
}
} // namespace

// The tests enter at different depths: findSheetLayout and stageSheetRows get rows made in memory,
// readVCards and stageVCards each half of the vCard path, and readImportFile goes the whole way
// from a file to staged rows.
class TestImportStaging : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In this table headerRow counts from 1 and the columns from 0. A headerRow of 0 marks the
    // fixed layout, where the name is expected in column 0 and the phone in column 2; a column of
    // -1 means that the field has none.
    void headerRowAndColumns_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<int>("headerRow");
        QTest::addColumn<int>("nameColumn");
        QTest::addColumn<int>("phoneColumn");
        QStringList nine(8, QString());
        // clang-format off
        QTest::newRow("blanks inside, any case")   << QList<QStringList>{{"联 系 人", " 手\u3000机 "}}                 << 1 << 0  << 1;
        // Both headers lead to the same field, and rank decides, not position: 姓名 in column 0
        // loses to 联系人 in column 1.
        QTest::newRow("联系人 before 姓名")          << QList<QStringList>{{"姓名", "联系人", "手机"}}                   << 1 << 1  << 2;
        QTest::newRow("电话 before 手机")            << QList<QStringList>{{"联系人", "手机", "电话"}}                   << 1 << 0  << 2;
        // A header has to match as a whole, not by its beginning. That leaves the name as the only
        // known header in row 1, which is not enough here, so the fixed columns 0 and 2 apply.
        QTest::newRow("手机号码 is no header")       << QList<QStringList>{{"联系人", "手机号码"}}                       << 0 << 0  << 2;
        QTest::newRow("title, headers in row 3")   << QList<QStringList>{{"标题"}, {}, {"", "姓名", "电话"}}            << 3 << 1  << 2;
        // Row 9 is still searched, and here the name alone is accepted: the layout is not fixed,
        // and the phone column stays at -1 instead of falling back to 2.
        QTest::newRow("only name in row 9")        << QList<QStringList>{{}, {}, {}, {}, {}, {}, {}, {}, {"x", "联系人"}} << 9 << 1 << -1;
        // One row further down the search is over. Both headers are present but ignored, and the
        // fixed columns are used.
        QTest::newRow("headers in row 10")         << QList<QStringList>{{}, {}, {}, {}, {}, {}, {}, {}, {}, {"联系人", "手机"}} << 0 << 0 << 2;
        // Twenty filler cells put 联系人 at index 20, the 21st column, just outside the searched
        // width.
        QTest::newRow("column 21 not matched")     << QList<QStringList>{QStringList(20, "x") << "联系人" << "手机"}   << 0 << 0  << 2;
        // clang-format on
    }
    void headerRowAndColumns()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, headerRow);
        QFETCH(int, nameColumn);
        QFETCH(int, phoneColumn);
        const SheetLayout layout = findSheetLayout(std::vector<QStringList>(rows.begin(), rows.end()));
        QCOMPARE(layout.fixed, headerRow == 0);
        // The 0 in the table only marks the fixed layout, so it is not compared with the row
        // number the layout holds.
        if (!layout.fixed)
            QCOMPARE(layout.headerRow, headerRow);
        // The field is asked for by pointer to member, so the check does not depend on which of
        // several header texts supplied the column.
        QCOMPARE(layout.columnOf(&SelectionRow::lxr), nameColumn);
        QCOMPARE(layout.columnOf(&SelectionRow::tel), phoneColumn);
    }

    // Each header gets a value of its own, so a header that leads to the wrong field shows up as
    // swapped texts. The spellings qq, Msn and EMAIL also cover the indifference to case.
    void everyHeaderNameHasItsColumn()
    {
        const QStringList headers = {"时间标", "联系人", "公司", "电话", "座机", "职务", "部门", "备注",
                                     "分组",   "qq",     "Msn",  "地址", "其它", "传真", "EMAIL"};
        const QStringList values = {"1.5", "甲", "公", "139", "010", "职", "部", "备",
                                    "组\\", "q", "m", "址", "他", "真", "e"};
        const std::vector<SelectionRow> rows = stageSheetRows({headers, values});
        QCOMPARE(rows.size(), size_t(1));
        const SelectionRow& r = rows[0];
        // The fields are listed in the order of the headers above. A new header needs its entry at
        // the same position in all three lists.
        const QStringList got = {r.sjb, r.lxr, r.company, r.tel, r.zj, r.zw, r.bm, r.bz,
                                 r.fz, r.QQ, r.MSN, r.address, r.other, r.fax, r.email};
        QCOMPARE(got, values);
    }

    // The sheet an operator makes (contacts.fods): saved by a spreadsheet
    // program in both Excel formats, staged alike.
    void operatorsSheetIsStaged_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow(".xls") << QStringLiteral("contacts.xls");
        QTest::newRow(".xlsx") << QStringLiteral("contacts.xlsx");
    }
    // The list of names is compared before any row is indexed: a failed QCOMPARE leaves the
    // function, so rows[0] to rows[3] are reached only when all four exist.
    void operatorsSheetIsStaged()
    {
        QFETCH(QString, file);
        const ImportFileRead read = readImportFile(fixture(file));
        QVERIFY2(read.ok(), qPrintable(read.error));
        // The date line above the header has digits in its phone cell but is
        // no contact; 赵六 has no digit in either phone.
        QCOMPARE(namesOf(read.rows), (QStringList{"张三", "李四", "王五", "Tom Lee"}));
        const SelectionRow& zhang = read.rows[0];
        // The cell holds 139-1234-5678; staging keeps only the digits. The desk number (010)
        // 6655-4433 becomes 01066554433 in the same way.
        QCOMPARE(zhang.tel, QStringLiteral("13912345678"));
        QCOMPARE(zhang.zj, QStringLiteral("01066554433"));
        QCOMPARE(zhang.fz, QStringLiteral("总部\\销售部\\华东\\"));
        QCOMPARE(zhang.email, QStringLiteral("ZhangSan@Example.COM"));
        QCOMPARE(zhang.QQ, QStringLiteral("12345"));
        QCOMPARE(zhang.bm, QStringLiteral("销售部"));
        QCOMPARE(zhang.zw, QString()); // headed 职务A: not taken
        QCOMPARE(read.rows[1].tel, QStringLiteral("13812345678"));
        // The time mark is not reduced to digits: its decimal point has to survive.
        QCOMPARE(read.rows[1].sjb, QStringLiteral("39940.625"));
        // One phone with digits is enough. This row has no mobile number and is staged for its
        // desk number.
        QCOMPARE(read.rows[2].tel, QString());
        QCOMPARE(read.rows[2].zj, QStringLiteral("057188887777"));
        // From +86 137 0000 1111 the plus and the blanks go, but the country code stays in front.
        QCOMPARE(read.rows[3].tel, QStringLiteral("8613700001111"));
    }

    // The sheet variant of the row 10 case above, read from a real workbook: fields come from
    // their fixed columns, and the header row itself does not turn up among the contacts.
    void headersInRow10LeaveTheFixedLayout()
    {
        const ImportFileRead read = readImportFile(fixture(QStringLiteral("fixed_layout.xlsx")));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(namesOf(read.rows), (QStringList{"孙七", "周八"}));
        const SelectionRow& sun = read.rows[0];
        const QStringList got = {sun.lxr, sun.company, sun.tel, sun.zj, sun.bm, sun.zw, sun.bz, sun.fz};
        QCOMPARE(got, (QStringList{"孙七", "七号公司", "13500000007", "", "市场部", "助理", "备注七", "外部\\"}));
        QCOMPARE(read.rows[1].zj, QStringLiteral("02188889999"));
    }

    void theEleventhBlankRowEndsTheSheet_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow(".xls") << QStringLiteral("blank_rows.xls");
        QTest::newRow(".xlsx") << QStringLiteral("blank_rows.xlsx");
    }
    // Contacts stand between the blank rows, so the count of blanks runs on through the sheet and
    // does not start again after a filled row.
    void theEleventhBlankRowEndsTheSheet()
    {
        QFETCH(QString, file);
        const ImportFileRead read = readImportFile(fixture(file));
        QVERIFY2(read.ok(), qPrintable(read.error));
        // Each contact is followed by a blank row: ten are passed over, the
        // eleventh (after 联系11) ends the sheet before 之后.
        QCOMPARE(read.rows.size(), size_t(11));
        QCOMPARE(read.rows.back().lxr, QStringLiteral("联系11"));
    }

    void blankRowsAndPhoneDigits_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("staged");
        // Below the header come eleven rows with nothing but a remark, which does not save a row
        // from being blank. The eleventh ends the sheet in row 12, so 甲 in row 13 is never staged.
        QList<QStringList> eleven{{"联系人", "手机"}};
        for (int i = 0; i < 11; ++i)
            eleven.append(QStringList{"", "", "只有备注"});
        eleven.append(QStringList{"甲", "1"});
        // clang-format off
        QTest::newRow("blank means name, phones and company")  << QList<QStringList>{{"联系人", "手机", "备注"}, {"", "", "x"}, {"甲", "1"}} << QStringList{"甲"};
        QTest::newRow("eleventh blank ends")                   << eleven                                                             << QStringList{};
        // 无 contains no digit and drops its row; the single 0 in the brackets is enough to keep 乙.
        QTest::newRow("name without digits left out")          << QList<QStringList>{{"联系人", "手机"}, {"甲", "无"}, {"乙", "(0)"}}        << QStringList{"乙"};
        // Only ASCII digits count. QChar::isDigit would accept the fullwidth ones too, so it
        // cannot stand in for the digit test.
        QTest::newRow("fullwidth digits are not digits")       << QList<QStringList>{{"联系人", "手机"}, {"甲", "１３９"}}                  << QStringList{};
        // A name is not required: the row is staged with an empty one, so one empty string is
        // expected, not an empty list.
        QTest::newRow("digits alone without a name")           << QList<QStringList>{{"联系人", "手机"}, {"", "139 0000"}}               << QStringList{""};
        // clang-format on
    }
    void blankRowsAndPhoneDigits()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, staged);
        QCOMPARE(namesOf(stageSheetRows(std::vector<QStringList>(rows.begin(), rows.end()))), staged);
    }

    void noMoreThanTenThousandRows()
    {
        // With the header this makes 10051 rows, none blank and each with a digit in its phone, so
        // only the row limit can shorten the result. It cuts off the last 51 contacts.
        std::vector<QStringList> rows{{"联系人", "手机"}};
        for (int i = 0; i < 10050; ++i)
            rows.push_back({QString::number(i), QString::number(13900000000LL + i)});
        // Row 10000 of the sheet is the last read: the header and 9999 contacts.
        QCOMPARE(stageSheetRows(rows).size(), size_t(9999));
    }

    void vCardsOfPhonesAndMailClients_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("mobiles");
        // clang-format off
        QTest::newRow("Android 2.1, quoted-printable") << "android.vcf"     << QStringList{"张三张三张三张三", "李四"}   << QStringList{"13912345678", "8613812345678"};
        // The second number has the form of a desk number, yet it is expected in the mobile field
        // like every other number in this table.
        QTest::newRow("iOS 3.0, grouped TEL")          << "ios.vcf"         << QStringList{"王五", "Tom Lee"}       << QStringList{"13700001111", "02188889999"};
        QTest::newRow("Thunderbird 4.0, tel: URI")     << "thunderbird.vcf" << QStringList{"赵六"}                  << QStringList{"8613500000006"};
        QTest::newRow("Evolution 3.0, folded")         << "evolution.vcf"   << QStringList{"孙七, 经理"}            << QStringList{"13500000007"};
        QTest::newRow("GBK, no END at the end")        << "broken.vcf"      << QStringList{"周八"}                  << QStringList{"13500000008"};
        QTest::newRow("GBK bytes without CHARSET")     << "gbk_plain.vcf"   << QStringList{"吴十"}                  << QStringList{"13600000010"};
        // Address books saved as CSV go through the same readImportFile and must give the same
        // fields as the cards.
        QTest::newRow("Outlook CSV")                   << "outlook.csv"     << QStringList{"Tom Lee", "张三"}       << QStringList{"8613900000001", "13900000002"};
        QTest::newRow("Thunderbird CSV, Chinese, GBK") << "thunderbird_zh.csv" << QStringList{"赵六"}               << QStringList{"13500000006"};
        // clang-format on
    }
    void vCardsOfPhonesAndMailClients()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QFETCH(QStringList, mobiles);
        const ImportFileRead read = readImportFile(fixture(file));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(namesOf(read.rows), names);
        QStringList got;
        // These sources fill the mobile field only: a desk number or a group in any row would be a
        // wrong assignment.
        for (const SelectionRow& r : read.rows) {
            got.append(r.tel);
            QCOMPARE(r.zj, QString());
            QCOMPARE(r.fz, QString());
        }
        QCOMPARE(got, mobiles);
    }

    void aPhonesTwoHundredContacts()
    {
        const ImportFileRead read = readImportFile(fixture(QStringLiteral("phone_200.vcf")));
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows.size(), size_t(200));
        // The numbering in the file starts at 000, so index 7 holds contact 007.
        QCOMPARE(read.rows[7].lxr, QStringLiteral("联系人007"));
        QCOMPARE(read.rows[7].tel, QStringLiteral("13900000007"));
    }

    // A count of -1 means that the input is refused. Any other value is the number of cards, and a
    // card counts even if it holds no usable field.
    void damagedVCards_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("cards");
        // clang-format off
        QTest::newRow("no BEGIN")                  << QByteArray("FN:x\r\nTEL:1\r\n")                                       << -1;
        // The second BEGIN closes the card still open, and the end of the input closes the last
        // one, which makes two.
        QTest::newRow("BEGIN twice, no END")       << QByteArray("BEGIN:VCARD\nFN:a\nBEGIN:VCARD\nFN:b\n")                << 2;
        // The = at the end of the line announces a continuation that never comes; the card is kept
        // all the same.
        QTest::newRow("soft break at the end")     << QByteArray("BEGIN:VCARD\nFN;QUOTED-PRINTABLE:=E5=\n")               << 1;
        QTest::newRow("bad hex in QP")             << QByteArray("BEGIN:VCARD\nFN;ENCODING=QUOTED-PRINTABLE:=ZZ=4\nEND:VCARD") << 1;
        // A leading blank marks a continued line, but there is no line before it to continue. The
        // card that follows must still be found.
        QTest::newRow("folding before any line")   << QByteArray(" folded\nBEGIN:VCARD\nEND:VCARD\n")                     << 1;
        QTest::newRow("line without colon")        << QByteArray("BEGIN:VCARD\nTEL\nEND:VCARD\n")                         << 1;
        // clang-format on
    }
    void damagedVCards()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, cards);
        const VCardRead read = readVCards(bytes);
        // Only acceptance and the number of cards are compared; what text is made of the damaged
        // values is left open.
        QCOMPARE(read.ok(), cards >= 0);
        if (cards >= 0)
            QCOMPARE(int(read.cards.size()), cards);
    }

    void vCardNames_data()
    {
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("formatted name first")  << "老张" << "张" << "三"   << "老张";
        // A Chinese name is joined family first without a blank, while the Latin one below gets
        // the given name first and a blank between. A family name alone must not bring a stray
        // blank with it.
        QTest::newRow("Chinese, no blank")     << ""     << "欧阳" << "修" << "欧阳修";
        QTest::newRow("Latin, given first")    << ""     << "Lee" << "Tom" << "Tom Lee";
        QTest::newRow("family alone")          << ""     << "Lee" << ""    << "Lee";
        // clang-format on
    }
    void vCardNames()
    {
        QFETCH(QString, formatted);
        QFETCH(QString, family);
        QFETCH(QString, given);
        QFETCH(QString, name);
        VCard card{formatted, family, given, {{QStringLiteral("1"), {}}}};
        // If the card were not staged, at(0) would throw, where an index would read past the end.
        QCOMPARE(stageVCards({card}).at(0).lxr, name);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestImportStaging)
#include "test_import_staging.moc"
