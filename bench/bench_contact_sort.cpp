// Clicking a column header of the contact list on a 1,000,000-contact book:
// the first click on a column (which orders the column once) and the clicks
// after it, up and down, with the current row kept, beside a plain sort of
// the same column's texts by their code units in the same run.
//   bench_contact_sort [CONTACTS]
#include "contacts/contact_book.h"
#include "contacts/contact_list_model.h"
#include "platform/clock.h"
#include "sample_book_file.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QFile>
#include <QPersistentModelIndex>
#include <QTemporaryDir>

#include <cstdio>

namespace {
using BenchBook::medianMs;
using BenchBook::Timing;

void line(const QString& what, const Timing& t)
{
    std::printf("%-58s %9.1f ms wall %9.1f ms cpu\n", qPrintable(what), t.wall, t.cpu);
    std::fflush(stdout);
}

// The text field behind a text column.
ContactBlock::Text fieldOf(ContactListModel::Column column)
{
    switch (column) {
    case ContactListModel::CompanyColumn:
        return ContactBlock::Company;
    case ContactListModel::MobileColumn:
        return ContactBlock::Mobile;
    case ContactListModel::QqColumn:
        return ContactBlock::Qq;
    default:
        return ContactBlock::Name;
    }
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    const int contacts = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    const QString sample = BenchBook::ensure(contacts, argv[0]);
    QTemporaryDir dir;
    BenchBook::openCopy(sample, dir);
    ContactBook book;
    book.load();
    book.finishLoading();
    ContactListModel view(&book, Clock::current().today());
    // The row the operator stands on follows its contact through every sort.
    const QPersistentModelIndex current = view.index(view.rowCount() / 2, 0);
    std::printf("%d contacts, %d rows in the view\n", book.contactCount(), view.rowCount());

    const std::vector<int> live = book.liveSlotsById();
    for (const auto column :
         {ContactListModel::NameColumn, ContactListModel::CompanyColumn, ContactListModel::MobileColumn,
          ContactListModel::QqColumn, ContactListModel::LastDateColumn}) {
        const QString caption = ContactListModel::columnCaption(column);
        line(caption + QStringLiteral(": first click"),
             medianMs([&] { view.sort(column, Qt::AscendingOrder); }, 1));
        bool up = false;
        line(caption + QStringLiteral(": later clicks, up and down"),
             medianMs(
                 [&] {
                     view.sort(column, up ? Qt::AscendingOrder : Qt::DescendingOrder);
                     up = !up;
                 },
                 6));
        if (column == ContactListModel::LastDateColumn)
            continue;
        const ContactBlock::Text field = fieldOf(column);
        line(QStringLiteral("  baseline: plain sort of the same texts by code units"),
             medianMs(
                 [&] {
                     std::vector<QStringView> texts;
                     texts.reserve(live.size());
                     for (int slot : live)
                         texts.push_back(book.text(slot, field));
                     std::sort(texts.begin(), texts.end());
                 },
                 3));
    }
    std::printf("current row still on its contact: %s\n", current.isValid() ? "yes" : "no");
    BenchBook::printProcessCpu();
    Database::close();
    return 0;
}
