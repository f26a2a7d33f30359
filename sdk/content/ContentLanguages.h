#pragma once

// The two languages a record built from stored rows reads its texts in, and the choice of rows by them.
// A row matches a language when its `languageCode` equals it; a row with an empty language code never
// matches. Of several matching rows the first in the stored order is taken (the stored sets have no
// order of their own). Taken once per build, so a property and all its buildings read one choice.

#include <string>
#include <vector>

namespace Velnora {

struct ContentLanguages {
    // The content language (the device's, else "en") and the default language ("en").
    std::string current;
    std::string fallback;

    // The content manager's two languages as they are now.
    static ContentLanguages now();

    // The first row in `code`; null when there is none or `code` is empty.
    template <class Row>
    static const Row* firstRow(const std::vector<Row>& rows, const std::string& code) {
        if (code.empty()) return nullptr;
        for (const Row& row : rows) {
            if (row.languageCode == code) return &row;
        }
        return nullptr;
    }
    // The first row in the default language, or null.
    template <class Row>
    const Row* defaultRow(const std::vector<Row>& rows) const {
        return firstRow(rows, fallback);
    }
    // The first row in the content language, else the first in the default language, else null.
    template <class Row>
    const Row* chosenRow(const std::vector<Row>& rows) const {
        const Row* row = firstRow(rows, current);
        return row ? row : firstRow(rows, fallback);
    }
    // Every row in the content language in stored order; when there is none, every row in the default
    // language.
    template <class Row>
    std::vector<const Row*> chosenRows(const std::vector<Row>& rows) const {
        std::vector<const Row*> chosen = rowsIn(rows, current);
        return chosen.empty() ? rowsIn(rows, fallback) : chosen;
    }

  private:
    template <class Row>
    static std::vector<const Row*> rowsIn(const std::vector<Row>& rows, const std::string& code) {
        std::vector<const Row*> found;
        if (code.empty()) return found;
        for (const Row& row : rows) {
            if (row.languageCode == code) found.push_back(&row);
        }
        return found;
    }
};

}  // namespace Velnora
