#pragma once
#include "contacts/contact_filter.h"
#include "store/contact_table.h"

#include <QString>

#include <vector>

class ContactBook;

// The rule of ContactFilter::accepts run over whole blocks of a book, one
// field at a time: the most telling word is searched through its field's
// characters in one sweep, and only the rows it finds are tested against the
// other conditions, cheapest first. Gives the same answer as accepts for
// every row.
class ContactFilterScan {
public:
    explicit ContactFilterScan(const ContactFilter& filter);

    // True when the filter sets no condition.
    bool acceptsAll() const { return m_steps.empty(); }
    // pass[slot] becomes 1 for every slot of the book whose row passes and 0
    // for every other (dead slots included); pass is resized to slotCount.
    void run(const ContactBook& book, std::vector<quint8>& pass) const;
    // The same for the rows of one block, pass pointing at its first slot.
    void runBlock(const ContactBook& book, int block, quint8* pass) const;
    // The live slots that pass, in slot order.
    void collect(const ContactBook& book, std::vector<int>& slots) const;

private:
    enum class Kind { Contains, ContainsFolded, StartsWith, IsEmpty, Birthday, Silent, EmailOrQq, NameCode, CompanyCode };
    struct Step {
        Kind kind;
        ContactBlock::Text field;
        QString words;
    };

    bool searchable(const Step& step, const ContactBook& book, int block) const;
    // Keeps, of the rows (or of every row of the block), those that meet the step.
    void apply(const Step& step, const ContactBlock& block, std::vector<int>& rows, bool everyRow) const;
    template <typename Keep> static void narrow(std::vector<int>& rows, int count, bool everyRow, Keep keep);
    // The rows of the block that pass, in order; false (and no rows) when
    // every row passes. sweep, kept from block to block of one pass, says
    // whether the most telling words are still worth a sweep of their column.
    bool passingRows(const ContactBook& book, int block, std::vector<int>& rows, bool& sweep) const;
    bool birthdayPasses(double birthday) const;

    ContactFilter m_filter;
    std::vector<Step> m_steps;   // cheapest first
    bool m_hasCheapStep = false; // one that tests no text
    // Birthday rule by day number from m_firstBirthdayDay on: 1 passes.
    std::vector<quint8> m_birthdayByDay;
    qint64 m_firstBirthdayDay = 0;
};
