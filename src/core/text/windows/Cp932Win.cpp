/*
 * Converts text between code page 932 and UTF-16 with the Windows functions, each called twice:
 * without a buffer for the length, then into one of that size.
 */
#include "core/text/Cp932Codec.h"

#include <windows.h>

namespace yk::cp932 {

namespace {

constexpr UINT CodePage = 932;

} // namespace

QString decode(const QByteArray& bytes) {
    // A lead byte whose trail byte is missing is dropped, as a stateful decoder does at
    // the end of its input.
    qsizetype n = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (IsDBCSLeadByteEx(CodePage, static_cast<BYTE>(bytes[i]))) {
            if (i + 1 >= bytes.size())
                break;
            ++i;
        }
        // n ends after the last whole character: for the bytes 41 81 it stays 1.
        n = i + 1;
    }
    // MultiByteToWideChar takes a length of 0 as an error.
    if (n == 0)
        return {};
    const int length = MultiByteToWideChar(CodePage, 0, bytes.constData(), int(n), nullptr, 0);
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(CodePage, 0, bytes.constData(), int(n), reinterpret_cast<wchar_t*>(text.data()),
                        length);
    return text;
}

std::optional<QByteArray> encode(const QString& text) {
    // Would otherwise give length 0 below and be refused.
    if (text.isEmpty())
        return QByteArray();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    BOOL usedDefault = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a look-alike could be written with usedDefault still FALSE.
    const int length = WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), nullptr, 0,
                                           nullptr, &usedDefault);
    if (length <= 0 || usedDefault)
        return std::nullopt;
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), bytes.data(), length, nullptr,
                        &usedDefault);
    if (usedDefault)
        return std::nullopt;
    return bytes;
}

} // namespace yk::cp932
