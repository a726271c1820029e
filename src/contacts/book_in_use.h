#pragma once
#include <memory>

class ContactBook;

// The contact book a window lists from: the one of the contact book window
// that is open (ContactBook::current()), or, when none is, one read whole
// for this window alone (a window tried on its own).
class BookInUse {
public:
    BookInUse();
    ~BookInUse();
    BookInUse(const BookInUse&) = delete;
    BookInUse& operator=(const BookInUse&) = delete;

    ContactBook* get() const { return m_book; }
    ContactBook* operator->() const { return m_book; }
    ContactBook& operator*() const { return *m_book; }

private:
    std::unique_ptr<ContactBook> m_own;
    ContactBook* m_book = nullptr;
};
