#include "contacts/book_in_use.h"

#include "contacts/contact_book.h"

BookInUse::BookInUse() : m_book(ContactBook::current())
{
    if (!m_book) {
        m_own = std::make_unique<ContactBook>();
        m_own->load();
        m_book = m_own.get();
    }
    // A window that hands on "every contact listed" or joins members with the
    // book needs all of it, not the first blocks of a load under way.
    m_book->finishLoading();
}

BookInUse::~BookInUse() = default;
