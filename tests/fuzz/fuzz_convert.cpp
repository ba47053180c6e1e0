// The conversions of the editors' boxes on arbitrary text (the input as UTF-8).
// Properties: a text reads as a number, never as no number at all, and blanks put
// anywhere change nothing; a value that fits a width lies in its range within a half of
// the number and reads back from its decimal and hexadecimal texts (but for a long from
// 8000 to FFFF, which hexadecimal entry takes for a word's pattern); an item count put into
// the items editor's line reads back as the same number.
#include "FuzzKit.h"
#include "core/text/Convert.h"
#include "editors/ItemEditor.h"

#include <cmath>

using namespace yk;
using namespace yk::fuzz;

namespace {

bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void checkFits(double v) {
    const struct {
        Width width;
        double lo, hi;
        QString (*hex)(std::int64_t);
    } widths[] = {
        {Width::Byte, 0, 255, [](std::int64_t n) { return HexText(std::uint8_t(n)); }},
        {Width::Word, -32768, 32767, [](std::int64_t n) { return HexText(std::int16_t(n)); }},
        {Width::Long, -2147483648.0, 2147483647.0, [](std::int64_t n) { return HexText(std::int32_t(n)); }},
    };
    for (const auto& w : widths) {
        const auto fitted = FitWidth(v, w.width);
        if (!fitted)
            continue;
        YK_FUZZ_CHECK(double(*fitted) >= w.lo && double(*fitted) <= w.hi);
        YK_FUZZ_CHECK(std::fabs(double(*fitted) - v) <= 0.5);
        YK_FUZZ_CHECK(FitWidth(ValueFromText(DecimalText(*fitted)), w.width) == fitted);
        // Hexadecimal entry reads 8000 to FFFF as the negative words, so a long between
        // them does not read back from its hexadecimal text; every other value does.
        const bool wordPattern = w.width == Width::Long && *fitted >= 0x8000 && *fitted <= 0xFFFF;
        YK_FUZZ_CHECK(wordPattern || FitWidth(ValueFromHexText(w.hex(*fitted)), w.width) == fitted);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(bytesOf(data, size));
    for (const double v : {ValueFromText(text), ValueFromHexText(text)}) {
        YK_FUZZ_CHECK(!std::isnan(v));
        checkFits(v);
    }

    const double v = ValueFromText(text);
    for (qsizetype at : {qsizetype(0), text.size() / 2, text.size()}) {
        QString spaced = text;
        spaced.insert(at, QStringLiteral(" \t\n"));
        YK_FUZZ_CHECK(sameNumber(ValueFromText(spaced), v));
    }

    ItemEditor items;
    YK_FUZZ_CHECK(items.replace(0, ItemIdInitial, text) == ItemEditor::Replace::Done);
    YK_FUZZ_CHECK(sameNumber(ValueFromText(itemCountPart(items.lines()[0])), v));
    return 0;
}
