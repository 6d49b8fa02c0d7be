/*
 * Keeps one list of braille tables for the whole process, filled by the first load, and hands out
 * copies sorted for the current locale. A load with a translator must come before the first
 * list_tables, or the untranslated names stay.
 */
#include "translation/braille_tables.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/narrow_path.h"
#include "platform/resource_folder.h"
#include "translation/internal/builtin_table_list.h"

namespace kelvaro::braille_tables {

namespace {

// Written once, under `loaded`; read-only afterwards.
std::vector<BrailleTable>& catalogue() {
    static std::vector<BrailleTable> tables;
    return tables;
}

std::once_flag loaded;

}  // namespace

void load(const Translator& translate_name) {
    // Callers that arrive meanwhile wait for the first one. If it throws, the flag stays unset and
    // the next call tries again.
    std::call_once(loaded, [&] {
        auto tables = builtin_tables(translate_name ? translate_name : [](const char* s) { return std::string(s); });
        // By file name, so that tables of the same display name keep one order.
        std::sort(tables.begin(), tables.end(),
                  [](const BrailleTable& a, const BrailleTable& b) { return a.file_name < b.file_name; });
        catalogue() = std::move(tables);
    });
}

// liblouis opens the tables by their narrow names.
std::filesystem::path tables_dir() { return platform::narrow_path(platform::resource_folder() / "louis" / "tables"); }

std::vector<BrailleTable> list_tables() {
    load();
    // A copy, so that the sort below leaves the shared catalogue alone.
    std::vector<BrailleTable> out = catalogue();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getDefault(), status));
    std::stable_sort(out.begin(), out.end(), [&](const BrailleTable& a, const BrailleTable& b) {
        if (collator && U_SUCCESS(status)) {
            // A fresh status each time: ICU functions do nothing when handed a failed one, so one
            // error would spoil the later comparisons.
            UErrorCode s = U_ZERO_ERROR;
            return collator->compareUTF8(a.display_name, b.display_name, s) == UCOL_LESS;
        }
        // Without a collator the names sort by their bytes.
        return a.display_name < b.display_name;
    });
    return out;
}

}  // namespace kelvaro::braille_tables
