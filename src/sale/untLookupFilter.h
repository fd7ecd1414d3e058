#pragma once
// The condition a caller hands to a look-up window (goods, customers, trade partners): one
// structured filter, never a statement text. Each look-up turns it into its own condition with
// bound values and escaped LIKE patterns, so that whatever a cashier types or pastes changes
// no statement.

#include "platform/Currency.h"

#include <QString>

struct LookupFilter {
    enum class Kind {
        None,  // nothing to offer

        // Goods (the barcode notice's duplicates).
        Barcode,      // goods whose barcode equals text
        ShortPrefix,  // goods whose 8-character barcode begins with text (the short searches)
        GoodsNo,      // goods number equal to number

        // Goods (the search panel): goods number, either maker number or the sale price equal
        // to number (when above 0), or any of the four barcode columns containing text (when
        // not empty).
        GoodsSearch,

        // Customers: customer number equal to number (when above 0), or the telephone or
        // mobile number (dashes ignored) matching text as phoneMatch says.
        CustomerSearch,

        // Trade partners: partner number equal to number or business number equal to
        // businessNo (when not empty), or one of the four telephone numbers (dashes ignored)
        // matching text as phoneMatch says.
        PartnerSearch,
    };

    // How a telephone number matches text.
    enum class PhoneMatch {
        None,                // no telephone condition
        Contains,            // anywhere in the number, every record
        EndsWith,            // at the end, every record
        EndsWithNormalOnly,  // at the end, only records not set aside (CcdSss5 / TcdDegree 0 or empty)
        Equals,              // the whole number
    };

    Kind kind = Kind::None;
    QString text;
    Currency number;
    PhoneMatch phoneMatch = PhoneMatch::None;
    QString businessNo;

    friend bool operator==(const LookupFilter&, const LookupFilter&) = default;

    static LookupFilter of(Kind kind, const QString& text, Currency number = {})
    {
        LookupFilter f;
        f.kind = kind;
        f.text = text;
        f.number = number;
        return f;
    }
};

// The conditions handed to the look-ups, set before one opens (Kind::None: none).
inline LookupFilter gsGdsHelpWhere;
inline LookupFilter gsCstHelpWhere;
inline LookupFilter gsTrsHelpWhere;
