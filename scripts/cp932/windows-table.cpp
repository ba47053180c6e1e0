// Writes, to standard output, what the Windows code page 932 converter makes of every code:
// each one-byte code 01-FF and each lead byte with each trail byte 01-FF decoded as the
// program decodes a field (MultiByteToWideChar without flags; a lead byte alone at the end
// is dropped), and each UTF-16 code unit but the surrogates encoded as the program encodes
// a text (WideCharToMultiByte with WC_NO_BEST_FIT_CHARS; a default character means none).
// The file is kept short:
//   R <first code> <count> <unit> <step>   a run of codes that decode to unit, unit+1, …
//                                          (step +) or all to unit (step =); "-" for nothing
//   L <first code> <units>                 consecutive codes, each one's unit in 4 digits
//   E <unit> <bytes>                       the one unit (out of all but the surrogates) whose
//                                          encoding is not the one code that decodes to it:
//                                          its bytes as one number (FF one byte, 8140 two), or
//                                          "-" for none
// Codes are one number too (00A1 the byte A1, 8140 the two bytes 81 40), in order: the
// one-byte codes, then each lead byte's two-byte codes.
// Built with MinGW-w64 and run on Windows or under Wine (scripts/cp932/windows-table.sh).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr UINT CodePage = 932;
constexpr long None = -1;

long decoded(const char* bytes, int n) {
    if (IsDBCSLeadByteEx(CodePage, BYTE(bytes[n - 1])) && n == 1)
        return None; // a lone lead byte
    wchar_t out[4];
    const int k = MultiByteToWideChar(CodePage, 0, bytes, n, out, 4);
    if (k != 1) {
        std::fprintf(stderr, "%d code units for a code of %d bytes\n", k, n);
        std::exit(1);
    }
    return long(out[0]);
}

long encoded(wchar_t unit) {
    char out[4];
    BOOL usedDefault = FALSE;
    const int k =
        WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, &unit, 1, out, 4, nullptr, &usedDefault);
    if (k <= 0 || usedDefault)
        return None;
    return k == 1 ? long(BYTE(out[0])) : (long(BYTE(out[0])) << 8) | BYTE(out[1]);
}

// Writes (code, value) pairs, in order: runs of four or more as R lines, the rest as L lines.
void decodeLines(const std::vector<std::pair<long, long>>& pairs) {
    std::vector<std::pair<long, long>> literal;
    const auto flush = [&] {
        for (std::size_t i = 0; i < literal.size(); i += 32) {
            std::printf("L %04lX ", literal[i].first);
            for (std::size_t k = i; k < literal.size() && k < i + 32; ++k)
                std::printf("%04lX", literal[k].second);
            std::printf("\n");
        }
        literal.clear();
    };
    for (std::size_t i = 0; i < pairs.size();) {
        const auto [code, value] = pairs[i];
        const auto continues = [&](std::size_t j, long step) {
            return j < pairs.size() && pairs[j].first == pairs[j - 1].first + 1 &&
                   (value == None ? pairs[j].second == None
                                  : pairs[j].second != None && pairs[j].second == pairs[j - 1].second + step);
        };
        std::size_t up = i + 1, same = i + 1;
        while (value != None && continues(up, 1))
            ++up;
        while (continues(same, 0))
            ++same;
        const std::size_t end = std::max(up, same);
        if (end - i < 4 && value != None && !literal.empty() && literal.back().first + 1 != code)
            flush();
        if (end - i < 4 && value != None) {
            literal.emplace_back(code, value);
            ++i;
            continue;
        }
        flush();
        if (value == None)
            std::printf("R %04lX %zu -\n", code, end - i);
        else
            std::printf("R %04lX %zu %04lX %c\n", code, end - i, value, up >= same ? '+' : '=');
        i = end;
    }
    flush();
}

} // namespace

int main() {
    std::vector<std::pair<long, long>> decodes;
    std::map<long, std::vector<long>> codesOf; // each unit's codes
    for (int b = 1; b < 256; ++b) {
        const char one[1] = {char(b)};
        decodes.emplace_back(b, decoded(one, 1));
    }
    for (int lead = 1; lead < 256; ++lead) {
        if (!IsDBCSLeadByteEx(CodePage, BYTE(lead)))
            continue;
        for (int trail = 1; trail < 256; ++trail) {
            const char two[2] = {char(lead), char(trail)};
            decodes.emplace_back((lead << 8) | trail, decoded(two, 2));
        }
    }
    for (const auto& [code, unit] : decodes)
        if (unit != None)
            codesOf[unit].push_back(code);
    decodeLines(decodes);
    for (long unit = 1; unit < 0x10000; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        const long bytes = encoded(wchar_t(unit));
        const auto it = codesOf.find(unit);
        const long only = it != codesOf.end() && it->second.size() == 1 ? it->second[0] : None;
        if (bytes == only)
            continue;
        if (bytes == None)
            std::printf("E %04lX -\n", unit);
        else
            std::printf("E %04lX %04lX\n", unit, bytes);
    }
    return 0;
}
