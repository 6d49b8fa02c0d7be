#pragma once
// Common characters of running Chinese text, for the benchmarks' generated books.

#include <string>

namespace kelvaro::bench {

inline const std::u32string COMMON_HANZI =
    U"的一是不了人我在有他這中大來上國個到說們為子和你地出道也時年得就那要下以生會自著去之過家學對可她裡後小麼心多天而"
    U"能好都然沒日於起還發成事只作當想看文無開手十用主行方又如前所本見經頭面公同三已老從動兩長知民樣現分將外但身些與高"
    U"意進把法此實回二理美點月明其種聲全工己話兒者向情部正名定女問力機給等幾很業最間新什打便位因重被走電四第門相次東政";

// Those and more, for books of a wider vocabulary.
inline const std::u32string MORE_HANZI =
    COMMON_HANZI +
    U"海口使教西再平真聽世氣信北少關並內加化由卻代軍產入先山五太水萬市眼體別處總才場師書比住員九笑性通目華報立馬命張活"
    U"難神數件安表原車白應路期叫死常提感金何更反合放做系計或司利受光王果親界及今京務制解各任至清物臺";

}  // namespace kelvaro::bench
