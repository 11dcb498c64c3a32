// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "JsonStringWriter.h"

#include <QChar>
#include <array>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#define QUILLBOX_JSON_SIXTEEN_AT_A_TIME 1
#endif

namespace JsonStringWriter {

namespace {

constexpr char lowerHexDigits[] = "0123456789abcdef";

// For each ASCII character: 0 when it is written as is, otherwise the letter after the backslash ('u' for
// \u00XX). Only the quote, the backslash and the control characters need escaping; '/' and DEL stay raw.
constexpr std::array<char, 128> asciiEscapes = [] {
    std::array<char, 128> table {};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 'u';
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

// Writes the unit at `unit` (two for a surrogate pair) and moves both pointers past it; false on a lone surrogate.
inline bool writeOne(const char16_t*& unit, const char16_t* end, char*& cursor)
{
    const char16_t c = *unit++;
    if (c < 0x80) {
        const char escape = asciiEscapes[c];
        if (escape == 0) [[likely]] {
            *cursor++ = static_cast<char>(c);
        } else if (escape == 'u') {
            cursor[0] = '\\';
            cursor[1] = 'u';
            cursor[2] = '0';
            cursor[3] = '0';
            cursor[4] = lowerHexDigits[c >> 4];
            cursor[5] = lowerHexDigits[c & 0xF];
            cursor += 6;
        } else {
            cursor[0] = '\\';
            cursor[1] = escape;
            cursor += 2;
        }
    } else if (c < 0x800) {
        cursor[0] = static_cast<char>(0xC0 | (c >> 6));
        cursor[1] = static_cast<char>(0x80 | (c & 0x3F));
        cursor += 2;
    } else if (!QChar::isSurrogate(c)) {
        cursor[0] = static_cast<char>(0xE0 | (c >> 12));
        cursor[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        cursor[2] = static_cast<char>(0x80 | (c & 0x3F));
        cursor += 3;
    } else if (QChar::isHighSurrogate(c) && unit != end && QChar::isLowSurrogate(*unit)) {
        const char32_t codePoint = QChar::surrogateToUcs4(c, *unit++);
        cursor[0] = static_cast<char>(0xF0 | (codePoint >> 18));
        cursor[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        cursor[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        cursor[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
        cursor += 4;
    } else {
        return false;
    }
    return true;
}

#if defined(__SSE2__)
// Two bits for each of the eight units that is not printable ASCII, or is the quote or the backslash (DEL counts as
// printable, as above): those need more than their low byte in the output.
unsigned notPlainAscii(__m128i units)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(-0x80)), zero);
    const __m128i control = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(-0x20)), zero);
    const __m128i quote = _mm_cmpeq_epi16(units, _mm_set1_epi16('"'));
    const __m128i backslash = _mm_cmpeq_epi16(units, _mm_set1_epi16('\\'));
    const __m128i escaped = _mm_or_si128(control, _mm_or_si128(quote, backslash));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(ascii, _mm_set1_epi16(-1)), escaped)));
}
#endif

#if defined(QUILLBOX_JSON_SIXTEEN_AT_A_TIME)
// GCC 12's AVX-512 headers pass an undefined vector as the merge source of unmasked operations, which -O3 reports as
// maybe uninitialized wherever they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define QUILLBOX_SIXTEEN_AT_A_TIME_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2,bmi2,popcnt")))

// The letter after the backslash for the control characters JSON writes short (\b \t \n \f \r), 0 for the others.
constexpr std::array<int, 32> controlLetters = [] {
    std::array<int, 32> table {};
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    return table;
}();

