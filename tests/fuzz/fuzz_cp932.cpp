// Code page 932 on arbitrary input: its bytes as a stored text field, and its bytes taken
// two at a time as the program's text (lone surrogates included).
// Properties: a field shows no character past its first 0 byte; what the encoder accepts
// decodes to the same text, but for the JIS forms it writes as their code page 932 twins,
// and encodes again to the same bytes; a text with a surrogate is refused.
#include "FuzzKit.h"
#include "core/text/Cp932.h"

using namespace yk;
using namespace yk::fuzz;

namespace {

void checkRoundTrip(const QString& text) {
    const auto bytes = encodeCp932(text);
    bool surrogate = false;
    for (QChar c : text)
        surrogate = surrogate || c.isSurrogate();
    if (surrogate) // code page 932 has no character beyond the basic plane
        YK_FUZZ_CHECK(!bytes);
    if (!bytes || text.contains(QChar(0)))
        return;
    YK_FUZZ_CHECK(!bytes->contains('\0'));
    const QString back = decodeCp932(*bytes);
    YK_FUZZ_CHECK(back.size() == text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        YK_FUZZ_CHECK(back[i] == text[i] || encodeCp932(QString(back[i])) == encodeCp932(QString(text[i])));
    YK_FUZZ_CHECK(encodeCp932(back) == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray field = bytesOf(data, size);
    const QString shown = decodeCp932(field);
    YK_FUZZ_CHECK(!shown.contains(QChar(0)));
    YK_FUZZ_CHECK(decodeCp932(field + QByteArray(1, '\0') + field) == shown);
    checkRoundTrip(shown);

    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += QChar(char16_t(data[i] | data[i + 1] << 8));
    checkRoundTrip(text);
    return 0;
}