// Each of sixteen units is widened to 32 bits and made into its output bytes in place (one to three, lowest first);
// a mask of the bytes in use lets the processor compress them into one run. A surrogate or a control character
// written as \u00XX ends the run: it is written on its own, and the next sixteen start after it.
QUILLBOX_SIXTEEN_AT_A_TIME_TARGET char* sixteenAtATime(const char16_t* unit, const char16_t* end, char* cursor)
{
    const __m512i lowLetters = _mm512_loadu_si512(controlLetters.data());
    const __m512i highLetters = _mm512_loadu_si512(controlLetters.data() + 16);
    const __m512i backslash = _mm512_set1_epi32('\\');
    const __m512i lowSixBits = _mm512_set1_epi32(0x3F);
    while (unit < end) {
        const qsizetype left = end - unit;
        const __mmask16 inText = left >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << left) - 1);
        const __m512i c = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(inText, unit));

        const __mmask16 ascii = _mm512_cmplt_epu32_mask(c, _mm512_set1_epi32(0x80));
        const __mmask16 control = _mm512_cmplt_epu32_mask(c, _mm512_set1_epi32(0x20));
        const __mmask16 quoteOrBackslash
            = _mm512_cmpeq_epi32_mask(c, _mm512_set1_epi32('"')) | _mm512_cmpeq_epi32_mask(c, backslash);
        const __mmask16 surrogate
            = _mm512_cmpeq_epi32_mask(_mm512_and_si512(c, _mm512_set1_epi32(0xF800)), _mm512_set1_epi32(0xD800));
        const __mmask16 twoBytes = _mm512_mask_cmplt_epu32_mask(__mmask16(~ascii), c, _mm512_set1_epi32(0x800));
        const __mmask16 threeBytes = __mmask16(~(ascii | twoBytes | surrogate));
        // The index takes the unit's low five bits, which for a control character are all of it.
        const __m512i controlLetter = _mm512_permutex2var_epi32(lowLetters, c, highLetters);
        const __mmask16 shortControl = control & _mm512_test_epi32_mask(controlLetter, controlLetter);
        const __mmask16 escaped = quoteOrBackslash | shortControl;

        const __mmask16 apart = (surrogate | (control & ~shortControl)) & inText;
        const __mmask16 taken = apart ? __mmask16((1u << std::countr_zero(unsigned(apart))) - 1) : inText;

        // The bytes of each kind, the first in the lowest byte.
        const __m512i escape = _mm512_or_si512(
            backslash, _mm512_slli_epi32(_mm512_mask_mov_epi32(controlLetter, quoteOrBackslash, c), 8));
        const __m512i continuation = _mm512_or_si512(_mm512_and_si512(c, lowSixBits), _mm512_set1_epi32(0x80));
        const __m512i middle
            = _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi32(c, 6), lowSixBits), _mm512_set1_epi32(0x80));
        const __m512i two = _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi32(c, 6), _mm512_set1_epi32(0xC0)),
                                            _mm512_slli_epi32(continuation, 8));
        const __m512i three
            = _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi32(c, 12), _mm512_set1_epi32(0xE0)),
                              _mm512_or_si512(_mm512_slli_epi32(middle, 8), _mm512_slli_epi32(continuation, 16)));
        __m512i bytes = _mm512_mask_mov_epi32(c, twoBytes, two);
        bytes = _mm512_mask_mov_epi32(bytes, threeBytes, three);
        bytes = _mm512_mask_mov_epi32(bytes, escaped, escape);

        // 0xFF in each byte in use.
        __m512i used = _mm512_set1_epi32(0xFF);
        used = _mm512_mask_mov_epi32(used, twoBytes | escaped, _mm512_set1_epi32(0xFFFF));
        used = _mm512_mask_mov_epi32(used, threeBytes, _mm512_set1_epi32(0xFFFFFF));
        used = _mm512_maskz_mov_epi32(taken, used);
        const __mmask64 inUse = _mm512_test_epi8_mask(used, used);
        const int written = static_cast<int>(_mm_popcnt_u64(inUse));
        _mm512_mask_storeu_epi8(cursor, _bzhi_u64(~0ULL, unsigned(written)), _mm512_maskz_compress_epi8(inUse, bytes));
        cursor += written;
        unit += std::popcount(unsigned(taken));
        if (apart && !writeOne(unit, end, cursor))
            return nullptr;
    }
    return cursor;
}
#pragma GCC diagnostic pop
#endif

} // namespace

char* writeEightAtATime(QStringView text, char* out)
{
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    char* cursor = out;
    while (unit < end) {
#if defined(__SSE2__)
        // Most text is printable ASCII, written as it is: eight units at a time, up to the first that is not. All
        // eight bytes are stored (the room for eight units is far more), those after it are written over next.
        if (end - unit >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(unit));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(cursor), _mm_packus_epi16(units, units));
            const unsigned notPlain = notPlainAscii(units);
            const int plain = notPlain == 0 ? 8 : std::countr_zero(notPlain) / 2;
            cursor += plain;
            unit += plain;
            if (plain == 8)
                continue;
        }
#endif
        // A unit that is not plain ASCII, and the units after it that are not ASCII either (a word in another
        // script): one at a time, before the eight-unit steps resume.
        do {
            if (!writeOne(unit, end, cursor))
                return nullptr;
        } while (unit < end && *unit >= 0x80);
    }
    return cursor;
}

bool canWriteSixteenAtATime()
{
#if defined(QUILLBOX_JSON_SIXTEEN_AT_A_TIME)
    static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2")
        && __builtin_cpu_supports("popcnt");
    return supported;
#else
    return false;
#endif
}

char* writeSixteenAtATime(QStringView text, char* out)
{
#if defined(QUILLBOX_JSON_SIXTEEN_AT_A_TIME)
    return sixteenAtATime(text.utf16(), text.utf16() + text.size(), out);
#else
    return writeEightAtATime(text, out);
#endif
}

char* write(QStringView text, char* out)
{
    static const auto way = canWriteSixteenAtATime() ? &writeSixteenAtATime : &writeEightAtATime;
    return way(text, out);
}

} // namespace JsonStringWriter
